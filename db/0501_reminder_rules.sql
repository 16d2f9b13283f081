-- Rule functions of the reminder rules (dbo.DSSRule names them). Each takes
-- (study, person) and answers the reminders that apply to the person now:
-- class, facet, header and message (HTML; a link target "AddForm=<form>"
-- becomes the program's add-form command). They read only the person's
-- stored form values, of forms that are not deleted, and are called only
-- by dbo.EvaluateDSSRules, which checks nothing itself: its callers check
-- the caller's access first.
--
--   dss.AnnualCheckMissing  no annual check "KONTROLL" in the last year
--   dss.HighSystolic        the latest systolic pressure is 140 mmHg or more
--   dss.DailySmoker         the latest smoking answer is "Daglig"
--   dss.HighBmi             the body mass index of the latest weight and
--                           height is 30 or more
--   dss.RulesRan            always: when the rules last ran (debug level)

-- The latest stored value of a variable in the person's forms of the study.
CREATE FUNCTION dss.LatestValue(p_study_id int, p_person_id int, p_var_name text,
                                OUT o_quantity double precision, OUT o_enum int, OUT o_time timestamp)
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  SELECT o.Quantity, o.EnumVal, CAST(e.EventTime AS timestamp) INTO o_quantity, o_enum, o_time
    FROM dbo.ClinEvent e
    JOIN dbo.ClinForm f ON f.EventId = e.EventId AND NOT f.Deleted
    JOIN dbo.ClinObservation o ON o.EventId = e.EventId AND o.VarName = p_var_name
   WHERE e.PersonId = p_person_id AND e.StudyId = p_study_id
     AND (o.Quantity IS NOT NULL OR o.EnumVal IS NOT NULL)
   ORDER BY e.EventTime DESC, e.EventId DESC
   LIMIT 1;
END $$;

CREATE FUNCTION dss.DateText(p_time timestamp) RETURNS text
LANGUAGE sql IMMUTABLE
RETURN to_char(p_time, 'DD.MM.YYYY');

CREATE FUNCTION dss.AnnualCheckMissing(p_study_id int, p_person_id int)
RETURNS TABLE (AlertClass text, AlertFacet text, AlertHeader text, AlertMessage text)
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_last timestamp;
BEGIN
  SELECT max(e.EventTime) INTO v_last
    FROM dbo.ClinForm f
    JOIN dbo.MetaForm m ON m.FormId = f.FormId AND m.FormName = 'KONTROLL'
    JOIN dbo.ClinEvent e ON e.EventId = f.EventId
   WHERE f.PersonId = p_person_id AND f.StudyId = p_study_id AND NOT f.Deleted;
  IF v_last IS NOT NULL AND v_last > localtimestamp - interval '1 year' THEN
    RETURN;
  END IF;
  RETURN QUERY SELECT 'KONTROLL.MANGLER', 'KONTROLL', 'Årskontroll mangler',
    CASE WHEN v_last IS NULL THEN 'Ingen årskontroll er registrert.'
         ELSE 'Siste årskontroll var ' || dss.DateText(v_last) || '.' END
    || ' <a href="AddForm=KONTROLL">Registrer årskontroll</a>';
END $$;

CREATE FUNCTION dss.HighSystolic(p_study_id int, p_person_id int)
RETURNS TABLE (AlertClass text, AlertFacet text, AlertHeader text, AlertMessage text)
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v record;
BEGIN
  SELECT * INTO v FROM dss.LatestValue(p_study_id, p_person_id, 'SYSTOLISK');
  IF v.o_quantity IS NULL OR v.o_quantity < 140 THEN
    RETURN;
  END IF;
  RETURN QUERY SELECT 'BT.SYSTOLISK', 'SYSTOLISK', 'Høyt systolisk blodtrykk',
    'Siste systoliske blodtrykk var ' || round(CAST(v.o_quantity AS numeric)) || ' mmHg ('
    || dss.DateText(v.o_time) || '). Vurder ny måling. <a href="AddForm=BLODTRYKK">Registrer blodtrykk</a>';
END $$;

CREATE FUNCTION dss.DailySmoker(p_study_id int, p_person_id int)
RETURNS TABLE (AlertClass text, AlertFacet text, AlertHeader text, AlertMessage text)
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v record;
BEGIN
  SELECT * INTO v FROM dss.LatestValue(p_study_id, p_person_id, 'ROYK');
  IF coalesce(v.o_enum, CAST(v.o_quantity AS int)) IS DISTINCT FROM 2 THEN
    RETURN;
  END IF;
  RETURN QUERY SELECT 'ROYK.DAGLIG', 'ROYK', 'Røyker daglig',
    'Pasienten oppga daglig røyking ' || dss.DateText(v.o_time) || '. Tilby samtale om røykeslutt.';
END $$;

CREATE FUNCTION dss.HighBmi(p_study_id int, p_person_id int)
RETURNS TABLE (AlertClass text, AlertFacet text, AlertHeader text, AlertMessage text)
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  w record;
  h record;
  v_bmi numeric;
BEGIN
  SELECT * INTO w FROM dss.LatestValue(p_study_id, p_person_id, 'VEKT');
  SELECT * INTO h FROM dss.LatestValue(p_study_id, p_person_id, 'HOYDE');
  IF w.o_quantity IS NULL OR h.o_quantity IS NULL OR h.o_quantity <= 0 THEN
    RETURN;
  END IF;
  v_bmi := round(CAST(w.o_quantity / ((h.o_quantity / 100) ^ 2) AS numeric), 1);
  IF v_bmi < 30 THEN
    RETURN;
  END IF;
  RETURN QUERY SELECT 'BMI.HOY', 'BMI', 'Høy kroppsmasseindeks',
    'KMI ' || replace(CAST(v_bmi AS text), '.', ',') || ' kg/m² (' || dss.DateText(w.o_time)
    || '). Vurder henvisning til kostholdsveiledning.';
END $$;

CREATE FUNCTION dss.RulesRan(p_study_id int, p_person_id int)
RETURNS TABLE (AlertClass text, AlertFacet text, AlertHeader text, AlertMessage text)
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT 'DEBUG.REGLER', 'Regler', 'Påminnelsesreglene er kjørt',
         'Reglene ble sist kjørt ' || to_char(localtimestamp, 'DD.MM.YYYY HH24:MI') || '.'
$$;

REVOKE ALL ON ALL FUNCTIONS IN SCHEMA dss FROM PUBLIC;
