-- Demo data of the case list: two more invented persons (synthetic national
-- ids with valid check digits), one a case of "Skorm" without a group, one
-- a case in a group at the other work place (found by search only); and the
-- demo user's relations to every demo case but Per Åsland's, so that
-- opening his case asks for a relation. Safe to run again.

INSERT INTO dbo.Person (NationalId, DOB, GenderId, FstName, LstName, Initials)
SELECT v.NationalId, CAST(v.DOB AS timestamp), v.GenderId, v.FstName, v.LstName, v.Initials
  FROM (VALUES
    ('11025920025', '1959-02-11', 2, 'Astrid', 'Berg', 'AB'),
    ('05078820367', '1988-07-05', 1, 'Nils', 'Bråten', 'NB'))
    AS v(NationalId, DOB, GenderId, FstName, LstName, Initials)
 WHERE NOT EXISTS (SELECT 1 FROM dbo.Person p WHERE p.NationalId = v.NationalId);

INSERT INTO dbo.StudCase (StudyId, PersonId)
SELECT s.StudyId, p.PersonId
  FROM dbo.Study s CROSS JOIN dbo.Person p
 WHERE s.StudName = 'Skorm' AND p.NationalId IN ('11025920025', '05078820367')
ON CONFLICT DO NOTHING;

-- Nils Bråten is a case of a group at Bråtå sykehus; Astrid Berg keeps no
-- group.
UPDATE dbo.StudCase sc
   SET GroupId = coalesce(sc.GroupId, (
         SELECT g.GroupId FROM dbo.StudyGroup g JOIN dbo.StudyCenter c ON c.CenterId = g.CenterId
          WHERE g.StudyId = sc.StudyId AND c.CenterName = 'Bråtå sykehus, medisinsk poliklinikk'
            AND g.GroupName = 'Poliklinikk A')),
       StatusId = coalesce(sc.StatusId, (
         SELECT t.StatusId FROM dbo.StudyStatus t WHERE t.StudyId = sc.StudyId AND t.StatusText = 'Aktiv'))
  FROM dbo.Person p, dbo.Study s
 WHERE p.PersonId = sc.PersonId AND s.StudyId = sc.StudyId AND s.StudName = 'Skorm'
   AND p.NationalId = '05078820367';

-- The demo user as treating physician of every demo case but one; an
-- active relation of the user is kept as it is.
INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId)
SELECT p.PersonId, u.UserId, r.RelId
  FROM dbo.Person p
  JOIN dbo.UserList u ON u.UserName = CAST(CAST(session_user AS text) AS citext)
  JOIN dbo.RelationType r ON r.RelName = 'Behandlende lege'
 WHERE p.NationalId IN ('14035120085', '02116720119', '23078220082', '30054620027', '11025920025',
                        '05078820367')
   AND NOT EXISTS (SELECT 1 FROM dbo.ClinRelation cr
                    WHERE cr.PersonId = p.PersonId AND cr.UserId = u.UserId
                      AND (cr.ExpiresAt IS NULL OR cr.ExpiresAt > localtimestamp));
