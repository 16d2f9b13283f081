-- A person's problems through functions: read the list, add a coded
-- problem, delete one, change its type and summary or its debut, and mark
-- or unmark it as the indication of a drug treatment.
--
-- A function given a person uses that person; one given a problem id finds
-- the person from the problem row. Either checks the caller's access to the
-- person (dbo.AssertPersonAccess) before anything else, so a caller without
-- access is refused "permission denied" whatever ids it sends (an id that
-- names no problem is refused the same way). The caller is recorded as
-- creator, changer or deleter.

-- The person of a problem, deleted or not, after the caller's access to
-- that person was checked; "permission denied" for an id without a row.
CREATE FUNCTION dbo.AssertProblemAccess(p_prob_id int, p_for_update boolean)
RETURNS TABLE (prob_person int, prob_deleted boolean)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_person int;
  v_deleted boolean;
BEGIN
  IF p_for_update THEN
    SELECT p.PersonId, p.Deleted INTO v_person, v_deleted FROM dbo.ClinProblem p WHERE p.ProbId = p_prob_id FOR UPDATE;
  ELSE
    SELECT p.PersonId, p.Deleted INTO v_person, v_deleted FROM dbo.ClinProblem p WHERE p.ProbId = p_prob_id;
  END IF;
  -- Without a row the check refuses as for a person without access.
  PERFORM dbo.AssertPersonAccess(v_person);
  RETURN QUERY SELECT v_person, v_deleted;
END $$;

-- The person's problems that are not deleted, oldest first. Columns 1-3 are
-- read by position, the others by name.
CREATE FUNCTION dbo.GetClinProblems(p_person_id int)
RETURNS TABLE ("ProbId" int, "ProbCode" text, "ProbName" text, "CreatedAt" timestamp(3), "ProbSummary" text,
               "DxSystem" int, "ProbDebut" timestamp(3), "Priority" int, "ProbType" text, "FamilyStatus" text,
               "CreatedBy" int, "ListId" int)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.AssertPersonAccess(p_person_id);
  RETURN QUERY
  SELECT p.ProbId, p.ProbCode, p.ProbName, p.CreatedAt, p.ProbSummary, p.DxSystem, p.ProbDebut, p.Priority,
         CAST(p.ProbType AS text), p.FamilyStatus, p.CreatedBy, p.ListId
    FROM dbo.ClinProblem p
   WHERE p.PersonId = p_person_id AND NOT p.Deleted
   ORDER BY p.CreatedAt, p.ProbId;
END $$;

-- Records the code of the list as an active problem of the person and
-- answers its id; the name is the code list's. A code the person holds
-- already (not deleted) answers the existing id and changes nothing. A
-- list or a code that does not exist is refused. The code is taken without
-- regard to letter case and dot ("e11.9" is E119).
CREATE FUNCTION dbo.AddClinProblem(p_person_id int, p_prob_code text, p_list_id int)
RETURNS TABLE ("ProbId" int)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int;
  v_code text := upper(replace(trim(coalesce(p_prob_code, '')), '.', ''));
  v_system int;
  v_name text;
  v_id int;
BEGIN
  PERFORM dbo.AssertPersonAccess(p_person_id);
  v_user := dbo.CallerUserId();
  SELECT l.DxSystem INTO v_system FROM dbo.MetaNomList l WHERE l.ListId = p_list_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Kodeverket % finnes ikke.', coalesce(CAST(p_list_id AS text), '(tomt)') USING ERRCODE = 'P0002';
  END IF;
  SELECT i.ItemCode, i.ItemName INTO v_code, v_name
    FROM dbo.MetaNomItem i
   WHERE i.ListId = p_list_id AND upper(i.ItemCode) = v_code;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Koden "%" finnes ikke i kodeverket %.', coalesce(p_prob_code, ''), p_list_id USING ERRCODE = 'P0002';
  END IF;
  INSERT INTO dbo.ClinProblem (PersonId, ListId, DxSystem, ProbCode, ProbName, ProbType, CreatedBy)
  VALUES (p_person_id, p_list_id, v_system, v_code, v_name, 'A', v_user)
  ON CONFLICT (PersonId, ListId, ProbCode) WHERE NOT Deleted DO NOTHING
  RETURNING ClinProblem.ProbId INTO v_id;
  IF v_id IS NULL THEN
    SELECT p.ProbId INTO v_id
      FROM dbo.ClinProblem p
     WHERE p.PersonId = p_person_id AND p.ListId = p_list_id AND p.ProbCode = v_code AND NOT p.Deleted;
  END IF;
  RETURN QUERY SELECT v_id;
END $$;

-- Marks the problem deleted (the row stays for the record); a problem
-- deleted already stays as it is.
CREATE FUNCTION dbo.DeleteClinProblem(p_prob_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_deleted boolean;
BEGIN
  SELECT a.prob_deleted INTO v_deleted FROM dbo.AssertProblemAccess(p_prob_id, true) a;
  IF v_deleted THEN
    RETURN;
  END IF;
  UPDATE dbo.ClinProblem
     SET Deleted = true, DeletedBy = dbo.CallerUserId(), DeletedAt = localtimestamp(3)
   WHERE ProbId = p_prob_id;
END $$;

-- An error for a deleted problem, which takes no more changes.
CREATE FUNCTION dbo.CheckProblemNotDeleted(p_deleted boolean)
RETURNS void
LANGUAGE plpgsql IMMUTABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF p_deleted THEN
    RAISE EXCEPTION 'Problemet er slettet og kan ikke endres.' USING ERRCODE = '55000';
  END IF;
END $$;

-- Changes the summary (NULL is empty) and the type; a type that
-- dbo.MetaProblemType lacks is refused.
CREATE FUNCTION dbo.UpdateClinProblemSummary(p_prob_id int, p_summary text, p_prob_type text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_deleted boolean;
BEGIN
  SELECT a.prob_deleted INTO v_deleted FROM dbo.AssertProblemAccess(p_prob_id, true) a;
  PERFORM dbo.CheckProblemNotDeleted(v_deleted);
  IF p_prob_type IS NULL OR length(p_prob_type) <> 1
     OR NOT EXISTS (SELECT 1 FROM dbo.MetaProblemType t WHERE t.ProbType = p_prob_type) THEN
    RAISE EXCEPTION 'Ukjent problemtype "%".', coalesce(p_prob_type, '') USING ERRCODE = '22023';
  END IF;
  UPDATE dbo.ClinProblem
     SET ProbSummary = coalesce(p_summary, ''), ProbType = p_prob_type,
         ChangedBy = dbo.CallerUserId(), ChangedAt = localtimestamp(3)
   WHERE ProbId = p_prob_id;
END $$;

-- Changes the debut: 30 June of a year for the year only, the first of a
-- month for month and year; NULL or a date before 1900 (the client's 0)
-- removes it.
CREATE FUNCTION dbo.UpdateClinProblemDebut(p_prob_id int, p_debut timestamp)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_deleted boolean;
BEGIN
  SELECT a.prob_deleted INTO v_deleted FROM dbo.AssertProblemAccess(p_prob_id, true) a;
  PERFORM dbo.CheckProblemNotDeleted(v_deleted);
  UPDATE dbo.ClinProblem
     SET ProbDebut = CASE WHEN p_debut IS NULL OR p_debut < timestamp '1900-01-01' THEN NULL
                          ELSE CAST(p_debut AS timestamp(3)) END,
         ChangedBy = dbo.CallerUserId(), ChangedAt = localtimestamp(3)
   WHERE ProbId = p_prob_id;
END $$;

-- Marks (1) or unmarks (0) the problem as the indication of the treatment,
-- which must be one of the same person's treatments. Marking twice or
-- unmarking what is not marked changes nothing.
CREATE FUNCTION dbo.UpdateClinIndication(p_prob_id int, p_treat_id int, p_checked int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_person int;
  v_deleted boolean;
BEGIN
  SELECT a.prob_person, a.prob_deleted INTO v_person, v_deleted FROM dbo.AssertProblemAccess(p_prob_id, false) a;
  IF NOT EXISTS (SELECT 1 FROM dbo.DrugTreatment t WHERE t.TreatId = p_treat_id AND t.PersonId = v_person) THEN
    RAISE EXCEPTION 'Behandlingen % hører ikke til pasienten med problemet.', coalesce(CAST(p_treat_id AS text), '(tom)')
      USING ERRCODE = '42501';
  END IF;
  IF coalesce(p_checked, 0) <> 0 THEN
    PERFORM dbo.CheckProblemNotDeleted(v_deleted);
    INSERT INTO dbo.ClinIndication (ProbId, TreatId, CreatedBy)
    VALUES (p_prob_id, p_treat_id, dbo.CallerUserId())
    ON CONFLICT (ProbId, TreatId) DO NOTHING;
  ELSE
    DELETE FROM dbo.ClinIndication WHERE ProbId = p_prob_id AND TreatId = p_treat_id;
  END IF;
END $$;

REVOKE ALL ON FUNCTION dbo.AssertProblemAccess(int, boolean), dbo.GetClinProblems(int), dbo.AddClinProblem(int, text, int),
  dbo.DeleteClinProblem(int), dbo.CheckProblemNotDeleted(boolean), dbo.UpdateClinProblemSummary(int, text, text),
  dbo.UpdateClinProblemDebut(int, timestamp), dbo.UpdateClinIndication(int, int, int) FROM PUBLIC;
DO $$
BEGIN
  EXECUTE format('GRANT EXECUTE ON FUNCTION dbo.GetClinProblems(int), dbo.AddClinProblem(int, text, int), '
                 'dbo.DeleteClinProblem(int), dbo.UpdateClinProblemSummary(int, text, text), '
                 'dbo.UpdateClinProblemDebut(int, timestamp), dbo.UpdateClinIndication(int, int, int) TO %I',
                 current_database() || '_public');
END $$;
