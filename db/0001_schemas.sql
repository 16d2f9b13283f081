-- Schemas, database-wide settings and the schema version.
--
-- Every object is created unquoted, so mixed-case names of the client
-- (CRF.GetClinForm) fold to lower case (crf.getclinform). Result columns of
-- functions keep their quoted spellings ("PersonId"); the client reads them
-- by name without regard to case.

CREATE EXTENSION IF NOT EXISTS citext WITH SCHEMA public;

CREATE SCHEMA IF NOT EXISTS dbo;
CREATE SCHEMA IF NOT EXISTS crf;
CREATE SCHEMA IF NOT EXISTS comm;
CREATE SCHEMA IF NOT EXISTS fest;
CREATE SCHEMA IF NOT EXISTS report;
-- SQL Server facilities that the client's statements name (ISNULL, OBJECT_ID, ...).
CREATE SCHEMA IF NOT EXISTS compat;

-- Nobody but the owner creates objects in public: functions that pin their
-- search_path to "pg_catalog, public" rely on it.
REVOKE CREATE ON SCHEMA public FROM PUBLIC;

DO $$
BEGIN
  -- Unqualified names of the client (Study, UserList, UpdatePerson) resolve
  -- through the schemas in this order.
  EXECUTE format('ALTER DATABASE %I SET search_path = compat, dbo, crf, comm, fest, report, public',
                 current_database());
  -- Procedures raise only real errors; informational messages stay on the server.
  EXECUTE format('ALTER DATABASE %I SET client_min_messages = warning', current_database());
  -- Parameter values (passwords among them) never reach the server log.
  EXECUTE format('ALTER DATABASE %I SET log_parameter_max_length = 0', current_database());
  EXECUTE format('ALTER DATABASE %I SET log_parameter_max_length_on_error = 0', current_database());
END $$;

-- Settings of this database, read by dbo.GetDatabaseInfo. A script that
-- changes the schema in a way the client must know of raises DatabaseVersion.
CREATE TABLE dbo.DatabaseSetting (
  Name citext PRIMARY KEY,
  Value text
);
INSERT INTO dbo.DatabaseSetting (Name, Value) VALUES
  ('DatabaseVersion', '510'),
  ('ServerType', '1'),      -- 0 undefined, 1 MSSQL, 2 Oracle: no client logic depends on it
  ('EventScale', '1');      -- clinical events per day

CREATE FUNCTION dbo.GetDatabaseInfo()
RETURNS TABLE ("ServerType" int, "DatabaseName" text, "DatabaseVersion" int, "ServerVersion" text,
               "EventScale" int, "LastScript" text)
LANGUAGE sql STABLE
AS $$
  SELECT
    (SELECT CAST(Value AS int) FROM dbo.DatabaseSetting WHERE Name = 'ServerType'),
    CAST(current_database() AS text),
    (SELECT CAST(Value AS int) FROM dbo.DatabaseSetting WHERE Name = 'DatabaseVersion'),
    CAST(version() AS text),
    (SELECT CAST(Value AS int) FROM dbo.DatabaseSetting WHERE Name = 'EventScale'),
    (SELECT max(ScriptName) FROM dbo.SchemaScript);
$$;
