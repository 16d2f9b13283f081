-- The administrative work of the main menu: adding a study group at a work
-- place, and switching professional relation types on and off for every
-- work place. Each function runs as its owner and first refuses a caller
-- that is neither a member of the superuser role nor of db_owner, with a
-- "permission denied ..." message (SQLSTATE 42501).

CREATE FUNCTION dbo.AssertStudyAdministrator(p_what text)
RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF NOT (dbo.IsDbRoleMember('superuser') OR dbo.IsDbRoleMember('db_owner')) THEN
    RAISE EXCEPTION 'permission denied: % may not %', session_user, p_what USING ERRCODE = '42501';
  END IF;
END $$;

-- A new group of the study at the work place; the new group's id.
CREATE FUNCTION dbo.AddStudyGroup(p_study_id int, p_group_name text, p_center_id int)
RETURNS TABLE ("GroupId" int)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_name text := trim(coalesce(p_group_name, ''));
  v_id int;
BEGIN
  PERFORM dbo.AssertStudyAdministrator('add study groups');
  IF NOT EXISTS (SELECT 1 FROM dbo.Study WHERE StudyId = p_study_id) THEN
    RAISE EXCEPTION 'Studien % finnes ikke.', coalesce(CAST(p_study_id AS text), '(null)')
      USING ERRCODE = '23503';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM dbo.StudyCenter WHERE CenterId = p_center_id) THEN
    RAISE EXCEPTION 'Arbeidsstedet % finnes ikke.', coalesce(CAST(p_center_id AS text), '(null)')
      USING ERRCODE = '23503';
  END IF;
  IF char_length(v_name) NOT BETWEEN 2 AND 64 THEN
    RAISE EXCEPTION 'Gruppenavnet må ha 2 til 64 tegn.' USING ERRCODE = '22023';
  END IF;
  IF EXISTS (SELECT 1 FROM dbo.StudyGroup
              WHERE StudyId = p_study_id AND CenterId = p_center_id AND GroupName = v_name) THEN
    RAISE EXCEPTION 'Gruppen "%" finnes allerede på arbeidsstedet.', v_name USING ERRCODE = '23505';
  END IF;
  INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName)
  VALUES (p_study_id, p_center_id, v_name)
  RETURNING StudyGroup.GroupId INTO v_id;
  RETURN QUERY SELECT v_id;
END $$;

-- The relation types in use (id first, for the pick list).
CREATE FUNCTION dbo.GetEnabledRelations()
RETURNS TABLE ("RelId" int, "RelName" text)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.AssertStudyAdministrator('manage relation types');
  RETURN QUERY SELECT r.RelId, r.RelName FROM dbo.RelationType r WHERE r.RelEnabled ORDER BY r.RelName, r.RelId;
END $$;

-- The relation types switched off (id first, for the pick list).
CREATE FUNCTION dbo.GetDisabledRelations()
RETURNS TABLE ("RelId" int, "RelName" text)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.AssertStudyAdministrator('manage relation types');
  RETURN QUERY SELECT r.RelId, r.RelName FROM dbo.RelationType r WHERE NOT r.RelEnabled ORDER BY r.RelName, r.RelId;
END $$;

CREATE FUNCTION dbo.SetRelationEnabled(p_rel_id int, p_enabled boolean)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  UPDATE dbo.RelationType SET RelEnabled = p_enabled WHERE RelId = p_rel_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Relasjonstypen % finnes ikke.', coalesce(CAST(p_rel_id AS text), '(null)')
      USING ERRCODE = '23503';
  END IF;
END $$;

-- Switches a relation type off for every work place: its relations no
-- longer give access to patient data.
CREATE FUNCTION dbo.DisableRelation(p_rel_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.AssertStudyAdministrator('manage relation types');
  PERFORM dbo.SetRelationEnabled(p_rel_id, false);
END $$;

-- Switches a relation type on again for every work place.
CREATE FUNCTION dbo.EnableRelation(p_rel_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.AssertStudyAdministrator('manage relation types');
  PERFORM dbo.SetRelationEnabled(p_rel_id, true);
END $$;

REVOKE ALL ON FUNCTION dbo.AssertStudyAdministrator(text), dbo.AddStudyGroup(int, text, int),
  dbo.GetEnabledRelations(), dbo.GetDisabledRelations(), dbo.SetRelationEnabled(int, boolean),
  dbo.DisableRelation(int), dbo.EnableRelation(int) FROM PUBLIC;
DO $$
BEGIN
  EXECUTE format('GRANT EXECUTE ON FUNCTION dbo.AddStudyGroup(int, text, int), dbo.GetEnabledRelations(), '
                 'dbo.GetDisabledRelations(), dbo.DisableRelation(int), dbo.EnableRelation(int) TO %I',
                 current_database() || '_public');
END $$;
