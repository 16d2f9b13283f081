-- What the metadata updater needs of the server.
--
-- The updater writes only the tables of its registry: the six form
-- definition tables and the drug register tables fest.Vilkar,
-- fest.Refusjonsgruppe and fest.Refusjonskode, which a whole-table refresh
-- empties with DELETE. Its GRANT and REVOKE texts are turned by the client
-- into compat.assert_table_grant, so the rights themselves are given here,
-- once, to the superuser role: writing and emptying (TRUNCATE) the form
-- tables, and writing the drug register tables. Every user reads them.
-- Each drug register table is found by its key "Id"; a table that lacks a
-- key gets one here. Tables that are not there yet are left alone.

DO $$
DECLARE
  public_role text := dbo.MappedRole('public');
  super_role text := dbo.MappedRole('superuser');
  t text;
BEGIN
  EXECUTE format('GRANT TRUNCATE ON dbo.MetaForm, dbo.MetaItem, dbo.MetaItemAnswer, dbo.MetaFormPage, '
                 'dbo.MetaFormItem, dbo.MetaFormAction TO %I', super_role);
  FOREACH t IN ARRAY ARRAY['fest.vilkar', 'fest.refusjonsgruppe', 'fest.refusjonskode'] LOOP
    IF to_regclass(t) IS NULL THEN
      CONTINUE;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conrelid = to_regclass(t) AND contype = 'p')
       AND EXISTS (SELECT 1 FROM pg_attribute
                    WHERE attrelid = to_regclass(t) AND attname = 'id' AND NOT attisdropped) THEN
      EXECUTE format('ALTER TABLE %s ADD PRIMARY KEY (id)', t);
    END IF;
    EXECUTE format('GRANT SELECT ON %s TO %I', t, public_role);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %s TO %I', t, super_role);
  END LOOP;
END $$;

-- The role a procedure's execute right goes to: every user may look up the
-- mapped name of a logical role.
DO $$
BEGIN
  EXECUTE format('GRANT EXECUTE ON FUNCTION dbo.MappedRole(text) TO %I', dbo.MappedRole('public'));
END $$;
