-- Demo values of the filled-in forms of "Skorm" (invented): every form
-- instance of the study gets values for its items, made up from the
-- instance and the person so that they differ from year to year: weight and
-- height, smoking (with the number of cigarettes for daily smokers), the
-- date of the next check, blood pressure and a remark now and then. The
-- diabetes type is stored only at each person's first check, so later checks
-- carry it forward (an unknown type is not carried); one weight has a
-- comment. Values of signed forms are locked. Instances are found through
-- their form's items, so nothing here depends on their ids. Safe to run
-- again: a value once stored is left as it is.

INSERT INTO dbo.ClinObservation (EventId, ItemId, VarName, Quantity, DTVal, EnumVal, TextVal, Locked, ChangeCount,
                                 ObsDate)
SELECT e.EventId, i.ItemId, CAST(i.VarName AS text), v.Quantity, v.DTVal, v.EnumVal, v.TextVal,
       CASE WHEN f.FormStatus = 'L' THEN 1 ELSE 0 END, 0, e.EventTime
  FROM dbo.ClinForm f
  JOIN dbo.Study s ON s.StudyId = f.StudyId AND s.StudName = 'Skorm'
  JOIN dbo.ClinEvent e ON e.EventId = f.EventId
  JOIN dbo.MetaFormItem fi ON fi.FormId = f.FormId
  JOIN dbo.MetaItem i ON i.ItemId = fi.ItemId
  -- The person's first check, and how the person smokes this time.
  CROSS JOIN LATERAL (
    SELECT NOT EXISTS (SELECT 1 FROM dbo.ClinForm f2 JOIN dbo.ClinEvent e2 ON e2.EventId = f2.EventId
                        WHERE f2.StudyId = f.StudyId AND f2.PersonId = f.PersonId AND f2.FormId = f.FormId
                          AND (e2.EventNum, f2.ClinFormId) < (e.EventNum, f.ClinFormId)) AS First,
           (f.PersonId + f.ClinFormId) % 3 AS Smoking) p
  CROSS JOIN LATERAL (
    SELECT CAST(CASE i.VarName
             WHEN 'VEKT' THEN 68 + f.PersonId % 25 + (f.ClinFormId % 5) * 0.5
             WHEN 'HOYDE' THEN 158 + f.PersonId % 30
             WHEN 'ROYK' THEN p.Smoking
             WHEN 'SIGARETTER' THEN CASE WHEN p.Smoking = 2 THEN 5 + f.ClinFormId % 4 * 5 END
             WHEN 'DIABETESTYPE' THEN CASE WHEN p.First THEN f.PersonId % 3 END
             WHEN 'SYSTOLISK' THEN 118 + f.ClinFormId * 7 % 35
             WHEN 'DIASTOLISK' THEN 68 + f.ClinFormId * 3 % 22
           END AS double precision) AS Quantity,
           CASE WHEN i.VarName = 'KONTROLLDATO' THEN CAST(date_trunc('day', e.EventTime) + interval '1 year'
                                                         AS timestamp(3)) END AS DTVal,
           CASE i.VarName
             WHEN 'ROYK' THEN p.Smoking
             WHEN 'DIABETESTYPE' THEN CASE WHEN p.First THEN f.PersonId % 3 END
           END AS EnumVal,
           CASE i.VarName
             WHEN 'VEKT' THEN CASE WHEN f.ClinFormId % 7 = 0 THEN 'Veid med klær' END
             WHEN 'KONTROLLDATO' THEN to_char(date_trunc('day', e.EventTime) + interval '1 year', 'DD.MM.YYYY')
             WHEN 'NOTAT' THEN (ARRAY['Føler seg i god form.', 'Har begynt å gå turer hver dag.',
                                      'Ønsker samtale om kosthold.', NULL, NULL])[1 + f.ClinFormId % 5]
           END AS TextVal) v
 WHERE fi.Expression = '' AND NOT fi.ReadOnly
   AND (v.Quantity IS NOT NULL OR v.DTVal IS NOT NULL OR v.TextVal IS NOT NULL)
ON CONFLICT (EventId, ItemId) DO NOTHING;

-- The body mass index as the form computes and stores it with the form
-- (unrounded: the form shows it with one decimal), wherever weight and
-- height were stored at the same event.
INSERT INTO dbo.ClinObservation (EventId, ItemId, VarName, Quantity, DTVal, EnumVal, TextVal, Locked, ChangeCount,
                                 ObsDate)
SELECT w.EventId, fi.ItemId, CAST(i.VarName AS text), w.Quantity / ((h.Quantity / 100) * (h.Quantity / 100)),
       NULL, NULL, NULL, w.Locked, 0, w.ObsDate
  FROM dbo.ClinObservation w
  JOIN dbo.ClinObservation h ON h.EventId = w.EventId AND h.VarName = 'HOYDE'
  JOIN dbo.ClinForm f ON f.EventId = w.EventId
  JOIN dbo.Study s ON s.StudyId = f.StudyId AND s.StudName = 'Skorm'
  JOIN dbo.MetaFormItem fi ON fi.FormId = f.FormId AND fi.Expression <> ''
  JOIN dbo.MetaItem i ON i.ItemId = fi.ItemId AND i.VarName = 'BMI'
 WHERE w.VarName = 'VEKT' AND w.Quantity IS NOT NULL AND h.Quantity > 0
ON CONFLICT (EventId, ItemId) DO NOTHING;
