-- Demo problem lists of "Skorm" (invented), coded in the ICD-10-shaped
-- list 4: Kari Nordmann's diabetes (chronic, with a summary, known since a
-- year only, the indication of her metformin treatment), high cholesterol
-- (since a month), knee arthrosis and a suspected hypertension; Ola
-- Skogvik's heart disease, hypertension and a past reflux disease; Ingrid
-- Fjellheim's anxiety and her mother's breast cancer (a family problem).
-- Registered by the demo user at dates within the last year of the first
-- load, so they count among the user's most used codes. Safe to run again:
-- a person who has problems already gets none added.

DO $$
DECLARE
  v_user int := (SELECT UserId FROM dbo.UserList WHERE UserName = CAST(CAST(session_user AS text) AS citext));
  v_kari int := (SELECT PersonId FROM dbo.Person WHERE NationalId = '14035120085');
  v_ola int := (SELECT PersonId FROM dbo.Person WHERE NationalId = '02116720119');
  v_ingrid int := (SELECT PersonId FROM dbo.Person WHERE NationalId = '23078220082');
  v_day timestamp := date_trunc('day', localtimestamp(3));
  v_diabetes int;
  v_treat int;
BEGIN
  IF v_user IS NULL THEN
    RETURN;
  END IF;
  IF v_kari IS NOT NULL AND NOT EXISTS (SELECT 1 FROM dbo.ClinProblem WHERE PersonId = v_kari) THEN
    INSERT INTO dbo.ClinProblem (PersonId, ListId, DxSystem, ProbCode, ProbName, ProbType, ProbSummary, ProbDebut,
                                 Priority, CreatedBy, CreatedAt)
    SELECT v_kari, 4, 4, r.Code, r.Name, r.ProbType, r.Summary, CAST(r.Debut AS timestamp), r.Priority, v_user,
           v_day - r.DaysAgo * interval '1 day' + interval '10 hours'
      FROM (VALUES
        ('E119', 'Diabetes mellitus type 2 uten komplikasjoner', 'C',
         'Tablettbehandlet, HbA1c stabilt rundt 7 %', '2010-06-30', 1, 300),
        ('E780', 'Ren hyperkolesterolemi', 'A', '', '2019-03-01', 0, 200),
        ('M17', 'Artrose i kneledd', 'A', 'Mest plager i høyre kne', NULL, 0, 120),
        ('I10', 'Essensiell (primær) hypertensjon', '?', 'Hjemmemålinger avventes', NULL, 0, 20)
      ) AS r (Code, Name, ProbType, Summary, Debut, Priority, DaysAgo);
    -- The diabetes is the indication of her metformin treatment in force.
    SELECT ProbId INTO v_diabetes FROM dbo.ClinProblem WHERE PersonId = v_kari AND ProbCode = 'E119';
    SELECT TreatId INTO v_treat FROM dbo.DrugTreatment
     WHERE PersonId = v_kari AND ATC = 'A10BA02' AND StopAt IS NULL ORDER BY StartAt DESC LIMIT 1;
    IF v_treat IS NOT NULL THEN
      INSERT INTO dbo.ClinIndication (ProbId, TreatId, CreatedBy) VALUES (v_diabetes, v_treat, v_user)
      ON CONFLICT DO NOTHING;
    END IF;
  END IF;
  IF v_ola IS NOT NULL AND NOT EXISTS (SELECT 1 FROM dbo.ClinProblem WHERE PersonId = v_ola) THEN
    INSERT INTO dbo.ClinProblem (PersonId, ListId, DxSystem, ProbCode, ProbName, ProbType, ProbSummary, ProbDebut,
                                 CreatedBy, CreatedAt)
    SELECT v_ola, 4, 4, r.Code, r.Name, r.ProbType, r.Summary, CAST(r.Debut AS timestamp), v_user,
           v_day - r.DaysAgo * interval '1 day' + interval '9 hours'
      FROM (VALUES
        ('I25', 'Kronisk iskemisk hjertesykdom', 'C', 'Stabil angina, PCI for seks år siden', '2018-06-30', 250),
        ('I10', 'Essensiell (primær) hypertensjon', 'A', '', '2015-09-01', 250),
        ('K21', 'Gastroøsofageal reflukssykdom', 'X', 'Ingen plager etter vektnedgang', NULL, 90)
      ) AS r (Code, Name, ProbType, Summary, Debut, DaysAgo);
  END IF;
  IF v_ingrid IS NOT NULL AND NOT EXISTS (SELECT 1 FROM dbo.ClinProblem WHERE PersonId = v_ingrid) THEN
    INSERT INTO dbo.ClinProblem (PersonId, ListId, DxSystem, ProbCode, ProbName, ProbType, ProbSummary, FamilyStatus,
                                 CreatedBy, CreatedAt)
    SELECT v_ingrid, 4, 4, r.Code, r.Name, r.ProbType, r.Summary, r.Family, v_user,
           v_day - r.DaysAgo * interval '1 day' + interval '14 hours'
      FROM (VALUES
        ('F411', 'Generalisert angstlidelse', 'A', '', '', 60),
        ('C50', 'Ondartet svulst i bryst', 'A', 'Mor fikk brystkreft 52 år gammel', '1', 60)
      ) AS r (Code, Name, ProbType, Summary, Family, DaysAgo);
  END IF;
END $$;
