-- SQL Server facilities that the client's statements use by name. They live
-- in schema compat, first on the search path, so that statements such as
-- "SELECT ISNULL(ProbListId,4) FROM dbo.UserList WHERE UserId = USER_ID()"
-- run as written. No name here is overloaded: parameters may arrive untyped.

CREATE FUNCTION compat.isnull(p_value anyelement, p_replacement anyelement)
RETURNS anyelement
LANGUAGE sql IMMUTABLE
AS $$ SELECT coalesce(p_value, p_replacement); $$;

CREATE FUNCTION compat.getdate()
RETURNS timestamp(3)
LANGUAGE sql STABLE
AS $$ SELECT localtimestamp(3); $$;

CREATE FUNCTION compat.db_name()
RETURNS text
LANGUAGE sql STABLE
AS $$ SELECT CAST(current_database() AS text); $$;

-- The client's computer name, set by the connection after each login.
CREATE FUNCTION compat.host_name()
RETURNS text
LANGUAGE sql STABLE
AS $$ SELECT current_setting('compat.host_name', true); $$;

-- @@SERVERNAME: the setting compat.server_name of the database, else the
-- cluster's name.
CREATE FUNCTION compat.servername()
RETURNS text
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(nullif(current_setting('compat.server_name', true), ''),
                  nullif(current_setting('cluster_name'), ''),
                  'localhost');
$$;

CREATE FUNCTION compat.serverproperty(p_property text)
RETURNS text
LANGUAGE sql STABLE
AS $$
  SELECT CASE lower(p_property)
    WHEN 'productversion' THEN split_part(current_setting('server_version'), ' ', 1)
    WHEN 'collation' THEN (SELECT CAST(datcollate AS text) FROM pg_database
                            WHERE datname = current_database())
    WHEN 'servername' THEN compat.servername()
    WHEN 'machinename' THEN compat.servername()
    WHEN 'edition' THEN 'PostgreSQL'
    WHEN 'productlevel' THEN 'RTM'
    ELSE NULL
  END;
$$;

-- DATEDIFF counts the boundaries of the date part crossed between two
-- times, as SQL Server does (years: calendar-year boundaries, not the age).
CREATE FUNCTION compat.datediff(p_part text, p_start timestamp, p_end timestamp)
RETURNS int
LANGUAGE plpgsql IMMUTABLE
AS $$
DECLARE
  part text := lower(trim(p_part));
BEGIN
  IF p_start IS NULL OR p_end IS NULL THEN
    RETURN NULL;
  END IF;
  CASE
    WHEN part IN ('year', 'yy', 'yyyy') THEN
      RETURN extract(year FROM p_end) - extract(year FROM p_start);
    WHEN part IN ('quarter', 'qq', 'q') THEN
      RETURN (extract(year FROM p_end) * 4 + extract(quarter FROM p_end))
           - (extract(year FROM p_start) * 4 + extract(quarter FROM p_start));
    WHEN part IN ('month', 'mm', 'm') THEN
      RETURN (extract(year FROM p_end) * 12 + extract(month FROM p_end))
           - (extract(year FROM p_start) * 12 + extract(month FROM p_start));
    WHEN part IN ('day', 'dd', 'd', 'dayofyear', 'dy', 'y') THEN
      RETURN CAST(p_end AS date) - CAST(p_start AS date);
    WHEN part IN ('week', 'wk', 'ww') THEN
      -- weeks begin on Sunday
      RETURN ((CAST(p_end AS date) - CAST(extract(dow FROM p_end) AS int))
            - (CAST(p_start AS date) - CAST(extract(dow FROM p_start) AS int))) / 7;
    WHEN part IN ('hour', 'hh') THEN
      RETURN (extract(epoch FROM date_trunc('hour', p_end)) - extract(epoch FROM date_trunc('hour', p_start))) / 3600;
    WHEN part IN ('minute', 'mi', 'n') THEN
      RETURN (extract(epoch FROM date_trunc('minute', p_end)) - extract(epoch FROM date_trunc('minute', p_start))) / 60;
    WHEN part IN ('second', 'ss', 's') THEN
      RETURN extract(epoch FROM date_trunc('second', p_end)) - extract(epoch FROM date_trunc('second', p_start));
    WHEN part IN ('millisecond', 'ms') THEN
      RETURN round((extract(epoch FROM date_trunc('milliseconds', p_end))
                  - extract(epoch FROM date_trunc('milliseconds', p_start))) * 1000);
    ELSE
      RAISE EXCEPTION 'DATEDIFF: unknown date part "%"', p_part USING ERRCODE = '22023';
  END CASE;
END $$;

-- USER_ID(name): the UserId of a login name; without a name, of this
-- session's login. NULL for names that are not users of this database.
CREATE FUNCTION compat.user_id(p_name text DEFAULT NULL)
RETURNS int
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT UserId FROM dbo.UserList
   WHERE UserName = CAST(coalesce(p_name, CAST(session_user AS text)) AS public.citext);
$$;

-- OBJECT_ID(name [, type]): the object's oid as bigint (an oid above 2^31
-- must not turn negative), NULL when there is no such object of that type.
-- Types: U table, V view, P procedure, FN scalar function, F foreign key.
CREATE FUNCTION compat.object_id(p_name text, p_type text DEFAULT NULL)
RETURNS bigint
LANGUAGE plpgsql STABLE
AS $$
DECLARE
  kind text := upper(trim(coalesce(p_type, '')));
  rel regclass;
  proc regproc;
  result bigint;
BEGIN
  IF p_name IS NULL OR trim(p_name) = '' THEN
    RETURN NULL;
  END IF;
  IF kind IN ('', 'U', 'V') THEN
    BEGIN
      rel := to_regclass(p_name);
    EXCEPTION WHEN others THEN
      rel := NULL;
    END;
    IF rel IS NOT NULL THEN
      SELECT CAST(CAST(c.oid AS int8) AS bigint) INTO result FROM pg_class c
       WHERE c.oid = rel
         AND (kind = '' OR (kind = 'U' AND c.relkind IN ('r', 'p'))
                        OR (kind = 'V' AND c.relkind IN ('v', 'm')));
      IF result IS NOT NULL OR kind <> '' THEN
        RETURN result;
      END IF;
    ELSIF kind <> '' THEN
      RETURN NULL;
    END IF;
  END IF;
  IF kind IN ('', 'P', 'FN') THEN
    BEGIN
      proc := to_regproc(p_name);
    EXCEPTION WHEN others THEN
      proc := NULL;
    END;
    IF proc IS NOT NULL THEN
      RETURN CAST(CAST(proc AS oid) AS int8);
    END IF;
    IF kind <> '' THEN
      RETURN NULL;
    END IF;
  END IF;
  IF kind IN ('', 'F') THEN
    SELECT CAST(CAST(c.oid AS int8) AS bigint) INTO result
      FROM pg_constraint c JOIN pg_namespace n ON n.oid = c.connamespace
     WHERE c.contype = 'f'
       AND lower(c.conname) = lower(CASE WHEN position('.' IN p_name) > 0
                                         THEN split_part(p_name, '.', 2) ELSE p_name END)
       AND (position('.' IN p_name) = 0 OR lower(n.nspname) = lower(split_part(p_name, '.', 1)))
     LIMIT 1;
    RETURN result;
  END IF;
  RETURN NULL;
END $$;

-- A login role that this database may hand access to: an existing login,
-- never a cluster superuser or a built-in pg_ role.
CREATE FUNCTION compat.CheckGrantableLogin(p_name text)
RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF p_name IS NULL OR p_name LIKE 'pg\_%' OR NOT EXISTS (
       SELECT 1 FROM pg_roles WHERE rolname = p_name AND rolcanlogin AND NOT rolsuper) THEN
    RAISE EXCEPTION 'Ukjent eller ugyldig databasebruker: %', coalesce(p_name, '(null)')
      USING ERRCODE = '42704';
  END IF;
END $$;

-- sp_grantdbaccess: gives a login access to this database again (or the
-- first time), keeping its UserId.
CREATE FUNCTION compat.sp_grantdbaccess(p_name text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF NOT (dbo.IsDbRoleMember('db_owner') OR dbo.IsDbRoleMember('db_accessadmin')) THEN
    RAISE EXCEPTION 'permission denied: % may not give access to the database', session_user
      USING ERRCODE = '42501';
  END IF;
  PERFORM compat.CheckGrantableLogin(p_name);
  EXECUTE format('GRANT %I TO %I', dbo.MappedRole('public'), p_name);
  INSERT INTO dbo.UserList (UserName) VALUES (CAST(p_name AS public.citext))
    ON CONFLICT (UserName) DO UPDATE SET Active = true;
END $$;

-- sp_revokedbaccess: takes a login's access to this database away; its
-- dbo.UserList row (and UserId) stays.
CREATE FUNCTION compat.sp_revokedbaccess(p_name text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF NOT (dbo.IsDbRoleMember('db_owner') OR dbo.IsDbRoleMember('db_accessadmin')) THEN
    RAISE EXCEPTION 'permission denied: % may not take access to the database', session_user
      USING ERRCODE = '42501';
  END IF;
  PERFORM compat.CheckGrantableLogin(p_name);
  EXECUTE format('REVOKE %I FROM %I', dbo.MappedRole('public'), p_name);
END $$;

-- The metadata updater's GRANT and REVOKE statements on metadata tables are
-- rewritten by the client into this check: the rights themselves are given
-- once by the schema scripts, and the check refuses callers that could not
-- have given them (members of the mapped superuser role or db_owner pass).
CREATE FUNCTION compat.assert_table_grant(p_privileges text, p_table text, p_role text)
RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF to_regclass(p_table) IS NULL THEN
    RAISE EXCEPTION 'relation "%" does not exist', p_table USING ERRCODE = '42P01';
  END IF;
  IF NOT (dbo.IsDbRoleMember('superuser') OR dbo.IsDbRoleMember('db_owner')) THEN
    RAISE EXCEPTION 'permission denied: % may not grant % on % to %',
      session_user, p_privileges, p_table, p_role USING ERRCODE = '42501';
  END IF;
END $$;

-- Only the owner and the definer functions above change role membership.
REVOKE ALL ON FUNCTION compat.sp_grantdbaccess(text), compat.sp_revokedbaccess(text) FROM PUBLIC;
DO $$
BEGIN
  EXECUTE format('GRANT EXECUTE ON FUNCTION compat.sp_grantdbaccess(text), compat.sp_revokedbaccess(text) TO %I',
                 current_database() || '_public');
END $$;
