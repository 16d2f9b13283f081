-- dbo.AddUser refuses names that PostgreSQL reserves or reads as something
-- else, and names shaped like the group role of a database, before any
-- statement is built; and no statement that carries a password verifier
-- ever reaches the server log or the caller's error.
--
-- - "public" and "none" are refused by CREATE ROLE itself, which writes the
--   failing statement, verifier included, to the server log (whatever
--   log_statement says) and into the error sent back. "current_user",
--   "session_user" and "current_role" are taken by CREATE ROLE but stand
--   for the session's own role wherever a role is named in SQL (as "user"
--   does); pg_ names belong to the server.
-- - A login named <database>_<logical role> would be adopted as the group
--   role of that database by the scripts that create the database's roles
--   (db-apply refuses such a role too), giving its holder the rights of the
--   role. Every name that ends in _ and a logical role name is refused.
-- - CREATE ROLE with a password runs inside an exception block that raises
--   a message of our own: a failure there (a lock or statement timeout, a
--   name taken in the meantime) carries neither the statement text nor the
--   server's message, which may quote it. A cancel is caught too, so that
--   it leaves as the same message (and still ends the call).

CREATE OR REPLACE FUNCTION dbo.AddUser(p_username text, p_password text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_name text := lower(p_username);
BEGIN
  IF NOT (dbo.IsDbRoleMember('db_owner') OR dbo.IsDbRoleMember('db_accessadmin')) THEN
    RAISE EXCEPTION 'permission denied: % may not add users to the database', session_user
      USING ERRCODE = '42501';
  END IF;
  IF v_name IS NULL OR length(trim(v_name)) = 0 OR v_name <> trim(v_name)
     OR octet_length(v_name) > 63 OR v_name !~ '^[[:alnum:]_.@\\-]+$' THEN
    RAISE EXCEPTION 'Ugyldig brukernavn: "%"', coalesce(p_username, '(null)') USING ERRCODE = '22023';
  END IF;
  IF v_name IN ('public', 'none', 'current_user', 'session_user', 'current_role', 'user')
     OR v_name LIKE 'pg\_%' THEN
    RAISE EXCEPTION 'Brukernavnet "%" er reservert og kan ikke brukes.', v_name USING ERRCODE = '42939';
  END IF;
  IF EXISTS (SELECT 1 FROM dbo.RoleMap m
              WHERE right(v_name, length(m.RoleName) + 1) = '_' || lower(CAST(m.RoleName AS text))) THEN
    RAISE EXCEPTION 'Brukernavnet "%" har samme form som en databaserolle og kan ikke brukes.', v_name
      USING ERRCODE = '42939';
  END IF;
  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = v_name) THEN
    RAISE EXCEPTION 'Brukeren [%] finnes allerede.', v_name USING ERRCODE = '42710';
  END IF;
  IF coalesce(p_password, '') = '' THEN
    EXECUTE format('CREATE ROLE %I LOGIN', v_name);
  ELSIF position('\' IN v_name) > 0 THEN
    RAISE EXCEPTION 'Domenebrukeren [%] skal ikke ha passord.', v_name USING ERRCODE = '22023';
  ELSIF p_password !~ '^SCRAM-SHA-256\$[0-9]+:[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$' THEN
    -- Never echo the value: it may be a password in the clear.
    RAISE EXCEPTION 'Passordet ble avvist: det må komme fra klienten som SCRAM-SHA-256-verifikator.'
      USING ERRCODE = '28P01';
  ELSE
    BEGIN
      EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L', v_name, p_password);
    EXCEPTION WHEN OTHERS OR query_canceled THEN
      RAISE EXCEPTION 'Brukeren [%] kunne ikke opprettes.', v_name USING ERRCODE = SQLSTATE;
    END;
  END IF;
  EXECUTE format('GRANT %I TO %I', dbo.MappedRole('public'), v_name);
  INSERT INTO dbo.UserList (UserName) VALUES (CAST(v_name AS public.citext))
    ON CONFLICT (UserName) DO UPDATE SET Active = true;
END $$;
