-- The stored values of the patients: reading a patient's values (all of
-- them, or those of one form instance changed since a time), the write
-- token (touch) under which values are written, writing and locking a
-- value, and the threaded values.
--
-- The server enforces what the client only asks:
--   - every read and write checks the caller's access to the patient
--     (dbo.AssertPatientAccess);
--   - values are written only under a touch of the caller's own open
--     session, and only for the person, event number and form the touch was
--     given for;
--   - a locked value never changes;
--   - no touch is given for a signed form.

-- The caller's touch, refused ("permission denied", 42501) unless it exists,
-- was given to the caller in a session of the caller that is still open,
-- and the caller still has access to its patient.
CREATE FUNCTION dbo.CallerClinTouch(p_touch_id int)
RETURNS dbo.ClinTouch
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
  v_touch dbo.ClinTouch;
BEGIN
  SELECT t.* INTO v_touch
    FROM dbo.ClinTouch t
    JOIN dbo.StudySession s ON s.SessId = t.SessId
   WHERE t.TouchId = p_touch_id AND t.UserId = v_user AND s.UserId = v_user AND s.ClosedAt IS NULL;
  IF v_touch.TouchId IS NULL THEN
    RAISE EXCEPTION 'permission denied: skrivetilgang % tilhører ikke en åpen økt for %',
      coalesce(CAST(p_touch_id AS text), 'null'), session_user USING ERRCODE = '42501';
  END IF;
  PERFORM dbo.AssertPatientAccess(v_touch.StudyId, v_touch.PersonId);
  RETURN v_touch;
END $$;

-- The event, study and person of a stored value.
CREATE FUNCTION dbo.ClinObservationOwner(p_row_id int, OUT o_study_id int, OUT o_person_id int,
                                         OUT o_event_id int)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT e.StudyId, e.PersonId, e.EventId
    FROM dbo.ClinObservation o JOIN dbo.ClinEvent e ON e.EventId = o.EventId
   WHERE o.RowId = p_row_id;
$$;

-- The stored values with their events, in the columns the client reads.
-- Only the functions below read it.
CREATE VIEW dbo.ClinDataRow AS
  SELECT e.StudyId, e.PersonId, o.LastUpdate, e.EventNum AS "EventNum", e.EventId AS "EventId",
         o.RowId AS "RowId", o.ItemId AS "ItemId", o.VarName AS "VarName",
         CAST(o.ObsDate AS timestamp) AS "ObsDate", CAST(e.EventTime AS timestamp) AS "EventTime",
         o.Quantity AS "Quantity", CAST(o.DTVal AS timestamp) AS "DTVal", o.EnumVal AS "EnumVal",
         o.TextVal AS "TextVal", o.Locked AS "Locked", o.ChangeCount AS "ChangeCount"
    FROM dbo.ClinEvent e
    JOIN dbo.ClinObservation o ON o.EventId = e.EventId;
REVOKE ALL ON dbo.ClinDataRow FROM PUBLIC;

-- Every value of the person in the study, in event order. Values of deleted
-- form instances are left out.
CREATE FUNCTION crf.GetClinData(p_study_id int, p_person_id int)
RETURNS SETOF dbo.ClinDataRow
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.AssertPatientAccess(p_study_id, p_person_id);
  RETURN QUERY
    SELECT r.* FROM dbo.ClinDataRow r
     WHERE r.StudyId = p_study_id AND r.PersonId = p_person_id
       AND NOT EXISTS (SELECT 1 FROM dbo.ClinForm f WHERE f.EventId = r."EventId" AND f.Deleted)
     ORDER BY r."EventNum", r."RowId";
END $$;

-- The values of a form instance's event changed after the time (1900-01-01:
-- all of them). No rows for an instance that does not exist.
CREATE FUNCTION crf.GetSingleFormData(p_clin_form_id int, p_last_update timestamp)
RETURNS SETOF dbo.ClinDataRow
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_form dbo.ClinForm;
BEGIN
  SELECT * INTO v_form FROM dbo.ClinForm WHERE ClinFormId = p_clin_form_id;
  IF v_form.ClinFormId IS NULL THEN
    RETURN;
  END IF;
  PERFORM dbo.AssertPatientAccess(v_form.StudyId, v_form.PersonId);
  RETURN QUERY
    SELECT r.* FROM dbo.ClinDataRow r
     WHERE r."EventId" = v_form.EventId AND r.LastUpdate > coalesce(p_last_update, timestamp '-infinity')
     ORDER BY r."RowId";
END $$;

-- A write token for the caller's open session, the person, the event number
-- and the form definition; the one given before is given again. 0 when the
-- session is not the caller's open session of the person's study, the form
-- does not exist, or the form at that event is signed. Refused without
-- access to the patient.
CREATE FUNCTION dbo.GetClinTouch(p_sess_id int, p_person_id int, p_event_num int, p_meta_form_id int)
RETURNS TABLE ("TouchId" int)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
  v_study int;
BEGIN
  SELECT StudyId INTO v_study FROM dbo.StudySession
   WHERE SessId = p_sess_id AND UserId = v_user AND ClosedAt IS NULL;
  IF v_study IS NULL THEN
    RETURN QUERY SELECT 0;
    RETURN;
  END IF;
  PERFORM dbo.AssertPatientAccess(v_study, p_person_id);
  IF p_event_num IS NULL OR p_event_num <= 0
     OR NOT EXISTS (SELECT 1 FROM dbo.MetaForm WHERE FormId = p_meta_form_id)
     OR EXISTS (SELECT 1 FROM dbo.ClinForm f JOIN dbo.ClinEvent e ON e.EventId = f.EventId
                 WHERE f.StudyId = v_study AND f.PersonId = p_person_id AND f.FormId = p_meta_form_id
                   AND e.EventNum = p_event_num AND f.FormStatus = 'L' AND NOT f.Deleted) THEN
    RETURN QUERY SELECT 0;
    RETURN;
  END IF;
  RETURN QUERY
    INSERT INTO dbo.ClinTouch AS t (SessId, UserId, StudyId, PersonId, EventNum, FormId)
    VALUES (p_sess_id, v_user, v_study, p_person_id, p_event_num, p_meta_form_id)
    ON CONFLICT (SessId, PersonId, EventNum, FormId) DO UPDATE SET CreatedAt = t.CreatedAt
    RETURNING t.TouchId;
END $$;

-- Stores one value of one item at one event under a touch: inserted when
-- the event has no value of the item, else changed with the change count
-- counted up. The event must be the touch's person, event number and form,
-- the item one of the form's. A locked value is refused; Locked 1 locks the
-- value.
CREATE FUNCTION crf.AddClinDatapoint(p_touch_id int, p_event_id int, p_item_id int, p_quantity double precision,
                                     p_dtval timestamp, p_enumval int, p_textval text, p_locked int)
RETURNS TABLE ("RowId" int, "ChangeCount" int, "Locked" int)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_touch dbo.ClinTouch := dbo.CallerClinTouch(p_touch_id);
  v_event dbo.ClinEvent;
  v_var text;
  v_lock int := CASE WHEN p_locked = 1 THEN 1 ELSE 0 END;
BEGIN
  SELECT * INTO v_event FROM dbo.ClinEvent WHERE EventId = p_event_id;
  IF v_event.EventId IS NULL OR v_event.StudyId <> v_touch.StudyId OR v_event.PersonId <> v_touch.PersonId
     OR v_event.EventNum <> v_touch.EventNum
     OR NOT EXISTS (SELECT 1 FROM dbo.ClinForm WHERE EventId = p_event_id AND FormId = v_touch.FormId
                       AND NOT Deleted) THEN
    RAISE EXCEPTION 'permission denied: skrivetilgang % gjelder ikke hendelse %', p_touch_id,
      coalesce(CAST(p_event_id AS text), 'null') USING ERRCODE = '42501';
  END IF;
  SELECT CAST(i.VarName AS text) INTO v_var
    FROM dbo.MetaItem i JOIN dbo.MetaFormItem fi ON fi.ItemId = i.ItemId AND fi.FormId = v_touch.FormId
   WHERE i.ItemId = p_item_id
   LIMIT 1;
  IF v_var IS NULL THEN
    RAISE EXCEPTION 'Variabel % finnes ikke i skjema %', coalesce(CAST(p_item_id AS text), 'null'),
      v_touch.FormId USING ERRCODE = '22023';
  END IF;
  RETURN QUERY
    INSERT INTO dbo.ClinObservation AS o (EventId, ItemId, VarName, Quantity, DTVal, EnumVal, TextVal, Locked,
                                          ChangeCount, ObsDate, TouchId)
    VALUES (p_event_id, p_item_id, v_var, p_quantity, p_dtval, p_enumval, p_textval, v_lock, 0,
            v_event.EventTime, p_touch_id)
    ON CONFLICT (EventId, ItemId) DO UPDATE
      SET Quantity = EXCLUDED.Quantity, DTVal = EXCLUDED.DTVal, EnumVal = EXCLUDED.EnumVal,
          TextVal = EXCLUDED.TextVal, Locked = o.Locked + EXCLUDED.Locked, ChangeCount = o.ChangeCount + 1,
          TouchId = EXCLUDED.TouchId
      WHERE o.Locked = 0
    RETURNING o.RowId, o.ChangeCount, o.Locked;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Verdien av % er låst (signert) og kan ikke endres', v_var USING ERRCODE = '55000';
  END IF;
END $$;

-- Locks a stored value (Locked + 1).
CREATE FUNCTION dbo.UpdateClinDataLockRow(p_row_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_owner record;
BEGIN
  SELECT * INTO v_owner FROM dbo.ClinObservationOwner(p_row_id);
  IF v_owner.o_event_id IS NULL THEN
    RAISE EXCEPTION 'Verdi % finnes ikke', coalesce(CAST(p_row_id AS text), 'null') USING ERRCODE = 'P0002';
  END IF;
  PERFORM dbo.AssertPatientAccess(v_owner.o_study_id, v_owner.o_person_id);
  UPDATE dbo.ClinObservation SET Locked = Locked + 1 WHERE RowId = p_row_id;
END $$;

-- A new value of a thread of the touch's person.
CREATE FUNCTION dbo.AddClinThreadData(p_touch_id int, p_thread_id int, p_item_id int, p_quantity double precision,
                                      p_dtval timestamp, p_enumval int, p_textval text)
RETURNS TABLE ("RowId" int)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_touch dbo.ClinTouch := dbo.CallerClinTouch(p_touch_id);
  v_var text;
BEGIN
  SELECT CAST(VarName AS text) INTO v_var FROM dbo.MetaItem WHERE ItemId = p_item_id;
  IF v_var IS NULL OR p_thread_id IS NULL OR p_thread_id <= 0 THEN
    RAISE EXCEPTION 'Tråd % eller variabel % finnes ikke', coalesce(CAST(p_thread_id AS text), 'null'),
      coalesce(CAST(p_item_id AS text), 'null') USING ERRCODE = '22023';
  END IF;
  RETURN QUERY
    INSERT INTO dbo.ClinThreadData AS d (ThreadId, StudyId, PersonId, ItemId, VarName, Quantity, DTVal, EnumVal,
                                         TextVal, TouchId)
    VALUES (p_thread_id, v_touch.StudyId, v_touch.PersonId, p_item_id, v_var, p_quantity, p_dtval, p_enumval,
            p_textval, p_touch_id)
    RETURNING d.RowId;
END $$;

-- Changes a threaded value of the touch's person (ChangeCount + 1); a
-- locked one is refused.
CREATE FUNCTION dbo.UpdateClinThreadData(p_row_id int, p_touch_id int, p_quantity double precision,
                                         p_dtval timestamp, p_enumval int, p_textval text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_touch dbo.ClinTouch := dbo.CallerClinTouch(p_touch_id);
  v_row dbo.ClinThreadData;
BEGIN
  SELECT * INTO v_row FROM dbo.ClinThreadData WHERE RowId = p_row_id FOR UPDATE;
  IF v_row.RowId IS NULL OR v_row.StudyId <> v_touch.StudyId OR v_row.PersonId <> v_touch.PersonId THEN
    RAISE EXCEPTION 'permission denied: skrivetilgang % gjelder ikke trådverdi %', p_touch_id,
      coalesce(CAST(p_row_id AS text), 'null') USING ERRCODE = '42501';
  END IF;
  IF v_row.Locked > 0 THEN
    RAISE EXCEPTION 'Verdien av % er låst (signert) og kan ikke endres', v_row.VarName USING ERRCODE = '55000';
  END IF;
  UPDATE dbo.ClinThreadData
     SET Quantity = p_quantity, DTVal = p_dtval, EnumVal = p_enumval, TextVal = p_textval,
         ChangeCount = ChangeCount + 1, TouchId = p_touch_id
   WHERE RowId = p_row_id;
END $$;

-- Locks a threaded value (Locked + 1).
CREATE FUNCTION dbo.UpdateClinThreadLockRow(p_row_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_row dbo.ClinThreadData;
BEGIN
  SELECT * INTO v_row FROM dbo.ClinThreadData WHERE RowId = p_row_id;
  IF v_row.RowId IS NULL THEN
    RAISE EXCEPTION 'Trådverdi % finnes ikke', coalesce(CAST(p_row_id AS text), 'null') USING ERRCODE = 'P0002';
  END IF;
  PERFORM dbo.AssertPatientAccess(v_row.StudyId, v_row.PersonId);
  UPDATE dbo.ClinThreadData SET Locked = Locked + 1 WHERE RowId = p_row_id;
END $$;

REVOKE ALL ON FUNCTION dbo.CallerClinTouch(int), dbo.ClinObservationOwner(int), crf.GetClinData(int, int),
  crf.GetSingleFormData(int, timestamp), dbo.GetClinTouch(int, int, int, int),
  crf.AddClinDatapoint(int, int, int, double precision, timestamp, int, text, int),
  dbo.UpdateClinDataLockRow(int),
  dbo.AddClinThreadData(int, int, int, double precision, timestamp, int, text),
  dbo.UpdateClinThreadData(int, int, double precision, timestamp, int, text), dbo.UpdateClinThreadLockRow(int)
  FROM PUBLIC;
DO $$
BEGIN
  EXECUTE format('GRANT EXECUTE ON FUNCTION crf.GetClinData(int, int), crf.GetSingleFormData(int, timestamp), '
                 'dbo.GetClinTouch(int, int, int, int), '
                 'crf.AddClinDatapoint(int, int, int, double precision, timestamp, int, text, int), '
                 'dbo.UpdateClinDataLockRow(int), '
                 'dbo.AddClinThreadData(int, int, int, double precision, timestamp, int, text), '
                 'dbo.UpdateClinThreadData(int, int, double precision, timestamp, int, text), '
                 'dbo.UpdateClinThreadLockRow(int) TO %I', current_database() || '_public');
END $$;
