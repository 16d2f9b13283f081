#pragma once
// The whole record of the main-window benchmarks, in the study "Benchapne":
// the bench user at the study's work place with a relation to two patients.
// The heavy one ("Tung") has ten years of forms (300 forms of 40 items, one
// event per form), the lab patient's 5,000 results (BenchLabPatient.h), the
// heavy drug patient's 100 treatments with 1,000 changes and 300 pauses
// (BenchDrugPatients.h), 10 prescriptions in the print queue, 50 problems,
// 50 reminders of every level (one snoozed) and four notes of important
// information. The light one ("Lett") has ten forms and the light drug
// patient's five treatments. The lab and drug rows are made by those
// benchmarks' own statements and then moved to these two patients.
// RemoveWholeRecord removes everything again (also what a main window's
// login and opens left in the study).

#include "BenchDrugPatients.h"
#include "BenchLabPatient.h"
#include "BenchLibpq.h"

#include <cstdio>

namespace {

const char* const kWholeRecordCleanUp[] = {
    "UPDATE dbo.UserList SET CenterId = NULL, ProfId = NULL, PersonId = NULL WHERE UserName = CAST(session_user "
    "AS text)",
    "DELETE FROM dbo.Person WHERE LstName = 'Benchbruker'",
    "DELETE FROM dbo.DSSAlert WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchapne')",
    "DELETE FROM dbo.ClinProblem WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchapne')",
    "DELETE FROM dbo.PersonImportantInfo WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchapne')",
    "DELETE FROM dbo.DrugPrescription WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchapne')",
    "DELETE FROM dbo.DrugPause WHERE TreatId IN (SELECT TreatId FROM dbo.DrugTreatment WHERE PersonId IN "
    "(SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchapne'))",
    "DELETE FROM dbo.DrugTreatment WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchapne')",
    "DELETE FROM dbo.LabData WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchapne')",
    "DELETE FROM dbo.ClinObservation WHERE EventId IN (SELECT EventId FROM dbo.ClinEvent WHERE PersonId IN "
    "(SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchapne'))",
    "DELETE FROM dbo.ClinTouch WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchapne')",
    "DELETE FROM dbo.ClinForm WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchapne')",
    "DELETE FROM dbo.ClinEvent WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchapne')",
    "DELETE FROM dbo.CaseActivity WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchapne')",
    "DELETE FROM dbo.PopulationLog WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
    "'Benchapne')",
    "DELETE FROM dbo.StudySession WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
    "'Benchapne')",
    "DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchapne')",
    "DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchapne')",
    "DELETE FROM dbo.UserStudySetting WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
    "'Benchapne')",
    "DELETE FROM dbo.StudyGroup WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
    "'Benchapne')",
    "DELETE FROM dbo.Study WHERE StudName = 'Benchapne'",
    "DELETE FROM dbo.Profession WHERE ProfName = 'Benchapne'",
    "DELETE FROM dbo.StudyCenter WHERE CenterName = 'Benchapne'",
    "DELETE FROM dbo.RelationType WHERE RelName = 'Benchapne'",
    "DELETE FROM dbo.Person WHERE LstName = 'Benchapne'",
    "DELETE FROM dbo.MetaFormItem WHERE FormId BETWEEN 9801 AND 9810",
    "DELETE FROM dbo.MetaForm WHERE FormId BETWEEN 9801 AND 9810",
    "DELETE FROM dbo.MetaItem WHERE ItemId BETWEEN 98001 AND 98400",
};

// The study, its work place, the two patients and their forms (after the
// lab and drug statements, so that the bench user ends at this work place).
const char* const kWholeRecordForms[] = {
    "INSERT INTO dbo.Study (StudName) VALUES ('Benchapne')",
    "INSERT INTO dbo.StudyCenter (CenterName) VALUES ('Benchapne')",
    "INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT s.StudyId, c.CenterId, 'Benchapne 1' "
    "FROM dbo.Study s, dbo.StudyCenter c WHERE s.StudName = 'Benchapne' AND c.CenterName = 'Benchapne'",
    "INSERT INTO dbo.RelationType (RelName) VALUES ('Benchapne')",
    "INSERT INTO dbo.Person (FstName, LstName, DOB) VALUES ('Tung', 'Benchapne', '1950-05-06'), "
    "('Lett', 'Benchapne', '1960-07-08')",
    "INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId) SELECT s.StudyId, p.PersonId, g.GroupId "
    "FROM dbo.Study s JOIN dbo.StudyGroup g ON g.StudyId = s.StudyId, dbo.Person p "
    "WHERE s.StudName = 'Benchapne' AND p.LstName = 'Benchapne'",
    "INSERT INTO dbo.Profession (ProfName, CanModifyDrugs) VALUES ('Benchapne', true)",
    // The user's own person: the login asks for it otherwise.
    "INSERT INTO dbo.Person (FstName, LstName, DOB) VALUES ('Bruker', 'Benchbruker', '1970-01-01')",
    "UPDATE dbo.UserList SET CenterId = (SELECT CenterId FROM dbo.StudyCenter WHERE CenterName = "
    "'Benchapne'), "
    "ProfId = (SELECT ProfId FROM dbo.Profession WHERE ProfName = 'Benchapne'), "
    "PersonId = (SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchbruker') "
    "WHERE UserName = CAST(session_user AS text)",
    "INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId) SELECT p.PersonId, u.UserId, r.RelId "
    "FROM dbo.Person p, dbo.UserList u, dbo.RelationType r WHERE p.LstName = 'Benchapne' "
    "AND u.UserName = CAST(session_user AS text) AND r.RelName = 'Benchapne'",
    "INSERT INTO dbo.MetaForm (FormId, FormName) SELECT 9800 + f, 'BENCH' || f FROM generate_series(1, 10) f",
    // Item types by position: number, answer, text, date.
    "INSERT INTO dbo.MetaItem (ItemId, VarName, ItemType) SELECT 98000 + i, 'BENCH_' || i, "
    "(ARRAY[1, 2, 4, 5])[1 + i % 4] FROM generate_series(1, 400) i",
    "INSERT INTO dbo.MetaFormItem (FormItemId, FormId, ItemId, OrderNumber) SELECT 980000 + i, "
    "9801 + (i - 1) / 40, 98000 + i, i FROM generate_series(1, 400) i",
    "INSERT INTO dbo.ClinEvent (StudyId, PersonId, EventTime, EventNum) "
    "SELECT s.StudyId, p.PersonId, t, dbo.EventNumOf(t, 1) FROM dbo.Study s, dbo.Person p, "
    "LATERAL (SELECT timestamp '2015-01-05 09:30' + n * interval '12 days' AS t "
    "FROM generate_series(0, CASE WHEN p.FstName = 'Tung' THEN 299 ELSE 9 END) n) g "
    "WHERE s.StudName = 'Benchapne' AND p.LstName = 'Benchapne'",
    "INSERT INTO dbo.ClinForm (EventId, StudyId, PersonId, FormId, CreatedBy, FormStatus) "
    "SELECT e.EventId, e.StudyId, e.PersonId, 9801 + (row_number() OVER (PARTITION BY e.PersonId ORDER BY "
    "e.EventNum) - 1) % 10, u.UserId, 'C' FROM dbo.ClinEvent e JOIN dbo.Person p ON p.PersonId = e.PersonId, "
    "dbo.UserList u WHERE p.LstName = 'Benchapne' AND u.UserName = CAST(session_user AS text)",
    "INSERT INTO dbo.ClinObservation (EventId, ItemId, VarName, Quantity, DTVal, EnumVal, TextVal, ObsDate) "
    "SELECT e.EventId, i.ItemId, i.VarName, CASE WHEN i.ItemType IN (1, 2) THEN (e.EventId * 7 + i.ItemId) % "
    "97 "
    "END, CASE WHEN i.ItemType = 5 THEN e.EventTime - interval '3 days' END, CASE WHEN i.ItemType = 2 THEN "
    "i.ItemId % 4 END, CASE i.ItemType WHEN 4 THEN 'Merknad ' || e.EventId WHEN 5 THEN "
    "to_char(e.EventTime - interval '3 days', 'DD.MM.YYYY') END, e.EventTime "
    "FROM dbo.ClinEvent e JOIN dbo.ClinForm f ON f.EventId = e.EventId "
    "JOIN dbo.MetaFormItem fi ON fi.FormId = f.FormId JOIN dbo.MetaItem i ON i.ItemId = fi.ItemId "
    "JOIN dbo.Person p ON p.PersonId = e.PersonId WHERE p.LstName = 'Benchapne'",
};

// The lab and drug rows moved to the two patients, and the rest of the
// record.
const char* const kWholeRecordModules[] = {
    "UPDATE dbo.LabData SET PersonId = (SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchapne' AND "
    "FstName = 'Tung') WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchlab')",
    "UPDATE dbo.DrugTreatment t SET PersonId = b.PersonId FROM dbo.Person d, dbo.Person b "
    "WHERE t.PersonId = d.PersonId AND d.LstName = 'Benchdrug' AND b.LstName = 'Benchapne' "
    "AND b.FstName = d.FstName",
    // Ten prescriptions in the print queue, of treatments in use.
    "INSERT INTO dbo.DrugPrescription (TreatId, PersonId, PackName, PackSize, PackSizeUnit, RxText, RxType, "
    "CreatedBy) SELECT t.TreatId, t.PersonId, 'Benchpakning', 30, 'stk', t.DoseCode, 1, t.CreatedBy "
    "FROM dbo.DrugTreatment t JOIN dbo.Person p ON p.PersonId = t.PersonId "
    "WHERE p.LstName = 'Benchapne' AND p.FstName = 'Tung' AND t.StopAt IS NULL ORDER BY t.TreatId LIMIT 10",
    // Fifty problems of the ICD-10 list, of every type but the deleted one.
    "INSERT INTO dbo.ClinProblem (PersonId, ListId, DxSystem, ProbCode, ProbName, ProbType, ProbSummary, "
    "ProbDebut, CreatedBy, CreatedAt) "
    "SELECT p.PersonId, 4, 4, 'E' || lpad(CAST(n AS text), 3, '0'), 'Benchproblem ' || n, "
    "(ARRAY['A', 'C', 'P', 'R', 'X', '?'])[1 + n % 6], CASE WHEN n % 5 = 0 THEN 'Merknad ' || n ELSE '' END, "
    "date '2015-06-30' + n * interval '60 days', u.UserId, timestamp '2015-01-05 10:00' + n * interval '70 "
    "days' FROM dbo.Person p, dbo.UserList u, generate_series(1, 50) n "
    "WHERE p.LstName = 'Benchapne' AND p.FstName = 'Tung' AND u.UserName = CAST(session_user AS text)",
    // Fifty reminders entered by hand, of every level; one snoozed.
    "INSERT INTO dbo.DSSAlert (StudyId, PersonId, AlertLevel, AlertClass, AlertHeader, AlertMessage, "
    "HideUntil, CreatedBy) "
    "SELECT s.StudyId, p.PersonId, n % 5, 'MAN#' || lpad(CAST(20240000 + n AS text), 8, '0'), "
    "'Påminnelse ' || n, 'Husk kontroll nummer ' || n || '.', "
    "CASE WHEN n = 7 THEN date_trunc('day', localtimestamp) + interval '30 days' "
    "ELSE date_trunc('day', localtimestamp) END, u.UserId "
    "FROM dbo.Study s, dbo.Person p, dbo.UserList u, generate_series(1, 50) n "
    "WHERE s.StudName = 'Benchapne' AND p.LstName = 'Benchapne' AND p.FstName = 'Tung' "
    "AND u.UserName = CAST(session_user AS text)",
    "INSERT INTO dbo.PersonImportantInfo (PersonId, DocId, DocText, ChangedBy) "
    "SELECT p.PersonId, d.DocId, 'Benchtekst ' || d.ColumnName, u.UserId FROM dbo.Person p, "
    "dbo.ImportantInfoDoc d, dbo.UserList u WHERE p.LstName = 'Benchapne' AND p.FstName = 'Tung' "
    "AND u.UserName = CAST(session_user AS text)",
};

// Run after the record is made, outside a transaction: the reads find
// visible pages with fresh statistics, as on a database that the server's
// autovacuum has caught up with.
const char* const kWholeRecordVacuum[] = {
    "VACUUM ANALYZE dbo.ClinEvent",        "VACUUM ANALYZE dbo.ClinObservation", "VACUUM ANALYZE dbo.ClinForm",
    "VACUUM ANALYZE dbo.Person",           "VACUUM ANALYZE dbo.StudCase",        "VACUUM ANALYZE dbo.ClinRelation",
    "VACUUM ANALYZE dbo.LabData",          "VACUUM ANALYZE dbo.LabCode",         "VACUUM ANALYZE dbo.DrugTreatment",
    "VACUUM ANALYZE dbo.DrugPause",        "VACUUM ANALYZE dbo.DrugPrescription", "VACUUM ANALYZE dbo.ClinProblem",
    "VACUUM ANALYZE dbo.DSSAlert",         "VACUUM ANALYZE dbo.PersonImportantInfo",
};

inline void RemoveWholeRecord(const TBenchLibpq& ALibpq)
{
    for (const char* s : kWholeRecordCleanUp)
        ALibpq.Exec(s);
    for (const char* s : kLabPatientCleanUp)
        ALibpq.Exec(s);
    for (const char* s : kDrugBenchCleanUp)
        ALibpq.Exec(s);
}

// Makes the record (removing a former one first); false, its error on
// stderr, when a statement failed.
inline bool MakeWholeRecord(const TBenchLibpq& ALibpq)
{
    RemoveWholeRecord(ALibpq);
    return ALibpq.ExecAll(kLabPatientGenerate) && ALibpq.ExecAll(kDrugBenchPatients) &&
           ALibpq.ExecAll(kWholeRecordForms) && ALibpq.ExecAll(kWholeRecordModules) &&
           ALibpq.ExecAll(kWholeRecordVacuum);
}

// The heavy and the light patient.
inline int WholeRecordHeavy(const TBenchLibpq& ALibpq)
{
    return ALibpq.Value("SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchapne' AND FstName = 'Tung'");
}
inline int WholeRecordLight(const TBenchLibpq& ALibpq)
{
    return ALibpq.Value("SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchapne' AND FstName = 'Lett'");
}

} // namespace
