-- The patients a user may open, kept as rows: dbo.PatientAccess holds one
-- row per relation that grants a user a case (the rule of
-- dbo.AssertPatientAccess), with the relation's time span, and is kept by
-- triggers on every table the rule reads. The row-level security of
-- dbo.ClinEvent, dbo.ClinObservation and dbo.LabData reads it by key for
-- the rows a statement reads, so a statement over a few persons pays for
-- those persons only, not for every case the caller may open.
--
-- A row is there when the user is active, the relation's type is enabled,
-- and the case's group is at the user's work place; the time span is
-- compared when the row is read (a relation may start later or expire).
-- Each change of access takes one transaction lock (702, 0) before it
-- reads the rule's tables, so two transactions changing a relation and a
-- case of the same person one after the other leave the rows of what both
-- committed.

CREATE TABLE dbo.PatientAccess (
  UserId int NOT NULL,
  PersonId int NOT NULL,
  StudyId int NOT NULL,
  ClinRelId int NOT NULL,
  StartAt timestamp(3) NOT NULL,
  ExpiresAt timestamp(3),
  PRIMARY KEY (UserId, PersonId, StudyId, ClinRelId)
);
CREATE INDEX patientaccess_person_idx ON dbo.PatientAccess (PersonId);

-- A user reads the user's own rows in force, nothing else. The caller's
-- UserId is read once per statement (the login as compat.user_id maps it,
-- without the cost of a function call).
ALTER TABLE dbo.PatientAccess ENABLE ROW LEVEL SECURITY;
CREATE POLICY patientaccess_caller ON dbo.PatientAccess FOR SELECT
  USING (UserId = (SELECT u.UserId FROM dbo.UserList u WHERE u.UserName = CAST(session_user AS public.citext))
         AND StartAt <= localtimestamp AND (ExpiresAt IS NULL OR ExpiresAt > localtimestamp));

-- The rows of the given (user, person) pairs made anew from the rule's
-- tables. The caller holds the lock (702, 0).
CREATE FUNCTION dbo.RefreshPatientAccess(p_users int[], p_persons int[])
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF coalesce(cardinality(p_users), 0) = 0 THEN
    RETURN;
  END IF;
  DELETE FROM dbo.PatientAccess a
   USING unnest(p_users, p_persons) AS p (UserId, PersonId)
   WHERE a.UserId = p.UserId AND a.PersonId = p.PersonId;
  INSERT INTO dbo.PatientAccess (UserId, PersonId, StudyId, ClinRelId, StartAt, ExpiresAt)
  SELECT cr.UserId, cr.PersonId, sc.StudyId, cr.ClinRelId, cr.StartAt, cr.ExpiresAt
    FROM (SELECT DISTINCT p.UserId, p.PersonId FROM unnest(p_users, p_persons) AS p (UserId, PersonId)) p
    JOIN dbo.ClinRelation cr ON cr.UserId = p.UserId AND cr.PersonId = p.PersonId
    JOIN dbo.RelationType rt ON rt.RelId = cr.RelId AND rt.RelEnabled
    JOIN dbo.UserList u ON u.UserId = cr.UserId AND u.Active
    JOIN dbo.StudCase sc ON sc.PersonId = cr.PersonId
    JOIN dbo.StudyGroup g ON g.GroupId = sc.GroupId AND g.CenterId = u.CenterId;
END $$;

-- Every row made anew (after a TRUNCATE, and to fill the table first).
CREATE FUNCTION dbo.RebuildPatientAccess()
RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_users int[];
  v_persons int[];
BEGIN
  PERFORM pg_advisory_xact_lock(702, 0);
  SELECT array_agg(s.UserId), array_agg(s.PersonId) INTO v_users, v_persons
    FROM (SELECT UserId, PersonId FROM dbo.ClinRelation
          UNION SELECT UserId, PersonId FROM dbo.PatientAccess) s;
  PERFORM dbo.RefreshPatientAccess(v_users, v_persons);
  RETURN NULL;
END $$;

-- After a change of one of the rule's tables: the pairs the changed row can
-- grant or take away, made anew. Each branch reads the pairs only after the
-- lock, so it sees what a transaction that held the lock before committed.
CREATE FUNCTION dbo.PatientAccessChanged()
RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_old record;
  v_new record;
  v_users int[];
  v_persons int[];
  v_of_users int[];
  v_of_persons int[];
BEGIN
  PERFORM pg_advisory_xact_lock(702, 0);
  IF TG_OP IN ('UPDATE', 'DELETE') THEN v_old := OLD; ELSE v_old := NEW; END IF;
  IF TG_OP IN ('UPDATE', 'INSERT') THEN v_new := NEW; ELSE v_new := OLD; END IF;
  -- The pairs themselves, or the users or persons whose pairs all change.
  CASE TG_TABLE_NAME
    WHEN 'clinrelation' THEN
      v_users := ARRAY[v_old.UserId, v_new.UserId];
      v_persons := ARRAY[v_old.PersonId, v_new.PersonId];
    WHEN 'relationtype' THEN
      SELECT array_agg(UserId), array_agg(PersonId) INTO v_users, v_persons
        FROM dbo.ClinRelation WHERE RelId IN (v_old.RelId, v_new.RelId);
    WHEN 'studcase' THEN
      v_of_persons := ARRAY[v_old.PersonId, v_new.PersonId];
    WHEN 'studygroup' THEN
      SELECT array_agg(PersonId) INTO v_of_persons FROM dbo.StudCase WHERE GroupId IN (v_old.GroupId, v_new.GroupId);
    WHEN 'userlist' THEN
      v_of_users := ARRAY[v_old.UserId, v_new.UserId];
  END CASE;
  IF v_of_users IS NOT NULL OR v_of_persons IS NOT NULL THEN
    SELECT array_agg(s.UserId), array_agg(s.PersonId) INTO v_users, v_persons
      FROM (SELECT UserId, PersonId FROM dbo.ClinRelation
             WHERE UserId = ANY(v_of_users) OR PersonId = ANY(v_of_persons)
            UNION SELECT UserId, PersonId FROM dbo.PatientAccess
             WHERE UserId = ANY(v_of_users) OR PersonId = ANY(v_of_persons)) s;
  END IF;
  PERFORM dbo.RefreshPatientAccess(v_users, v_persons);
  RETURN NULL;
END $$;

-- A user or group deleted, a type deleted or a group inserted cannot change
-- access: the relations and cases referring to them refuse the delete, and
-- a new group has no cases.
CREATE TRIGGER clinrelation_access AFTER INSERT OR UPDATE OR DELETE ON dbo.ClinRelation
  FOR EACH ROW EXECUTE FUNCTION dbo.PatientAccessChanged();
CREATE TRIGGER studcase_access AFTER INSERT OR DELETE OR UPDATE OF StudyId, PersonId, GroupId ON dbo.StudCase
  FOR EACH ROW EXECUTE FUNCTION dbo.PatientAccessChanged();
CREATE TRIGGER studygroup_access AFTER UPDATE OF GroupId, CenterId ON dbo.StudyGroup
  FOR EACH ROW EXECUTE FUNCTION dbo.PatientAccessChanged();
CREATE TRIGGER userlist_access AFTER UPDATE OF UserId, Active, CenterId ON dbo.UserList
  FOR EACH ROW EXECUTE FUNCTION dbo.PatientAccessChanged();
CREATE TRIGGER relationtype_access AFTER UPDATE OF RelId, RelEnabled ON dbo.RelationType
  FOR EACH ROW EXECUTE FUNCTION dbo.PatientAccessChanged();
CREATE TRIGGER clinrelation_access_truncate AFTER TRUNCATE ON dbo.ClinRelation
  FOR EACH STATEMENT EXECUTE FUNCTION dbo.RebuildPatientAccess();
CREATE TRIGGER studcase_access_truncate AFTER TRUNCATE ON dbo.StudCase
  FOR EACH STATEMENT EXECUTE FUNCTION dbo.RebuildPatientAccess();

-- The rows of the database as it stands.
DO $$
DECLARE
  v_users int[];
  v_persons int[];
BEGIN
  PERFORM pg_advisory_xact_lock(702, 0);
  SELECT array_agg(UserId), array_agg(PersonId) INTO v_users, v_persons FROM dbo.ClinRelation;
  PERFORM dbo.RefreshPatientAccess(v_users, v_persons);
END $$;
ANALYZE dbo.PatientAccess;

------------------------------------------------------------------------
-- The policies read the caller's rows by key.

-- Every case (study, person) the caller may open, once per relation that
-- grants it. A plain SQL function running with the caller's rights, so the
-- planner takes its query into the statement (the caller's rows by key)
-- instead of making the whole set first.
CREATE OR REPLACE FUNCTION dbo.CallerPatientCases()
RETURNS TABLE (StudyId int, PersonId int)
LANGUAGE sql STABLE
AS $$
  SELECT a.StudyId, a.PersonId FROM dbo.PatientAccess a;
$$;

-- Each policy looks the row's person up by key. OFFSET 0 keeps the check a
-- lookup per row read: without it the planner may hash every row the caller
-- may open (all of a user's cases) for each statement, however few rows the
-- statement reads.
DROP POLICY clinevent_patient_access ON dbo.ClinEvent;
CREATE POLICY clinevent_patient_access ON dbo.ClinEvent FOR SELECT
  USING (EXISTS (SELECT 1 FROM dbo.PatientAccess a
                  WHERE a.PersonId = ClinEvent.PersonId AND a.StudyId = ClinEvent.StudyId OFFSET 0));

-- A value is visible with its event: the event's own policy applies to the
-- lookup, which finds the event by its key.
DROP POLICY clinobservation_patient_access ON dbo.ClinObservation;
CREATE POLICY clinobservation_patient_access ON dbo.ClinObservation FOR SELECT
  USING (EXISTS (SELECT 1 FROM dbo.ClinEvent ce WHERE ce.EventId = ClinObservation.EventId OFFSET 0));

DROP POLICY labdata_patient_access ON dbo.LabData;
CREATE POLICY labdata_patient_access ON dbo.LabData FOR SELECT
  USING (EXISTS (SELECT 1 FROM dbo.PatientAccess a WHERE a.PersonId = LabData.PersonId OFFSET 0));

REVOKE ALL ON TABLE dbo.PatientAccess FROM PUBLIC;
REVOKE ALL ON FUNCTION dbo.RefreshPatientAccess(int[], int[]), dbo.RebuildPatientAccess(),
  dbo.PatientAccessChanged() FROM PUBLIC;
DO $$
BEGIN
  EXECUTE format('GRANT SELECT ON dbo.PatientAccess TO %I', current_database() || '_public');
END $$;
