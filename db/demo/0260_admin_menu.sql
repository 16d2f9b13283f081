-- Demo data for the administration: the demo user (the login that loads
-- this file) a member of the superuser role, three invented database users
-- with persons (synthetic national ids with valid check digits),
-- professions and work places, one of them a superuser too, and a relation
-- type that is switched off. The logins have no password: nobody logs in
-- as them. Safe to run again.

DO $$
DECLARE
  v_login text;
  v_public text := current_database() || '_public';
  v_super text := current_database() || '_superuser';
BEGIN
  FOREACH v_login IN ARRAY ARRAY['demo.anne', 'demo.bjorn', 'demo.hanne'] LOOP
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = v_login) THEN
      EXECUTE format('CREATE ROLE %I LOGIN', v_login);
    END IF;
    EXECUTE format('GRANT %I TO %I', v_public, v_login);
  END LOOP;
  EXECUTE format('GRANT %I TO %I', v_super, 'demo.anne');
  EXECUTE format('GRANT %I TO %I', v_super, session_user);
END $$;

INSERT INTO dbo.Person (NationalId, DOB, GenderId, FstName, LstName, Initials, Signature)
SELECT v.NationalId, CAST(v.DOB AS timestamp), v.GenderId, v.FstName, v.LstName, v.Initials, v.Initials
  FROM (VALUES
    ('21098320005', '1983-09-21', 2, 'Anne', 'Strandli', 'AS'),
    ('05067120150', '1971-06-05', 1, 'Bjørn', 'Haugtun', 'BH'),
    ('11027920081', '1979-02-11', 2, 'Hanne', 'Vikås', 'HV'))
    AS v(NationalId, DOB, GenderId, FstName, LstName, Initials)
 WHERE NOT EXISTS (SELECT 1 FROM dbo.Person p WHERE p.NationalId = v.NationalId);

INSERT INTO dbo.UserList (UserName, PersonId, ProfId, CenterId)
SELECT CAST(v.UserName AS citext), p.PersonId, pr.ProfId, c.CenterId
  FROM (VALUES
    ('demo.anne', '21098320005', 'Sykepleier', 'Lyngvik legesenter'),
    ('demo.bjorn', '05067120150', 'Lege', 'Bråtå sykehus, medisinsk poliklinikk'),
    ('demo.hanne', '11027920081', 'Helsesekretær', 'Lyngvik legesenter'))
    AS v(UserName, NationalId, ProfName, CenterName)
  JOIN dbo.Person p ON p.NationalId = v.NationalId
  JOIN dbo.Profession pr ON pr.ProfName = v.ProfName
  JOIN dbo.StudyCenter c ON c.CenterName = v.CenterName
ON CONFLICT (UserName) DO NOTHING;

UPDATE dbo.Person p SET HPRNo = v.HPRNo, GSM = v.GSM
  FROM (VALUES ('21098320005', 9144021, '90000101'), ('05067120150', 8833107, '90000102'))
    AS v(NationalId, HPRNo, GSM)
 WHERE p.NationalId = v.NationalId AND p.HPRNo IS NULL;

INSERT INTO dbo.RelationType (RelName, RelEnabled)
VALUES ('Vikarierende lege', false)
ON CONFLICT (RelName) DO NOTHING;

INSERT INTO dbo.RelationTypeProfession (RelId, ProfId)
SELECT r.RelId, p.ProfId
  FROM dbo.RelationType r JOIN dbo.Profession p ON p.ProfName = 'Lege'
 WHERE r.RelName = 'Vikarierende lege'
ON CONFLICT DO NOTHING;
