-- The users of a study: one user's details (by login name or id), the
-- administration of another user (work place, profession, person, access),
-- and the logged-in user's own settings (profession, work place, group, the
-- "only my group" setting, own person data, password).
--
-- Administration needs db_owner or db_accessadmin; the own settings touch
-- only the caller's rows (session_user) and check every id they are given.

-- "permission denied" unless the caller administers users.
CREATE FUNCTION dbo.CheckUserAdministrator()
RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF NOT (dbo.IsDbRoleMember('db_owner') OR dbo.IsDbRoleMember('db_accessadmin')) THEN
    RAISE EXCEPTION 'permission denied: % kan ikke administrere brukere av databasen', session_user
      USING ERRCODE = '42501';
  END IF;
END $$;

CREATE FUNCTION dbo.CheckUserExists(p_user_id int)
RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM dbo.UserList WHERE UserId = p_user_id) THEN
    RAISE EXCEPTION 'Brukeren (%) finnes ikke.', coalesce(CAST(p_user_id AS text), 'null') USING ERRCODE = 'P0002';
  END IF;
END $$;

CREATE FUNCTION dbo.CheckCenterExists(p_center_id int)
RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM dbo.StudyCenter WHERE CenterId = p_center_id) THEN
    RAISE EXCEPTION 'Arbeidsstedet (%) finnes ikke.', coalesce(CAST(p_center_id AS text), 'null')
      USING ERRCODE = 'P0002';
  END IF;
END $$;

CREATE FUNCTION dbo.CheckProfessionExists(p_prof_id int)
RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM dbo.Profession WHERE ProfId = p_prof_id) THEN
    RAISE EXCEPTION 'Yrket (%) finnes ikke.', coalesce(CAST(p_prof_id AS text), 'null') USING ERRCODE = 'P0002';
  END IF;
END $$;

-- One user seen in a study, found by login name, else by the id written as
-- a number. No row for an unknown user.
CREATE FUNCTION dbo.GetUserDetails(p_user text, p_study_id int)
RETURNS TABLE ("PK" int, "LastUpdate" timestamp(3),
               "PersonId" int, "NationalId" text, "DOB" timestamp(3), "GenderId" int,
               "FstName" text, "LstName" text, "Initials" text, "GSM" text,
               "CenterAddress" text, "CenterCity" text, "CenterId" int, "CenterName" text,
               "CenterPhone" text, "CenterPostcode" text, "GroupId" int, "GroupName" text,
               "UserId" int, "UserName" text, "HPRNo" int, "Signature" text,
               "ProfId" int, "ProfName" text, "ProfType" text, "CaseList" int)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int;
BEGIN
  PERFORM dbo.CallerUserId();
  SELECT UserId INTO v_user FROM dbo.UserList WHERE UserName = CAST(p_user AS public.citext);
  IF v_user IS NULL AND trim(coalesce(p_user, '')) ~ '^[0-9]{1,9}$' THEN
    v_user := CAST(trim(p_user) AS int);
  END IF;
  RETURN QUERY
    SELECT u.UserId, greatest(p.LastUpdate, c.LastUpdate, u.CreatedAt),
           p.PersonId, CAST(p.NationalId AS text), p.DOB, p.GenderId,
           CAST(p.FstName AS text), CAST(p.LstName AS text), p.Initials, p.GSM,
           c.CenterAddress, c.CenterCity, c.CenterId, c.CenterName, c.CenterPhone, c.CenterPostCode,
           g.GroupId, g.GroupName,
           u.UserId, CAST(u.UserName AS text), p.HPRNo, p.Signature,
           f.ProfId, f.ProfName, f.ProfType, s.CaseList
      FROM dbo.UserList u
      LEFT JOIN dbo.Person p ON p.PersonId = u.PersonId
      LEFT JOIN dbo.StudyCenter c ON c.CenterId = u.CenterId
      LEFT JOIN dbo.Profession f ON f.ProfId = u.ProfId
      LEFT JOIN dbo.UserStudySetting s ON s.UserId = u.UserId AND s.StudyId = p_study_id
      LEFT JOIN dbo.StudyGroup g ON g.GroupId = s.GroupId AND g.CenterId = u.CenterId
     WHERE u.UserId = v_user;
END $$;

CREATE FUNCTION dbo.UpdateUserCenter(p_user_id int, p_center_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.CheckUserAdministrator();
  PERFORM dbo.CheckUserExists(p_user_id);
  PERFORM dbo.CheckCenterExists(p_center_id);
  UPDATE dbo.UserList SET CenterId = p_center_id WHERE UserId = p_user_id;
END $$;

CREATE FUNCTION dbo.UpdateUserProfession(p_user_id int, p_prof_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.CheckUserAdministrator();
  PERFORM dbo.CheckUserExists(p_user_id);
  PERFORM dbo.CheckProfessionExists(p_prof_id);
  UPDATE dbo.UserList SET ProfId = p_prof_id WHERE UserId = p_user_id;
END $$;

-- Links a user to a person row; a person belongs to one user at most.
CREATE FUNCTION dbo.LinkUserPerson(p_user_id int, p_person_id int)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.CheckPersonExists(p_person_id);
  IF EXISTS (SELECT 1 FROM dbo.UserList WHERE PersonId = p_person_id AND UserId <> p_user_id) THEN
    RAISE EXCEPTION 'Personen er allerede knyttet til en annen bruker.' USING ERRCODE = '23505';
  END IF;
  UPDATE dbo.UserList SET PersonId = p_person_id WHERE UserId = p_user_id;
END $$;

CREATE FUNCTION dbo.UpdateUserPerson(p_user_id int, p_person_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.CheckUserAdministrator();
  PERFORM dbo.CheckUserExists(p_user_id);
  PERFORM dbo.LinkUserPerson(p_user_id, p_person_id);
END $$;

-- Deactivates a user of this database: the login loses its access, its row
-- (and UserId) stays; the login itself is not dropped.
CREATE FUNCTION dbo.DeleteUser(p_user_name text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_login text;
BEGIN
  PERFORM dbo.CheckUserAdministrator();
  SELECT CAST(UserName AS text) INTO v_login FROM dbo.UserList WHERE UserName = CAST(p_user_name AS public.citext);
  IF v_login IS NULL THEN
    RAISE EXCEPTION 'Brukeren [%] finnes ikke.', coalesce(p_user_name, '(null)') USING ERRCODE = 'P0002';
  END IF;
  IF v_login = CAST(session_user AS text) THEN
    RAISE EXCEPTION 'Du kan ikke deaktivere din egen bruker.' USING ERRCODE = '42501';
  END IF;
  PERFORM compat.CheckGrantableLogin(v_login);
  EXECUTE format('REVOKE %I FROM %I', dbo.MappedRole('public'), v_login);
  UPDATE dbo.UserList SET Active = false WHERE UserName = CAST(v_login AS public.citext);
END $$;

-- The caller's profession, the first time.
CREATE FUNCTION dbo.AddMyProfession(p_prof_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
BEGIN
  PERFORM dbo.CheckProfessionExists(p_prof_id);
  UPDATE dbo.UserList SET ProfId = p_prof_id WHERE UserId = v_user AND ProfId IS NULL;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Du har allerede oppgitt yrke.' USING ERRCODE = '23505';
  END IF;
END $$;

CREATE FUNCTION dbo.UpdateMyProfession(p_prof_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
BEGIN
  PERFORM dbo.CheckProfessionExists(p_prof_id);
  UPDATE dbo.UserList SET ProfId = p_prof_id WHERE UserId = v_user;
END $$;

-- The caller's work place, the first time.
CREATE FUNCTION dbo.AddMyCenter(p_center_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
BEGIN
  PERFORM dbo.CheckCenterExists(p_center_id);
  UPDATE dbo.UserList SET CenterId = p_center_id WHERE UserId = v_user AND CenterId IS NULL;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Du har allerede valgt arbeidssted.' USING ERRCODE = '23505';
  END IF;
END $$;

CREATE FUNCTION dbo.UpdateMyCenter(p_center_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
BEGIN
  PERFORM dbo.CheckCenterExists(p_center_id);
  UPDATE dbo.UserList SET CenterId = p_center_id WHERE UserId = v_user;
END $$;

-- The caller's own group in a study: a group of that study at the caller's
-- work place.
CREATE FUNCTION dbo.UpdateMyGroup(p_study_id int, p_group_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
BEGIN
  IF NOT EXISTS (SELECT 1 FROM dbo.StudyGroup g JOIN dbo.UserList u ON u.CenterId = g.CenterId
                  WHERE g.GroupId = p_group_id AND g.StudyId = p_study_id AND u.UserId = v_user) THEN
    RAISE EXCEPTION 'Gruppen (%) finnes ikke i studien på ditt arbeidssted.',
      coalesce(CAST(p_group_id AS text), 'null') USING ERRCODE = 'P0002';
  END IF;
  INSERT INTO dbo.UserStudySetting (UserId, StudyId, GroupId) VALUES (v_user, p_study_id, p_group_id)
  ON CONFLICT (UserId, StudyId) DO UPDATE SET GroupId = EXCLUDED.GroupId;
END $$;

-- The caller's "only my group" setting in a study.
CREATE FUNCTION dbo.UpdateShowMyGroup(p_study_id int, p_show_my_group boolean)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
BEGIN
  IF NOT EXISTS (SELECT 1 FROM dbo.Study WHERE StudyId = p_study_id) THEN
    RAISE EXCEPTION 'Studien (%) finnes ikke.', coalesce(CAST(p_study_id AS text), 'null') USING ERRCODE = 'P0002';
  END IF;
  INSERT INTO dbo.UserStudySetting (UserId, StudyId, ShowMyGroup)
  VALUES (v_user, p_study_id, coalesce(p_show_my_group, false))
  ON CONFLICT (UserId, StudyId) DO UPDATE SET ShowMyGroup = EXCLUDED.ShowMyGroup;
END $$;

-- The caller's own person data: the person with that national id (whose
-- data are brought up to date), else a new person; linked to the caller.
CREATE FUNCTION dbo.AddMyself(p_dob timestamp, p_gender_id int, p_fst_name text, p_mid_name text,
                              p_lst_name text, p_national_id text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
  v_id text := nullif(trim(coalesce(p_national_id, '')), '');
  v_person int;
BEGIN
  IF v_id IS NOT NULL THEN
    SELECT PersonId INTO v_person FROM dbo.Person WHERE NationalId = CAST(v_id AS public.citext);
  END IF;
  IF v_person IS NULL THEN
    INSERT INTO dbo.Person (NationalId, DOB, GenderId, FstName, MidName, LstName)
    VALUES (v_id, p_dob, coalesce(p_gender_id, 0), nullif(trim(p_fst_name), ''), nullif(trim(p_mid_name), ''),
            nullif(trim(p_lst_name), ''))
    RETURNING PersonId INTO v_person;
  ELSE
    IF EXISTS (SELECT 1 FROM dbo.UserList WHERE PersonId = v_person AND UserId <> v_user) THEN
      RAISE EXCEPTION 'Personen er allerede knyttet til en annen bruker.' USING ERRCODE = '23505';
    END IF;
    UPDATE dbo.Person
       SET DOB = coalesce(p_dob, DOB), GenderId = coalesce(p_gender_id, GenderId),
           FstName = coalesce(nullif(trim(p_fst_name), ''), FstName),
           LstName = coalesce(nullif(trim(p_lst_name), ''), LstName), LastUpdate = localtimestamp(3)
     WHERE PersonId = v_person;
  END IF;
  PERFORM dbo.LinkUserPerson(v_user, v_person);
END $$;

-- The caller's own password. Runs with the caller's own rights (a role may
-- change its own password) and takes the new password only as a
-- SCRAM-SHA-256 verifier made by the client; the old one is not sent (the
-- server could not check it). Never echoes either value.
CREATE FUNCTION dbo.ChangePassword(p_old_password text, p_new_password text)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF compat.user_id() IS NULL THEN
    RAISE EXCEPTION 'permission denied: % er ikke bruker av databasen', session_user USING ERRCODE = '42501';
  END IF;
  IF coalesce(p_new_password, '') !~ '^SCRAM-SHA-256\$[0-9]+:[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$' THEN
    RAISE EXCEPTION 'Passordet ble avvist: det må komme fra klienten som SCRAM-SHA-256-verifikator.'
      USING ERRCODE = '28P01';
  END IF;
  EXECUTE format('ALTER ROLE %I PASSWORD %L', session_user, p_new_password);
END $$;

REVOKE ALL ON FUNCTION dbo.CheckUserAdministrator(), dbo.CheckUserExists(int), dbo.CheckCenterExists(int),
  dbo.CheckProfessionExists(int), dbo.LinkUserPerson(int, int), dbo.GetUserDetails(text, int),
  dbo.UpdateUserCenter(int, int), dbo.UpdateUserProfession(int, int), dbo.UpdateUserPerson(int, int),
  dbo.DeleteUser(text), dbo.AddMyProfession(int), dbo.UpdateMyProfession(int), dbo.AddMyCenter(int),
  dbo.UpdateMyCenter(int), dbo.UpdateMyGroup(int, int), dbo.UpdateShowMyGroup(int, boolean),
  dbo.AddMyself(timestamp, int, text, text, text, text), dbo.ChangePassword(text, text) FROM PUBLIC;
DO $$
BEGIN
  EXECUTE format('GRANT EXECUTE ON FUNCTION dbo.GetUserDetails(text, int), dbo.UpdateUserCenter(int, int), '
                 'dbo.UpdateUserProfession(int, int), dbo.UpdateUserPerson(int, int), dbo.DeleteUser(text), '
                 'dbo.AddMyProfession(int), dbo.UpdateMyProfession(int), dbo.AddMyCenter(int), '
                 'dbo.UpdateMyCenter(int), dbo.UpdateMyGroup(int, int), dbo.UpdateShowMyGroup(int, boolean), '
                 'dbo.AddMyself(timestamp, int, text, text, text, text), dbo.ChangePassword(text, text) TO %I',
                 current_database() || '_public');
END $$;
