-- Reopening a signed form gives back the status the form had when it was
-- signed. That status is the one the client computed from the form's
-- items (an item marked optional does not make a form incomplete), so a
-- form filled to 67 % whose missing items are optional reopens as "C", as
-- the form input shows it, never as "I" from the fill grade alone.
--
-- The status is kept at the change to "L" when it was stored for the fill
-- grade the form is signed with; otherwise (a form signed before this
-- script, or signed with another fill grade than its stored status) the
-- reopened form's status follows its fill grade as before.

ALTER TABLE dbo.ClinForm ADD COLUMN StatusBeforeSign char(1)
  CHECK (StatusBeforeSign IN ('U', 'E', 'I', 'C'));

CREATE FUNCTION dbo.KeepStatusBeforeSign()
RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF NEW.FormStatus = 'L' AND OLD.FormStatus <> 'L' THEN
    NEW.StatusBeforeSign := CASE WHEN OLD.FormComplete = NEW.FormComplete THEN OLD.FormStatus END;
  ELSIF NEW.FormStatus <> 'L' THEN
    NEW.StatusBeforeSign := NULL;
  END IF;
  RETURN NEW;
END $$;

CREATE TRIGGER clinform_status_before_sign BEFORE UPDATE OF FormStatus ON dbo.ClinForm
  FOR EACH ROW EXECUTE FUNCTION dbo.KeepStatusBeforeSign();

REVOKE ALL ON FUNCTION dbo.KeepStatusBeforeSign() FROM PUBLIC;

-- Reopens a signed form instance: the signature is removed, the status
-- is the one it was signed from (else it follows the completeness), and
-- its values are unlocked. Refused as crf.CanUnsignClinForm refuses.
CREATE OR REPLACE FUNCTION dbo.UpdateClinFormUnsign(p_clin_form_id int)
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
     SET FormStatus = coalesce(StatusBeforeSign,
                               CASE WHEN FormComplete >= 100 THEN 'C' WHEN FormComplete > 0 THEN 'I' ELSE 'E' END),
         SignedAt = NULL, SignedBy = NULL, SignedByProfId = NULL, SignedBySign = NULL
   WHERE ClinFormId = p_clin_form_id;
  UPDATE dbo.ClinObservation SET Locked = 0 WHERE EventId = v_form.EventId AND Locked <> 0;
END $$;
