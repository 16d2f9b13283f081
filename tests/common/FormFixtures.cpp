#include "common/FormFixtures.h"

#include "CRF/CRF.Meta.Enum.h"
#include "CRF/CRF.Meta.Form.h"
#include "CRF/CRF.Meta.Item.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"

const TColumns ItemDefinitionColumns = {
    {"ItemId", TFieldType::ftInteger},        {"VarName", TFieldType::ftString},
    {"ItemType", TFieldType::ftInteger},      {"UnitStr", TFieldType::ftString},
    {"MinNormal", TFieldType::ftFloat},       {"MaxNormal", TFieldType::ftFloat},
    {"ThreadTypeId", TFieldType::ftInteger},  {"LastUpdate", TFieldType::ftDateTime},
    {"OrderNumber", TFieldType::ftInteger},   {"ExcludeFromText", TFieldType::ftBoolean},
    {"ItemText", TFieldType::ftString},       {"ItemHeader", TFieldType::ftString},
    {"ItemHelp", TFieldType::ftString},       {"Optional", TFieldType::ftBoolean},
    {"ReadOnly", TFieldType::ftBoolean},      {"CarryForward", TFieldType::ftInteger},
    {"PageNumber", TFieldType::ftInteger},    {"MultiLine", TFieldType::ftBoolean},
    {"MaxExpression", TFieldType::ftString},  {"MinExpression", TFieldType::ftString},
    {"Decimals", TFieldType::ftInteger},      {"Expression", TFieldType::ftString},
    {"DefaultValue", TFieldType::ftString},   {"Visibility", TFieldType::ftInteger},
    {"ExcludeCaption", TFieldType::ftBoolean}};

const TColumns DatapointColumns = {{QStringLiteral("EventNum"), TFieldType::ftInteger},
                                   {QStringLiteral("EventId"), TFieldType::ftInteger},
                                   {QStringLiteral("RowId"), TFieldType::ftInteger},
                                   {QStringLiteral("ItemId"), TFieldType::ftInteger},
                                   {QStringLiteral("VarName"), TFieldType::ftString},
                                   {QStringLiteral("ObsDate"), TFieldType::ftDateTime},
                                   {QStringLiteral("EventTime"), TFieldType::ftDateTime},
                                   {QStringLiteral("Quantity"), TFieldType::ftFloat},
                                   {QStringLiteral("DTVal"), TFieldType::ftDateTime},
                                   {QStringLiteral("EnumVal"), TFieldType::ftInteger},
                                   {QStringLiteral("TextVal"), TFieldType::ftString},
                                   {QStringLiteral("Locked"), TFieldType::ftInteger},
                                   {QStringLiteral("ChangeCount"), TFieldType::ftInteger}};

namespace {
const TColumns HeaderColumns = {
    {"FormId", TFieldType::ftInteger},           {"FormName", TFieldType::ftString},
    {"FormTitle", TFieldType::ftString},         {"Subtitle", TFieldType::ftString},
    {"Copyright", TFieldType::ftString},         {"SurveyStatus", TFieldType::ftString},
    {"CalculateInvalid", TFieldType::ftBoolean}, {"RatingScale", TFieldType::ftBoolean},
    {"Repeatable", TFieldType::ftBoolean},       {"ParentId", TFieldType::ftInteger},
    {"ThreadTypeId", TFieldType::ftInteger},     {"Instructions", TFieldType::ftString},
    {"HideComment", TFieldType::ftInteger}};

const TColumns AnswerColumns = {{"ItemId", TFieldType::ftInteger},      {"AnswerId", TFieldType::ftInteger},
                                {"OrderNumber", TFieldType::ftInteger}, {"OptionText", TFieldType::ftString},
                                {"VerboseText", TFieldType::ftString},  {"ShortCode", TFieldType::ftString},
                                {"Score", TFieldType::ftFloat}};

QVariantList Row(const TColumns& AColumns, const QVariantMap& ADefaults, const QVariantMap& AValues)
{
    QVariantList row;
    for (const auto& column : AColumns)
        row << (AValues.contains(column.first) ? AValues.value(column.first) : ADefaults.value(column.first));
    return row;
}
} // namespace

void LoadItemDefinition(TCRFMetaItem* AItem, const QVariantMap& AValues)
{
    const QVariantMap defaults = {{"ItemId", AItem->ItemId()},
                                  {"VarName", AItem->VarName()},
                                  {"ItemType", int(AItem->ItemType())},
                                  {"UnitStr", ""},
                                  {"MinNormal", 0.0},
                                  {"MaxNormal", 0.0},
                                  {"ThreadTypeId", 0},
                                  {"LastUpdate", QDateTime(QDate(2025, 1, 2), QTime(3, 4))},
                                  {"OrderNumber", 0},
                                  {"ExcludeFromText", false},
                                  {"ItemText", AItem->VarName() + "?"},
                                  {"ItemHeader", ""},
                                  {"ItemHelp", ""},
                                  {"Optional", false},
                                  {"ReadOnly", false},
                                  {"CarryForward", 0},
                                  {"PageNumber", 1},
                                  {"MultiLine", false},
                                  {"MaxExpression", ""},
                                  {"MinExpression", ""},
                                  {"Decimals", 0},
                                  {"Expression", ""},
                                  {"DefaultValue", ""},
                                  {"Visibility", 1},
                                  {"ExcludeCaption", false}};
    // The optional columns only when a value for them is given.
    TColumns columns = ItemDefinitionColumns;
    if (AValues.contains(QStringLiteral("FormatStr")))
        columns.append({"FormatStr", TFieldType::ftString});
    if (AValues.contains(QStringLiteral("Highlight")))
        columns.append({"Highlight", TFieldType::ftInteger});
    TMemoryDataSet data;
    Rows(data, columns, {Row(columns, defaults, AValues)});
    AItem->Load(&data);
}

void FormHeaderRows(TMemoryDataSet& AData, const QList<QVariantMap>& AForms)
{
    QList<QVariantList> rows;
    for (const QVariantMap& values : AForms) {
        const QString name = values.value("FormName").toString();
        const QVariantMap defaults = {{"FormId", 0},
                                      {"FormName", name},
                                      {"FormTitle", name + " tittel"},
                                      {"Subtitle", ""},
                                      {"Copyright", ""},
                                      {"SurveyStatus", "Open"},
                                      {"CalculateInvalid", false},
                                      {"RatingScale", false},
                                      {"Repeatable", true},
                                      {"ParentId", 0},
                                      {"ThreadTypeId", 0},
                                      {"Instructions", ""},
                                      {"HideComment", 0}};
        rows << Row(HeaderColumns, defaults, values);
    }
    Rows(AData, HeaderColumns, rows);
}

void LoadFormHeader(TFormTableRow* AForm, int AFormId, const QString& AName, const QVariantMap& AValues)
{
    QVariantMap values = AValues;
    if (!values.contains("FormId"))
        values.insert("FormId", AFormId);
    if (!values.contains("FormName"))
        values.insert("FormName", AName);
    TMemoryDataSet data;
    FormHeaderRows(data, {values});
    AForm->Load(&data);
}

void LoadAnswers(ICRFEnum* AEnum, int AItemId, const QList<std::tuple<int, QString, double>>& AAnswers,
                 ILog* ALog)
{
    QList<QVariantList> rows;
    int answerId = 1000;
    for (const auto& [value, text, score] : AAnswers)
        rows << QVariantList{AItemId, ++answerId, value, text, "", "", score};
    TMemoryDataSet data;
    Rows(data, AnswerColumns, rows);
    while (!data.Eof()) {
        LoadItemAnswer(AEnum, &data, ALog, QStringLiteral("TestLoader"));
        data.Next();
    }
}
