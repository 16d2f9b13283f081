#include "common/MetaFormFixture.h"

#include "common/TestDatabase.h"

#include <QStringList>

namespace MetaFormFixture {
namespace {
const char* const kRemove[] = {
    "DELETE FROM dbo.MetaFormCarryException WHERE FormId BETWEEN 9400 AND 9499",
    "DELETE FROM dbo.MetaFormAction WHERE FormId BETWEEN 9400 AND 9499",
    "DELETE FROM dbo.MetaFormItem WHERE FormId BETWEEN 9400 AND 9499",
    "DELETE FROM dbo.MetaFormPage WHERE FormId BETWEEN 9400 AND 9499",
    "DELETE FROM dbo.MetaItemAnswer WHERE ItemId BETWEEN 94000 AND 94999",
    "DELETE FROM dbo.MetaItem WHERE ItemId BETWEEN 94000 AND 94999",
    "DELETE FROM dbo.MetaForm WHERE FormId BETWEEN 9400 AND 9499",
    "DELETE FROM dbo.Study WHERE StudName IN ('QtMetaA', 'QtMetaB')",
};

const char* const kInstall[] = {
    "INSERT INTO dbo.Study (StudName) VALUES ('QtMetaA'), ('QtMetaB')",
    "INSERT INTO dbo.MetaForm (FormId, StudyId, FormName, FormTitle, SurveyStatus, Repeatable, ThreadTypeId, "
    "Instructions, LastUpdate) SELECT f.id, s.StudyId, f.name, f.title, f.status, f.rep, f.thread, f.instr, "
    "timestamp '2026-01-02 03:04:05' FROM (VALUES "
    "(9401, 'QtMetaA', 'QtMetaVisit', 'Kontroll', 'Open', true, 3, 'Fylles ut ved hver kontroll'), "
    "(9402, 'QtMetaA', 'QtMetaChecklist', 'Sjekkliste', 'Open', true, 0, ''), "
    "(9403, 'QtMetaA', 'QtMetaThread', 'Tråder', 'Open', true, 3, ''), "
    "(9404, 'QtMetaA', 'QtMetaSingle', 'Ett svar', 'Open', false, 0, ''), "
    "(9405, 'QtMetaB', 'QtMetaOther', 'Annen studie', 'Open', true, 0, ''), "
    "(9406, NULL, 'QtMetaCommon', 'Felles', 'Open', true, 0, ''), "
    "(9407, 'QtMetaA', 'QtMetaClosed', 'Gammel', 'Closed', true, 0, '')) "
    "AS f(id, study, name, title, status, rep, thread, instr) LEFT JOIN dbo.Study s ON s.StudName = f.study",
    "INSERT INTO dbo.MetaItem (ItemId, VarName, ItemType, UnitStr, MinNormal, MaxNormal, ThreadTypeId) "
    "VALUES "
    "(94001, 'QtM_Weight', 1, ' kg ', 50, 90, 0), (94002, 'QtM_Temp', 1, '&deg;C', 36, 38, 3), "
    "(94003, 'QtM_Smoker', 2, '', 0, 0, 0), (94004, 'QtM_Date', 5, '', 0, 0, 0), "
    "(94005, 'QtM_Note', 4, '', 0, 0, 0), "
    "(94011, 'QtM_Before', 1, '', 0, 0, 0), (94012, 'QtM_Check', 7, '', 0, 0, 0), "
    "(94013, 'QtM_After', 1, '', 0, 0, 0), "
    "(94021, 'QtM_Plain', 1, '', 0, 0, 0), (94022, 'QtM_Own', 1, '', 0, 0, 3), "
    "(94023, 'QtM_Foreign', 1, '', 0, 0, 2), (94024, 'QtM_Late', 1, '', 0, 0, 0), "
    "(94031, 'QtM_Lonely', 2, '', 0, 0, 0), (94041, 'QtM_OtherOrd', 2, '', 0, 0, 0), "
    "(94051, 'QtM_Common', 1, '', 0, 0, 0), (94061, 'QtM_Old', 1, '', 0, 0, 0), "
    "(94099, 'QtM_Unused', 1, '', 0, 0, 0)",
    "INSERT INTO dbo.MetaItemAnswer (AnswerId, ItemId, OrderNumber, OptionText, VerboseText, Score) VALUES "
    "(940032, 94003, 2, 'Daglig', 'Røyker daglig', 5), (940030, 94003, 0, 'Nei', '', NULL), "
    "(940031, 94003, 1, 'Av og til', '', NULL), (940310, 94031, 0, 'Bare ett', '', NULL), "
    "(940411, 94041, 1, 'Ja', '', NULL), (940410, 94041, 0, 'Nei', '', NULL), "
    "(940990, 94099, 0, 'Ubrukt', '', NULL)",
    "INSERT INTO dbo.MetaFormPage (PageId, FormId, PageNumber, PageTitle, PageIntroduction) VALUES "
    "(94102, 9401, 2, 'Notater', 'Fritekst'), (94101, 9401, 1, 'Målinger', ''), "
    "(94201, 9402, 1, 'Side', ''), (94301, 9403, 1, 'Side', '')",
    "INSERT INTO dbo.MetaFormItem (FormItemId, FormId, ItemId, OrderNumber, ItemText, PageNumber, "
    "CarryForward) VALUES "
    "(940105, 9401, 94005, 50, 'Notat', 2, 0), (940101, 9401, 94001, 10, 'Vekt', 1, 0), "
    "(940102, 9401, 94002, 20, 'Temperatur', 1, 0), (940103, 9401, 94003, 30, 'Røyker du?', 1, 1), "
    "(940104, 9401, 94004, 40, 'Dato', 2, 0), "
    "(940201, 9402, 94011, 1, 'Før', 1, 0), (940202, 9402, 94012, 2, 'Sjekk', 1, 0), "
    "(940203, 9402, 94013, 3, 'Etter', 1, 0), "
    "(940301, 9403, 94021, 1, 'Uten tråd', 1, 0), (940302, 9403, 94022, 2, 'Egen tråd', 1, 0), "
    "(940303, 9403, 94023, 3, 'Fremmed tråd', 1, 0), (940304, 9403, 94024, 4, 'Sist', 1, 0), "
    "(940401, 9404, 94031, 1, 'Ensom', 1, 0), (940501, 9405, 94041, 1, 'Annen', 1, 0), "
    "(940601, 9406, 94051, 1, 'Felles', 1, 0), (940701, 9407, 94061, 1, 'Gammel', 1, 0)",
    "INSERT INTO dbo.MetaFormAction (OrderNumber, FormId, MasterId, DetailId, MasterEnumVal, ComparisonType) "
    "VALUES (940103, 9401, 94004, 94005, 0, 1), (940101, 9401, 94003, 94005, 1, 1), "
    "(940102, 9401, 94099, 94005, 1, 1)",
    "INSERT INTO dbo.MetaFormCarryException (FormId, ItemId, EnumVal) VALUES (9401, 94003, 2)",
};

int StudyId(const char* AName)
{
    return TestDatabaseValue(QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName = '%1'")
                                 .arg(QLatin1String(AName)))
        .toInt();
}
} // namespace

void Remove()
{
    for (const char* sql : kRemove)
        TestDatabaseExec(QString::fromUtf8(sql));
}

void Install()
{
    Remove();
    for (const char* sql : kInstall)
        TestDatabaseExec(QString::fromUtf8(sql));
}

int StudyA()
{
    return StudyId("QtMetaA");
}
int StudyB()
{
    return StudyId("QtMetaB");
}
} // namespace MetaFormFixture
