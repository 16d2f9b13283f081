#include "EPR/ADR/EPR.ADR.Severity.h"

#include "EPR/ADR/EPR.ADR.Item.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"

namespace {

QString TermLine(int AId, const QString& AName, const QString& AText)
{
    return QString::number(AId) + QLatin1Char('\t') + AName + QLatin1Char('\t') + AText;
}

} // namespace

// Terms

void TAdrSeverityTerm::Load(TDataSet* ADataset)
{
    FSeverity = TADRSeverityClassification(ADataset->Fields(0).AsInteger());
    FSeverityName = ADataset->Fields(1).AsString();
    FSeverityDescription = ADataset->Fields(2).AsString();
}

QString TAdrSeverityTerm::AsListbox(bool /*ASimple*/)
{
    return TermLine(int(FSeverity), FSeverityName, FSeverityDescription);
}

void TAdrCertaintyTerm::Load(TDataSet* ADataset)
{
    FCertainty = TADRCertaintyClassification(ADataset->Fields(0).AsInteger());
    FRelName = ADataset->Fields(1).AsString();
    FRelText = ADataset->Fields(2).AsString();
}

QString TAdrCertaintyTerm::AsListbox(bool /*ASimple*/)
{
    return TermLine(int(FCertainty), FRelName, FRelText);
}

void TAdrOutcomeTerm::Load(TDataSet* ADataset)
{
    FOutcome = TADROutcomeClassification(ADataset->Fields(0).AsInteger());
    FResName = ADataset->Fields(1).AsString();
}

QString TAdrOutcomeTerm::AsListbox(bool /*ASimple*/)
{
    return TermLine(int(FOutcome), FResName, QString());
}

// Dictionaries

template <typename TKey, typename TTerm> void TAdrTermDictionary<TKey, TTerm>::AfterLogin(QObject* /*Sender*/)
{
    FTerms.clear();
    TDataSet* data = FSQL->FastQuery(FStatement);
    TCloseOnExit closer(data);
    for (; !data->Eof(); data->Next()) {
        auto term = std::make_unique<TTerm>();
        term->Load(data);
        const TKey key = TKey(data->Fields(0).AsInteger());
        if (FTerms.count(key))
            throw EListError(QStringLiteral("Duplicates not allowed"));
        FTerms.emplace(key, std::move(term));
    }
}

template class TAdrTermDictionary<TADRSeverityClassification, TAdrSeverityTerm>;
template class TAdrTermDictionary<TADRCertaintyClassification, TAdrCertaintyTerm>;
template class TAdrTermDictionary<TADROutcomeClassification, TAdrOutcomeTerm>;

TAdrSeverityDictionary::TAdrSeverityDictionary(ISQL* ASQL)
    : TAdrTermDictionary(
          ASQL, QStringLiteral("SELECT SevId, SevName, SevText FROM dbo.MetaSeverity ORDER BY SevId"))
{
}

TAdrCertaintyDictionary::TAdrCertaintyDictionary(ISQL* ASQL)
    : TAdrTermDictionary(
          ASQL, QStringLiteral("SELECT RelId, RelName, RelText FROM dbo.MetaRelatedness ORDER BY RelId"))
{
}

TAdrResolutionDictionary::TAdrResolutionDictionary(ISQL* ASQL)
    : TAdrTermDictionary(ASQL, QStringLiteral("SELECT ResId, ResDesc FROM dbo.MetaResolution ORDER BY ResId"))
{
}

// Comparer

namespace {

int SeverityOrdinal(const TVmrCustomFragment* AFragment)
{
    const auto* reaction = dynamic_cast<const TADREntry*>(AFragment);
    return reaction ? int(reaction->Severity()) : 0;
}

} // namespace

int TAdrSeverityComparer::Compare(const TVmrCustomFragment* Left, const TVmrCustomFragment* Right) const
{
    return SeverityOrdinal(Left) - SeverityOrdinal(Right);
}
