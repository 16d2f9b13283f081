-- Demo adverse drug reactions of "Skorm" (invented): Kari Nordmann's and Ola
-- Skogvik's reactions to drugs of their drug lists, over the three scales
-- (severity, relatedness, resolution; their rows come with the schema):
-- mild to severe, unlikely to certain, resolved, improving and lasting
-- harm, one not classified. Dates count from the first load. Safe to run
-- again: a person who has reactions already gets none added.

DO $$
DECLARE
  v_user int := (SELECT UserId FROM dbo.UserList WHERE UserName = CAST(CAST(session_user AS text) AS citext));
  v_kari int := (SELECT PersonId FROM dbo.Person WHERE NationalId = '14035120085');
  v_ola int := (SELECT PersonId FROM dbo.Person WHERE NationalId = '02116720119');
  v_day timestamp := date_trunc('day', localtimestamp(3));
BEGIN
  IF v_user IS NULL THEN
    RETURN;
  END IF;
  -- A reaction is tied to the person's latest treatment of the drug, when
  -- there is one.
  IF v_kari IS NOT NULL AND NOT EXISTS (SELECT 1 FROM dbo.DrugReaction WHERE PersonId = v_kari) THEN
    INSERT INTO dbo.DrugReaction (PersonId, TreatId, DRDate, DRFuzzy, ATC, DrugName, DrugForm, DescriptiveText,
                                  Severity, Relation, Resolved, CreatedBy)
    SELECT v_kari,
           (SELECT t.TreatId FROM dbo.DrugTreatment t WHERE t.PersonId = v_kari AND t.ATC = r.ATC
             ORDER BY t.StartAt DESC LIMIT 1),
           v_day - r.DaysAgo * interval '1 day' + interval '11 hours', 0, r.ATC, r.DrugName, r.DrugForm, r.DescText,
           r.Severity, r.Relation, r.Resolved, v_user
      FROM (VALUES
        ('J01CE02', 'Penivar', 'tablett', 'Kløende utslett på armer og bryst tredje dag av kuren', 2, 4, 1, 55),
        ('A10BA02', 'Glukovar', 'tablett', 'Kvalme og løs mage de første ukene', 1, 3, 1, 1090),
        ('M01AE02', 'Naprovin', 'tablett', 'Magesmerter og sure oppstøt; tabletten satt på pause', 2, 4, 2, 6),
        ('C10AA05', 'Atorvel', 'tablett', 'Lette muskelsmerter i leggene', 1, 2, 4, 200)
      ) AS r (ATC, DrugName, DrugForm, DescText, Severity, Relation, Resolved, DaysAgo);
  END IF;
  IF v_ola IS NOT NULL AND NOT EXISTS (SELECT 1 FROM dbo.DrugReaction WHERE PersonId = v_ola) THEN
    INSERT INTO dbo.DrugReaction (PersonId, TreatId, DRDate, DRFuzzy, ATC, DrugName, DrugForm, DescriptiveText,
                                  Severity, Relation, Resolved, CreatedBy)
    SELECT v_ola,
           (SELECT t.TreatId FROM dbo.DrugTreatment t WHERE t.PersonId = v_ola AND t.ATC = r.ATC
             ORDER BY t.StartAt DESC LIMIT 1),
           v_day - r.DaysAgo * interval '1 day' + interval '10 hours', 0, r.ATC, r.DrugName, r.DrugForm, r.DescText,
           r.Severity, r.Relation, r.Resolved, v_user
      FROM (VALUES
        ('C10AA01', 'Simvarol', 'tablett', 'Sterke muskelsmerter og forhøyet CK; innlagt for observasjon', 3, 4, 3,
         402),
        ('C07AB02', 'Metorel', 'depottablett', 'Kalde hender og tretthet', 1, 3, 4, 600),
        ('C03CA01', 'Diurimax', 'tablett', 'Svimmelhet og lavt blodtrykk', 2, 3, 2, 3),
        ('J01CA04', 'Amoksivel', 'kapsel', 'Løs mage under kuren', 0, 0, 0, 36)
      ) AS r (ATC, DrugName, DrugForm, DescText, Severity, Relation, Resolved, DaysAgo);
  END IF;
END $$;
