-- The access rule compares a relation's time span with the clock of the
-- server's time zone. A session's own TimeZone setting must not move that
-- clock: a caller who set a zone twelve hours behind would keep a relation
-- that expired this morning in force until tonight. The functions of the
-- rule run in the zone the schema was made in, and the row-level security of
-- the patient tables reads the time through dbo.AccessNow, once per statement.

CREATE FUNCTION dbo.AccessNow()
RETURNS timestamp
LANGUAGE sql STABLE
SET TimeZone FROM CURRENT
AS $$ SELECT localtimestamp $$;
GRANT EXECUTE ON FUNCTION dbo.AccessNow() TO PUBLIC;

ALTER FUNCTION dbo.AssertPatientAccess(int, int) SET TimeZone FROM CURRENT;
ALTER FUNCTION dbo.AssertPersonAccess(int) SET TimeZone FROM CURRENT;
ALTER FUNCTION dbo.AddRelation(int, int) SET TimeZone FROM CURRENT;
ALTER FUNCTION dbo.ExpireRelation(int) SET TimeZone FROM CURRENT;
ALTER FUNCTION dbo.AddClinRelationToGroup(int, int, int) SET TimeZone FROM CURRENT;
ALTER FUNCTION dbo.StudyCaseRows(int, int) SET TimeZone FROM CURRENT;

DROP POLICY patientaccess_caller ON dbo.PatientAccess;
CREATE POLICY patientaccess_caller ON dbo.PatientAccess FOR SELECT
  USING (UserId = (SELECT u.UserId FROM dbo.UserList u WHERE u.UserName = CAST(session_user AS public.citext))
         AND StartAt <= (SELECT dbo.AccessNow())
         AND (ExpiresAt IS NULL OR ExpiresAt > (SELECT dbo.AccessNow())));
