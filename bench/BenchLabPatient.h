#pragma once
// The heavy lab patient of the lab benchmarks: in a group of the bench
// user's work place with a relation to the user; 40 classes, 120 codes
// (three to a class), and 5,000 results, one every 17.5 hours from 2015
// on, a tenth deviating, a tenth text results. kLabPatientCleanUp removes
// it again (and what a benchmark adds under the names "Benchlab ...").

inline const char* const kLabPatientCleanUp[] = {
    "UPDATE dbo.UserList SET CenterId = NULL, ProfId = NULL WHERE UserName = CAST(session_user AS text)",
    "DELETE FROM dbo.LabData WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchlab')",
    "DELETE FROM dbo.LabCode WHERE LabName LIKE 'Benchlab %'",
    "DELETE FROM dbo.LabClass WHERE LabClassId BETWEEN 9001 AND 9040",
    "DELETE FROM dbo.Profession WHERE ProfName = 'Benchlab'",
    "DELETE FROM dbo.CaseActivity WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchlab')",
    "DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchlab')",
    "DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchlab')",
    "DELETE FROM dbo.StudyGroup WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchlab')",
    "DELETE FROM dbo.Study WHERE StudName = 'Benchlab'",
    "DELETE FROM dbo.StudyCenter WHERE CenterName = 'Benchlab'",
    "DELETE FROM dbo.RelationType WHERE RelName = 'Benchlab'",
    "DELETE FROM dbo.Person WHERE LstName = 'Benchlab'",
};

inline const char* const kLabPatientGenerate[] = {
    "INSERT INTO dbo.Study (StudName) VALUES ('Benchlab')",
    "INSERT INTO dbo.StudyCenter (CenterName) VALUES ('Benchlab')",
    "INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT s.StudyId, c.CenterId, 'Benchlab 1' "
    "FROM dbo.Study s, dbo.StudyCenter c WHERE s.StudName = 'Benchlab' AND c.CenterName = 'Benchlab'",
    "INSERT INTO dbo.RelationType (RelName) VALUES ('Benchlab')",
    "INSERT INTO dbo.Person (FstName, LstName, DOB) VALUES ('Tung', 'Benchlab', '1950-05-06')",
    "INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId) SELECT s.StudyId, p.PersonId, g.GroupId "
    "FROM dbo.Study s JOIN dbo.StudyGroup g ON g.StudyId = s.StudyId, dbo.Person p "
    "WHERE s.StudName = 'Benchlab' AND p.LstName = 'Benchlab'",
    "INSERT INTO dbo.Profession (ProfName) VALUES ('Benchlab')",
    "UPDATE dbo.UserList SET CenterId = (SELECT CenterId FROM dbo.StudyCenter WHERE CenterName = "
    "'Benchlab'), ProfId = (SELECT ProfId FROM dbo.Profession WHERE ProfName = 'Benchlab') "
    "WHERE UserName = CAST(session_user AS text)",
    "INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId) SELECT p.PersonId, u.UserId, r.RelId "
    "FROM dbo.Person p, dbo.UserList u, dbo.RelationType r WHERE p.LstName = 'Benchlab' "
    "AND u.UserName = CAST(session_user AS text) AND r.RelName = 'Benchlab'",
    "INSERT INTO dbo.LabClass (LabClassId, FriendlyName, IncludeRegEx, VarName, UnitStr, MinValid, MaxValid) "
    "SELECT 9000 + c, 'Benchklasse ' || c, 'BENCHLAB ' || c, 'BENCHLAB_' || c, 'mmol/L', 0, 1000 "
    "FROM generate_series(1, 40) c",
    "INSERT INTO dbo.LabCode (LabName, LabClassId) SELECT 'Benchlab ' || t, 9001 + t % 40 "
    "FROM generate_series(1, 120) t",
    "INSERT INTO dbo.LabData (PersonId, LabCodeId, LabDate, LabName, NumResult, TxtResult, DevResult, UnitStr, "
    "RefInterval, ArithmeticComp, Comment) "
    "SELECT p.PersonId, c.LabCodeId, timestamp '2015-01-05 08:00' + n * interval '17 hours 30 minutes', "
    "c.LabName, CASE WHEN n % 10 = 7 THEN NULL ELSE round(CAST(3 + (n * 37 % 500) / 10.0 AS numeric), 1) END, "
    "CASE WHEN n % 10 = 7 THEN CASE WHEN n % 20 = 7 THEN 'neg' ELSE 'pos' END ELSE '' END, "
    "CASE WHEN n % 10 = 3 THEN 1 WHEN n % 20 = 17 THEN 3 ELSE 0 END, 'mmol/L', '3,0 - 8,0', "
    "CASE WHEN n % 50 = 1 THEN 'LT' ELSE '' END, CASE WHEN n % 100 = 5 THEN 'Hemolytisk prøve.' ELSE '' END "
    "FROM dbo.Person p, generate_series(0, 4999) n JOIN dbo.LabCode c ON c.LabName = CAST('Benchlab ' || "
    "(1 + n % 120) AS public.citext) WHERE p.LstName = 'Benchlab'",
};

inline const char* const kLabPatientVacuum[] = {
    "VACUUM ANALYZE dbo.LabData",
    "VACUUM ANALYZE dbo.LabCode",
    "VACUUM ANALYZE dbo.Person",
    "VACUUM ANALYZE dbo.StudCase",
    "VACUUM ANALYZE dbo.ClinRelation",
};

