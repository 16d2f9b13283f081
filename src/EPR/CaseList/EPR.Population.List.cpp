#include "EPR/CaseList/EPR.Population.List.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"

TPopulationData::TPopulationData(const QString& ACaption) : FCaption(ACaption) {}

void TPopulationData::Load(TDataSet* ADataSet)
{
    FQueryText = ADataSet->FieldByName(QStringLiteral("SqlText")).AsString();
    FSourceCode = ADataSet->FieldByName(QStringLiteral("ProcSourceCode")).AsString();
    FTitle = ADataSet->FieldByName(QStringLiteral("ProcDesc")).AsString();
    try {
        FProcId = ADataSet->FieldByName(QStringLiteral("ProcId")).AsInteger();
        FHelpText = ADataSet->FieldByName(QStringLiteral("HelpText")).AsString();
        FInfoCaption = ADataSet->FieldByName(QStringLiteral("InfoCaption")).AsString();
    } catch (const std::exception&) {
        FHelpText.clear();
    }
    FListBoxText = QStringLiteral("%1\t%2\t%3\t").arg(FProcId).arg(FTitle, FHelpText);
}

QString TPopulationData::AsListbox(bool ASimple)
{
    if (ASimple)
        return QStringLiteral("%1\t%2\t\t").arg(FProcId).arg(FTitle);
    return FListBoxText;
}

bool TPopulationData::Match(const QString& AFilter)
{
    if (AFilter.isEmpty())
        return false;
    return FListBoxText.toUpper().contains(AFilter.toUpper());
}

bool TPopulationList::TryGetReport(int AId, TPopulationData*& AEntry) const
{
    for (const auto& Item : FItems) {
        AEntry = Item.get();
        if (Item->PopulationId() == AId)
            return true;
    }
    return false;
}
