-- A signed form takes no new values, and a message identifier is used once.
--
-- Values: every function that writes a stored value (crf.AddClinDatapoint,
-- dbo.UpdateClinDataLockRow) or a threaded value under a write token
-- (dbo.AddClinThreadData, dbo.UpdateClinThreadData) first locks the row of
-- the form instance the value belongs to and is refused while that form is
-- signed. Signing, reopening, moving and deleting a form lock the same row
-- (dbo.ClinFormForChange), so a write and a signature never interleave: a
-- write waits for a signature in progress and then sees the form signed,
-- and a signature waits for a write in progress and then locks its value.
-- A signed form still takes its comment (crf.UpdateClinForm); a token given
-- before the form was signed writes again once the form is reopened.
--
-- Message identifiers: comm.Outbox.MsgGuid is a uuid, so that one
-- identifier in upper and in lower case is one value and the unique
-- constraint refuses the second message. comm.SendMessage takes the braced
-- text the client sends, parses it and refuses a malformed one.

-- The form instance of the person at the event, its row locked until the
-- transaction ends against a signature, a move or a deletion (the lock
-- conflicts with dbo.ClinFormForChange's); NULL fields when no form of the
-- definition, not deleted, stands there. Taken before a value is written.
CREATE FUNCTION dbo.LockClinFormForValues(p_study_id int, p_person_id int, p_event_id int, p_form_id int)
RETURNS dbo.ClinForm
LANGUAGE sql
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT * FROM dbo.ClinForm
   WHERE EventId = p_event_id AND StudyId = p_study_id AND PersonId = p_person_id AND FormId = p_form_id
     AND NOT Deleted
     FOR NO KEY UPDATE;
$$;

-- Raises while the form instance is signed: its values change only after
-- it is reopened.
CREATE FUNCTION dbo.AssertClinFormUnsigned(p_form dbo.ClinForm)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF p_form.FormStatus = 'L' THEN
    RAISE EXCEPTION 'Skjemaet er signert; verdiene kan ikke endres før skjemaet er åpnet igjen.'
      USING ERRCODE = '55000';
  END IF;
END $$;

-- The form instance a write token was given for, locked as
-- dbo.LockClinFormForValues locks it, and refused while it is signed. No
-- form at the token's event number yet: NULL fields, and nothing is locked.
CREATE FUNCTION dbo.LockClinFormOfTouch(p_touch dbo.ClinTouch)
RETURNS dbo.ClinForm
LANGUAGE plpgsql
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_form dbo.ClinForm := dbo.LockClinFormForValues(
    p_touch.StudyId, p_touch.PersonId,
    (SELECT f.EventId
       FROM dbo.ClinForm f JOIN dbo.ClinEvent e ON e.EventId = f.EventId
      WHERE f.StudyId = p_touch.StudyId AND f.PersonId = p_touch.PersonId AND f.FormId = p_touch.FormId
        AND e.EventNum = p_touch.EventNum AND NOT f.Deleted
      ORDER BY f.ClinFormId DESC
      LIMIT 1),
    p_touch.FormId);
BEGIN
  PERFORM dbo.AssertClinFormUnsigned(v_form);
  RETURN v_form;
END $$;

-- As in 0252, and the form of the event is locked and must not be signed.
-- The event is read after the lock, so that a move of the form in progress
-- is seen.
CREATE OR REPLACE FUNCTION crf.AddClinDatapoint(p_touch_id int, p_event_id int, p_item_id int,
                                                p_quantity double precision, p_dtval timestamp, p_enumval int,
                                                p_textval text, p_locked int)
RETURNS TABLE ("RowId" int, "ChangeCount" int, "Locked" int)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_touch dbo.ClinTouch := dbo.CallerClinTouch(p_touch_id);
  v_form dbo.ClinForm := dbo.LockClinFormForValues(v_touch.StudyId, v_touch.PersonId, p_event_id,
                                                   v_touch.FormId);
  v_event dbo.ClinEvent;
  v_var text;
  v_lock int := CASE WHEN p_locked = 1 THEN 1 ELSE 0 END;
BEGIN
  SELECT * INTO v_event FROM dbo.ClinEvent WHERE EventId = p_event_id;
  IF v_form.ClinFormId IS NULL OR v_event.EventId IS NULL OR v_event.EventNum <> v_touch.EventNum THEN
    RAISE EXCEPTION 'permission denied: skrivetilgang % gjelder ikke hendelse %', p_touch_id,
      coalesce(CAST(p_event_id AS text), 'null') USING ERRCODE = '42501';
  END IF;
  PERFORM dbo.AssertClinFormUnsigned(v_form);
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

-- As in 0252; a value of a signed form is not locked again.
CREATE OR REPLACE FUNCTION dbo.UpdateClinDataLockRow(p_row_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_owner record;
  v_form dbo.ClinForm;
BEGIN
  SELECT * INTO v_owner FROM dbo.ClinObservationOwner(p_row_id);
  IF v_owner.o_event_id IS NULL THEN
    RAISE EXCEPTION 'Verdi % finnes ikke', coalesce(CAST(p_row_id AS text), 'null') USING ERRCODE = 'P0002';
  END IF;
  PERFORM dbo.AssertPatientAccess(v_owner.o_study_id, v_owner.o_person_id);
  SELECT * INTO v_form FROM dbo.ClinForm WHERE EventId = v_owner.o_event_id FOR NO KEY UPDATE;
  PERFORM dbo.AssertClinFormUnsigned(v_form);
  UPDATE dbo.ClinObservation SET Locked = Locked + 1 WHERE RowId = p_row_id;
END $$;

-- As in 0252; the token's form, when it has one, must not be signed.
CREATE OR REPLACE FUNCTION dbo.AddClinThreadData(p_touch_id int, p_thread_id int, p_item_id int,
                                                 p_quantity double precision, p_dtval timestamp, p_enumval int,
                                                 p_textval text)
RETURNS TABLE ("RowId" int)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_touch dbo.ClinTouch := dbo.CallerClinTouch(p_touch_id);
  v_var text;
BEGIN
  PERFORM dbo.LockClinFormOfTouch(v_touch);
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

-- As in 0252; the token's form, when it has one, must not be signed.
CREATE OR REPLACE FUNCTION dbo.UpdateClinThreadData(p_row_id int, p_touch_id int, p_quantity double precision,
                                                    p_dtval timestamp, p_enumval int, p_textval text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_touch dbo.ClinTouch := dbo.CallerClinTouch(p_touch_id);
  v_row dbo.ClinThreadData;
BEGIN
  PERFORM dbo.LockClinFormOfTouch(v_touch);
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

REVOKE ALL ON FUNCTION dbo.LockClinFormForValues(int, int, int, int), dbo.AssertClinFormUnsigned(dbo.ClinForm),
  dbo.LockClinFormOfTouch(dbo.ClinTouch) FROM PUBLIC;

-- Message identifiers as uuid. An identifier stored twice in different
-- letter case (possible before this script) is one value: the earliest
-- message keeps it, each later one gets a new identifier, and the change
-- is reported, so that no message is lost.
DO $$
DECLARE
  v_row record;
  v_new text;
BEGIN
  FOR v_row IN
    SELECT o.MsgId, o.MsgGuid
      FROM comm.Outbox o
     WHERE EXISTS (SELECT 1 FROM comm.Outbox e
                    WHERE lower(e.MsgGuid) = lower(o.MsgGuid) AND e.MsgId < o.MsgId)
     ORDER BY o.MsgId
  LOOP
    v_new := '{' || gen_random_uuid() || '}';
    UPDATE comm.Outbox SET MsgGuid = v_new WHERE MsgId = v_row.MsgId;
    RAISE WARNING 'Meldingen % hadde samme meldings-ID som en eldre melding (%); den har fått ny ID %.',
      v_row.MsgId, v_row.MsgGuid, v_new;
  END LOOP;
END $$;
ALTER TABLE comm.Outbox DROP CONSTRAINT outbox_msgguid_check;
ALTER TABLE comm.Outbox ALTER COLUMN MsgGuid TYPE uuid USING CAST(MsgGuid AS uuid);

-- As in 0271; the identifier is the braced GUID text, in any letter case,
-- stored as a uuid: a malformed one, and one that another message has in
-- any letter case, are refused.
CREATE OR REPLACE FUNCTION comm.SendMessage(p_clin_form_id int, p_partner_id int, p_message_text text,
                                            p_msg_guid text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
  v_form dbo.ClinForm;
  v_guid uuid;
  v_constraint text;
BEGIN
  SELECT * INTO v_form FROM dbo.ClinForm WHERE ClinFormId = p_clin_form_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Skjemaet (%) finnes ikke.', coalesce(CAST(p_clin_form_id AS text), 'null')
      USING ERRCODE = 'P0002';
  END IF;
  PERFORM dbo.AssertPatientAccess(v_form.StudyId, v_form.PersonId);
  IF coalesce(p_partner_id, 0) <> 0
     AND NOT EXISTS (SELECT 1 FROM comm.Partner WHERE PartnerId = p_partner_id AND Active) THEN
    RAISE EXCEPTION 'Mottakeren (%) finnes ikke.', p_partner_id USING ERRCODE = 'P0002';
  END IF;
  IF p_message_text IS NULL OR NOT xml_is_well_formed_document(p_message_text) THEN
    RAISE EXCEPTION 'Meldingen er ikke et gyldig XML-dokument.' USING ERRCODE = '2200M';
  END IF;
  IF p_msg_guid IS NULL
     OR p_msg_guid !~ '^\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}$' THEN
    RAISE EXCEPTION 'Meldings-ID-en er ikke en gyldig GUID i klammeparenteser ({xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}).'
      USING ERRCODE = '22P02';
  END IF;
  v_guid := CAST(p_msg_guid AS uuid);
  BEGIN
    INSERT INTO comm.Outbox (MsgGuid, ClinFormId, PartnerId, MessageText, CreatedBy)
    VALUES (v_guid, p_clin_form_id, nullif(p_partner_id, 0), p_message_text, v_user);
  EXCEPTION WHEN unique_violation THEN
    GET STACKED DIAGNOSTICS v_constraint = CONSTRAINT_NAME;
    IF v_constraint <> 'outbox_msgguid_key' THEN
      RAISE;
    END IF;
    RAISE EXCEPTION 'Meldings-ID-en {%} er allerede brukt av en annen melding.', v_guid USING ERRCODE = '23505';
  END;
END $$;
