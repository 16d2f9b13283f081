#include "common/DrugFixtures.h"

#include "LIB/Service/Ovrane.Exceptions.h"

namespace {

QVariant DateOrNull(TDateTime AValue)
{
    return AValue.Value == 0 ? QVariant() : QVariant(AValue.ToQDateTime());
}

} // namespace

const TColumns& DrugColumns()
{
    static const TColumns columns{
        {"TreatId", TFieldType::ftInteger},     {"ATC", TFieldType::ftString},
        {"DrugName", TFieldType::ftString},     {"DrugForm", TFieldType::ftString},
        {"Strength", TFieldType::ftFloat},      {"StrengthUnit", TFieldType::ftString},
        {"StartAt", TFieldType::ftDateTime},    {"StopAt", TFieldType::ftDateTime},
        {"TreatType", TFieldType::ftString},    {"PackType", TFieldType::ftString},
        {"PauseStatus", TFieldType::ftInteger}, {"DoseCode", TFieldType::ftString},
        {"RxText", TFieldType::ftString},       {"StartReason", TFieldType::ftString},
        {"StopReason", TFieldType::ftString},   {"StopBy", TFieldType::ftInteger},
        {"SignedBy", TFieldType::ftInteger},    {"CreatedBy", TFieldType::ftInteger}};
    return columns;
}

QVariantList DrugValues(const TDrugRow& R)
{
    return {R.TreatId,
            R.ATC,
            R.DrugName,
            R.DrugForm,
            R.Strength,
            R.StrengthUnit,
            R.StartAt.ToQDateTime(),
            DateOrNull(R.StopAt),
            R.TreatType,
            R.PackType,
            R.PauseStatus,
            R.DoseCode,
            R.RxText,
            R.StartReason,
            R.StopReason,
            R.StopBy,
            R.SignedBy,
            R.CreatedBy};
}

void DrugRows(TMemoryDataSet& AData, const QList<TDrugRow>& ARows)
{
    QList<QVariantList> rows;
    for (const TDrugRow& row : ARows)
        rows.append(DrugValues(row));
    Rows(AData, DrugColumns(), rows);
}

void PauseRows(TMemoryDataSet& AData, const QList<TPauseRow>& ARows)
{
    static const TColumns columns{
        {"PauseId", TFieldType::ftInteger},    {"ATC", TFieldType::ftString},
        {"DrugName", TFieldType::ftString},    {"DrugForm", TFieldType::ftString},
        {"Strength", TFieldType::ftFloat},     {"StrengthUnit", TFieldType::ftString},
        {"PausedAt", TFieldType::ftDateTime},  {"PausedBy", TFieldType::ftInteger},
        {"PauseReason", TFieldType::ftString}, {"RestartAt", TFieldType::ftDateTime},
        {"RestartBy", TFieldType::ftInteger},  {"StopAt", TFieldType::ftDateTime},
        {"StopBy", TFieldType::ftInteger}};
    QList<QVariantList> rows;
    for (const TPauseRow& R : ARows)
        rows.append({R.PauseId, R.ATC, R.DrugName, R.DrugForm, R.Strength, R.StrengthUnit,
                     DateOrNull(R.PausedAt), R.PausedBy, R.PauseReason, DateOrNull(R.RestartAt), R.RestartBy,
                     DateOrNull(R.StopAt), R.StopBy});
    Rows(AData, columns, rows);
}

bool TScriptedLog::AskYesNo(const QString& AText, TLogLevel ALevel, bool ACancelAllowed)
{
    TRecordingLog::AskYesNo(AText, ALevel, ACancelAllowed);
    Questions.append(AText);
    const int answer = Answers.isEmpty() ? mrYes : Answers.takeFirst();
    if (answer == mrCancel && ACancelAllowed)
        throw EAbort(QStringLiteral("Operation aborted"));
    return answer == mrYes;
}

void ReactionRows(TMemoryDataSet& AData, const QList<TReactionRow>& ARows)
{
    static const QStringList severity{"", "Lett/Mild", "Moderat", "Alvorlig/Sykehus", "Livstruende", "Død"};
    static const QStringList certainty{"", "Ingen", "Usannsynlig", "Mulig", "Sannsynlig", "Sikker"};
    static const QStringList outcome{"", "Helt restituert", "I bedring", "Varig skade", "Ikke bedret", "Død"};
    QList<QVariantList> rows;
    for (const TReactionRow& r : ARows)
        rows << QVariantList{r.DRId,
                             QStringLiteral("J01CE02"),
                             r.DrugName,
                             QStringLiteral("tablett"),
                             r.DrDate.ToQDateTime(),
                             r.DRFuzzy,
                             r.RelId,
                             r.SevId,
                             severity.value(r.SevId),
                             r.Resolved,
                             outcome.value(r.Resolved),
                             r.SevId * r.RelId,
                             certainty.value(r.RelId),
                             r.Text};
    Rows(AData,
         {{"DRId", TFieldType::ftInteger},
          {"ATC", TFieldType::ftString},
          {"DrugName", TFieldType::ftString},
          {"DrugForm", TFieldType::ftString},
          {"DrDate", TFieldType::ftDateTime},
          {"DRFuzzy", TFieldType::ftInteger},
          {"RelId", TFieldType::ftInteger},
          {"SevId", TFieldType::ftInteger},
          {"SevName", TFieldType::ftString},
          {"Resolved", TFieldType::ftInteger},
          {"ResDesc", TFieldType::ftString},
          {"RiskScore", TFieldType::ftInteger},
          {"RelName", TFieldType::ftString},
          {"DescriptiveText", TFieldType::ftString}},
         rows);
}
