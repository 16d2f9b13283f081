-- Demo reminders of "Skorm" (invented): five rules over the demo forms'
-- values, each its own rule group (the annual check missing for a year, a
-- high systolic pressure, daily smoking, a high body mass index, and a
-- debug rule that tells when the rules ran), then the rules run for every
-- demo case; one manual reminder for Kari Nordmann, and Ola Skogvik's
-- reminder of daily smoking snoozed for a month. Safe to run again: rules are kept as they
-- are, the manual reminder and the snooze are added once.

INSERT INTO dbo.DSSRule (RuleId, StudyId, Title, RuleClass, AlertLevel, RuleFunction)
SELECT r.RuleId, s.StudyId, r.Title, r.RuleClass, r.AlertLevel, r.RuleFunction
  FROM (VALUES
    (501, 'Årskontroll', '^KONTROLL\.', 2, 'dss.AnnualCheckMissing'),
    (502, 'Blodtrykk', '^BT\.', 3, 'dss.HighSystolic'),
    (503, 'Røyking', '^ROYK\.', 1, 'dss.DailySmoker'),
    (504, 'Kroppsmasseindeks', '^BMI\.', 2, 'dss.HighBmi'),
    (505, 'Feilsøking', '^DEBUG\.', 0, 'dss.RulesRan'))
    AS r(RuleId, Title, RuleClass, AlertLevel, RuleFunction)
  JOIN dbo.Study s ON s.StudName = 'Skorm'
ON CONFLICT (RuleId) DO NOTHING;

DO $$
BEGIN
  PERFORM dbo.EvaluateDSSRules(sc.StudyId, sc.PersonId)
     FROM dbo.StudCase sc
     JOIN dbo.Study s ON s.StudyId = sc.StudyId AND s.StudName = 'Skorm'
     JOIN dbo.Person p ON p.PersonId = sc.PersonId
    WHERE p.NationalId IN ('14035120085', '02116720119', '23078220082', '09019420156', '30054620027');
END $$;

INSERT INTO dbo.DSSAlert (StudyId, PersonId, RuleId, AlertLevel, AlertClass, AlertFacet, AlertHeader, AlertMessage,
                          HideUntil, CreatedBy)
SELECT sc.StudyId, sc.PersonId, NULL, 2, 'MAN#20260412', 'Undefined', 'Fotundersøkelse',
       'Pasienten ønsker time hos fotterapeut før sommeren.', timestamp '2026-04-12 00:00',
       (SELECT UserId FROM dbo.UserList WHERE UserName = CAST(CAST(session_user AS text) AS citext))
  FROM dbo.StudCase sc
  JOIN dbo.Study s ON s.StudyId = sc.StudyId AND s.StudName = 'Skorm'
  JOIN dbo.Person p ON p.PersonId = sc.PersonId AND p.NationalId = '14035120085'
 WHERE NOT EXISTS (SELECT 1 FROM dbo.DSSAlert a WHERE a.PersonId = sc.PersonId AND a.AlertClass = 'MAN#20260412');

-- The snooze: once, at the first load of the demo.
UPDATE dbo.DSSAlert a
   SET HideUntil = date_trunc('day', localtimestamp) + interval '30 days'
  FROM dbo.Person p
 WHERE p.PersonId = a.PersonId AND p.NationalId = '02116720119' AND a.AlertClass = 'ROYK.DAGLIG'
   AND a.HideUntil <= a.CreatedAt;
