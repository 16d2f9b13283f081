-- Drug treatments through functions: a person's treatments and pauses, the
-- changes of the drug list (start, restart, change of strength, pack type
-- and dosing details, stop, pause, signing, deleting), the type lists, the
-- reasons used before, the templates and favourites, suggestions of types
-- and doses, and the drug right.
--
-- A function given a TreatId finds the person from the treatment row (the
-- TreatId alone decides which person) and checks the caller's access to the
-- person (dbo.AssertPersonAccess) before anything else; one given a
-- PersonId checks it for that person. Every change also needs the drug
-- right (dbo.AssertDrugRight): an active user whose profession has
-- CanModifyDrugs. Creator, signer, stopper and pauser are always the
-- caller. A type letter, reason type, dose hour or dose the table does not
-- take, and a NULL or unknown TreatId, raise an error naming the value
-- before anything is written.

-- Why the user may not change drug lists, in Norwegian; NULL when the user
-- may.
CREATE FUNCTION dbo.DrugRightRefusal(p_user_id int)
RETURNS text
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_active boolean;
  v_prof text;
  v_right boolean;
BEGIN
  IF p_user_id IS NULL THEN
    RETURN 'Du er ikke registrert som bruker av databasen, og kan ikke endre medisinlisten.';
  END IF;
  SELECT u.Active, p.ProfName, p.CanModifyDrugs INTO v_active, v_prof, v_right
    FROM dbo.UserList u LEFT JOIN dbo.Profession p ON p.ProfId = u.ProfId
   WHERE u.UserId = p_user_id;
  IF NOT FOUND THEN
    RETURN 'Du er ikke registrert som bruker av databasen, og kan ikke endre medisinlisten.';
  ELSIF NOT v_active THEN
    RETURN 'Brukeren din er ikke aktiv, og kan ikke endre medisinlisten.';
  ELSIF v_prof IS NULL THEN
    RETURN 'Du har ikke registrert yrke, og kan derfor ikke endre medisinlisten.';
  ELSIF NOT v_right THEN
    RETURN format('Yrket ditt (%s) har ikke rett til å endre medisinlisten.', v_prof);
  END IF;
  RETURN NULL;
END $$;

-- The caller's user id; "permission denied" without the drug right.
CREATE FUNCTION dbo.AssertDrugRight()
RETURNS int
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
  v_refusal text := dbo.DrugRightRefusal(v_user);
BEGIN
  IF v_refusal IS NOT NULL THEN
    RAISE EXCEPTION 'permission denied: %', v_refusal USING ERRCODE = '42501';
  END IF;
  RETURN v_user;
END $$;

-- The person of a treatment, after the caller's access to that person was
-- checked; with AForChange the row stays locked to the end of the
-- transaction and the drug right is checked too. Refuses a NULL or unknown
-- TreatId.
CREATE FUNCTION dbo.DrugTreatPerson(p_treat_id int, p_for_change boolean)
RETURNS int
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_person int;
BEGIN
  IF p_treat_id IS NULL THEN
    RAISE EXCEPTION 'Behandlingen mangler TreatId (null)' USING ERRCODE = '22004';
  END IF;
  IF p_for_change THEN
    SELECT t.PersonId INTO v_person FROM dbo.DrugTreatment t WHERE t.TreatId = p_treat_id FOR UPDATE;
  ELSE
    SELECT t.PersonId INTO v_person FROM dbo.DrugTreatment t WHERE t.TreatId = p_treat_id;
  END IF;
  IF v_person IS NULL THEN
    RAISE EXCEPTION 'Ukjent behandling (TreatId %)', p_treat_id USING ERRCODE = 'P0002';
  END IF;
  PERFORM dbo.AssertPersonAccess(v_person);
  IF p_for_change THEN
    PERFORM dbo.AssertDrugRight();
  END IF;
  RETURN v_person;
END $$;

-- The letter of a treat type or pack type as stored; an error naming any
-- other value.
CREATE FUNCTION dbo.CheckTreatTypeCode(p_code text)
RETURNS char(1)
LANGUAGE plpgsql IMMUTABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF p_code IS NULL OR p_code NOT IN ('X', 'B', 'K', 'F', 'U') THEN
    RAISE EXCEPTION 'Ukjent behandlingstype (%), gyldige er X, B, K, F og U', coalesce(quote_literal(p_code), 'null')
      USING ERRCODE = '22023';
  END IF;
  RETURN p_code;
END $$;

CREATE FUNCTION dbo.CheckPackTypeCode(p_code text)
RETURNS char(1)
LANGUAGE plpgsql IMMUTABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF p_code IS NULL OR p_code NOT IN ('X', 'O', 'D', 'M') THEN
    RAISE EXCEPTION 'Ukjent pakningstype (%), gyldige er X, O, D og M', coalesce(quote_literal(p_code), 'null')
      USING ERRCODE = '22023';
  END IF;
  RETURN p_code;
END $$;

-- A dose quantity as stored: NULL is 0; -1 marks a dose left unspecified;
-- NaN, an infinite or any other negative value is an error naming it.
CREATE FUNCTION dbo.CheckDoseValue(p_dose double precision, p_name text)
RETURNS double precision
LANGUAGE plpgsql IMMUTABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF p_dose IS NULL THEN
    RETURN 0;
  END IF;
  IF p_dose = 'NaN' OR p_dose >= 'Infinity' OR (p_dose < 0 AND p_dose <> -1) THEN
    RAISE EXCEPTION 'Ugyldig dose i boks % (%)', p_name, p_dose USING ERRCODE = '22023';
  END IF;
  RETURN p_dose;
END $$;

-- A strength or daily count as stored: NULL is 0; NaN, infinite or negative
-- is an error naming it.
CREATE FUNCTION dbo.CheckDrugAmount(p_amount double precision, p_name text)
RETURNS double precision
LANGUAGE plpgsql IMMUTABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF p_amount IS NULL THEN
    RETURN 0;
  END IF;
  IF p_amount = 'NaN' OR p_amount >= 'Infinity' OR p_amount < 0 THEN
    RAISE EXCEPTION 'Ugyldig % (%)', p_name, p_amount USING ERRCODE = '22023';
  END IF;
  RETURN p_amount;
END $$;

-- The layout of a treatment's dosing details: weekly (U), dosette (D) or
-- six daily doses (M).
CREATE FUNCTION dbo.DrugDoseLayout(p_treat_type text, p_pack_type text)
RETURNS char(1)
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT CAST(CASE WHEN p_treat_type = 'U' THEN 'U' WHEN p_pack_type = 'D' THEN 'D' ELSE 'M' END AS char(1));
$$;

-- Remembers a reason used for the drug (type 1 indication, 2 stop reason).
CREATE FUNCTION dbo.RememberDrugReason(p_atc text, p_reason_type int, p_reason text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF trim(coalesce(p_reason, '')) = '' THEN
    RETURN;
  END IF;
  INSERT INTO dbo.DrugReason (ATC, ReasonType, ReasonText)
  VALUES (upper(trim(coalesce(p_atc, ''))), p_reason_type, trim(p_reason))
  ON CONFLICT (ATC, ReasonType, ReasonText)
  DO UPDATE SET UseCount = dbo.DrugReason.UseCount + 1, LastUsed = localtimestamp(3);
END $$;

-- A new unsigned treatment continuing an old one from AStartAt, with the
-- old one's drug, types, texts and dosing details and the given strength;
-- created by the user. Its TreatId.
CREATE FUNCTION dbo.CopyDrugTreatment(p_treat_id int, p_start_at timestamp, p_strength double precision,
                                      p_strength_unit text, p_user_id int)
RETURNS int
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_new int;
BEGIN
  INSERT INTO dbo.DrugTreatment (PersonId, ATC, DrugName, DrugForm, Strength, StrengthUnit, Dose24hCount, StartAt,
                                 StartUncertainty, StartReason, DoseCode, RxText, TreatType, PackType, PrevTreatId,
                                 CreatedBy)
  SELECT t.PersonId, t.ATC, t.DrugName, t.DrugForm, p_strength, p_strength_unit, t.Dose24hCount, p_start_at, 0,
         t.StartReason, t.DoseCode, t.RxText, t.TreatType, t.PackType, t.TreatId, p_user_id
    FROM dbo.DrugTreatment t WHERE t.TreatId = p_treat_id
  RETURNING TreatId INTO v_new;
  INSERT INTO dbo.DrugDoseDetail (TreatId, Layout, Dose07, Dose08, Dose13, Dose18, Dose21, Dose23, DoseHour, DoseMon,
                                  DoseTue, DoseWed, DoseThu, DoseFri, DoseSat, DoseSun, ChangedBy)
  SELECT v_new, d.Layout, d.Dose07, d.Dose08, d.Dose13, d.Dose18, d.Dose21, d.Dose23, d.DoseHour, d.DoseMon,
         d.DoseTue, d.DoseWed, d.DoseThu, d.DoseFri, d.DoseSat, d.DoseSun, p_user_id
    FROM dbo.DrugDoseDetail d WHERE d.TreatId = p_treat_id;
  RETURN v_new;
END $$;

-- Whether a treatment runs at the time: not stopped, or stopped later and
-- after its start.
CREATE FUNCTION dbo.DrugTreatOnGoing(p_start_at timestamp, p_stop_at timestamp, p_now timestamp)
RETURNS boolean
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT p_stop_at IS NULL OR (p_now < p_stop_at AND p_stop_at > p_start_at);
$$;

-- ---------------------------------------------------------------------
-- Reading a person's drug list

-- A treatment as the client reads it: the quoted column spellings,
-- SignedBy 0 for an unsigned treatment, StopAt NULL for one not stopped.
CREATE VIEW dbo.DrugTreatmentRow AS
  SELECT t.TreatId AS "TreatId", t.PersonId AS "PersonId", t.ATC AS "ATC", t.DrugName AS "DrugName",
         t.DrugForm AS "DrugForm", t.Strength AS "Strength", t.StrengthUnit AS "StrengthUnit",
         t.Dose24hCount AS "Dose24hCount", CAST(t.StartAt AS timestamp) AS "StartAt",
         t.StartUncertainty AS "StartUncertainty", t.StartReason AS "StartReason", t.DoseCode AS "DoseCode",
         t.RxText AS "RxText", CAST(t.TreatType AS text) AS "TreatType", CAST(t.PackType AS text) AS "PackType",
         t.PauseStatus AS "PauseStatus", CAST(t.StopAt AS timestamp) AS "StopAt",
         t.StopUncertainty AS "StopUncertainty", t.StopReason AS "StopReason", t.StopBy AS "StopBy",
         t.CreatedBy AS "CreatedBy", CAST(t.CreatedAt AS timestamp) AS "CreatedAt",
         coalesce(t.SignedBy, 0) AS "SignedBy", CAST(t.SignedAt AS timestamp) AS "SignedAt",
         t.PrevTreatId AS "PrevTreatId"
    FROM dbo.DrugTreatment t;

-- The person's treatments, in order of start; with AOnGoing 1 only those
-- running now.
CREATE FUNCTION dbo.GetDrugs(p_person_id int, p_on_going int)
RETURNS SETOF dbo.DrugTreatmentRow
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_now timestamp := localtimestamp(3);
BEGIN
  PERFORM dbo.AssertPersonAccess(p_person_id);
  IF p_on_going IS NULL OR p_on_going NOT IN (0, 1) THEN
    RAISE EXCEPTION 'Ukjent utvalg av behandlinger (OnGoing %), gyldige er 0 og 1',
      coalesce(CAST(p_on_going AS text), 'null') USING ERRCODE = '22023';
  END IF;
  RETURN QUERY
  SELECT r.* FROM dbo.DrugTreatmentRow r
   WHERE r."PersonId" = p_person_id
     AND (p_on_going = 0 OR dbo.DrugTreatOnGoing(r."StartAt", r."StopAt", v_now))
   ORDER BY r."StartAt", r."TreatId";
END $$;

-- The person's pauses, oldest first, with the drug and the stop of the
-- treatment paused. RestartAt and RestartBy are NULL while a pause lasts,
-- StopAt and StopBy while the treatment is not stopped.
CREATE FUNCTION dbo.GetDrugPauses(p_person_id int)
RETURNS TABLE ("PauseId" int, "TreatId" int, "ATC" text, "DrugName" text, "DrugForm" text,
               "Strength" double precision, "StrengthUnit" text, "PausedBy" int, "PausedAt" timestamp,
               "PauseReason" text, "RestartAt" timestamp, "RestartBy" int, "StopAt" timestamp, "StopBy" int)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.AssertPersonAccess(p_person_id);
  RETURN QUERY
  SELECT p.PauseId, t.TreatId, t.ATC, t.DrugName, t.DrugForm, t.Strength, t.StrengthUnit, p.PausedBy,
         CAST(p.PausedAt AS timestamp), p.PauseReason, CAST(p.RestartAt AS timestamp), p.RestartBy,
         CAST(t.StopAt AS timestamp), t.StopBy
    FROM dbo.DrugPause p
    JOIN dbo.DrugTreatment t ON t.TreatId = p.TreatId
   WHERE t.PersonId = p_person_id
   ORDER BY p.PausedAt, p.PauseId;
END $$;

-- The stored dosing details of a treatment: every dose column; no row when
-- none were stored.
CREATE FUNCTION dbo.GetDrugDoseDetails(p_treat_id int)
RETURNS TABLE ("TreatId" int, "Dose07" double precision, "Dose08" double precision, "Dose13" double precision,
               "Dose18" double precision, "Dose21" double precision, "Dose23" double precision, "DoseHour" int,
               "DoseMon" double precision, "DoseTue" double precision, "DoseWed" double precision,
               "DoseThu" double precision, "DoseFri" double precision, "DoseSat" double precision,
               "DoseSun" double precision)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.DrugTreatPerson(p_treat_id, false);
  RETURN QUERY
  SELECT d.TreatId, d.Dose07, d.Dose08, d.Dose13, d.Dose18, d.Dose21, d.Dose23, d.DoseHour, d.DoseMon, d.DoseTue,
         d.DoseWed, d.DoseThu, d.DoseFri, d.DoseSat, d.DoseSun
    FROM dbo.DrugDoseDetail d WHERE d.TreatId = p_treat_id;
END $$;

-- The dosing most often stored for the treatment's drug in the treatment's
-- layout (one with the treatment's dose code first); no row when there is
-- none. Only the quantities leave the function.
CREATE FUNCTION dbo.GetPopularDoseDetails(p_treat_id int)
RETURNS TABLE ("TreatId" int, "Dose07" double precision, "Dose08" double precision, "Dose13" double precision,
               "Dose18" double precision, "Dose21" double precision, "Dose23" double precision, "DoseHour" int,
               "DoseMon" double precision, "DoseTue" double precision, "DoseWed" double precision,
               "DoseThu" double precision, "DoseFri" double precision, "DoseSat" double precision,
               "DoseSun" double precision)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_atc text;
  v_code text;
  v_layout char(1);
BEGIN
  PERFORM dbo.DrugTreatPerson(p_treat_id, false);
  SELECT t.ATC, t.DoseCode, dbo.DrugDoseLayout(t.TreatType, t.PackType) INTO v_atc, v_code, v_layout
    FROM dbo.DrugTreatment t WHERE t.TreatId = p_treat_id;
  RETURN QUERY
  SELECT p_treat_id, d.Dose07, d.Dose08, d.Dose13, d.Dose18, d.Dose21, d.Dose23, d.DoseHour, d.DoseMon, d.DoseTue,
         d.DoseWed, d.DoseThu, d.DoseFri, d.DoseSat, d.DoseSun
    FROM dbo.DrugDoseDetail d
    JOIN dbo.DrugTreatment t ON t.TreatId = d.TreatId
   WHERE t.ATC = v_atc AND d.Layout = v_layout AND v_atc <> ''
   GROUP BY d.Dose07, d.Dose08, d.Dose13, d.Dose18, d.Dose21, d.Dose23, d.DoseHour, d.DoseMon, d.DoseTue,
            d.DoseWed, d.DoseThu, d.DoseFri, d.DoseSat, d.DoseSun
   ORDER BY max(CASE WHEN t.DoseCode = v_code THEN 1 ELSE 0 END) DESC, count(*) DESC
   LIMIT 1;
END $$;

-- ---------------------------------------------------------------------
-- Lists and suggestions without patient data

CREATE FUNCTION dbo.GetMetaTreatTypes()
RETURNS TABLE ("TreatType" text, "TreatText" text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT CAST(m.TreatType AS text), m.TreatText FROM dbo.MetaTreatType m ORDER BY m.SortOrder;
$$;

CREATE FUNCTION dbo.GetMetaPackTypes()
RETURNS TABLE ("PackType" text, "PackText" text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT CAST(m.PackType AS text), m.PackText FROM dbo.MetaPackType m ORDER BY m.SortOrder;
$$;

-- The reasons used before for the drug, and those for every drug: type 1
-- indications, 2 stop reasons, 0 none. The drug's own first, then the most
-- used.
CREATE FUNCTION dbo.GetDrugReasons(p_atc text, p_reason_type int)
RETURNS TABLE ("ReasonText" text)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_atc text := upper(trim(coalesce(p_atc, '')));
BEGIN
  PERFORM dbo.CallerUserId();
  IF p_reason_type IS NULL OR p_reason_type NOT IN (0, 1, 2) THEN
    RAISE EXCEPTION 'Ukjent type årsak (%), gyldige er 0, 1 og 2', coalesce(CAST(p_reason_type AS text), 'null')
      USING ERRCODE = '22023';
  END IF;
  RETURN QUERY
  SELECT r.ReasonText
    FROM dbo.DrugReason r
   WHERE r.ReasonType = p_reason_type AND (r.ATC = v_atc OR r.ATC = '')
   GROUP BY r.ReasonText
   ORDER BY max(CASE WHEN r.ATC = v_atc AND v_atc <> '' THEN 1 ELSE 0 END) DESC, sum(r.UseCount) DESC, r.ReasonText;
END $$;

-- The treat and pack type most used with the drug and dose code (else with
-- the drug); no row when the drug was never given a type.
CREATE FUNCTION dbo.GetDrugTreatPackType(p_atc text, p_dose_code text)
RETURNS TABLE ("TreatType" text, "PackType" text)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_atc text := trim(coalesce(p_atc, ''));
  v_code text := trim(coalesce(p_dose_code, ''));
BEGIN
  PERFORM dbo.CallerUserId();
  IF v_atc = '' THEN
    RETURN;
  END IF;
  RETURN QUERY
  SELECT CAST(t.TreatType AS text), CAST(t.PackType AS text)
    FROM dbo.DrugTreatment t
   WHERE t.ATC = v_atc AND t.TreatType <> 'X' AND t.PackType <> 'X'
   GROUP BY t.TreatType, t.PackType
   ORDER BY max(CASE WHEN t.DoseCode = v_code THEN 1 ELSE 0 END) DESC, count(*) DESC, t.TreatType, t.PackType
   LIMIT 1;
END $$;

-- The six dose boxes most often stored for the drug, dose code and types:
-- dosette 08, 13, 18, 21 (boxes 5 and 6 are 0), otherwise 07, 08, 13, 18,
-- 21, 23. No row without such a treatment or for a weekly one.
CREATE FUNCTION dbo.SuggestDrugDosing(p_atc text, p_dose_code text, p_treat_type text, p_pack_type text)
RETURNS TABLE ("Dose1" double precision, "Dose2" double precision, "Dose3" double precision,
               "Dose4" double precision, "Dose5" double precision, "Dose6" double precision)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_treat char(1) := dbo.CheckTreatTypeCode(p_treat_type);
  v_pack char(1) := dbo.CheckPackTypeCode(p_pack_type);
  v_layout char(1) := dbo.DrugDoseLayout(v_treat, v_pack);
BEGIN
  PERFORM dbo.CallerUserId();
  IF v_layout = 'U' THEN
    RETURN;
  END IF;
  RETURN QUERY
  SELECT b.d1, b.d2, b.d3, b.d4, b.d5, b.d6
    FROM (SELECT CASE WHEN v_layout = 'D' THEN d.Dose08 ELSE d.Dose07 END AS d1,
                 CASE WHEN v_layout = 'D' THEN d.Dose13 ELSE d.Dose08 END AS d2,
                 CASE WHEN v_layout = 'D' THEN d.Dose18 ELSE d.Dose13 END AS d3,
                 CASE WHEN v_layout = 'D' THEN d.Dose21 ELSE d.Dose18 END AS d4,
                 CASE WHEN v_layout = 'D' THEN 0 ELSE d.Dose21 END AS d5,
                 CASE WHEN v_layout = 'D' THEN 0 ELSE d.Dose23 END AS d6
            FROM dbo.DrugDoseDetail d
            JOIN dbo.DrugTreatment t ON t.TreatId = d.TreatId
           WHERE t.ATC = trim(coalesce(p_atc, '')) AND t.DoseCode = trim(coalesce(p_dose_code, ''))
             AND t.TreatType = v_treat AND t.PackType = v_pack AND d.Layout = v_layout) b
   GROUP BY b.d1, b.d2, b.d3, b.d4, b.d5, b.d6
   ORDER BY count(*) DESC
   LIMIT 1;
END $$;

-- The standard treatments and the caller's favourites, standard ones first.
-- DrugNameFormStrength, SubstanceName and DoseUnit are the register's when
-- it holds the drug, else empty.
CREATE FUNCTION dbo.GetDrugTemplates()
RETURNS TABLE ("TemplateId" int, "FriendlyName" text, "ATC" text, "DrugName" text, "DrugForm" text,
               "Strength" double precision, "StrengthUnit" text, "DoseCode" text, "StartReason" text,
               "TreatType" text, "PackType" text, "SubstanceName" text, "DrugNameFormStrength" text,
               "DoseUnit" text)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
BEGIN
  RETURN QUERY
  SELECT m.TemplateId, m.FriendlyName, m.ATC, m.DrugName, m.DrugForm, m.Strength, m.StrengthUnit, m.DoseCode,
         m.StartReason, CAST(m.TreatType AS text), CAST(m.PackType AS text), coalesce(f.SubstanceName, ''),
         coalesce(f.DrugNameFormStrength, ''), coalesce(f.DoseUnit, '')
    FROM dbo.DrugTemplate m
    LEFT JOIN LATERAL (SELECT d.SubstanceName, d.DrugNameFormStrength, d.DoseUnit FROM fest.Drug d
                        WHERE d.ATC = m.ATC AND d.DrugName = m.DrugName AND d.DrugForm = m.DrugForm
                          AND d.Strength = m.Strength AND d.StrengthUnit = m.StrengthUnit
                        LIMIT 1) f ON true
   WHERE m.UserId IS NULL OR m.UserId = v_user
   ORDER BY m.UserId IS NOT NULL, m.FriendlyName, m.TemplateId;
END $$;

-- The caller's favourites as a pick list: the TemplateId first.
CREATE FUNCTION dbo.GetFavoriteDrugs()
RETURNS TABLE ("TemplateId" int, "FriendlyName" text, "StartReason" text)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
BEGIN
  RETURN QUERY
  SELECT m.TemplateId, m.FriendlyName, m.StartReason
    FROM dbo.DrugTemplate m
   WHERE m.UserId = v_user
   ORDER BY m.FriendlyName, m.TemplateId;
END $$;

-- The drug right of the caller: CanModify and, when false, why.
CREATE FUNCTION dbo.GetDrugPermission()
RETURNS TABLE ("CanModify" boolean, "ErrorMessage" text)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_refusal text := dbo.DrugRightRefusal(compat.user_id());
BEGIN
  RETURN QUERY SELECT v_refusal IS NULL, coalesce(v_refusal, '');
END $$;

-- ---------------------------------------------------------------------
-- Changing a person's drug list

-- Adds an unsigned treatment of the person, created by the caller, pack
-- type X until dbo.UpdatePackType; remembers the indication for the drug.
CREATE FUNCTION dbo.AddDrug(p_person_id int, p_atc text, p_drug_name text, p_drug_form text,
                            p_strength double precision, p_strength_unit text, p_dose24h_count double precision,
                            p_start_at timestamp, p_start_uncertainty int, p_start_reason text, p_dose_code text,
                            p_rx_text text, p_treat_type text)
RETURNS TABLE ("TreatId" int)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int;
  v_treat char(1);
  v_new int;
BEGIN
  PERFORM dbo.AssertPersonAccess(p_person_id);
  v_user := dbo.AssertDrugRight();
  v_treat := dbo.CheckTreatTypeCode(p_treat_type);
  IF trim(coalesce(p_drug_name, '')) = '' THEN
    RAISE EXCEPTION 'Behandlingen mangler legemiddelnavn' USING ERRCODE = '22023';
  END IF;
  IF p_start_at IS NULL THEN
    RAISE EXCEPTION 'Behandlingen (%) mangler starttidspunkt (null)', trim(p_drug_name) USING ERRCODE = '22004';
  END IF;
  INSERT INTO dbo.DrugTreatment (PersonId, ATC, DrugName, DrugForm, Strength, StrengthUnit, Dose24hCount, StartAt,
                                 StartUncertainty, StartReason, DoseCode, RxText, TreatType, CreatedBy)
  VALUES (p_person_id, trim(coalesce(p_atc, '')), trim(p_drug_name), trim(coalesce(p_drug_form, '')),
          dbo.CheckDrugAmount(p_strength, 'styrke'), trim(coalesce(p_strength_unit, '')),
          dbo.CheckDrugAmount(p_dose24h_count, 'døgndose'), p_start_at, coalesce(p_start_uncertainty, 0),
          trim(coalesce(p_start_reason, '')), trim(coalesce(p_dose_code, '')), trim(coalesce(p_rx_text, '')),
          v_treat, v_user)
  RETURNING dbo.DrugTreatment.TreatId INTO v_new;
  PERFORM dbo.RememberDrugReason(p_atc, 1, p_start_reason);
  RETURN QUERY SELECT v_new;
END $$;

-- Starts a stopped treatment again as a new row from AStartAt, a copy of
-- the stopped one (drug, strength, dosing, types and texts).
CREATE FUNCTION dbo.AddDrugByRestart(p_treat_id int, p_start_at timestamp)
RETURNS TABLE ("TreatId" int)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int;
  r record;
BEGIN
  PERFORM dbo.DrugTreatPerson(p_treat_id, true);
  v_user := dbo.CallerUserId();
  IF p_start_at IS NULL THEN
    RAISE EXCEPTION 'Behandlingen (TreatId %) mangler nytt starttidspunkt (null)', p_treat_id USING ERRCODE = '22004';
  END IF;
  SELECT t.StartAt, t.StopAt, t.Strength, t.StrengthUnit INTO r FROM dbo.DrugTreatment t WHERE t.TreatId = p_treat_id;
  IF dbo.DrugTreatOnGoing(r.StartAt, r.StopAt, localtimestamp(3)) THEN
    RAISE EXCEPTION 'Behandlingen (TreatId %) er ikke seponert og kan ikke startes på nytt', p_treat_id
      USING ERRCODE = '55000';
  END IF;
  RETURN QUERY SELECT dbo.CopyDrugTreatment(p_treat_id, p_start_at, r.Strength, r.StrengthUnit, v_user);
END $$;

-- Adds an unsigned treatment of the person from a standard template or one
-- of the caller's favourites: its drug, dose code, indication and types.
CREATE FUNCTION dbo.AddDrugFromTemplate(p_person_id int, p_template_id int, p_start_at timestamp)
RETURNS TABLE ("TreatId" int)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int;
  v_new int;
BEGIN
  PERFORM dbo.AssertPersonAccess(p_person_id);
  v_user := dbo.AssertDrugRight();
  IF p_start_at IS NULL THEN
    RAISE EXCEPTION 'Behandlingen fra mal (TemplateId %) mangler starttidspunkt (null)',
      coalesce(CAST(p_template_id AS text), 'null') USING ERRCODE = '22004';
  END IF;
  INSERT INTO dbo.DrugTreatment (PersonId, ATC, DrugName, DrugForm, Strength, StrengthUnit, StartAt, StartReason,
                                 DoseCode, TreatType, PackType, CreatedBy)
  SELECT p_person_id, m.ATC, m.DrugName, m.DrugForm, m.Strength, m.StrengthUnit, p_start_at, m.StartReason,
         m.DoseCode, m.TreatType, m.PackType, v_user
    FROM dbo.DrugTemplate m
   WHERE m.TemplateId = p_template_id AND (m.UserId IS NULL OR m.UserId = v_user)
  RETURNING dbo.DrugTreatment.TreatId INTO v_new;
  IF v_new IS NULL THEN
    RAISE EXCEPTION 'Ukjent behandlingsmal (TemplateId %)', coalesce(CAST(p_template_id AS text), 'null')
      USING ERRCODE = 'P0002';
  END IF;
  RETURN QUERY SELECT v_new;
END $$;

-- Makes the treatment a favourite of the caller (drug, strength, dose code,
-- indication and types), named by drug and dose code; a favourite of that
-- name is replaced.
CREATE FUNCTION dbo.AddDrugTemplateByExample(p_treat_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int;
BEGIN
  PERFORM dbo.DrugTreatPerson(p_treat_id, true);
  v_user := dbo.CallerUserId();
  INSERT INTO dbo.DrugTemplate (UserId, FriendlyName, ATC, DrugName, DrugForm, Strength, StrengthUnit, DoseCode,
                                StartReason, TreatType, PackType)
  SELECT v_user,
         trim(trim(t.DrugName || ' ' || t.DrugForm
                   || CASE WHEN t.Strength > 0 THEN ' ' || replace(CAST(t.Strength AS text), '.', ',') || ' ' || t.StrengthUnit ELSE '' END)
              || CASE WHEN t.DoseCode <> '' THEN ', ' || t.DoseCode ELSE '' END),
         t.ATC, t.DrugName, t.DrugForm, t.Strength, t.StrengthUnit, t.DoseCode, t.StartReason, t.TreatType,
         t.PackType
    FROM dbo.DrugTreatment t WHERE t.TreatId = p_treat_id
  ON CONFLICT (UserId, FriendlyName)
  DO UPDATE SET ATC = EXCLUDED.ATC, DrugName = EXCLUDED.DrugName, DrugForm = EXCLUDED.DrugForm,
                Strength = EXCLUDED.Strength, StrengthUnit = EXCLUDED.StrengthUnit, DoseCode = EXCLUDED.DoseCode,
                StartReason = EXCLUDED.StartReason, TreatType = EXCLUDED.TreatType, PackType = EXCLUDED.PackType;
END $$;

-- Deletes the caller's favourite of that name; an error when there is none.
CREATE FUNCTION dbo.DeleteDrugTemplate(p_friendly_name text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.AssertDrugRight();
BEGIN
  DELETE FROM dbo.DrugTemplate WHERE UserId = v_user AND FriendlyName = p_friendly_name;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Ukjent favoritt (%)', coalesce(quote_literal(p_friendly_name), 'null') USING ERRCODE = 'P0002';
  END IF;
END $$;

-- Stops the treatment at AChangeAt with AInfoText as reason and starts a
-- copy with the new strength and unit at the same time; the new TreatId.
CREATE FUNCTION dbo.UpdateDrugStrengthUnit(p_treat_id int, p_new_strength double precision, p_new_unit text,
                                           p_info_text text, p_change_at timestamp)
RETURNS TABLE ("TreatId" int)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int;
  v_strength double precision;
  r record;
BEGIN
  PERFORM dbo.DrugTreatPerson(p_treat_id, true);
  v_user := dbo.CallerUserId();
  v_strength := dbo.CheckDrugAmount(p_new_strength, 'styrke');
  IF p_change_at IS NULL THEN
    RAISE EXCEPTION 'Endring av styrke for behandlingen (TreatId %) mangler tidspunkt (null)', p_treat_id
      USING ERRCODE = '22004';
  END IF;
  SELECT t.StartAt, t.StopAt INTO r FROM dbo.DrugTreatment t WHERE t.TreatId = p_treat_id;
  IF NOT dbo.DrugTreatOnGoing(r.StartAt, r.StopAt, localtimestamp(3)) THEN
    RAISE EXCEPTION 'Behandlingen (TreatId %) er seponert, styrken kan ikke endres', p_treat_id USING ERRCODE = '55000';
  END IF;
  UPDATE dbo.DrugTreatment
     SET StopAt = p_change_at, StopUncertainty = 0, StopReason = trim(coalesce(p_info_text, '')), StopBy = v_user
   WHERE dbo.DrugTreatment.TreatId = p_treat_id;
  RETURN QUERY SELECT dbo.CopyDrugTreatment(p_treat_id, p_change_at, v_strength, trim(coalesce(p_new_unit, '')),
                                            v_user);
END $$;

-- Deletes the treatment with its dosing details and pauses.
CREATE FUNCTION dbo.DeleteDrug(p_treat_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.DrugTreatPerson(p_treat_id, true);
  DELETE FROM dbo.DrugTreatment WHERE TreatId = p_treat_id;
END $$;

-- Signs the treatment by the caller; a signed one keeps its signer.
CREATE FUNCTION dbo.SignDrugTreatment(p_treat_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int;
BEGIN
  PERFORM dbo.DrugTreatPerson(p_treat_id, true);
  v_user := dbo.CallerUserId();
  UPDATE dbo.DrugTreatment SET SignedBy = v_user, SignedAt = localtimestamp(3)
   WHERE TreatId = p_treat_id AND SignedBy IS NULL;
END $$;

-- Sets the pack type. Status 0; -2 with a message when the treat type takes
-- no dosette or multidose (as needed or unspecified), and nothing changes.
CREATE FUNCTION dbo.UpdatePackType(p_treat_id int, p_pack_type text)
RETURNS TABLE ("Status" int, "Message" text)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_pack char(1);
  v_treat char(1);
BEGIN
  PERFORM dbo.DrugTreatPerson(p_treat_id, true);
  v_pack := dbo.CheckPackTypeCode(p_pack_type);
  SELECT t.TreatType INTO v_treat FROM dbo.DrugTreatment t WHERE t.TreatId = p_treat_id;
  IF v_pack IN ('D', 'M') AND v_treat IN ('X', 'B') THEN
    RETURN QUERY SELECT -2, 'Dosett og multidose kan ikke brukes for behandling ved behov eller uspesifisert behandling.';
    RETURN;
  END IF;
  UPDATE dbo.DrugTreatment SET PackType = v_pack WHERE TreatId = p_treat_id;
  RETURN QUERY SELECT 0, '';
END $$;

-- Stores the doses of one layout as the treatment's dosing details, the
-- other layouts' columns 0: dosette 08, 13, 18, 21; six daily doses 07, 08,
-- 13, 18, 21, 23; weekly Monday to Sunday at ADoseHour.
CREATE FUNCTION dbo.PutDrugDoseDetail(p_treat_id int, p_layout char(1), p_doses double precision[],
                                      p_dose_hour int, p_user_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  d double precision[] := p_doses || ARRAY[0, 0, 0, 0, 0, 0, 0];
BEGIN
  INSERT INTO dbo.DrugDoseDetail (TreatId, Layout, Dose07, Dose08, Dose13, Dose18, Dose21, Dose23, DoseHour,
                                  DoseMon, DoseTue, DoseWed, DoseThu, DoseFri, DoseSat, DoseSun, ChangedBy)
  SELECT p_treat_id, p_layout,
         CASE p_layout WHEN 'M' THEN d[1] ELSE 0 END,
         CASE p_layout WHEN 'M' THEN d[2] WHEN 'D' THEN d[1] ELSE 0 END,
         CASE p_layout WHEN 'M' THEN d[3] WHEN 'D' THEN d[2] ELSE 0 END,
         CASE p_layout WHEN 'M' THEN d[4] WHEN 'D' THEN d[3] ELSE 0 END,
         CASE p_layout WHEN 'M' THEN d[5] WHEN 'D' THEN d[4] ELSE 0 END,
         CASE p_layout WHEN 'M' THEN d[6] ELSE 0 END,
         CASE p_layout WHEN 'U' THEN p_dose_hour END,
         CASE p_layout WHEN 'U' THEN d[1] ELSE 0 END, CASE p_layout WHEN 'U' THEN d[2] ELSE 0 END,
         CASE p_layout WHEN 'U' THEN d[3] ELSE 0 END, CASE p_layout WHEN 'U' THEN d[4] ELSE 0 END,
         CASE p_layout WHEN 'U' THEN d[5] ELSE 0 END, CASE p_layout WHEN 'U' THEN d[6] ELSE 0 END,
         CASE p_layout WHEN 'U' THEN d[7] ELSE 0 END, p_user_id
  ON CONFLICT (TreatId) DO UPDATE
    SET Layout = EXCLUDED.Layout, Dose07 = EXCLUDED.Dose07, Dose08 = EXCLUDED.Dose08, Dose13 = EXCLUDED.Dose13,
        Dose18 = EXCLUDED.Dose18, Dose21 = EXCLUDED.Dose21, Dose23 = EXCLUDED.Dose23, DoseHour = EXCLUDED.DoseHour,
        DoseMon = EXCLUDED.DoseMon, DoseTue = EXCLUDED.DoseTue, DoseWed = EXCLUDED.DoseWed,
        DoseThu = EXCLUDED.DoseThu, DoseFri = EXCLUDED.DoseFri, DoseSat = EXCLUDED.DoseSat,
        DoseSun = EXCLUDED.DoseSun, ChangedBy = EXCLUDED.ChangedBy, ChangedAt = localtimestamp(3);
END $$;

-- Stores the dosing details of one layout, the other layouts' columns 0.
-- Status 0; -2 with a message when the treatment's types take another
-- layout, and nothing changes.
CREATE FUNCTION dbo.StoreDrugDoseDetail(p_treat_id int, p_layout char(1), p_doses double precision[],
                                        p_dose_hour int)
RETURNS TABLE ("Status" int, "Message" text)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int;
  v_treat char(1);
  v_pack char(1);
  d double precision[] := ARRAY[]::double precision[];
  i int;
BEGIN
  PERFORM dbo.DrugTreatPerson(p_treat_id, true);
  v_user := dbo.CallerUserId();
  FOR i IN 1 .. array_length(p_doses, 1) LOOP
    d[i] := dbo.CheckDoseValue(p_doses[i], CAST(i AS text));
  END LOOP;
  IF p_layout = 'U' AND (p_dose_hour IS NULL OR p_dose_hour NOT BETWEEN 0 AND 23) THEN
    RAISE EXCEPTION 'Ugyldig klokkeslett for ukedosering (%), gyldige er 0 til 23',
      coalesce(CAST(p_dose_hour AS text), 'null') USING ERRCODE = '22023';
  END IF;
  SELECT t.TreatType, t.PackType INTO v_treat, v_pack FROM dbo.DrugTreatment t WHERE t.TreatId = p_treat_id;
  IF p_layout = 'U' AND v_treat <> 'U' THEN
    RETURN QUERY SELECT -2, 'Behandlingen er ikke en ukedosering.';
    RETURN;
  ELSIF p_layout = 'D' AND v_pack <> 'D' THEN
    RETURN QUERY SELECT -2, 'Behandlingen har ikke pakningstype dosett.';
    RETURN;
  ELSIF p_layout = 'M' AND v_pack NOT IN ('O', 'M') THEN
    RETURN QUERY SELECT -2, 'Behandlingen har ikke pakningstype originalpakning eller multidose.';
    RETURN;
  END IF;
  PERFORM dbo.PutDrugDoseDetail(p_treat_id, p_layout, d, p_dose_hour, v_user);
  RETURN QUERY SELECT 0, '';
END $$;

CREATE FUNCTION dbo.UpdateDrugTreatmentDosetteDetails(p_treat_id int, p_dose08 double precision,
                                                      p_dose13 double precision, p_dose18 double precision,
                                                      p_dose21 double precision)
RETURNS TABLE ("Status" int, "Message" text)
LANGUAGE sql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT * FROM dbo.StoreDrugDoseDetail(p_treat_id, 'D', ARRAY[p_dose08, p_dose13, p_dose18, p_dose21], NULL);
$$;

CREATE FUNCTION dbo.UpdateDrugTreatmentMultidoseDetails(p_treat_id int, p_dose07 double precision,
                                                        p_dose08 double precision, p_dose13 double precision,
                                                        p_dose18 double precision, p_dose21 double precision,
                                                        p_dose23 double precision)
RETURNS TABLE ("Status" int, "Message" text)
LANGUAGE sql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT * FROM dbo.StoreDrugDoseDetail(p_treat_id, 'M',
                                        ARRAY[p_dose07, p_dose08, p_dose13, p_dose18, p_dose21, p_dose23], NULL);
$$;

CREATE FUNCTION dbo.UpdateDrugTreatmentWeekDetails(p_treat_id int, p_dose_hour int, p_monday double precision,
                                                   p_tuesday double precision, p_wednesday double precision,
                                                   p_thursday double precision, p_friday double precision,
                                                   p_saturday double precision, p_sunday double precision)
RETURNS TABLE ("Status" int, "Message" text)
LANGUAGE sql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT * FROM dbo.StoreDrugDoseDetail(p_treat_id, 'U',
                                        ARRAY[p_monday, p_tuesday, p_wednesday, p_thursday, p_friday, p_saturday,
                                              p_sunday], p_dose_hour);
$$;

-- Sets the stop time, its uncertainty and the reason, stopped by the
-- caller; with ASaveThisReason 1 the reason is offered again for the drug.
CREATE FUNCTION dbo.UpdateDrugStop(p_treat_id int, p_stop_at timestamp, p_stop_fuzzy int, p_stop_reason text,
                                   p_save_this_reason int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int;
  v_atc text;
BEGIN
  PERFORM dbo.DrugTreatPerson(p_treat_id, true);
  v_user := dbo.CallerUserId();
  IF p_stop_at IS NULL THEN
    RAISE EXCEPTION 'Seponering av behandlingen (TreatId %) mangler tidspunkt (null)', p_treat_id
      USING ERRCODE = '22004';
  END IF;
  IF p_save_this_reason IS NULL OR p_save_this_reason NOT IN (0, 1) THEN
    RAISE EXCEPTION 'Ukjent valg for å huske årsaken (SaveThisReason %), gyldige er 0 og 1',
      coalesce(CAST(p_save_this_reason AS text), 'null') USING ERRCODE = '22023';
  END IF;
  UPDATE dbo.DrugTreatment
     SET StopAt = p_stop_at, StopUncertainty = coalesce(p_stop_fuzzy, 0), StopReason = trim(coalesce(p_stop_reason, '')),
         StopBy = v_user
   WHERE TreatId = p_treat_id
  RETURNING ATC INTO v_atc;
  IF p_save_this_reason = 1 THEN
    PERFORM dbo.RememberDrugReason(v_atc, 2, p_stop_reason);
  END IF;
END $$;

-- Pauses (1) or restarts (0) a paused treatment, recording the pause row;
-- asking for the state the treatment is in changes nothing. An ended
-- treatment is not paused.
CREATE FUNCTION dbo.UpdateDrugPause(p_treat_id int, p_pause_status int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int;
  v_now timestamp := localtimestamp(3);
  r record;
BEGIN
  PERFORM dbo.DrugTreatPerson(p_treat_id, true);
  v_user := dbo.CallerUserId();
  IF p_pause_status IS NULL OR p_pause_status NOT IN (0, 1) THEN
    RAISE EXCEPTION 'Ukjent pausestatus (%), gyldige er 0 og 1', coalesce(CAST(p_pause_status AS text), 'null')
      USING ERRCODE = '22023';
  END IF;
  SELECT t.PauseStatus, t.StartAt, t.StopAt INTO r FROM dbo.DrugTreatment t WHERE t.TreatId = p_treat_id;
  IF r.PauseStatus = p_pause_status THEN
    RETURN;
  END IF;
  IF p_pause_status = 1 THEN
    IF NOT dbo.DrugTreatOnGoing(r.StartAt, r.StopAt, v_now) THEN
      RAISE EXCEPTION 'Behandlingen (TreatId %) er seponert og kan ikke settes i pause', p_treat_id
        USING ERRCODE = '55000';
    END IF;
    INSERT INTO dbo.DrugPause (TreatId, PausedAt, PausedBy) VALUES (p_treat_id, v_now, v_user);
  ELSE
    UPDATE dbo.DrugPause SET RestartAt = v_now, RestartBy = v_user
     WHERE TreatId = p_treat_id AND RestartAt IS NULL;
  END IF;
  UPDATE dbo.DrugTreatment SET PauseStatus = p_pause_status WHERE TreatId = p_treat_id;
END $$;

REVOKE ALL ON TABLE dbo.DrugTreatmentRow FROM PUBLIC;
REVOKE ALL ON FUNCTION dbo.DrugRightRefusal(int), dbo.AssertDrugRight(), dbo.DrugTreatPerson(int, boolean),
  dbo.CheckTreatTypeCode(text), dbo.CheckPackTypeCode(text), dbo.CheckDoseValue(double precision, text),
  dbo.CheckDrugAmount(double precision, text), dbo.DrugDoseLayout(text, text),
  dbo.RememberDrugReason(text, int, text), dbo.CopyDrugTreatment(int, timestamp, double precision, text, int),
  dbo.DrugTreatOnGoing(timestamp, timestamp, timestamp),
  dbo.PutDrugDoseDetail(int, char, double precision[], int, int),
  dbo.StoreDrugDoseDetail(int, char, double precision[], int),
  dbo.GetDrugs(int, int), dbo.GetDrugPauses(int), dbo.GetDrugDoseDetails(int),
  dbo.GetPopularDoseDetails(int), dbo.GetMetaTreatTypes(), dbo.GetMetaPackTypes(), dbo.GetDrugReasons(text, int),
  dbo.GetDrugTreatPackType(text, text), dbo.SuggestDrugDosing(text, text, text, text), dbo.GetDrugTemplates(),
  dbo.GetFavoriteDrugs(), dbo.GetDrugPermission(),
  dbo.AddDrug(int, text, text, text, double precision, text, double precision, timestamp, int, text, text, text, text),
  dbo.AddDrugByRestart(int, timestamp), dbo.AddDrugFromTemplate(int, int, timestamp),
  dbo.AddDrugTemplateByExample(int), dbo.DeleteDrugTemplate(text),
  dbo.UpdateDrugStrengthUnit(int, double precision, text, text, timestamp), dbo.DeleteDrug(int),
  dbo.SignDrugTreatment(int), dbo.UpdatePackType(int, text),
  dbo.UpdateDrugTreatmentDosetteDetails(int, double precision, double precision, double precision, double precision),
  dbo.UpdateDrugTreatmentMultidoseDetails(int, double precision, double precision, double precision, double precision,
                                          double precision, double precision),
  dbo.UpdateDrugTreatmentWeekDetails(int, int, double precision, double precision, double precision, double precision,
                                     double precision, double precision, double precision),
  dbo.UpdateDrugStop(int, timestamp, int, text, int), dbo.UpdateDrugPause(int, int) FROM PUBLIC;
DO $$
BEGIN
  EXECUTE format(
    'GRANT EXECUTE ON FUNCTION dbo.GetDrugs(int, int), dbo.GetDrugPauses(int), dbo.GetDrugDoseDetails(int), '
    ' dbo.GetPopularDoseDetails(int), dbo.GetMetaTreatTypes(), dbo.GetMetaPackTypes(), '
    'dbo.GetDrugReasons(text, int), dbo.GetDrugTreatPackType(text, text), '
    'dbo.SuggestDrugDosing(text, text, text, text), dbo.GetDrugTemplates(), dbo.GetFavoriteDrugs(), '
    'dbo.GetDrugPermission(), '
    'dbo.AddDrug(int, text, text, text, double precision, text, double precision, timestamp, int, text, text, text, '
    'text), dbo.AddDrugByRestart(int, timestamp), dbo.AddDrugFromTemplate(int, int, timestamp), '
    'dbo.AddDrugTemplateByExample(int), dbo.DeleteDrugTemplate(text), '
    'dbo.UpdateDrugStrengthUnit(int, double precision, text, text, timestamp), dbo.DeleteDrug(int), '
    'dbo.SignDrugTreatment(int), dbo.UpdatePackType(int, text), '
    'dbo.UpdateDrugTreatmentDosetteDetails(int, double precision, double precision, double precision, '
    'double precision), '
    'dbo.UpdateDrugTreatmentMultidoseDetails(int, double precision, double precision, double precision, '
    'double precision, double precision, double precision), '
    'dbo.UpdateDrugTreatmentWeekDetails(int, int, double precision, double precision, double precision, '
    'double precision, double precision, double precision, double precision), '
    'dbo.UpdateDrugStop(int, timestamp, int, text, int), dbo.UpdateDrugPause(int, int) TO %I',
    current_database() || '_public');
END $$;
