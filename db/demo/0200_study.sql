-- Demo data: the organisation of the study "Skorm". Professions, two
-- invented work places with groups of the study at each, case states,
-- relation types, the demo user (the login that loads this file) as an
-- invented physician at the first work place, and the demo cases in the
-- groups there. Safe to run again.

INSERT INTO dbo.Profession (ProfName, ProfType)
VALUES ('Lege', 'LE'), ('Sykepleier', 'SP'), ('Helsesekretær', 'HE'), ('Fysioterapeut', 'FT')
ON CONFLICT (ProfName) DO NOTHING;

INSERT INTO dbo.StudyCenter (CenterName, CenterAddress, CenterPostCode, CenterCity, CenterPhone)
SELECT v.* FROM (VALUES
    ('Lyngvik legesenter', 'Fjordgata 12', '9990', 'Lyngvik', '77 00 00 10'),
    ('Bråtå sykehus, medisinsk poliklinikk', 'Sykehusvegen 3', '2999', 'Bråtå', '61 00 00 20'))
    AS v(CenterName, CenterAddress, CenterPostCode, CenterCity, CenterPhone)
 WHERE NOT EXISTS (SELECT 1 FROM dbo.StudyCenter c WHERE c.CenterName = v.CenterName);

INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName)
SELECT s.StudyId, c.CenterId, v.GroupName
  FROM (VALUES
    ('Lyngvik legesenter', 'Diabetesgruppe'),
    ('Lyngvik legesenter', 'Hjertegruppe'),
    ('Bråtå sykehus, medisinsk poliklinikk', 'Poliklinikk A'),
    ('Bråtå sykehus, medisinsk poliklinikk', 'Poliklinikk B'))
    AS v(CenterName, GroupName)
  JOIN dbo.StudyCenter c ON c.CenterName = v.CenterName
  JOIN dbo.Study s ON s.StudName = 'Skorm'
ON CONFLICT (StudyId, CenterId, GroupName) DO NOTHING;

INSERT INTO dbo.StudyStatus (StudyId, StatusText, StatusActive)
SELECT s.StudyId, v.StatusText, v.StatusActive
  FROM (VALUES ('Aktiv', 1), ('Til kontroll', 1), ('Avsluttet', 0), ('Død', 0))
    AS v(StatusText, StatusActive)
  JOIN dbo.Study s ON s.StudName = 'Skorm'
ON CONFLICT (StudyId, StatusText) DO NOTHING;

INSERT INTO dbo.RelationType (RelName)
VALUES ('Behandlende lege'), ('Fastlege'), ('Kontaktsykepleier'), ('Helsepersonell i behandlingsteam')
ON CONFLICT (RelName) DO NOTHING;

INSERT INTO dbo.RelationTypeProfession (RelId, ProfId)
SELECT r.RelId, p.ProfId
  FROM (VALUES
    ('Behandlende lege', 'Lege'),
    ('Fastlege', 'Lege'),
    ('Kontaktsykepleier', 'Sykepleier'),
    ('Helsepersonell i behandlingsteam', 'Lege'),
    ('Helsepersonell i behandlingsteam', 'Sykepleier'),
    ('Helsepersonell i behandlingsteam', 'Fysioterapeut'))
    AS v(RelName, ProfName)
  JOIN dbo.RelationType r ON r.RelName = v.RelName
  JOIN dbo.Profession p ON p.ProfName = v.ProfName
ON CONFLICT DO NOTHING;

-- The demo user: an invented physician (synthetic national id with valid
-- check digits) at Lyngvik legesenter, in its diabetes group.
INSERT INTO dbo.Person (NationalId, DOB, GenderId, FstName, LstName, Initials, Signature)
SELECT '18047520041', CAST('1975-04-18' AS timestamp), 2, 'Marte', 'Lyngstad', 'ML', 'ML'
 WHERE NOT EXISTS (SELECT 1 FROM dbo.Person WHERE NationalId = '18047520041');

UPDATE dbo.UserList u
   SET PersonId = coalesce(u.PersonId, (SELECT PersonId FROM dbo.Person WHERE NationalId = '18047520041')),
       ProfId = coalesce(u.ProfId, (SELECT ProfId FROM dbo.Profession WHERE ProfName = 'Lege')),
       CenterId = coalesce(u.CenterId, (SELECT CenterId FROM dbo.StudyCenter
                                         WHERE CenterName = 'Lyngvik legesenter'))
 WHERE u.UserName = CAST(CAST(session_user AS text) AS citext);

INSERT INTO dbo.UserStudySetting (UserId, StudyId, GroupId)
SELECT u.UserId, g.StudyId, g.GroupId
  FROM dbo.UserList u
  JOIN dbo.StudyGroup g ON g.GroupName = 'Diabetesgruppe'
  JOIN dbo.StudyCenter c ON c.CenterId = g.CenterId AND c.CenterName = 'Lyngvik legesenter'
  JOIN dbo.Study s ON s.StudyId = g.StudyId AND s.StudName = 'Skorm'
 WHERE u.UserName = CAST(CAST(session_user AS text) AS citext)
ON CONFLICT (UserId, StudyId) DO NOTHING;

-- The demo cases: in the groups of Lyngvik legesenter, active, unless a
-- case was given a group or state already.
UPDATE dbo.StudCase sc
   SET GroupId = coalesce(sc.GroupId, (
         SELECT g.GroupId FROM dbo.StudyGroup g JOIN dbo.StudyCenter c ON c.CenterId = g.CenterId
          WHERE g.StudyId = sc.StudyId AND c.CenterName = 'Lyngvik legesenter'
            AND g.GroupName = CASE WHEN p.NationalId IN ('02116720119', '30054620027')
                                   THEN 'Hjertegruppe' ELSE 'Diabetesgruppe' END)),
       StatusId = coalesce(sc.StatusId, (
         SELECT t.StatusId FROM dbo.StudyStatus t
          WHERE t.StudyId = sc.StudyId AND t.StatusText = 'Aktiv'))
  FROM dbo.Person p, dbo.Study s
 WHERE p.PersonId = sc.PersonId AND s.StudyId = sc.StudyId AND s.StudName = 'Skorm'
   AND p.NationalId IN ('14035120085', '02116720119', '23078220082', '09019420156', '30054620027');
