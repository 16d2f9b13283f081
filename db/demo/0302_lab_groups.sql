-- Demo lab groups of "Skorm" (invented): "Diabetes", "Lipider", "Nyre" and
-- "Vitale mål", the albumin/creatinine ratio in both "Diabetes" and "Nyre";
-- a pulse test for "Vitale mål" with yearly results of the study's persons;
-- a recent HbA1c, creatinine and pulse of every study person (taken again
-- only when the person has none of the last 200 days, so the home page's
-- results of the last year stay filled without piling up); and twenty
-- invented reference persons outside the study with ten results each of
-- HbA1c, cholesterol and creatinine, so the percentile curves of these
-- tests have a shape. Safe to run again: groups, memberships, persons and
-- results held already are left as they are.
DO $$
DECLARE
  v_next int;
BEGIN
  -- Groups, after any the users made.
  SELECT coalesce(max(SortOrder), 0) INTO v_next FROM dbo.LabGroup;
  INSERT INTO dbo.LabGroup (LabGroupName, SortOrder)
  SELECT g.Name, v_next + row_number() OVER (ORDER BY g.Pos)
    FROM (VALUES (1, 'Diabetes'), (2, 'Lipider'), (3, 'Nyre'), (4, 'Vitale mål')) AS g(Pos, Name)
   WHERE NOT EXISTS (SELECT 1 FROM dbo.LabGroup x WHERE x.LabGroupName = CAST(g.Name AS public.citext));

  INSERT INTO dbo.LabCode (LabName) VALUES ('Puls') ON CONFLICT (LabName) DO NOTHING;

  INSERT INTO dbo.LabGroupMember (LabGroupId, LabCodeId)
  SELECT g.LabGroupId, c.LabCodeId
    FROM (VALUES ('Diabetes', 'B-HbA1c'), ('Diabetes', 'U-Albumin/kreatinin-ratio'), ('Diabetes', 'U-Stix glukose'),
                 ('Lipider', 'S-Kolesterol'), ('Lipider', 'S-LDL-kolesterol'), ('Lipider', 'S-Triglyserider'),
                 ('Nyre', 'S-Kreatinin'), ('Nyre', 'eGFR (CKD-EPI)'), ('Nyre', 'U-Albumin/kreatinin-ratio'),
                 ('Vitale mål', 'Puls')) AS m(GroupName, LabName)
    JOIN dbo.LabGroup g ON g.LabGroupName = CAST(m.GroupName AS public.citext)
    JOIN dbo.LabCode c ON c.LabName = CAST(m.LabName AS public.citext)
  ON CONFLICT (LabGroupId, LabCodeId) DO NOTHING;

  -- A resting pulse once a year for the study's persons.
  INSERT INTO dbo.LabData (PersonId, LabCodeId, LabDate, LabName, NumResult, DevResult, UnitStr, RefInterval)
  SELECT p.PersonId, c.LabCodeId,
         make_timestamp(y, 5, 3 + CAST(right(CAST(p.NationalId AS text), 3) AS int) % 20, 8, 30, 0), 'Puls',
         60 + CAST(right(CAST(p.NationalId AS text), 3) AS int) % 25 + (y % 4) * 3,
         CASE WHEN 60 + CAST(right(CAST(p.NationalId AS text), 3) AS int) % 25 + (y % 4) * 3 > 80 THEN 1 ELSE 0 END,
         '/min', '50 - 80'
    FROM dbo.Person p
    JOIN dbo.StudCase sc ON sc.PersonId = p.PersonId
    JOIN dbo.Study s ON s.StudyId = sc.StudyId AND s.StudName = 'Skorm'
    JOIN dbo.LabCode c ON c.LabName = CAST('Puls' AS public.citext)
   CROSS JOIN generate_series(2018, 2025) AS y
   WHERE p.NationalId IS NOT NULL
  ON CONFLICT (PersonId, LabCodeId, LabDate, NumResult, TxtResult) DO NOTHING;

  -- Recent results, some weeks back from today.
  INSERT INTO dbo.LabData (PersonId, LabCodeId, LabDate, LabName, NumResult, DevResult, UnitStr, RefInterval)
  SELECT r.PersonId, c.LabCodeId, r.LabDate, t.LabName, t.Value,
         CASE WHEN t.Value > t.High THEN 1 WHEN t.Value < t.Low THEN 2 ELSE 0 END, t.Unit, t.RefInterval
    FROM (SELECT p.PersonId, CAST(right(CAST(p.NationalId AS text), 3) AS int) AS Seed,
                 CAST(current_date - (10 + CAST(right(CAST(p.NationalId AS text), 3) AS int) % 50) AS timestamp)
                   + interval '8 hours 15 minutes' AS LabDate
            FROM dbo.Person p
            JOIN dbo.StudCase sc ON sc.PersonId = p.PersonId
            JOIN dbo.Study s ON s.StudyId = sc.StudyId AND s.StudName = 'Skorm'
           WHERE p.NationalId IS NOT NULL) AS r
   CROSS JOIN LATERAL (VALUES
     ('B-HbA1c', round(CAST(50 + r.Seed % 17 AS numeric), 0), 20, 48, 'mmol/mol', '20 - 42'),
     ('S-Kreatinin', round(CAST(75 + r.Seed % 30 AS numeric), 0), 45, 105, 'µmol/L', '45 - 105'),
     ('Puls', round(CAST(62 + r.Seed % 24 AS numeric), 0), 50, 80, '/min', '50 - 80'))
     AS t(LabName, Value, Low, High, Unit, RefInterval)
    JOIN dbo.LabCode c ON c.LabName = CAST(t.LabName AS public.citext)
   WHERE NOT EXISTS (SELECT 1 FROM dbo.LabData d
                      WHERE d.PersonId = r.PersonId AND d.LabCodeId = c.LabCodeId
                        AND d.LabDate > localtimestamp - interval '200 days')
  ON CONFLICT (PersonId, LabCodeId, LabDate, NumResult, TxtResult) DO NOTHING;

  -- Reference persons: no national id, no case in any study.
  INSERT INTO dbo.Person (DOB, GenderId, FstName, LstName, Initials)
  SELECT make_timestamp(1940 + n * 2, 1 + n % 12, 1 + n, 0, 0, 0), 1 + n % 2, 'Referanse',
         'Labperson ' || lpad(CAST(n AS text), 2, '0'), 'RL'
    FROM generate_series(1, 20) AS n
   WHERE NOT EXISTS (SELECT 1 FROM dbo.Person p
                      WHERE p.FstName = CAST('Referanse' AS public.citext)
                        AND p.LstName = CAST('Labperson ' || lpad(CAST(n AS text), 2, '0') AS public.citext));

  -- Ten results each, spread around a person's own level.
  INSERT INTO dbo.LabData (PersonId, LabCodeId, LabDate, LabName, NumResult, DevResult, UnitStr, RefInterval)
  SELECT r.PersonId, c.LabCodeId, r.LabDate, t.LabName, t.Value,
         CASE WHEN t.Value > t.High THEN 1 WHEN t.Value < t.Low THEN 2 ELSE 0 END, t.Unit, t.RefInterval
    FROM (SELECT p.PersonId, CAST(right(CAST(p.LstName AS text), 2) AS int) AS Seed, k,
                 make_timestamp(2016 + k, 2 + k % 9, 10, 9, 0, 0) AS LabDate
            FROM dbo.Person p
           CROSS JOIN generate_series(0, 9) AS k
           WHERE p.FstName = CAST('Referanse' AS public.citext)
             AND CAST(p.LstName AS text) LIKE 'Labperson __') AS r
   CROSS JOIN LATERAL (VALUES
     ('B-HbA1c', round(CAST(38 + (r.Seed * 7) % 40 + 5 * sin(r.k + r.Seed) AS numeric), 0), 20, 48, 'mmol/mol',
      '20 - 42'),
     ('S-Kolesterol', round(CAST(3.8 + ((r.Seed * 3) % 20) / 8.0 + 0.4 * cos(r.k * 1.3 + r.Seed) AS numeric), 1), 0,
      5, 'mmol/L', '< 5,0'),
     ('S-Kreatinin', round(CAST(55 + (r.Seed * 11) % 60 + 6 * sin(r.k * 0.7 + r.Seed) AS numeric), 0), 45, 105,
      'µmol/L', '45 - 105'))
     AS t(LabName, Value, Low, High, Unit, RefInterval)
    JOIN dbo.LabCode c ON c.LabName = CAST(t.LabName AS public.citext)
  ON CONFLICT (PersonId, LabCodeId, LabDate, NumResult, TxtResult) DO NOTHING;
END $$;
