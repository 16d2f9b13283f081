-- The quality-indicator grid looks its population procedure up with a plain
-- SELECT of the procedure's name, description and parameter text. These
-- columns name procedures only (no patient data), and only the database
-- owner writes the table; users may read them, nothing else of it.
DO $$
BEGIN
  EXECUTE format('GRANT SELECT (ProcId, ProcName, ProcDesc, ProcParams) ON dbo.DbProcList TO %I',
                 current_database() || '_public');
END $$;
