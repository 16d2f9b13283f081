-- dbo.GetDatabaseInfo runs with the caller's rights and names the last
-- applied script, and every user reads it at login: the users of the
-- database read dbo.SchemaScript.
DO $$
BEGIN
  EXECUTE format('GRANT SELECT ON dbo.SchemaScript TO %I', current_database() || '_public');
END $$;
