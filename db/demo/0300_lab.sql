-- Demo laboratory data of "Skorm" (invented): the classes of the study's
-- tests and of the form items shown among the results, laboratory-style
-- test names (the older name of the HbA1c test merged into the current
-- one), and ten years of results (2016 to 2025) for the study's persons:
-- numbers with deviations, a urine stick read as text, a "<" result and a
-- comment. Every value is made up from the person and the date, so a second
-- run finds every result held already and adds nothing.

-- Classes. Ids below 173 are the program's fixed tests: 6 albumin/creatinine
-- ratio, 8 height, 9 weight, 10 BMI, 14 and 15 systolic and diastolic
-- pressure, 34 cholesterol, 35 LDL cholesterol, 36 triglycerides, 45 HbA1c,
-- 49 creatinine, 50 estimated GFR. Names are matched upper-cased.
INSERT INTO dbo.LabClass (LabClassId, FriendlyName, IncludeRegEx, ExcludeRegEx, Loinc, NLK, VarName, UnitStr,
                          FurstId, MinValid, MaxValid)
VALUES
  (6, 'Albumin/kreatinin-ratio', 'ALBUMIN.?/.?KREATININ|\bACR\b', '', '9318-7', 'NPU19661', 'UACR', 'mg/mmol',
   0, 0, 1000),
  (8, 'Høyde', '^H(Ø|OE|O)YDE', '', '8302-2', '', 'HOYDE', 'cm', 0, 40, 230),
  (9, 'Vekt', '^VEKT', '', '29463-7', '', 'VEKT', 'kg', 0, 2, 350),
  (10, 'BMI', '^BMI|KROPPSMASSEINDEKS', '', '39156-5', '', 'BMI', 'kg/m²', 0, 10, 80),
  (14, 'Systolisk BT', 'SYSTOLISK', '', '8480-6', '', 'SYSTOLISK', 'mmHg', 0, 50, 300),
  (15, 'Diastolisk BT', 'DIASTOLISK', '', '8462-4', '', 'DIASTOLISK', 'mmHg', 0, 20, 200),
  (34, 'Kolesterol', 'KOLESTEROL', 'LDL|HDL', '2093-3', 'NPU01566', 'CHOL', 'mmol/L', 0, 0.5, 25),
  (35, 'LDL-kolesterol', 'LDL', '', '13457-7', 'NPU01568', 'LDL', 'mmol/L', 0, 0.1, 20),
  (36, 'Triglyserider', 'TRIGLYSERID', '', '2571-8', 'NPU04094', 'TRIG', 'mmol/L', 0, 0.1, 50),
  (45, 'HbA1c', 'HBA1C|HB A1C|GLYKERT HEMOGLOBIN', '', '4548-4', 'NPU27300', 'HBA1C', 'mmol/mol', 0, 15, 200),
  (49, 'Kreatinin', 'KREATININ', 'URIN|^U-|ALBUMIN', '2160-0', 'NPU18016', 'CREAT', 'µmol/L', 0, 10, 2000),
  (50, 'eGFR', 'EGFR|GFR', '', '33914-3', 'NPU27158', 'GFR_ESTIMATED', 'mL/min/1,73m²', 0, 1, 200)
ON CONFLICT (LabClassId) DO UPDATE
  SET FriendlyName = EXCLUDED.FriendlyName, IncludeRegEx = EXCLUDED.IncludeRegEx,
      ExcludeRegEx = EXCLUDED.ExcludeRegEx, Loinc = EXCLUDED.Loinc, NLK = EXCLUDED.NLK, VarName = EXCLUDED.VarName,
      UnitStr = EXCLUDED.UnitStr, FurstId = EXCLUDED.FurstId, MinValid = EXCLUDED.MinValid,
      MaxValid = EXCLUDED.MaxValid;

-- The form items shown among the lab results.
INSERT INTO dbo.LabItemMap (ItemId, LabClassId)
SELECT i.ItemId, m.LabClassId
  FROM (VALUES ('VEKT', 9), ('HOYDE', 8), ('BMI', 10), ('SYSTOLISK', 14), ('DIASTOLISK', 15)) AS m(VarName, LabClassId)
  JOIN dbo.MetaItem i ON i.VarName = CAST(m.VarName AS public.citext)
ON CONFLICT (ItemId) DO UPDATE SET LabClassId = EXCLUDED.LabClassId;

-- Test names as the laboratory writes them. "Hb A1c (DCCT)" is the name
-- used until 2019, merged into "B-HbA1c"; the urine stick is not classed.
INSERT INTO dbo.LabCode (LabName, LabClassId)
VALUES ('B-HbA1c', 45), ('Hb A1c (DCCT)', 45), ('S-Kolesterol', 34), ('S-LDL-kolesterol', 35),
       ('S-Triglyserider', 36), ('S-Kreatinin', 49), ('eGFR (CKD-EPI)', 50), ('U-Albumin/kreatinin-ratio', 6),
       ('U-Stix glukose', NULL)
ON CONFLICT (LabName) DO UPDATE SET LabClassId = EXCLUDED.LabClassId;
UPDATE dbo.LabCode SET SynonymOf = (SELECT LabCodeId FROM dbo.LabCode WHERE LabName = 'B-HbA1c')
 WHERE LabName = 'Hb A1c (DCCT)' AND SynonymOf IS NULL;

-- Results: every four months from 2016 to 2025, a person's values drifting
-- with the person and the season. Stored under the code of the name, as a
-- result arrives.
WITH person AS (
  SELECT p.PersonId, CAST(right(CAST(p.NationalId AS text), 3) AS int) AS Seed
    FROM dbo.Person p
    JOIN dbo.StudCase sc ON sc.PersonId = p.PersonId
    JOIN dbo.Study s ON s.StudyId = sc.StudyId AND s.StudName = 'Skorm'
), sample AS (
  SELECT pe.PersonId, pe.Seed, n,
         make_timestamp(2016 + n / 3, 1 + (n % 3) * 4, 3 + pe.Seed % 20, 8 + pe.Seed % 3, (pe.Seed * 7) % 60, 0)
           AS LabDate
    FROM person pe, generate_series(0, 29) AS n
), result AS (
  SELECT s.PersonId, s.LabDate, t.LabName, t.Value, t.Low, t.High, t.Unit, t.RefInterval, s.n, s.Seed
    FROM sample s
    CROSS JOIN LATERAL (VALUES
      (CASE WHEN s.n < 9 THEN 'Hb A1c (DCCT)' ELSE 'B-HbA1c' END,
       round(CAST(48 + s.Seed % 17 + 6 * sin(s.n / 2.0) AS numeric), 0), 20, 48, 'mmol/mol', '20 - 42'),
      ('S-Kolesterol', round(CAST(4.6 + (s.Seed % 9) / 5.0 + 0.5 * cos(s.n / 3.0) AS numeric), 1), 0, 5, 'mmol/L',
       '< 5,0'),
      ('S-LDL-kolesterol', round(CAST(2.4 + (s.Seed % 7) / 5.0 + 0.4 * cos(s.n / 3.0) AS numeric), 1), 0, 3,
       'mmol/L', '< 3,0'),
      ('S-Triglyserider', round(CAST(1.3 + (s.Seed % 7) / 4.0 + 0.4 * sin(s.n) AS numeric), 1), 0, 2.6, 'mmol/L',
       '0,45 - 2,6'),
      ('S-Kreatinin', round(CAST(70 + s.Seed % 25 + s.n * 0.8 AS numeric), 0), 45, 105, 'µmol/L', '45 - 105'),
      ('eGFR (CKD-EPI)', round(CAST(95 - s.Seed % 25 - s.n * 0.9 AS numeric), 0), 60, 1000, 'mL/min/1,73m²',
       '> 60'))
      AS t(LabName, Value, Low, High, Unit, RefInterval)
)
INSERT INTO dbo.LabData (PersonId, LabCodeId, LabDate, LabName, NumResult, TxtResult, DevResult, UnitStr, RefInterval,
                         Comment)
SELECT r.PersonId, c.LabCodeId, r.LabDate, r.LabName, r.Value, '',
       CASE WHEN r.Value > r.High THEN 1 WHEN r.Value < r.Low THEN 2 ELSE 0 END, r.Unit, r.RefInterval,
       CASE WHEN r.LabName = 'S-Kreatinin' AND r.n = 20 AND r.Seed % 2 = 0
            THEN 'Prøven ble tatt etter kraftig fysisk aktivitet.' ELSE '' END
  FROM result r
  JOIN dbo.LabCode c ON c.LabName = CAST(r.LabName AS public.citext)
ON CONFLICT (PersonId, LabCodeId, LabDate, NumResult, TxtResult) DO NOTHING;

-- Once a year the albumin/creatinine ratio (below the lowest reading it is
-- reported as "< 0,5") and a urine stick read as text ("neg", or "+" with a
-- general deviation).
WITH person AS (
  SELECT p.PersonId, CAST(right(CAST(p.NationalId AS text), 3) AS int) AS Seed
    FROM dbo.Person p
    JOIN dbo.StudCase sc ON sc.PersonId = p.PersonId
    JOIN dbo.Study s ON s.StudyId = sc.StudyId AND s.StudName = 'Skorm'
), sample AS (
  SELECT pe.PersonId, pe.Seed, y,
         make_timestamp(y, 5, 3 + pe.Seed % 20, 8 + pe.Seed % 3, (pe.Seed * 7) % 60, 0) AS LabDate
    FROM person pe, generate_series(2016, 2025) AS y
), uacr AS (
  SELECT s.*, round(CAST((s.Seed % 11) / 3.0 + (s.y - 2016) * 0.3 - 0.6 AS numeric), 1) AS Value FROM sample s
)
INSERT INTO dbo.LabData (PersonId, LabCodeId, LabDate, LabName, NumResult, TxtResult, DevResult, ArithmeticComp,
                         UnitStr, RefInterval)
SELECT u.PersonId, c.LabCodeId, u.LabDate, c.LabName, r.NumResult, r.TxtResult, r.DevResult, r.Comp, r.Unit,
       r.RefInterval
  FROM uacr u
  CROSS JOIN LATERAL (VALUES
    ('U-Albumin/kreatinin-ratio', greatest(u.Value, 0.5), '', CASE WHEN u.Value > 3 THEN 1 ELSE 0 END,
     CASE WHEN u.Value < 0.5 THEN 'LT' ELSE '' END, 'mg/mmol', '< 3,0'),
    ('U-Stix glukose', NULL, CASE WHEN (u.Seed + u.y) % 4 = 0 THEN '+' ELSE 'neg' END,
     CASE WHEN (u.Seed + u.y) % 4 = 0 THEN 3 ELSE 0 END, '', '', 'neg'))
    AS r(LabName, NumResult, TxtResult, DevResult, Comp, Unit, RefInterval)
  JOIN dbo.LabCode c ON c.LabName = CAST(r.LabName AS public.citext)
ON CONFLICT (PersonId, LabCodeId, LabDate, NumResult, TxtResult) DO NOTHING;
