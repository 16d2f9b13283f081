-- Demo data of the diabetes registry of "Skorm" (invented): the registry
-- form with consent, year of diagnosis, diabetes type, smoking, height,
-- weight, body mass index and blood pressure, filled in once a year from
-- 2021 to 2025 for the study's persons who have no annual checks of their
-- own. Some years and some answers are missing, consent was withdrawn or
-- refused now and then. Forms before 2025 are signed by the demo user.
-- Safe to run again: a form once added is left as it is.

INSERT INTO dbo.MetaForm (FormId, StudyId, FormName, FormTitle, Subtitle, SurveyStatus, Repeatable, Instructions,
                          LastUpdate)
SELECT 110, s.StudyId, 'SKORMREG', 'Skorm registerskjema', 'Nasjonalt diabetesregister', 'Open', true,
       'Fylles ut en gang i året for pasienter i registeret.', timestamp '2026-01-05 08:00:00'
  FROM dbo.Study s
 WHERE s.StudName = 'Skorm'
ON CONFLICT (FormId) DO NOTHING;

INSERT INTO dbo.MetaItem (ItemId, VarName, ItemType, UnitStr, MinNormal, MaxNormal, LastUpdate)
SELECT i.ItemId, i.VarName, i.ItemType, i.UnitStr, i.MinNormal, i.MaxNormal, timestamp '2026-01-05 08:00:00'
  FROM (VALUES
    (1100, 'SKORM_CONSENT', 2, '', 0, 0),
    (1101, 'SKORM_DIAGNOSE_YYYY', 1, '', 0, 0),
    (1102, 'SKORM_TYPE', 2, '', 0, 0),
    (1103, 'SKORM_SMOKING', 2, '', 0, 0),
    (1104, 'HEIGHT', 1, 'cm', 0, 0),
    (1105, 'WEIGHT', 1, 'kg', 0, 0),
    (1106, 'SBP_UNSPEC', 1, 'mmHg', 90, 140),
    (1107, 'DBP_UNSPEC', 1, 'mmHg', 60, 90))
    AS i(ItemId, VarName, ItemType, UnitStr, MinNormal, MaxNormal)
ON CONFLICT (ItemId) DO NOTHING;

INSERT INTO dbo.MetaItemAnswer (AnswerId, ItemId, OrderNumber, OptionText, VerboseText, ShortCode, LastUpdate)
SELECT a.AnswerId, a.ItemId, a.OrderNumber, a.OptionText, a.VerboseText, a.ShortCode,
       timestamp '2026-01-05 08:00:00'
  FROM (VALUES
    (11001, 1100, 1, 'Ja', 'Pasienten har samtykket til registrering.', 'J'),
    (11002, 1100, 2, 'Nei', 'Pasienten har ikke samtykket til registrering.', 'N'),
    (11003, 1100, 3, 'Trukket', 'Pasienten har trukket samtykket.', 'T'),
    (11004, 1100, 4, 'Ukjent', 'Det er ukjent om pasienten har samtykket.', 'U'),
    (11021, 1102, 1, 'Type 1', 'Diabetes type 1.', 'T1'),
    (11022, 1102, 2, 'Type 2', 'Diabetes type 2.', 'T2'),
    (11023, 1102, 3, 'Annen', 'Annen diabetestype.', 'A'),
    (11031, 1103, 1, 'Aldri', 'Har aldri røykt.', 'A'),
    (11032, 1103, 2, 'Ja', 'Røyker.', 'J'),
    (11033, 1103, 3, 'Før', 'Har røykt tidligere.', 'F'),
    (11034, 1103, 4, 'Ukjent', 'Røykevaner er ukjent.', 'U'))
    AS a(AnswerId, ItemId, OrderNumber, OptionText, VerboseText, ShortCode)
ON CONFLICT (AnswerId) DO NOTHING;

INSERT INTO dbo.MetaFormPage (PageId, FormId, PageNumber, PageTitle, PageIntroduction, LastUpdate)
VALUES (1101, 110, 1, 'Registerdata', 'Opplysninger til diabetesregisteret.', timestamp '2026-01-05 08:00:00')
ON CONFLICT (PageId) DO NOTHING;

-- The body mass index is entered as measured (the registry form does not
-- compute it).
INSERT INTO dbo.MetaFormItem (FormItemId, FormId, ItemId, OrderNumber, ItemText, ItemHeader, ItemHelp, PageNumber,
                              Decimals, Expression, ReadOnly, CarryForward, MultiLine, Optional, MinExpression,
                              MaxExpression, LastUpdate)
SELECT fi.FormItemId, 110, fi.ItemId, fi.OrderNumber, fi.ItemText, '', '', 1, fi.Decimals, '', false, 0, false,
       true, fi.MinExpression, fi.MaxExpression, timestamp '2026-01-05 08:00:00'
  FROM (VALUES
    (11001, 1100, 10, 'Samtykke til registrering', 0, '', ''),
    (11002, 1101, 20, 'Diagnoseår', 0, '1920', '2030'),
    (11003, 1102, 30, 'Diabetestype', 0, '', ''),
    (11004, 1103, 40, 'Røyking', 0, '', ''),
    (11005, 1104, 50, 'Høyde', 0, '100', '230'),
    (11006, 1105, 60, 'Vekt', 1, '20', '300'),
    (11007, 1003, 70, 'Kroppsmasseindeks', 1, '10', '80'),
    (11008, 1106, 80, 'Systolisk blodtrykk', 0, '50', '260'),
    (11009, 1107, 90, 'Diastolisk blodtrykk', 0, '30', '160'))
    AS fi(FormItemId, ItemId, OrderNumber, ItemText, Decimals, MinExpression, MaxExpression)
ON CONFLICT (FormItemId) DO NOTHING;

-- One registry form a year for the persons without annual checks.
DO $$
DECLARE
  v_study int := (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm');
  v_user int := (SELECT UserId FROM dbo.UserList WHERE UserName = CAST(CAST(session_user AS text) AS citext));
  v_prof int;
  v_sign text;
  v_scale int := dbo.EventScale();
  v_event int;
  f record;
BEGIN
  IF v_study IS NULL OR v_user IS NULL THEN
    RETURN;
  END IF;
  SELECT u.ProfId, dbo.UserSign(u.UserId) INTO v_prof, v_sign FROM dbo.UserList u WHERE u.UserId = v_user;
  FOR f IN
    SELECT sc.PersonId, make_timestamp(y, 3 + sc.PersonId % 8, 1 + sc.PersonId % 27, 10, 0, 0) AS EventTime
      FROM dbo.StudCase sc, generate_series(2021, 2025) AS y
     WHERE sc.StudyId = v_study
       AND NOT EXISTS (SELECT 1 FROM dbo.ClinForm c WHERE c.StudyId = v_study AND c.PersonId = sc.PersonId
                          AND c.FormId IN (101, 102, 103))
       -- Some persons skipped a year, a few came only lately.
       AND (sc.PersonId + y) % 5 <> 0
       AND y >= 2021 + sc.PersonId % 9 / 4
     ORDER BY 2, 1
  LOOP
    CONTINUE WHEN EXISTS (SELECT 1 FROM dbo.ClinForm c JOIN dbo.ClinEvent e ON e.EventId = c.EventId
                           WHERE c.StudyId = v_study AND c.PersonId = f.PersonId AND c.FormId = 110
                             AND e.EventTime = f.EventTime);
    INSERT INTO dbo.ClinEvent (StudyId, PersonId, EventTime, EventNum, CreatedAt)
    VALUES (v_study, f.PersonId, f.EventTime, dbo.EventNumOf(f.EventTime, v_scale), f.EventTime)
    RETURNING EventId INTO v_event;
    INSERT INTO dbo.ClinForm (EventId, StudyId, PersonId, FormId, FormStatus, FormComplete, Comment, CachedText,
                              CreatedAt, CreatedBy, CreatedByProfId, CreatedBySign, SignedAt, SignedBy,
                              SignedByProfId, SignedBySign)
    SELECT v_event, v_study, f.PersonId, 110, s.Status, 0, '', '', f.EventTime + interval '5 minutes', v_user,
           v_prof, v_sign,
           CASE WHEN s.Status = 'L' THEN f.EventTime + interval '1 day' END,
           CASE WHEN s.Status = 'L' THEN v_user END,
           CASE WHEN s.Status = 'L' THEN v_prof END,
           CASE WHEN s.Status = 'L' THEN v_sign END
      FROM (SELECT CASE WHEN f.EventTime < timestamp '2025-01-01' THEN 'L' ELSE 'E' END AS Status) s;
    -- The values, made up from the person and the year; NULL: not answered.
    INSERT INTO dbo.ClinObservation (EventId, ItemId, VarName, Quantity, EnumVal, Locked, ChangeCount, ObsDate)
    SELECT v_event, i.ItemId, CAST(i.VarName AS text), v.Quantity,
           CASE WHEN i.ItemType = 2 THEN CAST(v.Quantity AS int) END,
           CASE WHEN f.EventTime < timestamp '2025-01-01' THEN 1 ELSE 0 END, 0, f.EventTime
      FROM dbo.MetaItem i
      CROSS JOIN LATERAL (
        SELECT f.PersonId AS p, CAST(extract(year FROM f.EventTime) AS int) AS y,
               155 + f.PersonId % 35 AS h,
               62 + f.PersonId % 40 + (CAST(extract(year FROM f.EventTime) AS int) - 2021) * (f.PersonId % 3)
                 AS w) b
      CROSS JOIN LATERAL (
        SELECT CAST(CASE i.VarName
                 WHEN 'SKORM_CONSENT' THEN
                   CASE WHEN b.p % 7 = 0 THEN NULL
                        WHEN b.p % 11 = 3 THEN 2
                        WHEN b.p % 13 = 5 AND b.y >= 2024 THEN 3
                        WHEN b.p % 17 = 2 THEN 4
                        ELSE 1 END
                 WHEN 'SKORM_DIAGNOSE_YYYY' THEN CASE WHEN b.p % 7 <> 0 THEN 1985 + b.p % 36 END
                 WHEN 'SKORM_TYPE' THEN CASE WHEN b.p % 7 <> 0 THEN CASE WHEN b.p % 6 = 1 THEN 1 ELSE 2 END END
                 WHEN 'SKORM_SMOKING' THEN CASE WHEN b.p % 9 <> 4 THEN 1 + (b.p + b.y / 3) % 4 END
                 WHEN 'HEIGHT' THEN b.h
                 WHEN 'WEIGHT' THEN CASE WHEN (b.p + b.y) % 4 <> 1 THEN b.w END
                 WHEN 'BMI' THEN CASE WHEN (b.p + b.y) % 4 <> 1
                                      THEN round(CAST(b.w / ((b.h / 100.0) * (b.h / 100.0)) AS numeric), 1) END
                 WHEN 'SBP_UNSPEC' THEN CASE WHEN (b.p + b.y) % 6 <> 0 THEN 118 + (b.p * 7 + b.y * 3) % 72 END
                 WHEN 'DBP_UNSPEC' THEN CASE WHEN (b.p + b.y) % 6 <> 0 THEN 68 + (b.p * 3 + b.y) % 38 END
               END AS double precision) AS Quantity) v
     WHERE i.ItemId IN (1100, 1101, 1102, 1103, 1104, 1105, 1003, 1106, 1107)
       AND v.Quantity IS NOT NULL
    ON CONFLICT (EventId, ItemId) DO NOTHING;
  END LOOP;
END $$;

-- Their fill grade, status and narrated text, by the rules of the other
-- demo forms.
\ir 0253_clin_form_fill.sql
