-- What every stand-in database offers the program's connection.
CREATE SCHEMA IF NOT EXISTS compat;

CREATE OR REPLACE FUNCTION compat.servername()
RETURNS text LANGUAGE sql STABLE
AS $$ SELECT coalesce(nullif(current_setting('cluster_name'), ''), 'localhost'); $$;

CREATE OR REPLACE FUNCTION compat.db_name()
RETURNS text LANGUAGE sql STABLE
AS $$ SELECT CAST(current_database() AS text); $$;

CREATE OR REPLACE FUNCTION compat.getdate()
RETURNS timestamp(3) LANGUAGE sql STABLE
AS $$ SELECT localtimestamp(3); $$;

SELECT format('ALTER DATABASE %I SET search_path = public, compat', current_database()) \gexec

-- The readers' accounts are members of this group; it may only read.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'standin_reader') THEN
    CREATE ROLE standin_reader NOLOGIN;
  END IF;
END $$;

REVOKE ALL ON SCHEMA public FROM PUBLIC;
SELECT format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database()) \gexec
SELECT format('GRANT CONNECT ON DATABASE %I TO standin_reader', current_database()) \gexec
GRANT USAGE ON SCHEMA compat, public TO standin_reader;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA compat TO standin_reader;
