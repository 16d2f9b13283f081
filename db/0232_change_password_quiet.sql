-- The caller's own password: a failing ALTER ROLE raises our own message,
-- so the server never writes the statement (verifier included) to its log
-- or into the error sent back.
CREATE OR REPLACE FUNCTION dbo.ChangePassword(p_old_password text, p_new_password text)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  IF compat.user_id() IS NULL THEN
    RAISE EXCEPTION 'permission denied: % er ikke bruker av databasen', session_user USING ERRCODE = '42501';
  END IF;
  IF coalesce(p_new_password, '') !~ '^SCRAM-SHA-256\$[0-9]+:[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$' THEN
    RAISE EXCEPTION 'Passordet ble avvist: det må komme fra klienten som SCRAM-SHA-256-verifikator.'
      USING ERRCODE = '28P01';
  END IF;
  BEGIN
    EXECUTE format('ALTER ROLE %I PASSWORD %L', session_user, p_new_password);
  EXCEPTION WHEN OTHERS OR query_canceled THEN
    RAISE EXCEPTION 'Passordet til [%] kunne ikke endres.', session_user USING ERRCODE = SQLSTATE;
  END;
END $$;
