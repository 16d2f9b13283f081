-- Percentile ranks of lab results over the whole database: for one class
-- variable (every code classed with it) or one code (with the names merged
-- into it). One row per distinct value on the grid of four decimals; the
-- rank is the share of results at or below the value times 100, which is
-- cume_dist() * 100 over the results ordered by value.
--
-- No person's data leaves: only values and shares. Every user reads them.

CREATE INDEX labdata_code_numresult_idx ON dbo.LabData (LabCodeId, NumResult);

-- The ranks of the numeric results of the codes.
CREATE FUNCTION report.PercentileRanksOfCodes(p_codes int[])
RETURNS TABLE ("NumResult" numeric(19,4), "PercentileRank" numeric(19,4))
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  -- The distinct values with their counts, read through the index on
  -- (LabCodeId, NumResult); the running count over the total is the
  -- cumulative distribution of the results.
  WITH counted AS (
    SELECT CAST(round(CAST(d.NumResult AS numeric), 4) AS numeric(19,4)) AS Value, count(*) AS N
      FROM dbo.LabData d
     WHERE d.LabCodeId = ANY (p_codes) AND d.NumResult IS NOT NULL
     GROUP BY 1
  )
  SELECT c.Value,
         CAST(round(100.0 * sum(c.N) OVER (ORDER BY c.Value) / sum(c.N) OVER (), 4) AS numeric(19,4))
    FROM counted c
   ORDER BY c.Value;
$$;

-- The codes of a class variable (letter case ignored) and the names merged
-- into them.
CREATE FUNCTION report.GetPercentileRanks(p_var_name text)
RETURNS TABLE ("NumResult" numeric(19,4), "PercentileRank" numeric(19,4))
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT r."NumResult", r."PercentileRank"
    FROM report.PercentileRanksOfCodes(ARRAY(
           SELECT c.LabCodeId FROM dbo.LabCode c
            WHERE lower(c.VarName) = lower(trim(coalesce(p_var_name, ''))) AND trim(coalesce(p_var_name, '')) <> ''
           UNION
           SELECT s.LabCodeId FROM dbo.LabCode c JOIN dbo.LabCode s ON s.SynonymOf = c.LabCodeId
            WHERE lower(c.VarName) = lower(trim(coalesce(p_var_name, ''))) AND trim(coalesce(p_var_name, '')) <> ''))
         AS r;
$$;

-- The code (its standard code when it is merged into another) and the
-- names merged into that.
CREATE FUNCTION report.GetPercentileRanksById(p_lab_code_id int)
RETURNS TABLE ("NumResult" numeric(19,4), "PercentileRank" numeric(19,4))
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  WITH std AS (
    SELECT coalesce(c.SynonymOf, c.LabCodeId) AS LabCodeId FROM dbo.LabCode c WHERE c.LabCodeId = p_lab_code_id
  )
  SELECT r."NumResult", r."PercentileRank"
    FROM report.PercentileRanksOfCodes(ARRAY(
           SELECT s.LabCodeId FROM std s
           UNION
           SELECT c.LabCodeId FROM dbo.LabCode c JOIN std s ON c.SynonymOf = s.LabCodeId)) AS r;
$$;

REVOKE ALL ON FUNCTION report.PercentileRanksOfCodes(int[]), report.GetPercentileRanks(text),
  report.GetPercentileRanksById(int) FROM PUBLIC;
DO $$
BEGIN
  EXECUTE format('GRANT EXECUTE ON FUNCTION report.GetPercentileRanks(text), report.GetPercentileRanksById(int) TO %I',
                 current_database() || '_public');
END $$;
