-- Demo data: years of filled-in forms of the demo persons of "Skorm"
-- (invented): an annual diabetes check every spring, blood pressure
-- measurements in between, and the closed older check in the first years.
-- Forms of earlier years are signed by the demo user, the newest are open;
-- one old check is archived, one blood pressure form deleted, some forms
-- carry a comment. The stored values of these forms come from the demo data
-- of the clinical values; their fill grade, status and narrated text are
-- made from those values afterwards (0253_clin_form_fill.sql). Each form is
-- added once: safe to run again.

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
    WITH plan (NationalId, FormId, EventTime, Comment) AS (
      -- Annual checks: the closed version until 2018, then the current one.
      SELECT p.NationalId,
             CASE WHEN y < 2019 THEN 103 ELSE 101 END,
             make_timestamp(y, p.Month, p.Day, 9, 30, 0),
             CASE WHEN p.NationalId = '14035120085' AND y = 2024
                  THEN 'Pasienten har lagt om kostholdet og går tur daglig.' ELSE '' END
        FROM (VALUES ('14035120085', 2016, 3, 14), ('02116720119', 2019, 11, 2),
                     ('23078220082', 2022, 7, 23), ('30054620027', 2017, 5, 30))
               AS p(NationalId, FirstYear, Month, Day),
             generate_series(p.FirstYear, 2025) AS y
      UNION ALL
      -- Blood pressure twice a year between the checks.
      SELECT p.NationalId, 102, make_timestamp(y, m, 10, 14, 0, 0),
             CASE WHEN p.NationalId = '30054620027' AND y = 2023 AND m = 9
                  THEN 'Målt sittende etter fem minutter, høyre arm.' ELSE '' END
        FROM (VALUES ('14035120085', 2020), ('02116720119', 2021), ('30054620027', 2019))
               AS p(NationalId, FirstYear),
             generate_series(p.FirstYear, 2025) AS y,
             (VALUES (1), (9)) AS months(m)
    )
    SELECT pe.PersonId, pl.FormId, pl.EventTime, pl.Comment
      FROM plan pl
      JOIN dbo.Person pe ON pe.NationalId = pl.NationalId
      JOIN dbo.StudCase sc ON sc.StudyId = v_study AND sc.PersonId = pe.PersonId
      JOIN dbo.MetaForm m ON m.FormId = pl.FormId
     ORDER BY pl.EventTime
  LOOP
    CONTINUE WHEN EXISTS (SELECT 1 FROM dbo.ClinForm c JOIN dbo.ClinEvent e ON e.EventId = c.EventId
                           WHERE c.StudyId = v_study AND c.PersonId = f.PersonId AND c.FormId = f.FormId
                             AND e.EventTime = f.EventTime);
    INSERT INTO dbo.ClinEvent (StudyId, PersonId, EventTime, EventNum, CreatedAt)
    VALUES (v_study, f.PersonId, f.EventTime, dbo.EventNumOf(f.EventTime, v_scale), f.EventTime)
    RETURNING EventId INTO v_event;
    INSERT INTO dbo.ClinForm (EventId, StudyId, PersonId, FormId, FormStatus, FormComplete, Comment, CachedText,
                              CreatedAt, CreatedBy, CreatedByProfId, CreatedBySign, SignedAt, SignedBy,
                              SignedByProfId, SignedBySign, Archived, Deleted, DeletedAt, DeletedBy)
    SELECT v_event, v_study, f.PersonId, f.FormId, s.Status, 0, f.Comment, '',
           f.EventTime + interval '5 minutes', v_user, v_prof, v_sign,
           CASE WHEN s.Status = 'L' THEN f.EventTime + interval '1 day 6 hours' END,
           CASE WHEN s.Status = 'L' THEN v_user END,
           CASE WHEN s.Status = 'L' THEN v_prof END,
           CASE WHEN s.Status = 'L' THEN v_sign END,
           -- The first closed check of the oldest case is archived.
           f.FormId = 103 AND extract(year FROM f.EventTime) = 2016,
           -- One blood pressure form was entered on the wrong patient (never signed).
           s.Deleted, CASE WHEN s.Deleted THEN f.EventTime + interval '2 hours' END,
           CASE WHEN s.Deleted THEN v_user END
      -- Signed or not; the open forms' status follows from their values.
      FROM (SELECT d.Deleted,
                   CASE WHEN NOT d.Deleted AND f.EventTime < timestamp '2025-01-01' THEN 'L' ELSE 'E' END
                     AS Status
              FROM (SELECT f.FormId = 102 AND f.EventTime = timestamp '2024-09-10 14:00:00'
                           AND f.PersonId = (SELECT PersonId FROM dbo.Person WHERE NationalId = '02116720119')
                             AS Deleted) AS d) AS s;
  END LOOP;
END $$;
