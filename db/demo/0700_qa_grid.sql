-- Demo data of the registry page "Nøkkeltall" (invented): the populations
-- the page reads (12, the caller's latest patients, and 1, every case of
-- the study), the captions of its columns, and the HDL cholesterol the lab
-- demo lacks (the lipid column; some persons have none). Safe to run again.

INSERT INTO dbo.DbProcList (ProcId, ProcName, ProcDesc, ProcParams, HelpText, InfoCaption, StudyId)
SELECT v.ProcId, v.ProcName, v.ProcDesc, v.ProcParams, v.HelpText, v.InfoCaption, s.StudyId
  FROM (VALUES
    (12, 'dbo.GetCaseListMyRelations', 'Mine siste pasienter', ':StudyId',
     'Pasienter i studien der du har en aktiv relasjon.', 'Status'),
    (1, 'dbo.GetCaseList', 'Alle pasienter i studien', ':StudyId',
     'Alle pasienter i studien som du har tilgang til.', 'Status'))
    AS v(ProcId, ProcName, ProcDesc, ProcParams, HelpText, InfoCaption)
  JOIN dbo.Study s ON s.StudName = 'Skorm'
ON CONFLICT (ProcId) DO NOTHING;

-- Short captions: a data column is as wide as the word "Trukket".
INSERT INTO report.ColumnCaption (VarSpec, Caption)
VALUES ('PATIENT.AGE', 'Alder'),
       ('ITEM.SKORM_CONSENT', 'Samtykke'),
       ('ITEM.SKORM_DIAGNOSE_YYYY', 'Diag.år'),
       ('ITEM.SKORM_TYPE', 'Type'),
       ('ITEM.SKORM_SMOKING', 'Røyk'),
       ('LAB.CHOL', 'Kol'),
       ('LAB.LDL', 'LDL'),
       ('LAB.HDL', 'HDL'),
       ('LAB.CREAT', 'Kreat'),
       ('LAB.HBA1C', 'HbA1c'),
       ('LAB.UACR', 'ACR'),
       ('ITEM.HEIGHT', 'Høyde'),
       ('ITEM.WEIGHT', 'Vekt'),
       ('ITEM.BMI', 'BMI'),
       ('ITEM.SBP_UNSPEC', 'SBT'),
       ('ITEM.DBP_UNSPEC', 'DBT')
ON CONFLICT (VarSpec) DO NOTHING;

-- HDL cholesterol (the program's fixed test 37), yearly from 2016; every
-- fifth person has never had it taken.
INSERT INTO dbo.LabClass (LabClassId, FriendlyName, IncludeRegEx, ExcludeRegEx, Loinc, NLK, VarName, UnitStr,
                          FurstId, MinValid, MaxValid)
VALUES (37, 'HDL-kolesterol', 'HDL', '', '2085-9', 'NPU01567', 'HDL', 'mmol/L', 0, 0.1, 10)
ON CONFLICT (LabClassId) DO NOTHING;

INSERT INTO dbo.LabCode (LabName, LabClassId) VALUES ('S-HDL-kolesterol', 37)
ON CONFLICT (LabName) DO NOTHING;

WITH person AS (
  SELECT p.PersonId, CAST(right(CAST(p.NationalId AS text), 3) AS int) AS Seed
    FROM dbo.Person p
    JOIN dbo.StudCase sc ON sc.PersonId = p.PersonId
    JOIN dbo.Study s ON s.StudyId = sc.StudyId AND s.StudName = 'Skorm'
), sample AS (
  SELECT pe.PersonId, pe.Seed, y,
         make_timestamp(y, 5, 3 + pe.Seed % 20, 8 + pe.Seed % 3, (pe.Seed * 7) % 60, 0) AS LabDate,
         round(CAST(0.9 + (pe.Seed % 9) / 10.0 + 0.1 * sin(y) AS numeric), 1) AS Value
    FROM person pe, generate_series(2016, 2025) AS y
   WHERE pe.PersonId % 5 <> 0
)
INSERT INTO dbo.LabData (PersonId, LabCodeId, LabDate, LabName, NumResult, TxtResult, DevResult, UnitStr, RefInterval,
                         Comment)
SELECT s.PersonId, c.LabCodeId, s.LabDate, c.LabName, s.Value, '', CASE WHEN s.Value < 1.0 THEN 2 ELSE 0 END,
       'mmol/L', '> 1,0', ''
  FROM sample s
  JOIN dbo.LabCode c ON c.LabName = CAST('S-HDL-kolesterol' AS public.citext)
ON CONFLICT (PersonId, LabCodeId, LabDate, NumResult, TxtResult) DO NOTHING;
