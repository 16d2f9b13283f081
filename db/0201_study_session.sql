-- The study session and the lookups of a study's organisation: the session
-- log of program runs, the logged-in user as a user of a study, and the
-- work places, professions, groups and case states offered in pick lists.
--
-- The caller is always session_user, mapped to dbo.UserList by login name
-- (compat.user_id()); the functions run as their owner with a pinned
-- search_path and touch only the caller's own rows.

-- Opens a session row of the caller in the study. No row comes back (and
-- the client runs without a session row) when the caller is no user of the
-- database or the study does not exist.
CREATE FUNCTION dbo.AddSession(p_study_id int, p_comp_name text, p_comp_user text,
                               p_comp_time timestamp, p_app_ver text)
RETURNS TABLE ("SessId" int)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := compat.user_id();
BEGIN
  IF v_user IS NULL OR NOT EXISTS (SELECT 1 FROM dbo.Study WHERE StudyId = p_study_id) THEN
    RETURN;
  END IF;
  RETURN QUERY
    INSERT INTO dbo.StudySession (StudyId, UserId, CompName, CompUser, CompTime, AppVer)
    VALUES (p_study_id, v_user, p_comp_name, p_comp_user, p_comp_time, p_app_ver)
    RETURNING SessId;
END $$;

-- Closes the caller's open session row with the counts of datapoint rows
-- updated and inserted. A row that is already closed stays as it was; a
-- row of another user, or no row at all, is refused.
CREATE FUNCTION dbo.CloseSession(p_sess_id int, p_updates int, p_inserts int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := compat.user_id();
  v_owner int;
  v_closed timestamp(3);
BEGIN
  SELECT UserId, ClosedAt INTO v_owner, v_closed
    FROM dbo.StudySession WHERE SessId = p_sess_id FOR UPDATE;
  IF v_owner IS NULL OR v_user IS NULL OR v_owner <> v_user THEN
    RAISE EXCEPTION 'permission denied: brukerøkten % finnes ikke eller tilhører ikke %',
      coalesce(CAST(p_sess_id AS text), '(null)'), session_user USING ERRCODE = '42501';
  END IF;
  IF v_closed IS NOT NULL THEN
    RETURN;
  END IF;
  UPDATE dbo.StudySession
     SET ClosedAt = localtimestamp(3),
         Updates = greatest(coalesce(p_updates, 0), 0),
         Inserts = greatest(coalesce(p_inserts, 0), 0)
   WHERE SessId = p_sess_id;
END $$;

-- The caller as a user of the named study: person, work place, the own
-- group of the study (only while it lies at the caller's work place),
-- profession and the settings of the study. One row whenever the login has
-- a dbo.UserList row, with StudyId 0 for a study name the database does not
-- know; no row for a login that is no user of the database.
CREATE FUNCTION dbo.GetStudyAndUser(p_study_name text)
RETURNS TABLE ("PK" int, "LastUpdate" timestamp(3),
               "PersonId" int, "NationalId" text, "DOB" timestamp(3), "GenderId" int,
               "FstName" text, "LstName" text, "Initials" text, "GSM" text,
               "CenterAddress" text, "CenterCity" text, "CenterId" int, "CenterName" text,
               "CenterPhone" text, "CenterPostcode" text, "GroupId" int, "GroupName" text,
               "UserId" int, "UserName" text, "HPRNo" int, "Signature" text,
               "ProfId" int, "ProfName" text, "ProfType" text, "CaseList" int,
               "ShowMyGroup" boolean, "BlockRules" int, "StudyId" int)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT u.UserId,
         greatest(p.LastUpdate, s.LastUpdate, c.LastUpdate, u.CreatedAt),
         p.PersonId, CAST(p.NationalId AS text), p.DOB, coalesce(p.GenderId, 0),
         CAST(p.FstName AS text), CAST(p.LstName AS text), p.Initials, p.GSM,
         c.CenterAddress, c.CenterCity, c.CenterId, c.CenterName, c.CenterPhone, c.CenterPostCode,
         g.GroupId, g.GroupName,
         u.UserId, CAST(u.UserName AS text), p.HPRNo, p.Signature,
         f.ProfId, f.ProfName, f.ProfType, s.CaseList,
         coalesce(s.ShowMyGroup, false), u.BlockRules, coalesce(st.StudyId, 0)
    FROM dbo.UserList u
    LEFT JOIN dbo.Person p ON p.PersonId = u.PersonId
    LEFT JOIN dbo.StudyCenter c ON c.CenterId = u.CenterId
    LEFT JOIN dbo.Profession f ON f.ProfId = u.ProfId
    LEFT JOIN dbo.Study st ON st.StudName = CAST(p_study_name AS public.citext)
    LEFT JOIN dbo.UserStudySetting s ON s.UserId = u.UserId AND s.StudyId = st.StudyId
    LEFT JOIN dbo.StudyGroup g ON g.GroupId = s.GroupId AND g.CenterId = u.CenterId
   WHERE u.UserName = CAST(CAST(session_user AS text) AS public.citext);
$$;

-- Pick list of the work places: id, name, city.
CREATE FUNCTION dbo.GetStudyCenters()
RETURNS TABLE ("CenterId" int, "CenterName" text, "CenterCity" text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT CenterId, CenterName, coalesce(CenterCity, '')
    FROM dbo.StudyCenter
   ORDER BY CenterName, CenterId;
$$;

-- Pick list of the professions: id, name.
CREATE FUNCTION dbo.GetProfessions()
RETURNS TABLE ("ProfId" int, "ProfName" text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT ProfId, ProfName FROM dbo.Profession ORDER BY ProfName, ProfId;
$$;

-- The study's groups at the caller's work place (none when the caller has
-- no work place).
CREATE FUNCTION dbo.GetStudyGroups(p_study_id int)
RETURNS TABLE ("GroupId" int, "GroupName" text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT g.GroupId, g.GroupName
    FROM dbo.StudyGroup g
    JOIN dbo.UserList u ON u.CenterId = g.CenterId
   WHERE g.StudyId = p_study_id
     AND u.UserName = CAST(CAST(session_user AS text) AS public.citext)
   ORDER BY g.GroupName, g.GroupId;
$$;

-- The case states of the study.
CREATE FUNCTION dbo.GetStudyStatus(p_study_id int)
RETURNS TABLE ("StatusId" int, "StatusText" text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT StatusId, StatusText FROM dbo.StudyStatus WHERE StudyId = p_study_id ORDER BY StatusId;
$$;

REVOKE ALL ON FUNCTION dbo.AddSession(int, text, text, timestamp, text), dbo.CloseSession(int, int, int),
  dbo.GetStudyAndUser(text), dbo.GetStudyCenters(), dbo.GetProfessions(), dbo.GetStudyGroups(int),
  dbo.GetStudyStatus(int) FROM PUBLIC;
DO $$
BEGIN
  EXECUTE format('GRANT EXECUTE ON FUNCTION dbo.AddSession(int, text, text, timestamp, text), '
                 'dbo.CloseSession(int, int, int), dbo.GetStudyAndUser(text), dbo.GetStudyCenters(), '
                 'dbo.GetProfessions(), dbo.GetStudyGroups(int), dbo.GetStudyStatus(int) TO %I',
                 current_database() || '_public');
END $$;
