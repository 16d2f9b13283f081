-- Filled-in forms: adding an instance of a form definition at an event
-- time, reading one or all of a patient's instances, deleting and
-- restoring, moving in time, archiving, the signing questions, signing
-- (the status change to "L"), unsigning, comments, status and completeness,
-- and the narrated text of a form.
--
-- Every function runs as its owner with a pinned search_path, takes the
-- caller from session_user and checks the caller's access to the patient
-- (dbo.AssertPatientAccess) before it reads or writes anything of it. A
-- signed form is neither deleted nor moved, and takes no changes but its
-- comment until it is unsigned.

-- A form instance as the client reads it.
CREATE TYPE dbo.ClinFormRow AS (
  "PK" int, "LastUpdate" timestamp(3), "ClinFormId" int, "FormId" int, "FormName" text, "FormTitle" text,
  "EventId" int, "EventNum" int, "EventTime" timestamp(3), "FormStatus" text, "StatusDesc" text,
  "FormComplete" int, "Comment" text, "CachedText" text, "CreatedAt" timestamp(3), "CreatedBy" int,
  "CreatedByProfId" int, "CreatedBySign" text, "SignedAt" timestamp(3), "SignedBy" int, "SignedByProfId" int,
  "SignedBySign" text, "Archived" boolean
);

-- The form instances of a person in a study that are not deleted, newest
-- event first and, at one event, the later-created first; one instance
-- only when p_clin_form_id is given. For the functions below only.
CREATE FUNCTION dbo.ClinFormRows(p_study_id int, p_person_id int, p_include_archived boolean,
                                 p_clin_form_id int)
RETURNS SETOF dbo.ClinFormRow
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT f.ClinFormId, f.LastUpdate, f.ClinFormId, f.FormId, m.FormName, m.FormTitle, f.EventId, e.EventNum,
         e.EventTime, CAST(f.FormStatus AS text), s.StatusDesc, f.FormComplete, f.Comment, f.CachedText,
         f.CreatedAt, f.CreatedBy, f.CreatedByProfId, f.CreatedBySign, f.SignedAt, f.SignedBy, f.SignedByProfId,
         f.SignedBySign, f.Archived
    FROM dbo.ClinForm f
    JOIN dbo.ClinEvent e ON e.EventId = f.EventId
    JOIN dbo.MetaForm m ON m.FormId = f.FormId
    JOIN dbo.ClinFormStatus s ON s.FormStatus = f.FormStatus
   WHERE f.PersonId = p_person_id AND f.StudyId = p_study_id AND NOT f.Deleted
     AND (p_include_archived OR NOT f.Archived)
     AND (p_clin_form_id IS NULL OR f.ClinFormId = p_clin_form_id)
   ORDER BY e.EventNum DESC, f.CreatedAt DESC, f.ClinFormId DESC;
$$;

-- The signature a user signs with: the person's signature, else the
-- person's name, else the login name.
CREATE FUNCTION dbo.UserSign(p_user_id int)
RETURNS text
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT coalesce(nullif(trim(p.Signature), ''), nullif(p.FullName, ''), CAST(u.UserName AS text))
    FROM dbo.UserList u
    LEFT JOIN dbo.Person p ON p.PersonId = u.PersonId
   WHERE u.UserId = p_user_id;
$$;

-- The form instance, locked for the change that follows, after the
-- caller's access to its patient was checked. Raises for an unknown
-- instance, and for a deleted one unless p_deleted asks for one.
CREATE FUNCTION dbo.ClinFormForChange(p_clin_form_id int, p_deleted boolean)
RETURNS dbo.ClinForm
LANGUAGE plpgsql
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_form dbo.ClinForm;
BEGIN
  SELECT * INTO v_form FROM dbo.ClinForm WHERE ClinFormId = p_clin_form_id FOR UPDATE;
  IF NOT FOUND OR v_form.Deleted <> p_deleted THEN
    RAISE EXCEPTION 'Skjemaet (%) finnes ikke.', coalesce(CAST(p_clin_form_id AS text), 'null')
      USING ERRCODE = 'P0002';
  END IF;
  PERFORM dbo.AssertPatientAccess(v_form.StudyId, v_form.PersonId);
  RETURN v_form;
END $$;

-- Raises when another instance of the form definition than p_clin_form_id
-- stands at that event number of the person, or, for a form that is not
-- repeatable, anywhere.
CREATE FUNCTION dbo.CheckClinFormPlace(p_study_id int, p_person_id int, p_form_id int, p_event_num int,
                                       p_clin_form_id int)
RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF EXISTS (SELECT 1
               FROM dbo.ClinForm f
               JOIN dbo.ClinEvent e ON e.EventId = f.EventId
               JOIN dbo.MetaForm m ON m.FormId = f.FormId
              WHERE f.PersonId = p_person_id AND f.StudyId = p_study_id AND f.FormId = p_form_id
                AND NOT f.Deleted AND f.ClinFormId <> p_clin_form_id
                AND (e.EventNum = p_event_num OR NOT m.Repeatable)) THEN
    RAISE EXCEPTION 'Et skjema av samme type finnes allerede på dette tidspunktet.' USING ERRCODE = '23505';
  END IF;
END $$;

-- Adds an instance of the form definition for the person in the session's
-- study at the event time, on an event of its own, created by the caller
-- with the status "E". An instance of the definition at that event number
-- already there is answered instead. Nothing is added (EventId 0) for a
-- closed form, or for a second instance of a form that is not repeatable.
CREATE FUNCTION dbo.AddClinForm(p_sess_id int, p_person_id int, p_form_id int, p_event_time timestamp)
RETURNS TABLE ("EventId" int, "ClinFormId" int)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
  v_study int;
  v_form dbo.MetaForm;
  v_event_num int;
  v_event int;
  v_clin_form int;
BEGIN
  SELECT StudyId INTO v_study FROM dbo.StudySession WHERE SessId = p_sess_id AND UserId = v_user;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'permission denied: økten (%) tilhører ikke %', coalesce(CAST(p_sess_id AS text), 'null'),
      session_user USING ERRCODE = '42501';
  END IF;
  PERFORM dbo.AssertPatientAccess(v_study, p_person_id);
  SELECT * INTO v_form FROM dbo.MetaForm WHERE FormId = p_form_id AND (StudyId IS NULL OR StudyId = v_study);
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Skjematypen (%) finnes ikke i studien.', coalesce(CAST(p_form_id AS text), 'null')
      USING ERRCODE = 'P0002';
  END IF;
  IF p_event_time IS NULL THEN
    RAISE EXCEPTION 'Skjemaet må ha et tidspunkt.' USING ERRCODE = '22004';
  END IF;
  v_event_num := dbo.EventNumOf(p_event_time, dbo.EventScale());

  -- One person's forms are added one at a time, so that two sessions never
  -- both add the same form at the same event.
  PERFORM pg_advisory_xact_lock(250, p_person_id);
  SELECT f.EventId, f.ClinFormId INTO v_event, v_clin_form
    FROM dbo.ClinForm f
    JOIN dbo.ClinEvent e ON e.EventId = f.EventId
   WHERE f.PersonId = p_person_id AND f.StudyId = v_study AND f.FormId = p_form_id AND NOT f.Deleted
     AND e.EventNum = v_event_num
   ORDER BY f.CreatedAt DESC, f.ClinFormId DESC
   LIMIT 1;
  IF FOUND THEN
    RETURN QUERY SELECT v_event, v_clin_form;
    RETURN;
  END IF;
  IF v_form.SurveyStatus = 'Closed'
     OR (NOT v_form.Repeatable AND EXISTS (SELECT 1 FROM dbo.ClinForm f
                                            WHERE f.PersonId = p_person_id AND f.StudyId = v_study
                                              AND f.FormId = p_form_id AND NOT f.Deleted)) THEN
    RETURN QUERY SELECT 0, 0;
    RETURN;
  END IF;

  INSERT INTO dbo.ClinEvent (StudyId, PersonId, EventTime, EventNum, SessId)
  VALUES (v_study, p_person_id, p_event_time, v_event_num, p_sess_id)
  RETURNING ClinEvent.EventId INTO v_event;
  INSERT INTO dbo.ClinForm (EventId, StudyId, PersonId, FormId, CreatedBy, CreatedByProfId, CreatedBySign)
  SELECT v_event, v_study, p_person_id, p_form_id, v_user, u.ProfId, dbo.UserSign(v_user)
    FROM dbo.UserList u WHERE u.UserId = v_user
  RETURNING ClinForm.ClinFormId INTO v_clin_form;
  RETURN QUERY SELECT v_event, v_clin_form;
END $$;

-- One form instance; no row for an unknown or deleted one.
CREATE FUNCTION crf.GetClinForm(p_clin_form_id int)
RETURNS SETOF dbo.ClinFormRow
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_study int;
  v_person int;
BEGIN
  SELECT StudyId, PersonId INTO v_study, v_person FROM dbo.ClinForm WHERE ClinFormId = p_clin_form_id;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  PERFORM dbo.AssertPatientAccess(v_study, v_person);
  RETURN QUERY SELECT * FROM dbo.ClinFormRows(v_study, v_person, true, p_clin_form_id);
END $$;

-- The person's form instances in the study; archived ones only when asked.
CREATE FUNCTION crf.GetClinForms(p_study_id int, p_person_id int, p_include_archived boolean)
RETURNS SETOF dbo.ClinFormRow
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.AssertPatientAccess(p_study_id, p_person_id);
  RETURN QUERY SELECT * FROM dbo.ClinFormRows(p_study_id, p_person_id, coalesce(p_include_archived, false), NULL);
END $$;

-- Marks the form instance deleted; a signed form is refused.
CREATE FUNCTION dbo.DeleteClinForm(p_clin_form_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_form dbo.ClinForm := dbo.ClinFormForChange(p_clin_form_id, false);
BEGIN
  IF v_form.FormStatus = 'L' THEN
    RAISE EXCEPTION 'Et signert skjema kan ikke slettes.' USING ERRCODE = '55000';
  END IF;
  UPDATE dbo.ClinForm SET Deleted = true, DeletedAt = localtimestamp(3), DeletedBy = dbo.CallerUserId()
   WHERE ClinFormId = p_clin_form_id;
END $$;

-- The person's deleted form instances in the study, the latest deleted
-- first: the id, then the texts a pick list shows.
CREATE FUNCTION dbo.GetDeletedClinForms(p_study_id int, p_person_id int)
RETURNS TABLE ("ClinFormId" int, "EventTime" timestamp(3), "FormTitle" text, "DeletedAt" timestamp(3),
               "DeletedBy" text)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.AssertPatientAccess(p_study_id, p_person_id);
  RETURN QUERY
    SELECT f.ClinFormId, e.EventTime, m.FormTitle, f.DeletedAt, dbo.UserSign(f.DeletedBy)
      FROM dbo.ClinForm f
      JOIN dbo.ClinEvent e ON e.EventId = f.EventId
      JOIN dbo.MetaForm m ON m.FormId = f.FormId
     WHERE f.PersonId = p_person_id AND f.StudyId = p_study_id AND f.Deleted
     ORDER BY f.DeletedAt DESC, f.ClinFormId DESC;
END $$;

-- Restores a deleted form instance, unless another instance of its form
-- took its place meanwhile.
CREATE FUNCTION dbo.UndeleteClinForm(p_clin_form_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_form dbo.ClinForm := dbo.ClinFormForChange(p_clin_form_id, true);
BEGIN
  PERFORM pg_advisory_xact_lock(250, v_form.PersonId);
  PERFORM dbo.CheckClinFormPlace(v_form.StudyId, v_form.PersonId, v_form.FormId,
                                 (SELECT EventNum FROM dbo.ClinEvent WHERE EventId = v_form.EventId),
                                 v_form.ClinFormId);
  UPDATE dbo.ClinForm SET Deleted = false, DeletedAt = NULL, DeletedBy = NULL
   WHERE ClinFormId = p_clin_form_id;
END $$;

-- Moves the form instance and its stored values to the new time; a signed
-- form, and a move onto an event where an instance of the same form
-- stands, are refused.
CREATE FUNCTION dbo.UpdateClinFormSetTime(p_clin_form_id int, p_new_event_time timestamp)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_form dbo.ClinForm := dbo.ClinFormForChange(p_clin_form_id, false);
  v_event_num int;
BEGIN
  IF v_form.FormStatus = 'L' THEN
    RAISE EXCEPTION 'Et signert skjema kan ikke flyttes.' USING ERRCODE = '55000';
  END IF;
  IF p_new_event_time IS NULL THEN
    RAISE EXCEPTION 'Skjemaet må ha et tidspunkt.' USING ERRCODE = '22004';
  END IF;
  v_event_num := dbo.EventNumOf(p_new_event_time, dbo.EventScale());
  PERFORM pg_advisory_xact_lock(250, v_form.PersonId);
  PERFORM dbo.CheckClinFormPlace(v_form.StudyId, v_form.PersonId, v_form.FormId, v_event_num, v_form.ClinFormId);
  UPDATE dbo.ClinEvent SET EventTime = p_new_event_time, EventNum = v_event_num WHERE EventId = v_form.EventId;
  UPDATE dbo.ClinObservation SET ObsDate = p_new_event_time WHERE EventId = v_form.EventId;
  -- The list reads the move from the form's own LastUpdate.
  UPDATE dbo.ClinForm SET LastUpdate = localtimestamp(3) WHERE ClinFormId = p_clin_form_id;
END $$;

-- Archives the form instance (true) or brings it back (false).
CREATE FUNCTION crf.UpdateClinFormArchiveStatus(p_clin_form_id int, p_archive_status boolean)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_form dbo.ClinForm := dbo.ClinFormForChange(p_clin_form_id, false);
BEGIN
  IF p_archive_status IS NULL THEN
    RAISE EXCEPTION 'Arkivstatus mangler.' USING ERRCODE = '22004';
  END IF;
  UPDATE dbo.ClinForm SET Archived = p_archive_status WHERE ClinFormId = v_form.ClinFormId;
END $$;

-- Why the caller may not sign the form instance; NULL when the caller may.
-- The caller signs with a registered profession; a signed form is not
-- signed again.
CREATE FUNCTION dbo.SignRefusal(p_form dbo.ClinForm)
RETURNS text
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT CASE
           WHEN p_form.FormStatus = 'L' THEN 'Skjemaet er allerede signert.'
           WHEN NOT EXISTS (SELECT 1 FROM dbo.UserList u JOIN dbo.Profession p ON p.ProfId = u.ProfId
                             WHERE u.UserId = dbo.CallerUserId())
             THEN 'Du må ha et registrert yrke for å signere skjema.'
         END;
$$;

-- Why the caller may not reopen the signed form instance; NULL when the
-- caller may: only its signer, or a member of the superuser role.
CREATE FUNCTION dbo.UnsignRefusal(p_form dbo.ClinForm)
RETURNS text
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT CASE
           WHEN p_form.FormStatus <> 'L' THEN 'Skjemaet er ikke signert.'
           WHEN p_form.SignedBy IS DISTINCT FROM dbo.CallerUserId() AND NOT dbo.IsDbRoleMember('superuser')
             THEN 'Bare den som signerte skjemaet kan åpne det igjen.'
         END;
$$;

-- May the caller sign the form instance: 1, or 0 and the reason.
CREATE FUNCTION crf.CanSignClinForm(p_clin_form_id int)
RETURNS TABLE ("CanSign" int, "Reason" text)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_reason text := dbo.SignRefusal(dbo.ClinFormForChange(p_clin_form_id, false));
BEGIN
  RETURN QUERY SELECT CASE WHEN v_reason IS NULL THEN 1 ELSE 0 END, coalesce(v_reason, '');
END $$;

-- May the caller reopen the signed form instance: 1, or 0 and the reason.
CREATE FUNCTION crf.CanUnsignClinForm(p_clin_form_id int)
RETURNS TABLE ("CanUnsign" int, "Reason" text)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_reason text := dbo.UnsignRefusal(dbo.ClinFormForChange(p_clin_form_id, false));
BEGIN
  RETURN QUERY SELECT CASE WHEN v_reason IS NULL THEN 1 ELSE 0 END, coalesce(v_reason, '');
END $$;

-- Reopens a signed form instance: the signature is removed, the status
-- follows the completeness, and its values are unlocked. Refused as
-- crf.CanUnsignClinForm refuses.
CREATE FUNCTION dbo.UpdateClinFormUnsign(p_clin_form_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_form dbo.ClinForm := dbo.ClinFormForChange(p_clin_form_id, false);
  v_reason text := dbo.UnsignRefusal(v_form);
BEGIN
  IF v_reason IS NOT NULL THEN
    RAISE EXCEPTION 'permission denied: %', v_reason USING ERRCODE = '42501';
  END IF;
  UPDATE dbo.ClinForm
     SET FormStatus = CASE WHEN FormComplete >= 100 THEN 'C' WHEN FormComplete > 0 THEN 'I' ELSE 'E' END,
         SignedAt = NULL, SignedBy = NULL, SignedByProfId = NULL, SignedBySign = NULL
   WHERE ClinFormId = p_clin_form_id;
  UPDATE dbo.ClinObservation SET Locked = 0 WHERE EventId = v_form.EventId AND Locked <> 0;
END $$;

-- Stores comment, status (U E I C L) and completeness of the form
-- instance. The change to "L" is the signature: refused as
-- crf.CanSignClinForm refuses, else the caller, the time and the caller's
-- profession are recorded and the form's values locked. A signed form takes
-- only its comment.
CREATE FUNCTION crf.UpdateClinForm(p_clin_form_id int, p_form_comment text, p_form_status text,
                                   p_form_complete int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_form dbo.ClinForm := dbo.ClinFormForChange(p_clin_form_id, false);
  v_status text := upper(left(coalesce(p_form_status, ''), 1));
  v_reason text;
  v_user int := dbo.CallerUserId();
BEGIN
  IF v_status NOT IN ('U', 'E', 'I', 'C', 'L') THEN
    RAISE EXCEPTION 'Ukjent skjemastatus "%".', coalesce(p_form_status, '') USING ERRCODE = '22023';
  END IF;
  IF v_form.FormStatus = 'L' THEN
    IF v_status <> 'L' THEN
      RAISE EXCEPTION 'Skjemaet er signert; bare kommentaren kan endres.' USING ERRCODE = '55000';
    END IF;
    UPDATE dbo.ClinForm SET Comment = coalesce(p_form_comment, '') WHERE ClinFormId = p_clin_form_id;
    RETURN;
  END IF;
  IF v_status = 'L' THEN
    v_reason := dbo.SignRefusal(v_form);
    IF v_reason IS NOT NULL THEN
      RAISE EXCEPTION 'permission denied: %', v_reason USING ERRCODE = '42501';
    END IF;
    UPDATE dbo.ClinForm f
       SET Comment = coalesce(p_form_comment, ''), FormStatus = 'L',
           FormComplete = coalesce(p_form_complete, f.FormComplete), SignedAt = localtimestamp(3),
           SignedBy = v_user, SignedByProfId = u.ProfId, SignedBySign = dbo.UserSign(v_user)
      FROM dbo.UserList u
     WHERE f.ClinFormId = p_clin_form_id AND u.UserId = v_user;
    UPDATE dbo.ClinObservation SET Locked = 1 WHERE EventId = v_form.EventId AND Locked = 0;
    RETURN;
  END IF;
  UPDATE dbo.ClinForm
     SET Comment = coalesce(p_form_comment, ''), FormStatus = v_status,
         FormComplete = coalesce(p_form_complete, FormComplete)
   WHERE ClinFormId = p_clin_form_id;
END $$;

-- Stores the narrated text of the form instance of that definition at
-- that event. A signed form keeps the text it was signed with.
CREATE FUNCTION dbo.UpdateFormText(p_event_id int, p_form_id int, p_html_text text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_form dbo.ClinForm := dbo.ClinFormForChange(
    (SELECT ClinFormId FROM dbo.ClinForm WHERE EventId = p_event_id AND FormId = p_form_id), false);
BEGIN
  IF v_form.FormStatus = 'L' THEN
    RAISE EXCEPTION 'Et signert skjema kan ikke endres.' USING ERRCODE = '55000';
  END IF;
  UPDATE dbo.ClinForm SET CachedText = coalesce(p_html_text, '') WHERE ClinFormId = v_form.ClinFormId;
END $$;

REVOKE ALL ON FUNCTION dbo.ClinFormRows(int, int, boolean, int), dbo.UserSign(int),
  dbo.ClinFormForChange(int, boolean), dbo.CheckClinFormPlace(int, int, int, int, int),
  dbo.SignRefusal(dbo.ClinForm), dbo.UnsignRefusal(dbo.ClinForm),
  dbo.AddClinForm(int, int, int, timestamp), crf.GetClinForm(int), crf.GetClinForms(int, int, boolean),
  dbo.DeleteClinForm(int), dbo.GetDeletedClinForms(int, int), dbo.UndeleteClinForm(int),
  dbo.UpdateClinFormSetTime(int, timestamp), crf.UpdateClinFormArchiveStatus(int, boolean),
  crf.CanSignClinForm(int), crf.CanUnsignClinForm(int), dbo.UpdateClinFormUnsign(int),
  crf.UpdateClinForm(int, text, text, int), dbo.UpdateFormText(int, int, text) FROM PUBLIC;
DO $$
DECLARE
  public_role text := current_database() || '_public';
BEGIN
  EXECUTE format('GRANT USAGE ON TYPE dbo.ClinFormRow TO %I', public_role);
  EXECUTE format('GRANT EXECUTE ON FUNCTION dbo.AddClinForm(int, int, int, timestamp), crf.GetClinForm(int), '
                 'crf.GetClinForms(int, int, boolean), dbo.DeleteClinForm(int), '
                 'dbo.GetDeletedClinForms(int, int), dbo.UndeleteClinForm(int), '
                 'dbo.UpdateClinFormSetTime(int, timestamp), crf.UpdateClinFormArchiveStatus(int, boolean), '
                 'crf.CanSignClinForm(int), crf.CanUnsignClinForm(int), dbo.UpdateClinFormUnsign(int), '
                 'crf.UpdateClinForm(int, text, text, int), dbo.UpdateFormText(int, int, text) TO %I',
                 public_role);
END $$;
