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

TCRFItem* AddFormItem(TCRFForm* AForm, int APageNumber, int AItemId, TCRFItemType AType,
                      const QVariantMap& ADefinition)
{
    const QString varName =
        ADefinition.value(QStringLiteral("VarName"), QStringLiteral("V%1").arg(AItemId)).toString();
    TCRFItem* item = AForm->Add(AItemId, varName, AType);
    QVariantMap definition = ADefinition;
    if (!definition.contains(QStringLiteral("ItemText")))
        definition.insert(QStringLiteral("ItemText"), QStringLiteral("Spørsmål %1").arg(AItemId));
    definition.insert(QStringLiteral("PageNumber"), APageNumber);
    LoadItemDefinition(item, definition);
    item->Normalize();
    item->SetCalcEvent(AForm->CalcEvent());
    AForm->AddItemToPage(APageNumber, item);
    return item;
}

TCRFItem* TControlFormBuilder::Item(int AItemId, TCRFItemType AType, const QVariantMap& ADefinition)
{
    return AddFormItem(FForm.get(), FPageNumber, AItemId, AType, ADefinition);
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

ICRFItem* ItemOf(TCRFForm* AForm, int AItemId)
{
    ICRFItem* item = nullptr;
    AForm->TryGetItem(AItemId, item);
    return item;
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

void BuildAnnualCheckForm(TControlFormBuilder& ABuilder)
{
    using T = TCRFItemType;
    ABuilder.Page(1, QStringLiteral("Målinger"), QStringLiteral("Vekt og høyde måles uten sko."));
    ABuilder.Item(1001, T::lsQN,
                  {{"VarName", "VEKT"},
                   {"ItemText", "Vekt"},
                   {"ItemHelp", "Uten sko og yttertøy."},
                   {"UnitStr", "kg"},
                   {"Decimals", 1},
                   {"MinExpression", "20"},
                   {"MaxExpression", "300"}});
    ABuilder.Item(1002, T::lsQN,
                  {{"VarName", "HOYDE"},
                   {"ItemText", "Høyde"},
                   {"UnitStr", "cm"},
                   {"MinExpression", "100"},
                   {"MaxExpression", "230"}});
    ABuilder.Item(1003, T::lsQN,
                  {{"VarName", "BMI"},
                   {"ItemText", "Kroppsmasseindeks"},
                   {"ItemHelp", "Regnes ut av vekt og høyde."},
                   {"UnitStr", "kg/m²"},
                   {"Decimals", 1},
                   {"Optional", true},
                   {"ReadOnly", true},
                   {"Expression", "VEKT/((HOYDE/100)*(HOYDE/100))"}});
    ABuilder.Page(2, QStringLiteral("Livsstil og sykdom"));
    ABuilder.Ordinal(1004, {{0, "Nei"}, {1, "Av og til"}, {2, "Daglig"}},
                     {{"VarName", "ROYK"}, {"ItemText", "Røyker pasienten?"}});
    ABuilder.Item(1005, T::lsQN,
                  {{"VarName", "SIGARETTER"},
                   {"ItemText", "Antall sigaretter"},
                   {"UnitStr", "stk/dag"},
                   {"Optional", true},
                   {"MinExpression", "0"},
                   {"MaxExpression", "80"}});
    ABuilder.Ordinal(1008, {{0, "Ukjent"}, {1, "Type 1"}, {2, "Type 2"}},
                     {{"VarName", "DIABETESTYPE"},
                      {"ItemText", "Diabetestype"},
                      {"ItemHelp", "Foreslås fra forrige kontroll."}});
    ABuilder.Item(1006, T::itDATE,
                  {{"VarName", "KONTROLLDATO"}, {"ItemText", "Neste kontroll"}, {"Optional", true}});
    ABuilder.Item(1007, T::lsNAR,
                  {{"VarName", "NOTAT"}, {"ItemText", "Merknader"}, {"Optional", true}, {"MultiLine", true}});
}

void TFakeClinHistory::Store(const QString& AVarName, int AEventNo, const QVariant& AValue)
{
    FValues.insert(AVarName.toUpper() + QLatin1Char('@') + QString::number(AEventNo), AValue);
}

bool TFakeClinHistory::TryGetDatapoint(const QString& AVarName, int AEventNo)
{
    ++Lookups;
    const auto found = FValues.constFind(AVarName.toUpper() + QLatin1Char('@') + QString::number(AEventNo));
    if (found == FValues.constEnd())
        return false;
    FCurrent = *found;
    FCurrentEvent = AEventNo;
    return true;
}

void TFakeClinHistory::LoadCurrent(ICRFItem* AItem)
{
    ++Loads;
    AItem->SetOriginalValue(FCurrent, QString(), FCurrentEvent, FCurrentEvent, 1);
}
