#include "common/FormControlFixtures.h"

#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Meta.Enum.h"
#include "LIB/Service/Ovrane.Expressions.Parser.h"
#include "common/FormFixtures.h"
#include "common/RecordingLog.h"

QFont FormControlTestFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    return font;
}

TControlFormBuilder::TControlFormBuilder()
    : FLog(std::make_unique<TRecordingLog>()),
      FParser(std::make_unique<TExpressionParser>(nullptr, FLog.get()))
{
    FForm = MakeOwned<TCRFForm>(FParser.get(), FLog.get());
    TCRFForm* form = FForm.get();
    FParser->OnTryGetLocalVariable = [form](IExpressionParser* AParser, const QString& AName,
                                            long double& AValue) {
        return form->GetLocalVariable(AParser, AName, AValue);
    };
    LoadFormHeader(form, 40, QStringLiteral("KONTROLL"));
}

TControlFormBuilder::~TControlFormBuilder()
{
    FForm.reset();
    FAnswers.clear();
}

ICRFMetaPage* TControlFormBuilder::Page(int APageNumber, const QString& ATitle, const QString& AIntroduction)
{
    FPageNumber = APageNumber;
    ICRFMetaPage* page = FForm->AddPage(APageNumber);
    page->SetPageTitle(ATitle);
    page->SetPageIntroduction(AIntroduction);
    return page;
}

TCRFItem* TControlFormBuilder::Item(int AItemId, TCRFItemType AType, const QVariantMap& ADefinition)
{
    TCRFItem* item = FForm->Add(AItemId, QStringLiteral("V%1").arg(AItemId), AType);
    QVariantMap definition = ADefinition;
    if (!definition.contains(QStringLiteral("ItemText")))
        definition.insert(QStringLiteral("ItemText"), QStringLiteral("Spørsmål %1").arg(AItemId));
    definition.insert(QStringLiteral("PageNumber"), FPageNumber);
    LoadItemDefinition(item, definition);
    item->Normalize();
    item->SetCalcEvent(FForm->CalcEvent());
    FForm->AddItemToPage(FPageNumber, item);
    return item;
}

TCRFItem* TControlFormBuilder::Ordinal(int AItemId, const QList<QPair<int, QString>>& AOptions,
                                       const QVariantMap& ADefinition)
{
    TCRFItem* item = Item(AItemId, TCRFItemType::lsORD, ADefinition);
    QList<std::tuple<int, QString, double>> answers;
    for (const auto& option : AOptions)
        answers << std::make_tuple(option.first, option.second, double(option.first));
    FAnswers.push_back(std::make_unique<TCRFEnum>(AItemId));
    LoadAnswers(FAnswers.back().get(), AItemId, answers, FLog.get());
    item->SetEnum(FAnswers.back().get());
    return item;
}

TCRFItem* TControlFormBuilder::Hidden(int AItemId, TCRFItemType AType, const QVariantMap& ADefinition)
{
    TCRFItem* item = Item(AItemId, AType, ADefinition);
    item->SetVisible(false);
    return item;
}

void TControlFormBuilder::StoredData(TCRFItem* AItem, int ACount)
{
    for (int i = 0; i < ACount; ++i)
        AItem->IncrementDatapointCounter();
}

TCRFForm* TControlFormBuilder::Form() const
{
    return FForm.get();
}

void BuildMixedForm(TControlFormBuilder& ABuilder, int ARepeat)
{
    using T = TCRFItemType;
    const QList<QPair<int, QString>> answers = {{1, "Nei"}, {2, "Ja, av og til"}, {3, "Ja, daglig"}};
    for (int copy = 0; copy < ARepeat; ++copy) {
        const int base = 100 + copy * 100;
        const int page = 1 + copy * 3;
        ABuilder.Page(page, QStringLiteral("Side %1").arg(page), QStringLiteral("Fyll ut alle feltene"));
        ABuilder.Item(base + 1, T::itH1, {{"ItemText", "Vekt og høyde"}});
        ABuilder.Item(base + 2, T::lsQN, {{"UnitStr", "kg"}, {"MaxExpression", "300"}, {"Decimals", 1}});
        ABuilder.Item(base + 3, T::lsQN,
                      {{"UnitStr", "cm"}, {"ItemHeader", "Høyde"}, {"ItemHelp", "Uten sko"}});
        ABuilder.Item(base + 4, T::lsQN, {{"Expression", "1+1"}, {"ReadOnly", true}});
        ABuilder.Ordinal(base + 5, answers, {{"Optional", true}});
        ABuilder.Item(base + 6, T::itDATE);
        ABuilder.Item(base + 7, T::lsNAR, {{"MultiLine", true}, {"Optional", true}});
        ABuilder.Item(base + 8, T::itMSG, {{"ItemText", "Husk å spørre om røyk"}});
        ABuilder.Page(page + 1, QString());
        ABuilder.Item(base + 9, T::lsNAR, {{"Optional", true}});
        ABuilder.Hidden(base + 10, T::lsQN);
        ABuilder.Item(base + 11, T::lsNOM);
        ABuilder.Item(base + 12, T::itCHECKLIST);
        ABuilder.Page(page + 2, QStringLiteral("Intern side*"));
        ABuilder.Item(base + 13, T::itUNDEF);
        ABuilder.Ordinal(base + 14, answers);
    }
}
