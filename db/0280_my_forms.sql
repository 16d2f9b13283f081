-- The form definitions a user adds: the candidates of the add-form dialog
-- (all of the study's, or only those the caller's profession has added in
-- the study) and the caller's favourites. Only definitions and counts leave
-- these functions, never a patient's data.

-- Header rows as dbo.GetMetaForms. With p_my_profession = 1 only the
-- definitions of which users of the caller's profession have added a form
-- in the study that is not deleted; a caller without a profession then gets
-- none. With 0 every definition of the study.
CREATE FUNCTION dbo.GetMyMetaForms(p_study_id int, p_my_profession int)
RETURNS SETOF dbo.MetaFormHeader
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_prof int := (SELECT u.ProfId FROM dbo.UserList u WHERE u.UserId = dbo.CallerUserId());
BEGIN
  IF coalesce(p_my_profession, 0) = 0 THEN
    RETURN QUERY SELECT * FROM dbo.GetMetaForms(p_study_id);
    RETURN;
  END IF;
  RETURN QUERY
    SELECT h.*
      FROM dbo.GetMetaForms(p_study_id) h
     WHERE v_prof IS NOT NULL
       AND EXISTS (SELECT 1 FROM dbo.ClinForm c
                    WHERE c.StudyId = p_study_id AND c.FormId = h."FormId"
                      AND c.CreatedByProfId = v_prof AND NOT c.Deleted);
END $$;

-- The definitions the caller has added forms of in the study (deleted ones
-- not counted), most used first; closed definitions are left out. The id
-- comes first, as a pick list of form definitions reads it.
CREATE FUNCTION dbo.GetMyFavoriteForms(p_study_id int)
RETURNS TABLE ("FormId" int, "FormTitle" text, "Antall" bigint)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
BEGIN
  RETURN QUERY
    SELECT h."FormId", h."FormTitle", count(*)
      FROM dbo.ClinForm c
      JOIN dbo.GetMetaForms(p_study_id) h ON h."FormId" = c.FormId
     WHERE c.StudyId = p_study_id AND c.CreatedBy = v_user AND NOT c.Deleted
       AND lower(h."SurveyStatus") <> 'closed'
     GROUP BY h."FormId", h."FormTitle"
     ORDER BY count(*) DESC, h."FormTitle", h."FormId";
END $$;

REVOKE ALL ON FUNCTION dbo.GetMyMetaForms(int, int), dbo.GetMyFavoriteForms(int) FROM PUBLIC;
DO $$
BEGIN
  EXECUTE format('GRANT EXECUTE ON FUNCTION dbo.GetMyMetaForms(int, int), dbo.GetMyFavoriteForms(int) TO %I',
                 current_database() || '_public');
END $$;
