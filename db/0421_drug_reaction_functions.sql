-- Adverse drug reactions through functions: add, update, delete, read a
-- person's reactions with the names of their classifications, and the
-- drugs a person has been given, to choose the suspect drug from.
--
-- A function given a DRId finds the person from the reaction row and one
-- given a PersonId uses that person; either checks the caller's access to
-- the person (dbo.AssertPersonAccess) before anything else. Every change
-- also needs the drug right (dbo.AssertDrugRight). The creator is the
-- caller. A NULL person, reaction or date, a scale value outside 0-5 and a
-- description longer than its column raise an error naming the value
-- before anything is written.

-- A scale value as stored: NULL is 0 (not classified); an error naming any
-- value outside 0-5.
CREATE FUNCTION dbo.CheckReactionScale(p_value int, p_name text)
RETURNS int
LANGUAGE plpgsql IMMUTABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF p_value IS NULL THEN
    RETURN 0;
  END IF;
  IF p_value NOT BETWEEN 0 AND 5 THEN
    RAISE EXCEPTION 'Ugyldig % (%), gyldige er 0 til 5', p_name, p_value USING ERRCODE = '22023';
  END IF;
  RETURN p_value;
END $$;

-- A description as stored: NULL is empty; an error naming the length of a
-- text longer than the column's declared length.
CREATE FUNCTION dbo.CheckReactionText(p_text text)
RETURNS text
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_max int;
BEGIN
  IF p_text IS NULL THEN
    RETURN '';
  END IF;
  SELECT a.atttypmod - 4 INTO v_max
    FROM pg_attribute a
   WHERE a.attrelid = 'dbo.drugreaction'::regclass AND a.attname = 'descriptivetext';
  IF length(p_text) > v_max THEN
    RAISE EXCEPTION 'Beskrivelsen er for lang (% tegn), høyst % tegn er tillatt', length(p_text), v_max
      USING ERRCODE = '22001';
  END IF;
  RETURN p_text;
END $$;

-- An error naming the date when it is NULL.
CREATE FUNCTION dbo.CheckReactionDate(p_date timestamp)
RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF p_date IS NULL THEN
    RAISE EXCEPTION 'Bivirkningen mangler tidspunkt (null)' USING ERRCODE = '22004';
  END IF;
  RETURN p_date;
END $$;

-- The person of a reaction after the caller's access to the person and the
-- drug right were checked; the row stays locked to the end of the
-- transaction. Refuses a NULL or unknown DRId.
CREATE FUNCTION dbo.DrugReactionPerson(p_dr_id int)
RETURNS int
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_person int;
BEGIN
  IF p_dr_id IS NULL THEN
    RAISE EXCEPTION 'Bivirkningen mangler DRId (null)' USING ERRCODE = '22004';
  END IF;
  SELECT r.PersonId INTO v_person FROM dbo.DrugReaction r WHERE r.DRId = p_dr_id FOR UPDATE;
  IF v_person IS NULL THEN
    RAISE EXCEPTION 'Ukjent bivirkning (DRId %)', p_dr_id USING ERRCODE = 'P0002';
  END IF;
  PERFORM dbo.AssertPersonAccess(v_person);
  PERFORM dbo.AssertDrugRight();
  RETURN v_person;
END $$;

-- The person's reactions, oldest first, with the names of their
-- classifications ('' for 0). RiskScore is severity times relatedness
-- (0-25).
CREATE FUNCTION dbo.GetDrugReactions(p_person_id int)
RETURNS TABLE ("DRId" int, "PersonId" int, "TreatId" int, "DrDate" timestamp, "DRFuzzy" int, "ATC" text,
               "DrugName" text, "DrugForm" text, "DescriptiveText" text, "SevId" int, "SevName" text,
               "RelId" int, "RelName" text, "Resolved" int, "ResDesc" text, "RiskScore" int,
               "CreatedBy" int, "CreatedAt" timestamp)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF p_person_id IS NULL THEN
    RAISE EXCEPTION 'Bivirkningene mangler PersonId (null)' USING ERRCODE = '22004';
  END IF;
  PERFORM dbo.AssertPersonAccess(p_person_id);
  RETURN QUERY
  SELECT r.DRId, r.PersonId, r.TreatId, CAST(r.DRDate AS timestamp), r.DRFuzzy, r.ATC, r.DrugName, r.DrugForm,
         CAST(r.DescriptiveText AS text), r.Severity, coalesce(s.SevName, ''), r.Relation, coalesce(l.RelName, ''),
         r.Resolved, coalesce(o.ResDesc, ''), r.Severity * r.Relation, r.CreatedBy, CAST(r.CreatedAt AS timestamp)
    FROM dbo.DrugReaction r
    LEFT JOIN dbo.MetaSeverity s ON s.SevId = r.Severity
    LEFT JOIN dbo.MetaRelatedness l ON l.RelId = r.Relation
    LEFT JOIN dbo.MetaResolution o ON o.ResId = r.Resolved
   WHERE r.PersonId = p_person_id
   ORDER BY r.DRDate, r.DRId;
END $$;

-- Records a reaction of the person, created by the caller. A TreatId of 0
-- or NULL ties it to no treatment; another must be a treatment of the same
-- person, whose drug form the reaction takes.
CREATE FUNCTION dbo.AddDrugReaction(p_person_id int, p_treat_id int, p_dr_date timestamp, p_dr_fuzzy int,
                                    p_atc text, p_drug_name text, p_desc_text text, p_severity int,
                                    p_relation int, p_resolved int)
RETURNS TABLE ("DRId" int)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int;
  v_treat int := nullif(p_treat_id, 0);
  v_form text := '';
  v_new int;
BEGIN
  IF p_person_id IS NULL THEN
    RAISE EXCEPTION 'Bivirkningen mangler PersonId (null)' USING ERRCODE = '22004';
  END IF;
  PERFORM dbo.AssertPersonAccess(p_person_id);
  v_user := dbo.AssertDrugRight();
  IF v_treat IS NOT NULL THEN
    IF dbo.DrugTreatPerson(v_treat, false) <> p_person_id THEN
      RAISE EXCEPTION 'Behandlingen (TreatId %) tilhører en annen person', v_treat USING ERRCODE = '22023';
    END IF;
    SELECT t.DrugForm INTO v_form FROM dbo.DrugTreatment t WHERE t.TreatId = v_treat;
  END IF;
  IF trim(coalesce(p_drug_name, '')) = '' THEN
    RAISE EXCEPTION 'Bivirkningen mangler legemiddelnavn' USING ERRCODE = '22023';
  END IF;
  INSERT INTO dbo.DrugReaction (PersonId, TreatId, DRDate, DRFuzzy, ATC, DrugName, DrugForm, DescriptiveText,
                                Severity, Relation, Resolved, CreatedBy)
  VALUES (p_person_id, v_treat, dbo.CheckReactionDate(p_dr_date), coalesce(p_dr_fuzzy, 0),
          upper(trim(coalesce(p_atc, ''))), trim(p_drug_name), v_form, dbo.CheckReactionText(p_desc_text),
          dbo.CheckReactionScale(p_severity, 'alvorlighetsgrad'), dbo.CheckReactionScale(p_relation, 'sammenheng'),
          dbo.CheckReactionScale(p_resolved, 'status'), v_user)
  RETURNING dbo.DrugReaction.DRId INTO v_new;
  RETURN QUERY SELECT v_new;
END $$;

-- Changes date, uncertainty, description and the three classifications.
CREATE FUNCTION dbo.UpdateDrugReaction(p_dr_id int, p_dr_date timestamp, p_dr_fuzzy int, p_desc_text text,
                                       p_severity int, p_relation int, p_resolved int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.DrugReactionPerson(p_dr_id);
  UPDATE dbo.DrugReaction
     SET DRDate = dbo.CheckReactionDate(p_dr_date), DRFuzzy = coalesce(p_dr_fuzzy, 0),
         DescriptiveText = dbo.CheckReactionText(p_desc_text),
         Severity = dbo.CheckReactionScale(p_severity, 'alvorlighetsgrad'),
         Relation = dbo.CheckReactionScale(p_relation, 'sammenheng'),
         Resolved = dbo.CheckReactionScale(p_resolved, 'status'),
         ChangedBy = dbo.CallerUserId(), ChangedAt = localtimestamp(3)
   WHERE DRId = p_dr_id;
END $$;

CREATE FUNCTION dbo.DeleteDrugReaction(p_dr_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.DrugReactionPerson(p_dr_id);
  DELETE FROM dbo.DrugReaction WHERE DRId = p_dr_id;
END $$;

-- The drugs the person has been given, one row per drug (name, form,
-- strength), in the columns of dbo.GetDrugTemplates; TemplateId is the
-- latest treatment of the drug, FriendlyName its name, form and strength.
CREATE FUNCTION dbo.GetDrugsForAdverseReactions(p_person_id int)
RETURNS TABLE ("TemplateId" int, "FriendlyName" text, "ATC" text, "DrugName" text, "DrugForm" text,
               "Strength" double precision, "StrengthUnit" text, "DoseCode" text, "StartReason" text,
               "TreatType" text, "PackType" text, "SubstanceName" text, "DrugNameFormStrength" text,
               "DoseUnit" text)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF p_person_id IS NULL THEN
    RAISE EXCEPTION 'Legemidlene mangler PersonId (null)' USING ERRCODE = '22004';
  END IF;
  PERFORM dbo.AssertPersonAccess(p_person_id);
  RETURN QUERY
  SELECT t.TreatId, trim(concat_ws(' ', t.DrugName, t.DrugForm,
                                   CASE WHEN t.Strength > 0 THEN concat(t.Strength, ' ', t.StrengthUnit) END)),
         t.ATC, t.DrugName, t.DrugForm, t.Strength, t.StrengthUnit, t.DoseCode, t.StartReason,
         CAST(t.TreatType AS text), CAST(t.PackType AS text), coalesce(f.SubstanceName, ''),
         coalesce(f.DrugNameFormStrength, ''), coalesce(f.DoseUnit, '')
    FROM (SELECT DISTINCT ON (d.DrugName, d.DrugForm, d.Strength, d.StrengthUnit) d.*
            FROM dbo.DrugTreatment d
           WHERE d.PersonId = p_person_id
           ORDER BY d.DrugName, d.DrugForm, d.Strength, d.StrengthUnit, d.StartAt DESC, d.TreatId DESC) t
    LEFT JOIN LATERAL (SELECT x.SubstanceName, x.DrugNameFormStrength, x.DoseUnit FROM fest.Drug x
                        WHERE x.ATC = t.ATC AND x.DrugName = t.DrugName AND x.DrugForm = t.DrugForm
                          AND x.Strength = t.Strength AND x.StrengthUnit = t.StrengthUnit
                        LIMIT 1) f ON true
   ORDER BY t.DrugName, t.DrugForm, t.Strength;
END $$;

REVOKE ALL ON FUNCTION dbo.CheckReactionScale(int, text), dbo.CheckReactionText(text),
  dbo.CheckReactionDate(timestamp), dbo.DrugReactionPerson(int), dbo.GetDrugReactions(int),
  dbo.AddDrugReaction(int, int, timestamp, int, text, text, text, int, int, int),
  dbo.UpdateDrugReaction(int, timestamp, int, text, int, int, int), dbo.DeleteDrugReaction(int),
  dbo.GetDrugsForAdverseReactions(int) FROM PUBLIC;
DO $$
BEGIN
  EXECUTE format(
    'GRANT EXECUTE ON FUNCTION dbo.GetDrugReactions(int), '
    'dbo.AddDrugReaction(int, int, timestamp, int, text, text, text, int, int, int), '
    'dbo.UpdateDrugReaction(int, timestamp, int, text, int, int, int), dbo.DeleteDrugReaction(int), '
    'dbo.GetDrugsForAdverseReactions(int) TO %I',
    current_database() || '_public');
END $$;
