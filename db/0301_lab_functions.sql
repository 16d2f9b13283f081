-- Laboratory results through functions: a person's results, storing one
-- result (a result held already is not stored again), the import contexts
-- and batches of the import readers, and the form items shown as lab
-- results.
--
-- GetLabData and AddLabData check the caller's access to the person before
-- anything else (dbo.AssertPersonAccess). A batch belongs to the user who
-- opened it: rows, errors and source text are filed under it, and its
-- context closed, only by that user while the batch is open; anyone else is
-- refused with "permission denied".

-- The two-letter code of a comparison given as code, symbol or ordinal
-- ("<", "LT" and "5" are all LT); empty for none. A text that is none of
-- these is kept as given.
CREATE FUNCTION dbo.LabCompCode(p_comp text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT CASE upper(trim(coalesce(p_comp, '')))
           WHEN '' THEN '' WHEN '0' THEN ''
           WHEN 'EQ' THEN 'EQ' WHEN '=' THEN 'EQ' WHEN '1' THEN 'EQ'
           WHEN 'GE' THEN 'GE' WHEN '>=' THEN 'GE' WHEN '2' THEN 'GE'
           WHEN 'GT' THEN 'GT' WHEN '>' THEN 'GT' WHEN '3' THEN 'GT'
           WHEN 'LE' THEN 'LE' WHEN '<=' THEN 'LE' WHEN '4' THEN 'LE'
           WHEN 'LT' THEN 'LT' WHEN '<' THEN 'LT' WHEN '5' THEN 'LT'
           WHEN 'MG' THEN 'MG' WHEN '>>' THEN 'MG' WHEN '6' THEN 'MG'
           WHEN 'ML' THEN 'ML' WHEN '<<' THEN 'ML' WHEN '7' THEN 'ML'
           WHEN 'NE' THEN 'NE' WHEN '<>' THEN 'NE' WHEN '8' THEN 'NE'
           ELSE trim(p_comp) END;
$$;

-- "permission denied" unless the batch is open and the user opened it.
-- With AForUpdate the batch row stays locked to the end of the transaction.
CREATE FUNCTION dbo.AssertOwnLabBatch(p_batch_id int, p_user_id int, p_for_update boolean)
RETURNS int
LANGUAGE plpgsql
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_context int;
BEGIN
  IF p_for_update THEN
    SELECT b.ContextId INTO v_context FROM dbo.LabImportBatch b
     WHERE b.BatchId = p_batch_id AND b.OpenedBy = p_user_id AND b.ClosedAt IS NULL FOR UPDATE;
  ELSE
    SELECT b.ContextId INTO v_context FROM dbo.LabImportBatch b
     WHERE b.BatchId = p_batch_id AND b.OpenedBy = p_user_id AND b.ClosedAt IS NULL;
  END IF;
  IF v_context IS NULL THEN
    RAISE EXCEPTION 'permission denied: importbunten (%) er ikke en åpen bunt som % har åpnet',
      coalesce(CAST(p_batch_id AS text), 'null'), session_user USING ERRCODE = '42501';
  END IF;
  RETURN v_context;
END $$;

-- Every stored result of the person, oldest first. LabCodeId and LabName
-- are those of the standard code (a merged name shows as the test it was
-- merged into); NumResult is NULL for a text result.
CREATE FUNCTION dbo.GetLabData(p_person_id int)
RETURNS TABLE ("ResultId" int, "LabDate" timestamp, "LabCodeId" int, "LabName" text, "NumResult" double precision,
               "DevResult" int, "TxtResult" text, "RefInterval" text, "UnitStr" text, "ArithmeticComp" text,
               "Comment" text)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.AssertPersonAccess(p_person_id);
  RETURN QUERY
  SELECT d.ResultId, CAST(d.LabDate AS timestamp), s.LabCodeId, CAST(s.LabName AS text),
         CASE WHEN d.NumResult = -1 AND d.TxtResult <> '' THEN NULL ELSE d.NumResult END,
         CAST(d.DevResult AS int), d.TxtResult, d.RefInterval, d.UnitStr, d.ArithmeticComp, d.Comment
    FROM dbo.LabData d
    JOIN dbo.LabCode c ON c.LabCodeId = d.LabCodeId
    JOIN dbo.LabCode s ON s.LabCodeId = coalesce(c.SynonymOf, c.LabCodeId)
   WHERE d.PersonId = p_person_id
   ORDER BY d.LabDate, d.ResultId;
END $$;

-- Stores one result of the person. The name finds its code without regard
-- to case, and a merged name the code it was merged into; an unknown name
-- gets a code of its own. A result held already (same person, code, time,
-- number and text) is not stored again. With a batch, the batch must be an
-- open one of the caller's.
CREATE FUNCTION dbo.AddLabData(p_person_id int, p_lab_date timestamp, p_lab_name text, p_num_result double precision,
                               p_dev_result int, p_txt_result text, p_comment text, p_arithmetic_comp text,
                               p_unit_str text, p_batch_id int, p_ref_interval text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int;
  v_name text := trim(coalesce(p_lab_name, ''));
  v_code int;
BEGIN
  PERFORM dbo.AssertPersonAccess(p_person_id);
  v_user := dbo.CallerUserId();
  IF p_batch_id IS NOT NULL THEN
    PERFORM dbo.AssertOwnLabBatch(p_batch_id, v_user, false);
  END IF;
  IF v_name = '' THEN
    RAISE EXCEPTION 'Labresultatet mangler navn på prøven' USING ERRCODE = '22023';
  END IF;
  IF p_lab_date IS NULL THEN
    RAISE EXCEPTION 'Labresultatet (%) mangler tidspunkt', v_name USING ERRCODE = '22023';
  END IF;
  IF coalesce(p_dev_result, 0) NOT BETWEEN 0 AND 3 THEN
    RAISE EXCEPTION 'Ukjent avvik (%) for labresultatet (%)', p_dev_result, v_name USING ERRCODE = '22023';
  END IF;

  SELECT coalesce(c.SynonymOf, c.LabCodeId) INTO v_code
    FROM dbo.LabCode c WHERE c.LabName = CAST(v_name AS public.citext);
  IF v_code IS NULL THEN
    INSERT INTO dbo.LabCode (LabName, CreatedBy) VALUES (v_name, v_user)
      ON CONFLICT (LabName) DO NOTHING
      RETURNING LabCodeId INTO v_code;
    IF v_code IS NULL THEN
      -- Another session added the name meanwhile.
      SELECT coalesce(c.SynonymOf, c.LabCodeId) INTO STRICT v_code
        FROM dbo.LabCode c WHERE c.LabName = CAST(v_name AS public.citext);
    END IF;
  END IF;

  INSERT INTO dbo.LabData (PersonId, LabCodeId, LabDate, LabName, NumResult, TxtResult, DevResult, ArithmeticComp,
                           UnitStr, RefInterval, Comment, BatchId, CreatedBy)
  VALUES (p_person_id, v_code, p_lab_date, v_name,
          CASE WHEN p_num_result = 'NaN' THEN NULL ELSE p_num_result END,
          coalesce(p_txt_result, ''), coalesce(p_dev_result, 0), dbo.LabCompCode(p_arithmetic_comp),
          coalesce(p_unit_str, ''), coalesce(p_ref_interval, ''), coalesce(p_comment, ''), p_batch_id, v_user)
  ON CONFLICT (PersonId, LabCodeId, LabDate, NumResult, TxtResult) DO NOTHING;
END $$;

-- Finds or creates the import context of a study name and context name and
-- gives the batch of this run: the caller's open batch of the context while
-- it holds no rows, errors or source text (so a reader's check of the
-- interval and its run share one), else a new one. A context name ending
-- in ".<PersonId>" is a person's: the caller must have access to the
-- person.
CREATE FUNCTION dbo.OpenImportContext(p_study_name text, p_context_name text)
RETURNS TABLE ("ContextId" int, "LastUpdate" timestamp, "BatchId" int)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
  v_study text := trim(coalesce(p_study_name, ''));
  v_name text := trim(coalesce(p_context_name, ''));
  v_person int;
  v_context int;
  v_last timestamp;
  v_batch int;
BEGIN
  IF v_study = '' OR v_name = '' THEN
    RAISE EXCEPTION 'Importkonteksten mangler studie eller navn' USING ERRCODE = '22023';
  END IF;
  IF v_name ~ '\.[0-9]{1,9}$' THEN
    v_person := CAST(substring(v_name FROM '\.([0-9]{1,9})$') AS int);
    PERFORM dbo.AssertPersonAccess(v_person);
  END IF;

  INSERT INTO dbo.LabImportContext (StudyName, ContextName, PersonId) VALUES (v_study, v_name, v_person)
    ON CONFLICT (StudyName, ContextName) DO NOTHING;
  -- Opens of one context follow one another, so two never both take or
  -- both skip the same batch.
  SELECT c.ContextId, CAST(c.LastUpdate AS timestamp) INTO v_context, v_last
    FROM dbo.LabImportContext c
   WHERE c.StudyName = CAST(v_study AS public.citext) AND c.ContextName = CAST(v_name AS public.citext)
     FOR UPDATE;

  SELECT b.BatchId INTO v_batch
    FROM dbo.LabImportBatch b
   WHERE b.ContextId = v_context AND b.OpenedBy = v_user AND b.ClosedAt IS NULL
     AND b.ErrCount = 0 AND b.ErrText = '' AND b.BatchData IS NULL
     AND NOT EXISTS (SELECT 1 FROM dbo.LabData d WHERE d.BatchId = b.BatchId)
   ORDER BY b.BatchId DESC
   LIMIT 1;
  IF v_batch IS NULL THEN
    INSERT INTO dbo.LabImportBatch (ContextId, OpenedBy) VALUES (v_context, v_user) RETURNING BatchId INTO v_batch;
  END IF;
  RETURN QUERY SELECT v_context, v_last, v_batch;
END $$;

-- Stores the context's last clean read and closes the caller's open batches
-- of it. Refused unless the caller has an open batch of the context.
CREATE FUNCTION dbo.CloseImportContext(p_context_id int, p_last_update timestamp)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_user int := dbo.CallerUserId();
BEGIN
  PERFORM 1 FROM dbo.LabImportContext WHERE ContextId = p_context_id FOR UPDATE;
  IF NOT EXISTS (SELECT 1 FROM dbo.LabImportBatch
                  WHERE ContextId = p_context_id AND OpenedBy = v_user AND ClosedAt IS NULL) THEN
    RAISE EXCEPTION 'permission denied: % har ingen åpen bunt i importkonteksten (%)', session_user,
      coalesce(CAST(p_context_id AS text), 'null') USING ERRCODE = '42501';
  END IF;
  UPDATE dbo.LabImportContext SET LastUpdate = p_last_update, ClosedAt = localtimestamp(3)
   WHERE ContextId = p_context_id;
  UPDATE dbo.LabImportBatch SET ClosedAt = localtimestamp(3)
   WHERE ContextId = p_context_id AND OpenedBy = v_user AND ClosedAt IS NULL;
END $$;

-- Adds a run's errors (one message a line) to the caller's open batch.
CREATE FUNCTION dbo.UpdateBatchErrors(p_batch_id int, p_err_count int, p_err_text text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.AssertOwnLabBatch(p_batch_id, dbo.CallerUserId(), true);
  UPDATE dbo.LabImportBatch
     SET ErrCount = ErrCount + greatest(coalesce(p_err_count, 0), 0),
         ErrText = CASE WHEN ErrText = '' THEN coalesce(p_err_text, '')
                        WHEN coalesce(p_err_text, '') = '' THEN ErrText
                        ELSE ErrText || E'\n' || p_err_text END
   WHERE BatchId = p_batch_id;
END $$;

-- Stores the source text of the caller's open batch.
CREATE FUNCTION dbo.UpdateBatchData(p_batch_id int, p_batch_data text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.AssertOwnLabBatch(p_batch_id, dbo.CallerUserId(), true);
  UPDATE dbo.LabImportBatch SET BatchData = p_batch_data WHERE BatchId = p_batch_id;
END $$;

-- The form items whose values show as lab results, with their class.
CREATE FUNCTION crf.GetItemToLabMapping()
RETURNS TABLE ("ItemId" int, "LabClassId" int)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT m.ItemId, m.LabClassId FROM dbo.LabItemMap m ORDER BY m.ItemId;
$$;

REVOKE ALL ON FUNCTION dbo.LabCompCode(text), dbo.AssertOwnLabBatch(int, int, boolean), dbo.GetLabData(int),
  dbo.AddLabData(int, timestamp, text, double precision, int, text, text, text, text, int, text),
  dbo.OpenImportContext(text, text), dbo.CloseImportContext(int, timestamp), dbo.UpdateBatchErrors(int, int, text),
  dbo.UpdateBatchData(int, text), crf.GetItemToLabMapping() FROM PUBLIC;
DO $$
BEGIN
  EXECUTE format('GRANT EXECUTE ON FUNCTION dbo.GetLabData(int), '
                 'dbo.AddLabData(int, timestamp, text, double precision, int, text, text, text, text, int, text), '
                 'dbo.OpenImportContext(text, text), dbo.CloseImportContext(int, timestamp), '
                 'dbo.UpdateBatchErrors(int, int, text), dbo.UpdateBatchData(int, text), '
                 'crf.GetItemToLabMapping() TO %I', current_database() || '_public');
END $$;
