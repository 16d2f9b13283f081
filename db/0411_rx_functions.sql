-- Prescriptions through functions: adding a prescription of a treatment,
-- its problem code and print state, deleting it, a person's print queue,
-- the instruction texts used before, the prescription types and refill
-- texts, the reimbursement codes and the register's packs of a drug, and
-- the declared length of a text column.
--
-- A function given a TreatId or PrescId finds the person from that row and
-- checks the caller's access to the person (dbo.AssertPersonAccess) before
-- anything else; one given a PersonId checks it for that person. Every
-- change also needs the drug right (dbo.AssertDrugRight); the creator is
-- the caller. A printed prescription (state 2) is final: it is neither
-- changed nor deleted. A NULL id, a negative count, a type or state out of
-- range raise an error naming the value before anything is written.

-- The person of a prescription, after the caller's access to that person
-- was checked; with AForChange the row stays locked to the end of the
-- transaction, the drug right is checked, and a printed prescription is
-- refused.
CREATE FUNCTION dbo.RxPrescPerson(p_presc_id int, p_for_change boolean)
RETURNS int
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_person int;
  v_print int;
  v_drug text;
BEGIN
  IF p_presc_id IS NULL THEN
    RAISE EXCEPTION 'Resepten mangler PrescId (null)' USING ERRCODE = '22004';
  END IF;
  IF p_for_change THEN
    SELECT p.PersonId, p.RxPrint INTO v_person, v_print FROM dbo.DrugPrescription p
     WHERE p.PrescId = p_presc_id FOR UPDATE;
  ELSE
    SELECT p.PersonId, p.RxPrint INTO v_person, v_print FROM dbo.DrugPrescription p WHERE p.PrescId = p_presc_id;
  END IF;
  IF v_person IS NULL THEN
    RAISE EXCEPTION 'Ukjent resept (PrescId %)', p_presc_id USING ERRCODE = 'P0002';
  END IF;
  PERFORM dbo.AssertPersonAccess(v_person);
  IF p_for_change THEN
    PERFORM dbo.AssertDrugRight();
    IF v_print = 2 THEN
      SELECT t.DrugName INTO v_drug FROM dbo.DrugPrescription p JOIN dbo.DrugTreatment t ON t.TreatId = p.TreatId
       WHERE p.PrescId = p_presc_id;
      RAISE EXCEPTION 'Resepten på "%" er skrevet ut og kan ikke endres (PrescId %)', v_drug, p_presc_id
        USING ERRCODE = '55000';
    END IF;
  END IF;
  RETURN v_person;
END $$;

-- A prescription ordinal as stored; an error naming any value outside
-- ALow to AHigh.
CREATE FUNCTION dbo.CheckRxOrdinal(p_value int, p_low int, p_high int, p_name text)
RETURNS int
LANGUAGE plpgsql IMMUTABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF p_value IS NULL OR p_value < p_low OR p_value > p_high THEN
    RAISE EXCEPTION 'Ugyldig % (%), gyldige er % til %', p_name, coalesce(CAST(p_value AS text), 'null'), p_low, p_high
      USING ERRCODE = '22023';
  END IF;
  RETURN p_value;
END $$;

-- A count as stored: NULL is 0; a negative count is an error naming it.
CREATE FUNCTION dbo.CheckRxCount(p_value int, p_name text)
RETURNS int
LANGUAGE plpgsql IMMUTABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF p_value IS NULL THEN
    RETURN 0;
  END IF;
  IF p_value < 0 THEN
    RAISE EXCEPTION 'Ugyldig % (%)', p_name, p_value USING ERRCODE = '22023';
  END IF;
  RETURN p_value;
END $$;

-- A prescription as the queue reads it: the treatment's columns (as
-- dbo.GetDrugs gives them) with the prescription's instruction text in
-- place of the treatment's, and the prescription's own columns.
CREATE VIEW dbo.DrugPrescriptionRow AS
  SELECT r."TreatId", r."PersonId", r."ATC", r."DrugName", r."DrugForm", r."Strength", r."StrengthUnit",
         r."Dose24hCount", r."StartAt", r."StartUncertainty", r."StartReason", r."DoseCode", p.RxText AS "RxText",
         r."TreatType", r."PackType", r."PauseStatus", r."StopAt", r."StopUncertainty", r."StopReason", r."StopBy",
         r."CreatedBy", r."CreatedAt", r."SignedBy", r."SignedAt", r."PrevTreatId",
         p.PackSize AS "PackSize", p.PackSizeUnit AS "PackSizeUnit", p.PackName AS "PackName",
         p.PrescId AS "PrescId", p.PackCount AS "PackCount", p.Refills AS "Refills", p.RxType AS "RxType",
         p.RxPrint AS "RxPrint", p.ProbCode AS "ProbCode", p.CodeId AS "CodeId",
         p.CreatedBy AS "PrescribedBy", CAST(p.CreatedAt AS timestamp) AS "PrescribedAt"
    FROM dbo.DrugPrescription p
    JOIN dbo.DrugTreatmentRow r ON r."TreatId" = p.TreatId;

-- Stores a prescription of the treatment, made by the caller now; its
-- instruction text is offered again for the same drug.
CREATE FUNCTION dbo.AddRx(p_treat_id int, p_code_id int, p_pack_name text, p_pack_size double precision,
                          p_pack_size_unit text, p_pack_count int, p_refills int, p_rx_text text, p_rx_type int,
                          p_rx_print int)
RETURNS TABLE ("PrescId" int)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_person int;
  v_user int;
  v_new int;
  v_atc text;
  v_name text;
  v_text text := trim(coalesce(p_rx_text, ''));
BEGIN
  v_person := dbo.DrugTreatPerson(p_treat_id, true);
  v_user := dbo.CallerUserId();
  PERFORM dbo.CheckRxOrdinal(p_rx_type, 0, 3, 'resepttype');
  PERFORM dbo.CheckRxOrdinal(p_rx_print, 0, 2, 'utskriftsstatus');
  IF p_code_id IS NOT NULL AND p_code_id < 0 THEN
    RAISE EXCEPTION 'Ugyldig refusjonskode (CodeId %)', p_code_id USING ERRCODE = '22023';
  END IF;
  INSERT INTO dbo.DrugPrescription (TreatId, PersonId, CodeId, PackName, PackSize, PackSizeUnit, PackCount, Refills,
                                    RxText, RxType, RxPrint, CreatedBy)
  VALUES (p_treat_id, v_person, coalesce(p_code_id, 0), trim(coalesce(p_pack_name, '')),
          dbo.CheckDrugAmount(p_pack_size, 'pakningsstørrelse'), trim(coalesce(p_pack_size_unit, '')),
          dbo.CheckRxCount(p_pack_count, 'antall pakninger'), dbo.CheckRxCount(p_refills, 'antall reit'), v_text,
          p_rx_type, p_rx_print, v_user)
  RETURNING dbo.DrugPrescription.PrescId INTO v_new;
  IF v_text <> '' THEN
    SELECT t.ATC, CASE WHEN t.ATC = '' THEN t.DrugName ELSE '' END INTO v_atc, v_name
      FROM dbo.DrugTreatment t WHERE t.TreatId = p_treat_id;
    INSERT INTO dbo.RxTextSuggestion AS s (ATC, DrugName, RxText) VALUES (v_atc, v_name, v_text)
    ON CONFLICT ON CONSTRAINT rxtextsuggestion_key
    DO UPDATE SET UseCount = s.UseCount + 1, LastUsed = localtimestamp(3);
  END IF;
  RETURN QUERY SELECT v_new;
END $$;

-- Stores the problem code (the reimbursement code text) of an unprinted
-- prescription.
CREATE FUNCTION dbo.UpdateRxProblemCode(p_presc_id int, p_prob_code text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.RxPrescPerson(p_presc_id, true);
  UPDATE dbo.DrugPrescription SET ProbCode = trim(coalesce(p_prob_code, '')) WHERE PrescId = p_presc_id;
END $$;

-- Stores the print state (0 not printed, 1 marked for print, 2 printed) of
-- an unprinted prescription.
CREATE FUNCTION dbo.UpdateDrugPrescriptionPrintStatus(p_presc_id int, p_rx_print int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.RxPrescPerson(p_presc_id, true);
  PERFORM dbo.CheckRxOrdinal(p_rx_print, 0, 2, 'utskriftsstatus');
  UPDATE dbo.DrugPrescription SET RxPrint = p_rx_print WHERE PrescId = p_presc_id;
END $$;

-- Deletes an unprinted prescription.
CREATE FUNCTION dbo.DeleteDrugPrescription(p_presc_id int)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.RxPrescPerson(p_presc_id, true);
  DELETE FROM dbo.DrugPrescription WHERE PrescId = p_presc_id;
END $$;

-- The person's prescriptions, printed ones included, oldest first.
CREATE FUNCTION dbo.GetRxPrintQueue(p_person_id int)
RETURNS SETOF dbo.DrugPrescriptionRow
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.AssertPersonAccess(p_person_id);
  RETURN QUERY
  SELECT r.* FROM dbo.DrugPrescriptionRow r
   WHERE r."PersonId" = p_person_id
   ORDER BY r."PrescribedAt", r."PrescId";
END $$;

-- The instruction texts used before for the treatment's drug, the most
-- used first.
CREATE FUNCTION dbo.GetRxTextSuggestions(p_treat_id int)
RETURNS TABLE ("RxTextId" int, "RxText" text)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_atc text;
  v_name text;
BEGIN
  PERFORM dbo.DrugTreatPerson(p_treat_id, false);
  SELECT t.ATC, CASE WHEN t.ATC = '' THEN t.DrugName ELSE '' END INTO v_atc, v_name
    FROM dbo.DrugTreatment t WHERE t.TreatId = p_treat_id;
  RETURN QUERY
  SELECT s.RxTextId, s.RxText FROM dbo.RxTextSuggestion s
   WHERE s.ATC = v_atc AND s.DrugName = v_name
   ORDER BY s.UseCount DESC, s.LastUsed DESC, s.RxTextId;
END $$;

-- The prescription forms, by number.
CREATE FUNCTION dbo.GetMetaRxTypes()
RETURNS TABLE ("RxType" int, "RxTypeName" text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT m.RxType, m.RxTypeName FROM dbo.MetaRxType m ORDER BY m.RxType;
$$;

-- The refill counts offered, with their texts.
CREATE FUNCTION dbo.GetRefillOptions()
RETURNS TABLE ("Refills" int, "RefillText" text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT m.Refills, m.RefillText FROM dbo.MetaRefillOption m ORDER BY m.Refills;
$$;

-- The register's reimbursement codes as the client reads them: the code,
-- its term and group as heading, the group's conditions as explanation.
CREATE VIEW dbo.ReimbursementCode AS
  SELECT k.Id AS "CodeId", k.Kode AS "CodeText",
         CASE WHEN g.Navn IS NULL OR g.Navn = '' THEN k.Term ELSE k.Term || ' (' || g.Navn || ')' END AS "CodeHeader",
         coalesce((SELECT string_agg(CASE WHEN v.VilkarNr = '' THEN v.Tekst ELSE v.VilkarNr || ': ' || v.Tekst END,
                                     ' ' ORDER BY v.VilkarNr, v.Id)
                     FROM fest.Vilkar v WHERE v.RefusjonsgruppeId = k.RefusjonsgruppeId), '') AS "CodeInfo",
         coalesce(g.Atc, '') AS "ATC"
    FROM fest.Refusjonskode k
    LEFT JOIN fest.Refusjonsgruppe g ON g.Id = k.RefusjonsgruppeId;

-- One reimbursement code; no row for an unknown id.
CREATE FUNCTION dbo.LoadReimbursementCode(p_code_id int)
RETURNS TABLE ("CodeId" int, "CodeText" text, "CodeHeader" text, "CodeInfo" text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT c."CodeId", c."CodeText", c."CodeHeader", c."CodeInfo" FROM dbo.ReimbursementCode c
   WHERE c."CodeId" = p_code_id;
$$;

-- Every reimbursement code, by code text.
CREATE FUNCTION dbo.GetReimbCodes()
RETURNS TABLE ("CodeId" int, "CodeText" text, "CodeHeader" text, "CodeInfo" text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT c."CodeId", c."CodeText", c."CodeHeader", c."CodeInfo" FROM dbo.ReimbursementCode c
   ORDER BY c."CodeText", c."CodeId";
$$;

-- The reimbursement codes of the groups whose ATC code begins the given
-- one (an empty code finds none).
CREATE FUNCTION fest.FinnRefusjonskoder(p_atc text)
RETURNS TABLE ("CodeId" int, "CodeText" text, "CodeHeader" text, "CodeInfo" text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT c."CodeId", c."CodeText", c."CodeHeader", c."CodeInfo" FROM dbo.ReimbursementCode c
   WHERE trim(coalesce(p_atc, '')) <> '' AND c."ATC" <> ''
     AND left(upper(trim(p_atc)), char_length(c."ATC")) = upper(c."ATC")
   ORDER BY c."CodeText", c."CodeId";
$$;

-- The register's packs as prescriptions name them.
CREATE VIEW dbo.RxPackOption AS
  SELECT d.ATC, d.DrugName, d.DrugForm, d.Strength, p.PackSize AS "PackSize", p.PackSizeUnit AS "PackSizeUnit",
         CASE WHEN trim(p.PackName) = '' THEN 'Varenr. ' || p.ItemNumber ELSE trim(p.PackName) END AS "PackName"
    FROM fest.Pack p JOIN fest.Drug d ON d.DrugId = p.DrugId;

-- The register's packs of the drug of that ATC code; a strength of 0 (or
-- NULL) and an empty form take any.
CREATE FUNCTION dbo.GetRxPackOptions(p_atc text, p_strength double precision, p_drug_form text)
RETURNS TABLE ("PackSize" double precision, "PackSizeUnit" text, "PackName" text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT DISTINCT o."PackSize", o."PackSizeUnit", o."PackName" FROM dbo.RxPackOption o
   WHERE o.ATC = trim(coalesce(p_atc, '')) AND trim(coalesce(p_atc, '')) <> ''
     AND (coalesce(p_strength, 0) = 0 OR o.Strength = p_strength)
     AND (trim(coalesce(p_drug_form, '')) = '' OR o.DrugForm = trim(p_drug_form))
   ORDER BY o."PackSize", o."PackSizeUnit", o."PackName";
$$;

-- The same by the drug's name, for a drug without ATC code.
CREATE FUNCTION dbo.GetRxPackOptionsByName(p_drug_name text, p_strength double precision, p_drug_form text)
RETURNS TABLE ("PackSize" double precision, "PackSizeUnit" text, "PackName" text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT DISTINCT o."PackSize", o."PackSizeUnit", o."PackName" FROM dbo.RxPackOption o
   WHERE lower(o.DrugName) = lower(trim(coalesce(p_drug_name, ''))) AND trim(coalesce(p_drug_name, '')) <> ''
     AND (coalesce(p_strength, 0) = 0 OR o.Strength = p_strength)
     AND (trim(coalesce(p_drug_form, '')) = '' OR o.DrugForm = trim(p_drug_form))
   ORDER BY o."PackSize", o."PackSizeUnit", o."PackName";
$$;

-- The declared maximum length of a text column of a table of this
-- database's schemas ("Table" or "schema.Table", names without regard to
-- case); no row for a column without one or a name not found.
CREATE FUNCTION dbo.DbGetTextFieldSize(p_table_name text, p_field_name text)
RETURNS TABLE ("FieldSize" int)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT CAST(c.character_maximum_length AS int) FROM information_schema.columns c
   WHERE c.character_maximum_length IS NOT NULL
     AND lower(c.column_name) = lower(trim(coalesce(p_field_name, '')))
     AND CASE WHEN position('.' IN coalesce(p_table_name, '')) > 0
              THEN lower(c.table_schema || '.' || c.table_name) = lower(trim(p_table_name))
              ELSE lower(c.table_name) = lower(trim(coalesce(p_table_name, '')))
                   AND c.table_schema IN ('dbo', 'crf', 'comm', 'fest', 'report')
         END
   ORDER BY array_position(ARRAY['dbo', 'crf', 'comm', 'fest', 'report'], CAST(c.table_schema AS text))
   LIMIT 1;
$$;

REVOKE ALL ON TABLE dbo.DrugPrescriptionRow, dbo.ReimbursementCode, dbo.RxPackOption FROM PUBLIC;
REVOKE ALL ON FUNCTION dbo.RxPrescPerson(int, boolean), dbo.CheckRxOrdinal(int, int, int, text),
  dbo.CheckRxCount(int, text),
  dbo.AddRx(int, int, text, double precision, text, int, int, text, int, int), dbo.UpdateRxProblemCode(int, text),
  dbo.UpdateDrugPrescriptionPrintStatus(int, int), dbo.DeleteDrugPrescription(int), dbo.GetRxPrintQueue(int),
  dbo.GetRxTextSuggestions(int), dbo.GetMetaRxTypes(), dbo.GetRefillOptions(), dbo.LoadReimbursementCode(int),
  dbo.GetReimbCodes(), fest.FinnRefusjonskoder(text), dbo.GetRxPackOptions(text, double precision, text),
  dbo.GetRxPackOptionsByName(text, double precision, text), dbo.DbGetTextFieldSize(text, text) FROM PUBLIC;
DO $$
BEGIN
  EXECUTE format(
    'GRANT EXECUTE ON FUNCTION '
    'dbo.AddRx(int, int, text, double precision, text, int, int, text, int, int), dbo.UpdateRxProblemCode(int, text), '
    'dbo.UpdateDrugPrescriptionPrintStatus(int, int), dbo.DeleteDrugPrescription(int), dbo.GetRxPrintQueue(int), '
    'dbo.GetRxTextSuggestions(int), dbo.GetMetaRxTypes(), dbo.GetRefillOptions(), dbo.LoadReimbursementCode(int), '
    'dbo.GetReimbCodes(), fest.FinnRefusjonskoder(text), dbo.GetRxPackOptions(text, double precision, text), '
    'dbo.GetRxPackOptionsByName(text, double precision, text), dbo.DbGetTextFieldSize(text, text) TO %I',
    current_database() || '_public');
END $$;
