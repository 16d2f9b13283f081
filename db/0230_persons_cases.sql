-- Persons and study cases: adding and changing persons, enrolling them in a
-- study, the case row of the open patient, a case's group, state and
-- responsible users, the caller's professional relations, and the case
-- lists of this unit.
--
-- The caller is session_user, mapped to dbo.UserList by login name; a login
-- without a user row is refused. Every function runs as its owner with a
-- pinned search_path and checks what it lets the caller change. A birth
-- date of NULL means "not known"; an empty national id is stored as NULL.

-- The caller's UserId; "permission denied" for a login that is no user of
-- the database.
CREATE FUNCTION dbo.CallerUserId()
RETURNS int
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := compat.user_id();
BEGIN
  IF v_user IS NULL THEN
    RAISE EXCEPTION 'permission denied: % er ikke bruker av databasen', session_user USING ERRCODE = '42501';
  END IF;
  RETURN v_user;
END $$;

-- A national id as stored: trimmed, NULL when empty. Refuses one that
-- another person holds already.
CREATE FUNCTION dbo.CheckFreeNationalId(p_national_id text, p_person_id int)
RETURNS text
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_id text := nullif(trim(coalesce(p_national_id, '')), '');
BEGIN
  IF v_id IS NOT NULL AND EXISTS (
       SELECT 1 FROM dbo.Person
        WHERE NationalId = CAST(v_id AS public.citext) AND PersonId IS DISTINCT FROM p_person_id) THEN
    RAISE EXCEPTION 'Fødselsnummeret er allerede registrert på en annen person.' USING ERRCODE = '23505';
  END IF;
  RETURN v_id;
END $$;

CREATE FUNCTION dbo.CheckPersonExists(p_person_id int)
RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM dbo.Person WHERE PersonId = p_person_id) THEN
    RAISE EXCEPTION 'Personen (%) finnes ikke.', coalesce(CAST(p_person_id AS text), 'null')
      USING ERRCODE = 'P0002';
  END IF;
END $$;

-- A new person; its key.
CREATE FUNCTION dbo.AddPerson(p_dob timestamp, p_fst_name text, p_mid_name text, p_lst_name text,
                              p_gender_id int, p_national_id text)
RETURNS TABLE ("PersonId" int)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_id text;
BEGIN
  PERFORM dbo.CallerUserId();
  v_id := dbo.CheckFreeNationalId(p_national_id, NULL);
  RETURN QUERY
    INSERT INTO dbo.Person (NationalId, DOB, GenderId, FstName, MidName, LstName)
    VALUES (v_id, p_dob, coalesce(p_gender_id, 0), nullif(trim(p_fst_name), ''), nullif(trim(p_mid_name), ''),
            nullif(trim(p_lst_name), ''))
    RETURNING Person.PersonId;
END $$;

-- A person's birth date, gender, names and national id.
CREATE FUNCTION dbo.UpdatePerson(p_person_id int, p_dob timestamp, p_gender_id int, p_fst_name text,
                                 p_lst_name text, p_national_id text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_id text;
BEGIN
  PERFORM dbo.CallerUserId();
  PERFORM dbo.CheckPersonExists(p_person_id);
  v_id := dbo.CheckFreeNationalId(p_national_id, p_person_id);
  UPDATE dbo.Person
     SET DOB = p_dob, GenderId = coalesce(p_gender_id, 0),
         FstName = nullif(trim(p_fst_name), ''), LstName = nullif(trim(p_lst_name), ''),
         NationalId = v_id, LastUpdate = localtimestamp(3)
   WHERE PersonId = p_person_id;
END $$;

CREATE FUNCTION dbo.UpdatePersonSetNationalId(p_person_id int, p_national_id text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_id text;
BEGIN
  PERFORM dbo.CallerUserId();
  PERFORM dbo.CheckPersonExists(p_person_id);
  v_id := dbo.CheckFreeNationalId(p_national_id, p_person_id);
  UPDATE dbo.Person SET NationalId = v_id, LastUpdate = localtimestamp(3) WHERE PersonId = p_person_id;
END $$;

CREATE FUNCTION dbo.UpdatePersonGSM(p_person_id int, p_gsm text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.CallerUserId();
  PERFORM dbo.CheckPersonExists(p_person_id);
  UPDATE dbo.Person SET GSM = nullif(trim(p_gsm), ''), LastUpdate = localtimestamp(3)
   WHERE PersonId = p_person_id;
END $$;

-- The health personnel register number: of the caller's own person, or of
-- anybody for an administrator of users.
CREATE FUNCTION dbo.UpdatePersonHPRNo(p_person_id int, p_hpr_no int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
BEGIN
  PERFORM dbo.CheckPersonExists(p_person_id);
  IF NOT (EXISTS (SELECT 1 FROM dbo.UserList WHERE UserId = v_user AND PersonId = p_person_id)
          OR dbo.IsDbRoleMember('db_owner') OR dbo.IsDbRoleMember('db_accessadmin')) THEN
    RAISE EXCEPTION 'permission denied: % kan bare endre sitt eget HPR-nummer', session_user
      USING ERRCODE = '42501';
  END IF;
  UPDATE dbo.Person SET HPRNo = nullif(p_hpr_no, 0), LastUpdate = localtimestamp(3)
   WHERE PersonId = p_person_id;
END $$;

-- The row of a case list.
CREATE TYPE dbo.CaseRow AS ("PK" int, "LastUpdate" timestamp(3),
  "PersonId" int, "NationalId" text, "DOB" timestamp(3), "GenderId" int,
  "FstName" text, "LstName" text, "Initials" text, "GSM" text,
  "CenterAddress" text, "CenterCity" text, "CenterId" int, "CenterName" text,
  "CenterPhone" text, "CenterPostcode" text, "GroupId" int, "GroupName" text,
  "RelId" int, "RelName" text, "StatusActive" int, "StatusId" int, "StatusText" text,
  "FullName" text, "InfoText" text);

-- The case rows of a study as every case list answers them, seen by one
-- user: the case's work place through its group, the user's active
-- relation to each patient, FullName "Last, First".
CREATE FUNCTION dbo.StudyCaseRows(p_study_id int, p_user_id int)
RETURNS SETOF dbo.CaseRow
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT p.PersonId, p.LastUpdate,
         p.PersonId, coalesce(CAST(p.NationalId AS text), ''), p.DOB, p.GenderId,
         coalesce(CAST(p.FstName AS text), ''), coalesce(CAST(p.LstName AS text), ''),
         coalesce(p.Initials, ''), coalesce(p.GSM, ''),
         c.CenterAddress, c.CenterCity, c.CenterId, c.CenterName, c.CenterPhone, c.CenterPostCode,
         g.GroupId, g.GroupName,
         r.RelId, coalesce(r.RelName, ''),
         t.StatusActive, t.StatusId, t.StatusText,
         trim(both ', ' FROM coalesce(CAST(p.LstName AS text), '') || ', ' || coalesce(CAST(p.FstName AS text), '')),
         coalesce(t.StatusText, '')
    FROM dbo.StudCase sc
    JOIN dbo.Person p ON p.PersonId = sc.PersonId
    LEFT JOIN dbo.StudyGroup g ON g.GroupId = sc.GroupId
    LEFT JOIN dbo.StudyCenter c ON c.CenterId = g.CenterId
    LEFT JOIN dbo.StudyStatus t ON t.StatusId = sc.StatusId
    LEFT JOIN LATERAL (
      SELECT cr.RelId, rt.RelName
        FROM dbo.ClinRelation cr JOIN dbo.RelationType rt ON rt.RelId = cr.RelId
       WHERE cr.PersonId = sc.PersonId AND cr.UserId = p_user_id
         AND cr.StartAt <= localtimestamp AND (cr.ExpiresAt IS NULL OR cr.ExpiresAt > localtimestamp)
       ORDER BY cr.StartAt DESC, cr.ClinRelId DESC
       LIMIT 1) r ON true
   WHERE sc.StudyId = p_study_id;
$$;

-- The open patient's case; no row when the person is no case of the study.
CREATE FUNCTION dbo.LoadStudyCase(p_study_id int, p_person_id int)
RETURNS SETOF dbo.CaseRow
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT * FROM dbo.StudyCaseRows(p_study_id, dbo.CallerUserId()) WHERE "PersonId" = p_person_id;
$$;

-- The case of a person in a study, locked for a change; refused when there
-- is none.
CREATE FUNCTION dbo.CheckStudyCase(p_study_id int, p_person_id int)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM 1 FROM dbo.StudCase WHERE StudyId = p_study_id AND PersonId = p_person_id FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Personen (%) er ikke registrert i studien (%).',
      coalesce(CAST(p_person_id AS text), 'null'), coalesce(CAST(p_study_id AS text), 'null')
      USING ERRCODE = 'P0002';
  END IF;
END $$;

-- Enrols a person in a study; nothing when it is enrolled already.
CREATE FUNCTION dbo.AddStudCase(p_study_id int, p_person_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.CallerUserId();
  PERFORM dbo.CheckPersonExists(p_person_id);
  IF NOT EXISTS (SELECT 1 FROM dbo.Study WHERE StudyId = p_study_id) THEN
    RAISE EXCEPTION 'Studien (%) finnes ikke.', coalesce(CAST(p_study_id AS text), 'null') USING ERRCODE = 'P0002';
  END IF;
  INSERT INTO dbo.StudCase (StudyId, PersonId) VALUES (p_study_id, p_person_id) ON CONFLICT DO NOTHING;
END $$;

-- The caller takes over responsibility for the patient.
CREATE FUNCTION dbo.UpdateCaseAdopt(p_study_id int, p_person_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
BEGIN
  PERFORM dbo.CheckStudyCase(p_study_id, p_person_id);
  UPDATE dbo.StudCase SET ResponsibleUserId = v_user WHERE StudyId = p_study_id AND PersonId = p_person_id;
END $$;

-- The caller becomes responsible for the patient's record.
CREATE FUNCTION dbo.UpdateCaseJournalansvar(p_study_id int, p_person_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
BEGIN
  PERFORM dbo.CheckStudyCase(p_study_id, p_person_id);
  UPDATE dbo.StudCase SET RecordResponsibleUserId = v_user
   WHERE StudyId = p_study_id AND PersonId = p_person_id;
END $$;

-- The case's state: one of the study's states.
CREATE FUNCTION dbo.UpdateCaseStatus(p_study_id int, p_person_id int, p_status_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.CallerUserId();
  PERFORM dbo.CheckStudyCase(p_study_id, p_person_id);
  IF NOT EXISTS (SELECT 1 FROM dbo.StudyStatus WHERE StudyId = p_study_id AND StatusId = p_status_id) THEN
    RAISE EXCEPTION 'Statusen (%) finnes ikke i studien.', coalesce(CAST(p_status_id AS text), 'null')
      USING ERRCODE = 'P0002';
  END IF;
  UPDATE dbo.StudCase SET StatusId = p_status_id WHERE StudyId = p_study_id AND PersonId = p_person_id;
END $$;

-- Moves the case to a group of the study (and so to the group's work place).
CREATE FUNCTION dbo.UpdateCaseGroup(p_study_id int, p_person_id int, p_group_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.CallerUserId();
  PERFORM dbo.CheckStudyCase(p_study_id, p_person_id);
  IF NOT EXISTS (SELECT 1 FROM dbo.StudyGroup WHERE StudyId = p_study_id AND GroupId = p_group_id) THEN
    RAISE EXCEPTION 'Gruppen (%) finnes ikke i studien.', coalesce(CAST(p_group_id AS text), 'null')
      USING ERRCODE = 'P0002';
  END IF;
  UPDATE dbo.StudCase SET GroupId = p_group_id WHERE StudyId = p_study_id AND PersonId = p_person_id;
END $$;

-- A relation type the caller may take: enabled, and open to the caller's
-- profession.
CREATE FUNCTION dbo.CheckRelationType(p_user_id int, p_rel_id int)
RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF NOT EXISTS (
       SELECT 1 FROM dbo.RelationType rt
         JOIN dbo.RelationTypeProfession rp ON rp.RelId = rt.RelId
         JOIN dbo.UserList u ON u.ProfId = rp.ProfId
        WHERE rt.RelId = p_rel_id AND rt.RelEnabled AND u.UserId = p_user_id) THEN
    RAISE EXCEPTION 'permission denied: relasjonstypen (%) er ikke tilgjengelig for ditt yrke',
      coalesce(CAST(p_rel_id AS text), 'null') USING ERRCODE = '42501';
  END IF;
END $$;

-- Gives the caller the relation to every case of a group in the study that
-- the caller has no active relation to yet.
CREATE FUNCTION dbo.AddClinRelationToGroup(p_study_id int, p_group_id int, p_rel_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
BEGIN
  PERFORM dbo.CheckRelationType(v_user, p_rel_id);
  IF NOT EXISTS (SELECT 1 FROM dbo.StudyGroup WHERE StudyId = p_study_id AND GroupId = p_group_id) THEN
    RAISE EXCEPTION 'Gruppen (%) finnes ikke i studien.', coalesce(CAST(p_group_id AS text), 'null')
      USING ERRCODE = 'P0002';
  END IF;
  INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId)
  SELECT sc.PersonId, v_user, p_rel_id
    FROM dbo.StudCase sc
   WHERE sc.StudyId = p_study_id AND sc.GroupId = p_group_id
     AND NOT EXISTS (SELECT 1 FROM dbo.ClinRelation cr
                      WHERE cr.PersonId = sc.PersonId AND cr.UserId = v_user
                        AND cr.StartAt <= localtimestamp
                        AND (cr.ExpiresAt IS NULL OR cr.ExpiresAt > localtimestamp));
END $$;

-- Ends the caller's active relations to the patient.
CREATE FUNCTION dbo.ExpireRelation(p_person_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
BEGIN
  UPDATE dbo.ClinRelation
     SET ExpiresAt = greatest(localtimestamp(3), StartAt)
   WHERE PersonId = p_person_id AND UserId = v_user
     AND (ExpiresAt IS NULL OR ExpiresAt > localtimestamp);
END $$;

-- The study's cases without anything that identifies the patient.
CREATE FUNCTION dbo.GetCaseListAnonymous(p_study_id int)
RETURNS SETOF dbo.CaseRow
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT "PK", "LastUpdate", "PersonId", '', CAST(NULL AS timestamp(3)), "GenderId", '', '', '', '',
         "CenterAddress", "CenterCity", "CenterId", "CenterName", "CenterPhone", "CenterPostcode",
         "GroupId", "GroupName", "RelId", "RelName", "StatusActive", "StatusId", "StatusText", '', "InfoText"
    FROM dbo.StudyCaseRows(p_study_id, dbo.CallerUserId())
   ORDER BY "PersonId";
$$;

-- The study's cases the caller has an active relation to. Without a study,
-- the study of the caller's latest open session.
CREATE FUNCTION dbo.GetCaseListMyRelations(p_study_id int DEFAULT NULL)
RETURNS SETOF dbo.CaseRow
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
  v_study int := p_study_id;
BEGIN
  IF v_study IS NULL THEN
    SELECT StudyId INTO v_study FROM dbo.StudySession
     WHERE UserId = v_user AND ClosedAt IS NULL
     ORDER BY StartedAt DESC, SessId DESC LIMIT 1;
  END IF;
  RETURN QUERY
    SELECT * FROM dbo.StudyCaseRows(v_study, v_user) WHERE "RelName" <> '' ORDER BY "FullName", "PersonId";
END $$;

REVOKE ALL ON FUNCTION dbo.CallerUserId(), dbo.CheckFreeNationalId(text, int), dbo.CheckPersonExists(int),
  dbo.StudyCaseRows(int, int), dbo.CheckStudyCase(int, int), dbo.CheckRelationType(int, int),
  dbo.AddPerson(timestamp, text, text, text, int, text),
  dbo.UpdatePerson(int, timestamp, int, text, text, text), dbo.UpdatePersonSetNationalId(int, text),
  dbo.UpdatePersonGSM(int, text), dbo.UpdatePersonHPRNo(int, int), dbo.LoadStudyCase(int, int),
  dbo.AddStudCase(int, int), dbo.UpdateCaseAdopt(int, int), dbo.UpdateCaseJournalansvar(int, int),
  dbo.UpdateCaseStatus(int, int, int), dbo.UpdateCaseGroup(int, int, int),
  dbo.AddClinRelationToGroup(int, int, int), dbo.ExpireRelation(int), dbo.GetCaseListAnonymous(int),
  dbo.GetCaseListMyRelations(int) FROM PUBLIC;
DO $$
BEGIN
  EXECUTE format('GRANT EXECUTE ON FUNCTION dbo.AddPerson(timestamp, text, text, text, int, text), '
                 'dbo.UpdatePerson(int, timestamp, int, text, text, text), '
                 'dbo.UpdatePersonSetNationalId(int, text), dbo.UpdatePersonGSM(int, text), '
                 'dbo.UpdatePersonHPRNo(int, int), dbo.LoadStudyCase(int, int), dbo.AddStudCase(int, int), '
                 'dbo.UpdateCaseAdopt(int, int), dbo.UpdateCaseJournalansvar(int, int), '
                 'dbo.UpdateCaseStatus(int, int, int), dbo.UpdateCaseGroup(int, int, int), '
                 'dbo.AddClinRelationToGroup(int, int, int), dbo.ExpireRelation(int), '
                 'dbo.GetCaseListAnonymous(int), dbo.GetCaseListMyRelations(int) TO %I',
                 current_database() || '_public');
  EXECUTE format('GRANT USAGE ON TYPE dbo.CaseRow TO %I', current_database() || '_public');
END $$;
