-- Passwords and the person and case rows of patients.
--
-- Passwords: a login's password arrives only as a SCRAM-SHA-256 verifier
-- of the exact form the server keeps (iterations, salt, and two 32-byte
-- keys, in base64); anything else would be stored by the server as a
-- password in the clear and hashed. After ALTER ROLE the stored verifier
-- must be the one given, else the change is refused and rolled back. No
-- statement that carries the verifier ever reaches the server log:
--   - the role's row of pg_authid is locked first by a statement without
--     the verifier, so that a wait for another session that holds the role
--     is logged (with log_lock_waits) by that statement only;
--   - the statement with the verifier runs in a function whose settings
--     switch off lock-wait, statement, duration, error-statement,
--     parse-tree and auto_explain logging, and its failures leave as a
--     message of our own without the server's text or the statement.
-- dbo.ChangePassword runs as the owner for that (setting these parameters
-- and reading pg_authid need it), and changes only session_user's own
-- password, as every role may.
--
-- Person and case rows: a person's names, birth date, gender, national id
-- and mobile number, and the case's responsible users, are written only by
-- a user with access to the patient (dbo.AssertPatientAccess /
-- dbo.AssertPersonAccess), or to the caller's own person. A person who is
-- another user's (and no patient) is written by the administrators of
-- users; one who is no case of any study and no user's (a person just
-- registered) by any user. Taking a case to a group at the caller's work
-- place stays open to every user of the study (the move of a patient to
-- the caller's work place); setting the state of a case needs access or the
-- case at the caller's work place. Every change of a case's group or state
-- and every new relation is written to dbo.CaseAudit, which only the
-- superuser role reads.

------------------------------------------------------------------------
-- Passwords

-- True for a SCRAM-SHA-256 verifier of the form the server keeps:
-- SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>, the salt and
-- both keys in canonical base64, each key 32 bytes.
CREATE FUNCTION dbo.IsScramVerifier(p_verifier text)
RETURNS boolean
LANGUAGE plpgsql IMMUTABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  m text[] := regexp_match(coalesce(p_verifier, ''),
    '^SCRAM-SHA-256\$([1-9][0-9]{0,9}):([A-Za-z0-9+/]+={0,2})\$([A-Za-z0-9+/]{43}=):([A-Za-z0-9+/]{43}=)$');
  salt bytea;
BEGIN
  IF m IS NULL OR CAST(m[1] AS bigint) > 2147483647 THEN
    RETURN false;
  END IF;
  salt := decode(m[2], 'base64');
  RETURN length(salt) > 0
     AND translate(encode(salt, 'base64'), E'\n', '') = m[2]
     AND length(decode(m[3], 'base64')) = 32 AND encode(decode(m[3], 'base64'), 'base64') = m[3]
     AND length(decode(m[4], 'base64')) = 32 AND encode(decode(m[4], 'base64'), 'base64') = m[4];
EXCEPTION WHEN data_exception OR invalid_parameter_value THEN
  RETURN false;
END $$;

-- Sets a login's password to the verifier and checks what the server
-- stored; nothing of either reaches the server log (see the settings).
-- Only for dbo.SetLoginVerifier: the caller has locked the role's row.
CREATE FUNCTION dbo.StoreLoginVerifierQuietly(p_role name, p_verifier text)
RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
SET log_lock_waits = off
SET log_statement = 'none'
SET log_duration = off
SET log_min_duration_statement = -1
SET log_min_error_statement = 'panic'
SET log_min_messages = 'panic'
SET debug_print_parse = off
SET debug_print_rewritten = off
SET debug_print_plan = off
SET auto_explain.log_min_duration = -1
AS $$
BEGIN
  EXECUTE format('ALTER ROLE %I PASSWORD %L', p_role, p_verifier);
  RETURN (SELECT rolpassword FROM pg_catalog.pg_authid WHERE rolname = p_role) IS NOT DISTINCT FROM p_verifier;
END $$;

-- A login's password from a verifier made by the client: refused unless
-- the verifier has the exact form, and unless the server stored exactly it.
-- The role's row is locked first by a statement without the verifier; a
-- failure of either step raises a message of our own (with the SQLSTATE
-- of the failure), never the server's.
CREATE FUNCTION dbo.SetLoginVerifier(p_role name, p_verifier text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  stored boolean;
BEGIN
  IF NOT dbo.IsScramVerifier(p_verifier) THEN
    -- Never echo the value: it may be a password in the clear.
    RAISE EXCEPTION 'Passordet ble avvist: det må komme fra klienten som SCRAM-SHA-256-verifikator.'
      USING ERRCODE = '28P01';
  END IF;
  BEGIN
    PERFORM 1 FROM pg_catalog.pg_authid WHERE rolname = p_role FOR UPDATE;
    IF NOT FOUND THEN
      RAISE EXCEPTION 'no such role' USING ERRCODE = '42704';
    END IF;
    stored := dbo.StoreLoginVerifierQuietly(p_role, p_verifier);
  EXCEPTION WHEN OTHERS OR query_canceled THEN
    RAISE EXCEPTION 'Passordet til [%] kunne ikke endres.', p_role USING ERRCODE = SQLSTATE;
  END;
  IF NOT stored THEN
    RAISE EXCEPTION 'Passordet ble avvist: serveren lagret ikke verifikatoren slik den ble gitt.'
      USING ERRCODE = '28P01';
  END IF;
END $$;

-- The caller's own password, only as a SCRAM-SHA-256 verifier made by the
-- client; the old one is not sent (the server could not check it). Runs as
-- the owner (see the top of this script) but changes session_user only.
CREATE OR REPLACE FUNCTION dbo.ChangePassword(p_old_password text, p_new_password text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF compat.user_id() IS NULL THEN
    RAISE EXCEPTION 'permission denied: % er ikke bruker av databasen', session_user USING ERRCODE = '42501';
  END IF;
  PERFORM dbo.SetLoginVerifier(session_user, p_new_password);
END $$;

-- A new login with access to this database and its dbo.UserList row, as
-- before; a password is set as in dbo.ChangePassword, after the login was
-- made by a CREATE ROLE without it.
CREATE OR REPLACE FUNCTION dbo.AddUser(p_username text, p_password text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_name text := lower(p_username);
BEGIN
  IF NOT (dbo.IsDbRoleMember('db_owner') OR dbo.IsDbRoleMember('db_accessadmin')) THEN
    RAISE EXCEPTION 'permission denied: % may not add users to the database', session_user
      USING ERRCODE = '42501';
  END IF;
  IF v_name IS NULL OR length(trim(v_name)) = 0 OR v_name <> trim(v_name)
     OR octet_length(v_name) > 63 OR v_name !~ '^[[:alnum:]_.@\\-]+$' THEN
    RAISE EXCEPTION 'Ugyldig brukernavn: "%"', coalesce(p_username, '(null)') USING ERRCODE = '22023';
  END IF;
  IF v_name IN ('public', 'none', 'current_user', 'session_user', 'current_role', 'user')
     OR v_name LIKE 'pg\_%' THEN
    RAISE EXCEPTION 'Brukernavnet "%" er reservert og kan ikke brukes.', v_name USING ERRCODE = '42939';
  END IF;
  IF EXISTS (SELECT 1 FROM dbo.RoleMap m
              WHERE right(v_name, length(m.RoleName) + 1) = '_' || lower(CAST(m.RoleName AS text))) THEN
    RAISE EXCEPTION 'Brukernavnet "%" har samme form som en databaserolle og kan ikke brukes.', v_name
      USING ERRCODE = '42939';
  END IF;
  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = v_name) THEN
    RAISE EXCEPTION 'Brukeren [%] finnes allerede.', v_name USING ERRCODE = '42710';
  END IF;
  IF coalesce(p_password, '') = '' THEN
    EXECUTE format('CREATE ROLE %I LOGIN', v_name);
  ELSIF position('\' IN v_name) > 0 THEN
    RAISE EXCEPTION 'Domenebrukeren [%] skal ikke ha passord.', v_name USING ERRCODE = '22023';
  ELSIF NOT dbo.IsScramVerifier(p_password) THEN
    RAISE EXCEPTION 'Passordet ble avvist: det må komme fra klienten som SCRAM-SHA-256-verifikator.'
      USING ERRCODE = '28P01';
  ELSE
    BEGIN
      EXECUTE format('CREATE ROLE %I LOGIN', v_name);
      PERFORM dbo.SetLoginVerifier(v_name, p_password);
    EXCEPTION WHEN OTHERS OR query_canceled THEN
      RAISE EXCEPTION 'Brukeren [%] kunne ikke opprettes.', v_name USING ERRCODE = SQLSTATE;
    END;
  END IF;
  EXECUTE format('GRANT %I TO %I', dbo.MappedRole('public'), v_name);
  INSERT INTO dbo.UserList (UserName) VALUES (CAST(v_name AS public.citext))
    ON CONFLICT (UserName) DO UPDATE SET Active = true;
END $$;

------------------------------------------------------------------------
-- The audit of transfers, state changes and relations

-- One row per change of a case's group ("group") or state ("status"), and
-- per new relation of a user to a person ("relation"): who (the login and
-- its user), when, the case (for a relation the person only), and the
-- group or state ids from and to; for a relation the relation type and the
-- user who holds it. No foreign keys: the rows outlive what they name.
CREATE TABLE dbo.CaseAudit (
  AuditId bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  ChangedAt timestamp(3) NOT NULL DEFAULT localtimestamp(3),
  UserName text NOT NULL DEFAULT CAST(session_user AS text),
  UserId int,
  Change text NOT NULL CHECK (Change IN ('group', 'status', 'relation')),
  StudyId int,
  PersonId int NOT NULL,
  FromId int,
  ToId int,
  RelUserId int
);
CREATE INDEX caseaudit_case_idx ON dbo.CaseAudit (PersonId, StudyId, ChangedAt);

CREATE FUNCTION dbo.AuditStudCaseChange()
RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF NEW.GroupId IS DISTINCT FROM OLD.GroupId THEN
    INSERT INTO dbo.CaseAudit (UserId, Change, StudyId, PersonId, FromId, ToId)
    VALUES (compat.user_id(), 'group', NEW.StudyId, NEW.PersonId, OLD.GroupId, NEW.GroupId);
  END IF;
  IF NEW.StatusId IS DISTINCT FROM OLD.StatusId THEN
    INSERT INTO dbo.CaseAudit (UserId, Change, StudyId, PersonId, FromId, ToId)
    VALUES (compat.user_id(), 'status', NEW.StudyId, NEW.PersonId, OLD.StatusId, NEW.StatusId);
  END IF;
  RETURN NULL;
END $$;
CREATE TRIGGER studcase_audit AFTER UPDATE OF GroupId, StatusId ON dbo.StudCase
  FOR EACH ROW EXECUTE FUNCTION dbo.AuditStudCaseChange();

CREATE FUNCTION dbo.AuditClinRelation()
RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  INSERT INTO dbo.CaseAudit (UserId, Change, PersonId, FromId, ToId, RelUserId)
  VALUES (compat.user_id(), 'relation', NEW.PersonId,
          (SELECT cr.RelId FROM dbo.ClinRelation cr
            WHERE cr.PersonId = NEW.PersonId AND cr.UserId = NEW.UserId AND cr.ClinRelId <> NEW.ClinRelId
            ORDER BY cr.StartAt DESC, cr.ClinRelId DESC LIMIT 1),
          NEW.RelId, NEW.UserId);
  RETURN NULL;
END $$;
CREATE TRIGGER clinrelation_audit AFTER INSERT ON dbo.ClinRelation
  FOR EACH ROW EXECUTE FUNCTION dbo.AuditClinRelation();

------------------------------------------------------------------------
-- Person and case rows

-- "permission denied" unless the caller may write the person's own row
-- (see the top of this script).
CREATE FUNCTION dbo.AssertPersonWriteAccess(p_person_id int)
RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
BEGIN
  IF EXISTS (SELECT 1 FROM dbo.UserList WHERE UserId = v_user AND PersonId = p_person_id) THEN
    RETURN;
  END IF;
  IF EXISTS (SELECT 1 FROM dbo.StudCase WHERE PersonId = p_person_id) THEN
    PERFORM dbo.AssertPersonAccess(p_person_id);
    RETURN;
  END IF;
  IF EXISTS (SELECT 1 FROM dbo.UserList WHERE PersonId = p_person_id)
     AND NOT (dbo.IsDbRoleMember('db_owner') OR dbo.IsDbRoleMember('db_accessadmin')) THEN
    RAISE EXCEPTION 'permission denied: % kan ikke endre personalia til en annen bruker', session_user
      USING ERRCODE = '42501';
  END IF;
END $$;

CREATE OR REPLACE FUNCTION dbo.UpdatePerson(p_person_id int, p_dob timestamp, p_gender_id int, p_fst_name text,
                                            p_lst_name text, p_national_id text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_id text;
BEGIN
  PERFORM dbo.AssertPersonWriteAccess(p_person_id);
  PERFORM dbo.CheckPersonExists(p_person_id);
  v_id := dbo.CheckFreeNationalId(p_national_id, p_person_id);
  UPDATE dbo.Person
     SET DOB = p_dob, GenderId = coalesce(p_gender_id, 0),
         FstName = nullif(trim(p_fst_name), ''), LstName = nullif(trim(p_lst_name), ''),
         NationalId = v_id, LastUpdate = localtimestamp(3)
   WHERE PersonId = p_person_id;
END $$;

CREATE OR REPLACE FUNCTION dbo.UpdatePersonSetNationalId(p_person_id int, p_national_id text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_id text;
BEGIN
  PERFORM dbo.AssertPersonWriteAccess(p_person_id);
  PERFORM dbo.CheckPersonExists(p_person_id);
  v_id := dbo.CheckFreeNationalId(p_national_id, p_person_id);
  UPDATE dbo.Person SET NationalId = v_id, LastUpdate = localtimestamp(3) WHERE PersonId = p_person_id;
END $$;

CREATE OR REPLACE FUNCTION dbo.UpdatePersonGSM(p_person_id int, p_gsm text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.AssertPersonWriteAccess(p_person_id);
  PERFORM dbo.CheckPersonExists(p_person_id);
  UPDATE dbo.Person SET GSM = nullif(trim(p_gsm), ''), LastUpdate = localtimestamp(3)
   WHERE PersonId = p_person_id;
END $$;

CREATE OR REPLACE FUNCTION dbo.UpdateCaseAdopt(p_study_id int, p_person_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.AssertPatientAccess(p_study_id, p_person_id);
  PERFORM dbo.CheckStudyCase(p_study_id, p_person_id);
  UPDATE dbo.StudCase SET ResponsibleUserId = dbo.CallerUserId()
   WHERE StudyId = p_study_id AND PersonId = p_person_id;
END $$;

CREATE OR REPLACE FUNCTION dbo.UpdateCaseJournalansvar(p_study_id int, p_person_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.AssertPatientAccess(p_study_id, p_person_id);
  PERFORM dbo.CheckStudyCase(p_study_id, p_person_id);
  UPDATE dbo.StudCase SET RecordResponsibleUserId = dbo.CallerUserId()
   WHERE StudyId = p_study_id AND PersonId = p_person_id;
END $$;

-- The case's state: with access to the patient, or while the case is at
-- the caller's work place (the move of a patient sets its group first).
CREATE OR REPLACE FUNCTION dbo.UpdateCaseStatus(p_study_id int, p_person_id int, p_status_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
BEGIN
  IF NOT EXISTS (SELECT 1 FROM dbo.StudCase sc
                   JOIN dbo.StudyGroup g ON g.GroupId = sc.GroupId
                   JOIN dbo.UserList u ON u.CenterId = g.CenterId
                  WHERE sc.StudyId = p_study_id AND sc.PersonId = p_person_id
                    AND u.UserId = v_user AND u.Active) THEN
    PERFORM dbo.AssertPatientAccess(p_study_id, p_person_id);
  END IF;
  PERFORM dbo.CheckStudyCase(p_study_id, p_person_id);
  IF NOT EXISTS (SELECT 1 FROM dbo.StudyStatus WHERE StudyId = p_study_id AND StatusId = p_status_id) THEN
    RAISE EXCEPTION 'Statusen (%) finnes ikke i studien.', coalesce(CAST(p_status_id AS text), 'null')
      USING ERRCODE = 'P0002';
  END IF;
  UPDATE dbo.StudCase SET StatusId = p_status_id WHERE StudyId = p_study_id AND PersonId = p_person_id;
END $$;

-- Moves the case to a group of the study: to a group at the caller's work
-- place for every user (audited), elsewhere only with access.
CREATE OR REPLACE FUNCTION dbo.UpdateCaseGroup(p_study_id int, p_person_id int, p_group_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
BEGIN
  IF NOT EXISTS (SELECT 1 FROM dbo.StudyGroup g JOIN dbo.UserList u ON u.CenterId = g.CenterId
                  WHERE g.GroupId = p_group_id AND u.UserId = v_user AND u.Active) THEN
    PERFORM dbo.AssertPatientAccess(p_study_id, p_person_id);
  END IF;
  PERFORM dbo.CheckStudyCase(p_study_id, p_person_id);
  IF NOT EXISTS (SELECT 1 FROM dbo.StudyGroup WHERE StudyId = p_study_id AND GroupId = p_group_id) THEN
    RAISE EXCEPTION 'Gruppen (%) finnes ikke i studien.', coalesce(CAST(p_group_id AS text), 'null')
      USING ERRCODE = 'P0002';
  END IF;
  UPDATE dbo.StudCase SET GroupId = p_group_id WHERE StudyId = p_study_id AND PersonId = p_person_id;
END $$;

-- The caller's own person data: the person with that national id, else a
-- new person; linked to the caller. An existing person must be nobody
-- else's and, when a patient, one the caller has access to; of its stored
-- data only what is missing is filled in.
CREATE OR REPLACE FUNCTION dbo.AddMyself(p_dob timestamp, p_gender_id int, p_fst_name text, p_mid_name text,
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
    SELECT PersonId INTO v_person FROM dbo.Person WHERE NationalId = CAST(v_id AS public.citext) FOR UPDATE;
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
    IF EXISTS (SELECT 1 FROM dbo.StudCase WHERE PersonId = v_person)
       AND NOT EXISTS (SELECT 1 FROM dbo.UserList WHERE UserId = v_user AND PersonId = v_person) THEN
      BEGIN
        PERFORM dbo.AssertPersonAccess(v_person);
      EXCEPTION WHEN insufficient_privilege THEN
        RAISE EXCEPTION 'permission denied: fødselsnummeret tilhører en pasient du ikke har tilgang til.'
          USING ERRCODE = '42501';
      END;
    END IF;
    UPDATE dbo.Person
       SET DOB = coalesce(DOB, p_dob),
           GenderId = CASE WHEN coalesce(GenderId, 0) = 0 THEN coalesce(p_gender_id, 0) ELSE GenderId END,
           FstName = coalesce(FstName, nullif(trim(p_fst_name), '')),
           MidName = coalesce(MidName, nullif(trim(p_mid_name), '')),
           LstName = coalesce(LstName, nullif(trim(p_lst_name), '')), LastUpdate = localtimestamp(3)
     WHERE PersonId = v_person;
  END IF;
  PERFORM dbo.LinkUserPerson(v_user, v_person);
END $$;

REVOKE ALL ON TABLE dbo.CaseAudit FROM PUBLIC;
REVOKE ALL ON FUNCTION dbo.IsScramVerifier(text), dbo.StoreLoginVerifierQuietly(name, text),
  dbo.SetLoginVerifier(name, text), dbo.AuditStudCaseChange(), dbo.AuditClinRelation(),
  dbo.AssertPersonWriteAccess(int) FROM PUBLIC;
DO $$
BEGIN
  EXECUTE format('GRANT SELECT ON dbo.CaseAudit TO %I', current_database() || '_superuser');
END $$;
