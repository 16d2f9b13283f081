-- Users and roles of the user manager: listing the database's users and
-- roles, role membership, and new logins.
--
-- A database user is a login role with a row in dbo.UserList; a database
-- role is the NOLOGIN group role that dbo.RoleMap maps its logical name to.
-- The functions that change anything run as their owner (SECURITY DEFINER)
-- with a pinned search_path, take the caller from session_user and check
-- its rights themselves. They accept only the roles of dbo.RoleMap and only
-- ordinary logins (never a superuser, a pg_ role or a group role), and they
-- build every GRANT, REVOKE and CREATE ROLE with format('%I').

-- The users of this database: logins with a dbo.UserList row and access to
-- the database, the person's name last name first when one is linked.
CREATE FUNCTION dbo.GetUsers()
RETURNS TABLE ("UserId" int, "UserName" text, "ReverseName" text, "ProfName" text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT u.UserId,
         CAST(u.UserName AS text),
         CASE WHEN p.PersonId IS NULL THEN NULL
              ELSE trim(both ', ' FROM coalesce(CAST(p.LstName AS text), '') || ', '
                                    || coalesce(CAST(p.FstName AS text), '')) END,
         CAST(NULL AS text)
    FROM dbo.UserList u
    JOIN pg_roles r ON r.rolname = CAST(u.UserName AS text) AND r.rolcanlogin
    LEFT JOIN dbo.Person p ON p.PersonId = u.PersonId
   WHERE u.Active
     AND pg_has_role(r.oid, (SELECT PgRole FROM dbo.RoleMap WHERE RoleName = 'public'), 'MEMBER')
   ORDER BY u.UserName;
$$;

-- The database roles by their logical names.
CREATE FUNCTION dbo.GetRoles()
RETURNS TABLE ("RoleName" text, "RoleId" int, "RoleInfo" text, "RoleCaption" text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT CAST(RoleName AS text), RoleId, RoleInfo, RoleCaption
    FROM dbo.RoleMap
   ORDER BY RoleId;
$$;

-- The mapped group role of a logical role that membership may be changed
-- of: a known role other than public (access is sp_grantdbaccess's), whose
-- group role is an ordinary NOLOGIN role.
CREATE FUNCTION dbo.CheckAdministrableRole(p_role text)
RETURNS name
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  mapped name := dbo.MappedRole(p_role);
BEGIN
  IF mapped IS NULL OR lower(p_role) = 'public' OR p_role !~ '^[[:alnum:]_]+$'
     OR mapped LIKE 'pg\_%' OR NOT EXISTS (
       SELECT 1 FROM pg_roles
        WHERE rolname = mapped AND NOT rolcanlogin AND NOT rolsuper
          AND NOT rolcreaterole AND NOT rolcreatedb AND NOT rolbypassrls AND NOT rolreplication) THEN
    RAISE EXCEPTION 'Rollen [%] er ukjent eller kan ikke tildeles.', coalesce(p_role, '(null)')
      USING ERRCODE = '42704';
  END IF;
  RETURN mapped;
END $$;

-- The members of a role: by position the role name as asked, then each
-- member's login name.
CREATE FUNCTION dbo.GetRoleMembers(p_role text)
RETURNS TABLE ("DbRole" text, "MemberName" text)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  mapped name := dbo.MappedRole(p_role);
BEGIN
  IF mapped IS NULL THEN
    RAISE EXCEPTION 'Rollen [%] er ukjent.', coalesce(p_role, '(null)') USING ERRCODE = '42704';
  END IF;
  RETURN QUERY
    SELECT p_role, CAST(m.rolname AS text)
      FROM pg_auth_members a
      JOIN pg_roles g ON g.oid = a.roleid
      JOIN pg_roles m ON m.oid = a.member
     WHERE g.rolname = mapped AND m.rolcanlogin
     ORDER BY m.rolname;
END $$;

-- Refuses a caller that may not change role membership: members of db_owner
-- and db_securityadmin may; only db_owner members may change db_owner.
CREATE FUNCTION dbo.CheckRoleAdministrator(p_role text)
RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF NOT (dbo.IsDbRoleMember('db_owner')
          OR (dbo.IsDbRoleMember('db_securityadmin') AND lower(coalesce(p_role, '')) <> 'db_owner')) THEN
    RAISE EXCEPTION 'permission denied: % may not change the members of the role [%]',
      session_user, coalesce(p_role, '(null)') USING ERRCODE = '42501';
  END IF;
END $$;

-- The login of a member name: the role of exactly that name, else of the
-- name in small letters (the client logs in with the name in small letters).
-- It must be an ordinary login (no superuser, no pg_ role) that is a user
-- of this database.
CREATE FUNCTION dbo.CheckRoleMemberLogin(p_member text)
RETURNS name
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  login name;
BEGIN
  -- Names of the application's users hold letters, digits and _ . @ - \
  -- only (see dbo.AddUser); anything else is refused before any lookup.
  IF p_member !~ '^[[:alnum:]_.@\\-]+$' THEN
    RAISE EXCEPTION 'Brukeren [%] er ukjent eller kan ikke få roller.', p_member USING ERRCODE = '42704';
  END IF;
  SELECT r.rolname INTO login
    FROM pg_roles r JOIN dbo.UserList u ON CAST(u.UserName AS text) = r.rolname
   WHERE r.rolname IN (p_member, lower(p_member)) AND r.rolcanlogin AND NOT r.rolsuper
     AND r.rolname NOT LIKE 'pg\_%'
   ORDER BY r.rolname = p_member DESC
   LIMIT 1;
  IF login IS NULL THEN
    RAISE EXCEPTION 'Brukeren [%] er ukjent eller kan ikke få roller.', coalesce(p_member, '(null)')
      USING ERRCODE = '42704';
  END IF;
  RETURN login;
END $$;

CREATE FUNCTION dbo.AddRoleMember(p_role text, p_member text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  mapped name;
  login name;
BEGIN
  PERFORM dbo.CheckRoleAdministrator(p_role);
  mapped := dbo.CheckAdministrableRole(p_role);
  login := dbo.CheckRoleMemberLogin(p_member);
  IF NOT EXISTS (SELECT 1 FROM pg_auth_members a
                  WHERE a.roleid = (SELECT oid FROM pg_roles WHERE rolname = mapped)
                    AND a.member = (SELECT oid FROM pg_roles WHERE rolname = login)) THEN
    EXECUTE format('GRANT %I TO %I', mapped, login);
  END IF;
END $$;

CREATE FUNCTION dbo.DropRoleMember(p_role text, p_member text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  mapped name;
  login name;
BEGIN
  PERFORM dbo.CheckRoleAdministrator(p_role);
  mapped := dbo.CheckAdministrableRole(p_role);
  login := dbo.CheckRoleMemberLogin(p_member);
  IF EXISTS (SELECT 1 FROM pg_auth_members a
              WHERE a.roleid = (SELECT oid FROM pg_roles WHERE rolname = mapped)
                AND a.member = (SELECT oid FROM pg_roles WHERE rolname = login)) THEN
    EXECUTE format('REVOKE %I FROM %I', mapped, login);
  END IF;
END $$;

-- A new login with access to this database and its dbo.UserList row, named
-- in small letters as the client logs in (SQL Server's logins ignore case).
-- The
-- password arrives only as a SCRAM-SHA-256 verifier made by the client; a
-- name with a backslash (a domain account) and an empty password give a
-- login without a password, for the server's external authentication.
CREATE FUNCTION dbo.AddUser(p_username text, p_password text)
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
     OR octet_length(v_name) > 63 OR v_name LIKE 'pg\_%' OR v_name !~ '^[[:alnum:]_.@\\-]+$' THEN
    RAISE EXCEPTION 'Ugyldig brukernavn: "%"', coalesce(p_username, '(null)') USING ERRCODE = '22023';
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
    EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L', v_name, p_password);
  END IF;
  EXECUTE format('GRANT %I TO %I', dbo.MappedRole('public'), v_name);
  INSERT INTO dbo.UserList (UserName) VALUES (CAST(v_name AS public.citext))
    ON CONFLICT (UserName) DO UPDATE SET Active = true;
END $$;

REVOKE ALL ON FUNCTION dbo.GetUsers(), dbo.GetRoles(), dbo.GetRoleMembers(text),
  dbo.AddRoleMember(text, text), dbo.DropRoleMember(text, text), dbo.AddUser(text, text),
  dbo.CheckAdministrableRole(text), dbo.CheckRoleAdministrator(text), dbo.CheckRoleMemberLogin(text)
  FROM PUBLIC;
DO $$
BEGIN
  EXECUTE format('GRANT EXECUTE ON FUNCTION dbo.GetUsers(), dbo.GetRoles(), dbo.GetRoleMembers(text), '
                 'dbo.AddRoleMember(text, text), dbo.DropRoleMember(text, text), dbo.AddUser(text, text) TO %I',
                 current_database() || '_public');
END $$;
