-- The register search keeps one plan per session, made for any text: the
-- index scans by prefix and trigrams serve every text, and planning the
-- search anew for each text took longer than the search itself, and more
-- the larger the register.
ALTER FUNCTION fest.GetMatchingDrugs(text, double precision) SET plan_cache_mode = force_generic_plan;
