-- Demo drug data of "Skorm" (invented): a drug register of invented brand
-- names under real ATC codes with their packs, standard treatments, the
-- demo user's favourites, indications and stop reasons, the drug right of
-- "Lege", and the drug lists of Kari Nordmann and Ola Skogvik: multidose,
-- dosette, as-needed and weekly treatments, an ended cure, a stop, paused
-- ones (one started again), a planned start, an unsigned one and a change
-- of dosing. Dates count from the first load. Safe to run again: a person
-- who has treatments already gets none added.

UPDATE dbo.Profession SET CanModifyDrugs = true WHERE ProfName = 'Lege' AND NOT CanModifyDrugs;

-- The register: each substance under two invented brands, in its forms and
-- strengths, each drug in two pack sizes.
BEGIN;
CREATE TEMPORARY TABLE demo_drug (ATC text, SubstanceName text, Brands text[], DrugForm text, FormShort text,
                                  Strengths double precision[], StrengthUnit text, DoseUnit text,
                                  PackSizes double precision[], PackSizeUnit text) ON COMMIT DROP;
INSERT INTO demo_drug VALUES
  ('N02BE01', 'Paracetamol', '{Febrilon,Dolovita}', 'tablett', 'tab', '{500,1000}', 'mg', 'tablett', '{20,100}', 'stk'),
  ('N02BE01', 'Paracetamol', '{Febrilon}', 'stikkpille', 'stikkp', '{125,250,1000}', 'mg', 'stikkpille', '{10}', 'stk'),
  ('N02BE01', 'Paracetamol', '{Febrilon}', 'mikstur', 'mikst', '{24}', 'mg/ml', 'ml', '{100,250}', 'ml'),
  ('M01AE01', 'Ibuprofen', '{Ibrelan,Flamilo}', 'tablett', 'tab', '{200,400,600}', 'mg', 'tablett', '{30,100}', 'stk'),
  ('M01AE02', 'Naproksen', '{Naprovin,Proxalen}', 'tablett', 'tab', '{250,500}', 'mg', 'tablett', '{30,100}', 'stk'),
  ('M01AB05', 'Diklofenak', '{Diklomer}', 'enterotablett', 'enterotab', '{25,50}', 'mg', 'tablett', '{30,100}', 'stk'),
  ('N02AX02', 'Tramadol', '{Tramivel}', 'kapsel', 'kaps', '{50}', 'mg', 'kapsel', '{20,100}', 'stk'),
  ('N02AA05', 'Oksykodon', '{Oksalin}', 'depottablett', 'depottab', '{5,10,20}', 'mg', 'tablett', '{28,98}', 'stk'),
  ('A10BA02', 'Metformin', '{Glukovar,Metrilan}', 'tablett', 'tab', '{500,850,1000}', 'mg', 'tablett', '{100,300}', 'stk'),
  ('A10BB12', 'Glimepirid', '{Glimavel}', 'tablett', 'tab', '{1,2,3,4}', 'mg', 'tablett', '{30,90}', 'stk'),
  ('A10BH01', 'Sitagliptin', '{Sitavera}', 'tablett', 'tab', '{25,50,100}', 'mg', 'tablett', '{28,98}', 'stk'),
  ('A10AE04', 'Insulin glargin', '{Glarvita}', 'injeksjonsvæske', 'inj', '{100}', 'E/ml', 'E', '{5,10}', 'x 3 ml'),
  ('A10AB05', 'Insulin aspart', '{Aspalin}', 'injeksjonsvæske', 'inj', '{100}', 'E/ml', 'E', '{5,10}', 'x 3 ml'),
  ('C10AA01', 'Simvastatin', '{Simvarol,Lipivar}', 'tablett', 'tab', '{10,20,40}', 'mg', 'tablett', '{28,98}', 'stk'),
  ('C10AA05', 'Atorvastatin', '{Atorvel,Kolestra}', 'tablett', 'tab', '{10,20,40,80}', 'mg', 'tablett', '{30,100}', 'stk'),
  ('C10AA07', 'Rosuvastatin', '{Rosulan}', 'tablett', 'tab', '{5,10,20}', 'mg', 'tablett', '{28,98}', 'stk'),
  ('C09AA05', 'Ramipril', '{Ramitor,Pressivel}', 'tablett', 'tab', '{2.5,5,10}', 'mg', 'tablett', '{28,98}', 'stk'),
  ('C09AA02', 'Enalapril', '{Enavera}', 'tablett', 'tab', '{5,10,20}', 'mg', 'tablett', '{30,100}', 'stk'),
  ('C09CA01', 'Losartan', '{Losavin,Artelon}', 'tablett', 'tab', '{12.5,50,100}', 'mg', 'tablett', '{28,98}', 'stk'),
  ('C09CA06', 'Kandesartan', '{Kandivel}', 'tablett', 'tab', '{4,8,16,32}', 'mg', 'tablett', '{28,98}', 'stk'),
  ('C08CA01', 'Amlodipin', '{Amlovar,Vasodil}', 'tablett', 'tab', '{5,10}', 'mg', 'tablett', '{30,100}', 'stk'),
  ('C07AB02', 'Metoprolol', '{Metorel,Betalo}', 'depottablett', 'depottab', '{25,50,100,200}', 'mg', 'tablett',
   '{30,100}', 'stk'),
  ('C07AB07', 'Bisoprolol', '{Bisovel}', 'tablett', 'tab', '{2.5,5,10}', 'mg', 'tablett', '{30,100}', 'stk'),
  ('C03CA01', 'Furosemid', '{Diurimax,Furolan}', 'tablett', 'tab', '{20,40}', 'mg', 'tablett', '{30,100}', 'stk'),
  ('C03AA03', 'Hydroklortiazid', '{Tiazivel}', 'tablett', 'tab', '{12.5,25}', 'mg', 'tablett', '{30,100}', 'stk'),
  ('C01DA02', 'Glyseryltrinitrat', '{Nitrolan}', 'resoribletter', 'resoribl', '{0.25,0.5}', 'mg', 'tablett',
   '{30,100}', 'stk'),
  ('B01AC06', 'Acetylsalisylsyre', '{Kardivel,Trombalin}', 'enterotablett', 'enterotab', '{75,160}', 'mg', 'tablett',
   '{30,100}', 'stk'),
  ('B01AF01', 'Rivaroksaban', '{Rivarel}', 'tablett', 'tab', '{10,15,20}', 'mg', 'tablett', '{28,98}', 'stk'),
  ('B01AF02', 'Apiksaban', '{Apixal}', 'tablett', 'tab', '{2.5,5}', 'mg', 'tablett', '{60,168}', 'stk'),
  ('B01AA03', 'Warfarin', '{Koagulan}', 'tablett', 'tab', '{2.5}', 'mg', 'tablett', '{100}', 'stk'),
  ('A02BC01', 'Omeprazol', '{Omevar,Gastrilon}', 'enterokapsel', 'enterokaps', '{10,20,40}', 'mg', 'kapsel',
   '{14,56}', 'stk'),
  ('A02BC05', 'Esomeprazol', '{Esovel}', 'enterotablett', 'enterotab', '{20,40}', 'mg', 'tablett', '{14,56}', 'stk'),
  ('A02BC02', 'Pantoprazol', '{Pantavel}', 'enterotablett', 'enterotab', '{20,40}', 'mg', 'tablett', '{14,56}', 'stk'),
  ('R03AC02', 'Salbutamol', '{Astmavel,Bronkolin}', 'inhalasjonsaerosol', 'inh.aerosol', '{0.1}', 'mg/dose',
   'dose', '{200}', 'doser'),
  ('R03BA02', 'Budesonid', '{Budevar}', 'inhalasjonspulver', 'inh.pulver', '{100,200,400}', 'mikrog/dose', 'dose',
   '{100,200}', 'doser'),
  ('R06AE07', 'Cetirizin', '{Allervel,Cetilan}', 'tablett', 'tab', '{10}', 'mg', 'tablett', '{30,100}', 'stk'),
  ('R06AX13', 'Loratadin', '{Loravin}', 'tablett', 'tab', '{10}', 'mg', 'tablett', '{30,100}', 'stk'),
  ('N06AB04', 'Citalopram', '{Citavel}', 'tablett', 'tab', '{10,20,40}', 'mg', 'tablett', '{28,98}', 'stk'),
  ('N06AB10', 'Escitalopram', '{Escilan,Humovar}', 'tablett', 'tab', '{5,10,20}', 'mg', 'tablett', '{28,98}', 'stk'),
  ('N06AB06', 'Sertralin', '{Sertavel}', 'tablett', 'tab', '{50,100}', 'mg', 'tablett', '{30,100}', 'stk'),
  ('N05CF01', 'Zopiklon', '{Somnavel,Nattolin}', 'tablett', 'tab', '{5,7.5}', 'mg', 'tablett', '{10,30}', 'stk'),
  ('N05BA04', 'Oksazepam', '{Oksavel}', 'tablett', 'tab', '{10,15,25}', 'mg', 'tablett', '{25,100}', 'stk'),
  ('N03AX16', 'Pregabalin', '{Pregavel}', 'kapsel', 'kaps', '{25,75,150,300}', 'mg', 'kapsel', '{56,100}', 'stk'),
  ('N03AX12', 'Gabapentin', '{Gabalin}', 'kapsel', 'kaps', '{100,300,400}', 'mg', 'kapsel', '{50,100}', 'stk'),
  ('H03AA01', 'Levotyroksin', '{Tyrovel,Levolan}', 'tablett', 'tab', '{25,50,100}', 'mikrog', 'tablett', '{100}',
   'stk'),
  ('H02AB06', 'Prednisolon', '{Predivel}', 'tablett', 'tab', '{5,20}', 'mg', 'tablett', '{30,100}', 'stk'),
  ('J01CE02', 'Fenoksymetylpenicillin', '{Penivar,Fenoxalin}', 'tablett', 'tab', '{0.66,1}', 'g', 'tablett',
   '{20,30}', 'stk'),
  ('J01CA04', 'Amoksicillin', '{Amoksivel}', 'kapsel', 'kaps', '{250,500}', 'mg', 'kapsel', '{20,30}', 'stk'),
  ('J01FA09', 'Klaritromycin', '{Klarivel}', 'tablett', 'tab', '{250,500}', 'mg', 'tablett', '{14,20}', 'stk'),
  ('J01AA02', 'Doksysyklin', '{Doksilan}', 'tablett', 'tab', '{100}', 'mg', 'tablett', '{10,30}', 'stk'),
  ('J01XE01', 'Nitrofurantoin', '{Furadovel}', 'tablett', 'tab', '{50}', 'mg', 'tablett', '{30,100}', 'stk'),
  ('J01EA01', 'Trimetoprim', '{Trimevar}', 'tablett', 'tab', '{100,160}', 'mg', 'tablett', '{10,20}', 'stk'),
  ('A11CC05', 'Kolekalsiferol', '{Solvita,Dekalan}', 'kapsel', 'kaps', '{800,20000}', 'IE', 'kapsel', '{30,90}',
   'stk'),
  ('B03BB01', 'Folsyre', '{Folavel}', 'tablett', 'tab', '{1}', 'mg', 'tablett', '{100}', 'stk'),
  ('B03AA07', 'Jern(II)sulfat', '{Ferrovel}', 'depottablett', 'depottab', '{100}', 'mg', 'tablett', '{30,100}',
   'stk'),
  ('G04CA02', 'Tamsulosin', '{Tamsuvel}', 'depotkapsel', 'depotkaps', '{0.4}', 'mg', 'kapsel', '{30,100}', 'stk'),
  ('M04AA01', 'Allopurinol', '{Uralin}', 'tablett', 'tab', '{100,300}', 'mg', 'tablett', '{30,100}', 'stk'),
  ('L04AX03', 'Metotreksat', '{Metrexal}', 'tablett', 'tab', '{2.5,10}', 'mg', 'tablett', '{24,100}', 'stk'),
  ('S01ED01', 'Timolol', '{Glaukovel}', 'øyedråper', 'øyedr', '{5}', 'mg/ml', 'dråpe', '{5}', 'ml'),
  ('D07AC01', 'Betametason', '{Dermavel}', 'krem', 'krem', '{0.1}', '%', '', '{30,100}', 'g');

-- A strength as the register writes it: a decimal comma.
INSERT INTO fest.Drug (ATC, DrugName, DrugForm, Strength, StrengthUnit, SubstanceName, DrugNameFormStrength, DoseUnit)
SELECT d.ATC, b.Brand, d.DrugForm, s.Strength, d.StrengthUnit, d.SubstanceName,
       b.Brand || ' ' || d.FormShort || ' ' || replace(CAST(s.Strength AS text), '.', ',') || ' ' || d.StrengthUnit,
       d.DoseUnit
  FROM demo_drug d
  CROSS JOIN LATERAL unnest(d.Brands) AS b(Brand)
  CROSS JOIN LATERAL unnest(d.Strengths) AS s(Strength)
ON CONFLICT (ATC, DrugName, DrugForm, Strength, StrengthUnit) DO NOTHING;

-- Item numbers made up from the drug and the pack size.
INSERT INTO fest.Pack (DrugId, ItemNumber, PackSize, PackSizeUnit)
SELECT f.DrugId, 'D' || lpad(CAST(f.DrugId AS text), 4, '0') || '-' || CAST(p.PackSize AS text), p.PackSize,
       d.PackSizeUnit
  FROM demo_drug d
  JOIN fest.Drug f ON f.ATC = d.ATC AND f.DrugForm = d.DrugForm AND f.DrugName = ANY (d.Brands)
  CROSS JOIN LATERAL unnest(d.PackSizes) AS p(PackSize)
ON CONFLICT (ItemNumber) DO NOTHING;
COMMIT;

-- Standard treatments for everybody.
INSERT INTO dbo.DrugTemplate (UserId, FriendlyName, ATC, DrugName, DrugForm, Strength, StrengthUnit, DoseCode,
                              StartReason, TreatType, PackType)
VALUES
  (NULL, 'Febrilon tablett 500 mg, 2 tablett x 4', 'N02BE01', 'Febrilon', 'tablett', 500, 'mg', '2 tablett x 4',
   'Smerter', 'F', 'O'),
  (NULL, 'Glukovar tablett 500 mg, 1 tablett x 2', 'A10BA02', 'Glukovar', 'tablett', 500, 'mg', '1 tablett x 2',
   'Diabetes mellitus type 2', 'F', 'O'),
  (NULL, 'Atorvel tablett 20 mg, 1 tablett dgl', 'C10AA05', 'Atorvel', 'tablett', 20, 'mg', '1 tablett dgl',
   'Hyperkolesterolemi', 'F', 'O'),
  (NULL, 'Amlovar tablett 5 mg, 1 tablett dgl', 'C08CA01', 'Amlovar', 'tablett', 5, 'mg', '1 tablett dgl',
   'Hypertensjon', 'F', 'O'),
  (NULL, 'Omevar enterokapsel 20 mg, 1 kapsel dgl', 'A02BC01', 'Omevar', 'enterokapsel', 20, 'mg', '1 kapsel dgl',
   'Gastroøsofageal refluks', 'F', 'O'),
  (NULL, 'Penivar tablett 1 g, 1 tablett x 3', 'J01CE02', 'Penivar', 'tablett', 1, 'g', '1 tablett x 3',
   'Tonsillitt', 'K', 'O'),
  (NULL, 'Somnavel tablett 5 mg, Max 1 x 1', 'N05CF01', 'Somnavel', 'tablett', 5, 'mg', 'Max 1 x 1',
   'Søvnvansker', 'B', 'O'),
  (NULL, 'Astmavel inhalasjonsaerosol 0,1 mg/dose, Max 2 x 4', 'R03AC02', 'Astmavel', 'inhalasjonsaerosol', 0.1,
   'mg/dose', 'Max 2 x 4', 'Astma', 'B', 'O'),
  (NULL, 'Tyrovel tablett 50 mikrog, 1 tablett dgl', 'H03AA01', 'Tyrovel', 'tablett', 50, 'mikrog', '1 tablett dgl',
   'Hypotyreose', 'F', 'O'),
  (NULL, 'Solvita kapsel 20000 IE, 1 / uke', 'A11CC05', 'Solvita', 'kapsel', 20000, 'IE', '1 / uke',
   'D-vitaminmangel', 'U', 'O')
ON CONFLICT (UserId, FriendlyName) DO NOTHING;

-- The demo user's favourites.
INSERT INTO dbo.DrugTemplate (UserId, FriendlyName, ATC, DrugName, DrugForm, Strength, StrengthUnit, DoseCode,
                              StartReason, TreatType, PackType)
SELECT u.UserId, v.*
  FROM dbo.UserList u,
       (VALUES
         ('Metrilan tablett 850 mg, 1 tablett x 2', 'A10BA02', 'Metrilan', 'tablett', 850, 'mg', '1 tablett x 2',
          'Diabetes mellitus type 2', 'F', 'D'),
         ('Kardivel enterotablett 75 mg, 1 tablett dgl', 'B01AC06', 'Kardivel', 'enterotablett', 75, 'mg',
          '1 tablett dgl', 'Sekundærprofylakse etter hjerteinfarkt', 'F', 'D'),
         ('Ibrelan tablett 400 mg, Max 1 x 3', 'M01AE01', 'Ibrelan', 'tablett', 400, 'mg', 'Max 1 x 3', 'Smerter',
          'B', 'O'))
         AS v(FriendlyName, ATC, DrugName, DrugForm, Strength, StrengthUnit, DoseCode, StartReason, TreatType,
              PackType)
 WHERE u.UserName = CAST(CAST(session_user AS text) AS citext)
ON CONFLICT (UserId, FriendlyName) DO NOTHING;

-- Indications per drug and stop reasons for every drug.
INSERT INTO dbo.DrugReason (ATC, ReasonType, ReasonText, UseCount)
VALUES
  ('N02BE01', 1, 'Smerter', 12), ('N02BE01', 1, 'Feber', 5), ('N02BE01', 1, 'Artrose', 3),
  ('M01AE01', 1, 'Smerter', 6), ('M01AE02', 1, 'Artrose', 4), ('M01AE02', 1, 'Ryggsmerter', 2),
  ('A10BA02', 1, 'Diabetes mellitus type 2', 20), ('A10BH01', 1, 'Diabetes mellitus type 2', 6),
  ('C10AA05', 1, 'Hyperkolesterolemi', 9), ('C10AA05', 1, 'Sekundærprofylakse etter hjerteinfarkt', 4),
  ('C10AA07', 1, 'Hyperkolesterolemi', 5), ('C10AA01', 1, 'Hyperkolesterolemi', 7),
  ('C09AA05', 1, 'Hypertensjon', 8), ('C09AA05', 1, 'Hjertesvikt', 3), ('C08CA01', 1, 'Hypertensjon', 10),
  ('C07AB02', 1, 'Hypertensjon', 4), ('C07AB02', 1, 'Angina pectoris', 5), ('C07AB02', 1, 'Atrieflimmer', 2),
  ('C03CA01', 1, 'Hjertesvikt', 6), ('C03CA01', 1, 'Ødemer', 3), ('C01DA02', 1, 'Angina pectoris', 5),
  ('B01AC06', 1, 'Sekundærprofylakse etter hjerteinfarkt', 8), ('B01AF02', 1, 'Atrieflimmer', 5),
  ('A02BC01', 1, 'Gastroøsofageal refluks', 7), ('A02BC01', 1, 'Ulcusprofylakse ved NSAID-bruk', 4),
  ('A11CC05', 1, 'D-vitaminmangel', 6), ('L04AX03', 1, 'Revmatoid artritt', 4), ('J01CE02', 1, 'Tonsillitt', 5),
  ('J01CA04', 1, 'Pneumoni', 3), ('J01CA04', 1, 'Otitis media', 2), ('N05CF01', 1, 'Søvnvansker', 4),
  ('', 2, 'Bivirkninger', 10), ('', 2, 'Manglende effekt', 8), ('', 2, 'Pasienten ønsket det', 5),
  ('', 2, 'Behandlingen er fullført', 6), ('', 2, 'Interaksjon med annet legemiddel', 2),
  ('C10AA01', 2, 'Muskelsmerter', 3), ('M01AE02', 2, 'Mageplager', 2)
ON CONFLICT (ATC, ReasonType, ReasonText) DO NOTHING;

-- Drug lists of the demo patients.
CREATE FUNCTION pg_temp.demo_treat(p_person int, p_user int, p_atc text, p_name text, p_form text,
                                   p_strength double precision, p_unit text, p_start timestamp, p_treat text,
                                   p_pack text, p_dose_code text, p_reason text, p_rx text, p_signed boolean,
                                   p_doses double precision[], p_hour int, p_prev int)
RETURNS int
LANGUAGE plpgsql
AS $$
DECLARE
  v_id int;
  v_layout char(1) := dbo.DrugDoseLayout(p_treat, p_pack);
  v_day double precision := 0;
BEGIN
  IF p_treat = 'B' THEN
    v_day := p_doses[1] * p_doses[2];
  ELSIF p_doses IS NOT NULL THEN
    SELECT sum(x) INTO v_day FROM unnest(p_doses) AS x;
    IF v_layout = 'U' THEN
      v_day := v_day / 7;
    END IF;
  END IF;
  INSERT INTO dbo.DrugTreatment (PersonId, ATC, DrugName, DrugForm, Strength, StrengthUnit, Dose24hCount, StartAt,
                                 StartReason, DoseCode, RxText, TreatType, PackType, PrevTreatId, CreatedBy, CreatedAt,
                                 SignedBy, SignedAt)
  VALUES (p_person, p_atc, p_name, p_form, p_strength, p_unit, v_day, p_start, p_reason, p_dose_code, p_rx, p_treat,
          p_pack, p_prev, p_user, least(p_start, localtimestamp(3)),
          CASE WHEN p_signed THEN p_user END, CASE WHEN p_signed THEN least(p_start, localtimestamp(3)) END)
  RETURNING TreatId INTO v_id;
  IF p_treat <> 'B' AND p_doses IS NOT NULL THEN
    PERFORM dbo.PutDrugDoseDetail(v_id, v_layout, p_doses, p_hour, p_user);
  END IF;
  RETURN v_id;
END $$;

CREATE FUNCTION pg_temp.demo_stop(p_treat int, p_user int, p_at timestamp, p_fuzzy int, p_reason text)
RETURNS void
LANGUAGE sql
AS $$
  UPDATE dbo.DrugTreatment SET StopAt = p_at, StopUncertainty = p_fuzzy, StopReason = p_reason, StopBy = p_user
   WHERE TreatId = p_treat;
$$;

CREATE FUNCTION pg_temp.demo_pause(p_treat int, p_user int, p_at timestamp, p_reason text, p_restart timestamp)
RETURNS void
LANGUAGE sql
AS $$
  INSERT INTO dbo.DrugPause (TreatId, PausedAt, PausedBy, PauseReason, RestartAt, RestartBy)
  VALUES (p_treat, p_at, p_user, p_reason, p_restart, CASE WHEN p_restart IS NOT NULL THEN p_user END);
  UPDATE dbo.DrugTreatment SET PauseStatus = CASE WHEN p_restart IS NULL THEN 1 ELSE 0 END WHERE TreatId = p_treat;
$$;

DO $$
DECLARE
  v_user int := (SELECT UserId FROM dbo.UserList WHERE UserName = CAST(CAST(session_user AS text) AS citext));
  v_kari int := (SELECT PersonId FROM dbo.Person WHERE NationalId = '14035120085');
  v_ola int := (SELECT PersonId FROM dbo.Person WHERE NationalId = '02116720119');
  v_day timestamp := date_trunc('day', localtimestamp(3));
  v_old int;
  v_id int;
BEGIN
  IF v_user IS NULL THEN
    RETURN;
  END IF;

  IF v_kari IS NOT NULL AND NOT EXISTS (SELECT 1 FROM dbo.DrugTreatment WHERE PersonId = v_kari) THEN
    -- Metformin in multidose; the dosing was changed a year ago.
    v_old := pg_temp.demo_treat(v_kari, v_user, 'A10BA02', 'Glukovar', 'tablett', 500, 'mg',
                                v_day - interval '1100 days' + interval '9 hours', 'F', 'M', '1 tablett x 2',
                                'Diabetes mellitus type 2', '', true, '{0,1,0,1,0,0}', NULL, NULL);
    PERFORM pg_temp.demo_stop(v_old, v_user, v_day - interval '365 days' + interval '10 hours', 0,
                              'Endret doseringsregime.');
    PERFORM pg_temp.demo_treat(v_kari, v_user, 'A10BA02', 'Glukovar', 'tablett', 500, 'mg',
                               v_day - interval '365 days' + interval '10 hours', 'F', 'M', '2 tablett x 2',
                               'Diabetes mellitus type 2', 'Tas til måltid', true, '{0,2,0,2,0,0}', NULL, v_old);
    -- Atorvastatin in the dosette in the evening.
    PERFORM pg_temp.demo_treat(v_kari, v_user, 'C10AA05', 'Atorvel', 'tablett', 20, 'mg',
                               v_day - interval '700 days' + interval '11 hours', 'F', 'D', '1 tablett dgl',
                               'Hyperkolesterolemi', '', true, '{0,0,0,1}', NULL, NULL);
    -- Paracetamol as needed.
    PERFORM pg_temp.demo_treat(v_kari, v_user, 'N02BE01', 'Febrilon', 'tablett', 500, 'mg',
                               v_day - interval '400 days' + interval '13 hours', 'B', 'O', 'Max 2 x 4', 'Artrose',
                               'ved smerter, minst 4 timer mellom dosene', true, '{2,4}', NULL, NULL);
    -- Vitamin D once a week, on Mondays.
    PERFORM pg_temp.demo_treat(v_kari, v_user, 'A11CC05', 'Solvita', 'kapsel', 20000, 'IE',
                               v_day - interval '200 days' + interval '9 hours', 'U', 'O', '1 / uke',
                               'D-vitaminmangel', '', true, '{1,0,0,0,0,0,0}', 8, NULL);
    -- A ten days' cure of penicillin, ended.
    v_id := pg_temp.demo_treat(v_kari, v_user, 'J01CE02', 'Penivar', 'tablett', 1, 'g',
                               v_day - interval '60 days' + interval '10 hours', 'K', 'O', '1 tablett x 3',
                               'Tonsillitt', '', true, '{0,1,0,1,0,1}', NULL, NULL);
    PERFORM pg_temp.demo_stop(v_id, v_user, v_day - interval '50 days', -1, 'Avslutning av 10 dagers kur.');
    -- Naproxen, paused for stomach trouble.
    v_id := pg_temp.demo_treat(v_kari, v_user, 'M01AE02', 'Naprovin', 'tablett', 250, 'mg',
                               v_day - interval '150 days' + interval '12 hours', 'F', 'O', '1 tablett x 2',
                               'Artrose', 'tas til mat', true, '{0,1,0,0,1,0}', NULL, NULL);
    PERFORM pg_temp.demo_pause(v_id, v_user, v_day - interval '5 days' + interval '14 hours', '', NULL);
    -- Sitagliptin, to start next week.
    PERFORM pg_temp.demo_treat(v_kari, v_user, 'A10BH01', 'Sitavera', 'tablett', 100, 'mg',
                               v_day + interval '7 days', 'F', 'M', '1 tablett dgl', 'Diabetes mellitus type 2', '',
                               true, '{0,1,0,0,0,0}', NULL, NULL);
    -- Omeprazol, started two days ago and not signed yet.
    PERFORM pg_temp.demo_treat(v_kari, v_user, 'A02BC01', 'Omevar', 'enterokapsel', 20, 'mg',
                               v_day - interval '2 days' + interval '15 hours', 'F', 'O', '1 kapsel dgl',
                               'Ulcusprofylakse ved NSAID-bruk', '', false, '{0,1,0,0,0,0}', NULL, NULL);
  END IF;

  IF v_ola IS NOT NULL AND NOT EXISTS (SELECT 1 FROM dbo.DrugTreatment WHERE PersonId = v_ola) THEN
    -- Metoprolol in the dosette; the dosing was changed half a year ago.
    v_old := pg_temp.demo_treat(v_ola, v_user, 'C07AB02', 'Metorel', 'depottablett', 50, 'mg',
                                v_day - interval '900 days' + interval '10 hours', 'F', 'D', '1 tablett dgl',
                                'Angina pectoris', '', true, '{1,0,0,0}', NULL, NULL);
    PERFORM pg_temp.demo_stop(v_old, v_user, v_day - interval '180 days' + interval '11 hours', 0,
                              'Endret doseringsregime.');
    PERFORM pg_temp.demo_treat(v_ola, v_user, 'C07AB02', 'Metorel', 'depottablett', 50, 'mg',
                               v_day - interval '180 days' + interval '11 hours', 'F', 'D', '1 tablett x 2',
                               'Angina pectoris', '', true, '{1,0,0,1}', NULL, v_old);
    PERFORM pg_temp.demo_treat(v_ola, v_user, 'B01AC06', 'Kardivel', 'enterotablett', 75, 'mg',
                               v_day - interval '900 days' + interval '10 hours', 'F', 'D', '1 tablett dgl',
                               'Sekundærprofylakse etter hjerteinfarkt', '', true, '{1,0,0,0}', NULL, NULL);
    -- Simvastatin stopped for muscle pain and replaced by rosuvastatin.
    v_id := pg_temp.demo_treat(v_ola, v_user, 'C10AA01', 'Simvarol', 'tablett', 40, 'mg',
                               v_day - interval '900 days' + interval '10 hours', 'F', 'D', '1 tablett dgl',
                               'Hyperkolesterolemi', '', true, '{0,0,0,1}', NULL, NULL);
    PERFORM pg_temp.demo_stop(v_id, v_user, v_day - interval '400 days' + interval '9 hours', 0, 'Muskelsmerter');
    PERFORM pg_temp.demo_treat(v_ola, v_user, 'C10AA07', 'Rosulan', 'tablett', 10, 'mg',
                               v_day - interval '400 days' + interval '9 hours', 'F', 'D', '1 tablett dgl',
                               'Hyperkolesterolemi', '', true, '{0,0,0,1}', NULL, NULL);
    -- Nitroglycerin as needed.
    PERFORM pg_temp.demo_treat(v_ola, v_user, 'C01DA02', 'Nitrolan', 'resoribletter', 0.5, 'mg',
                               v_day - interval '900 days' + interval '10 hours', 'B', 'O', 'Max 1 x 3',
                               'Angina pectoris', 'legges under tungen ved brystsmerter', true, '{1,3}', NULL, NULL);
    -- Methotrexate once a week, on Fridays.
    PERFORM pg_temp.demo_treat(v_ola, v_user, 'L04AX03', 'Metrexal', 'tablett', 2.5, 'mg',
                               v_day - interval '300 days' + interval '9 hours', 'U', 'O', '4 / uke',
                               'Revmatoid artritt', '', true, '{0,0,0,0,4,0,0}', 20, NULL);
    -- A week's cure of amoxicillin, ended.
    v_id := pg_temp.demo_treat(v_ola, v_user, 'J01CA04', 'Amoksivel', 'kapsel', 500, 'mg',
                               v_day - interval '40 days' + interval '10 hours', 'K', 'O', '1 kapsel x 3', 'Pneumoni',
                               '', true, '{0,1,0,1,0,1}', NULL, NULL);
    PERFORM pg_temp.demo_stop(v_id, v_user, v_day - interval '33 days', -1, 'Avslutning av 7 dagers kur.');
    -- Ramipril, paused during an illness and started again.
    v_id := pg_temp.demo_treat(v_ola, v_user, 'C09AA05', 'Ramitor', 'tablett', 5, 'mg',
                               v_day - interval '500 days' + interval '10 hours', 'F', 'D', '1 tablett dgl',
                               'Hypertensjon', '', true, '{1,0,0,0}', NULL, NULL);
    PERFORM pg_temp.demo_pause(v_id, v_user, v_day - interval '100 days' + interval '9 hours',
                               'Dehydrering ved omgangssyke', v_day - interval '90 days' + interval '9 hours');
    -- Furosemide, paused now.
    v_id := pg_temp.demo_treat(v_ola, v_user, 'C03CA01', 'Diurimax', 'tablett', 40, 'mg',
                               v_day - interval '250 days' + interval '10 hours', 'F', 'D', '1 tablett dgl',
                               'Ødemer', '', true, '{1,0,0,0}', NULL, NULL);
    PERFORM pg_temp.demo_pause(v_id, v_user, v_day - interval '3 days' + interval '10 hours', 'Lavt blodtrykk', NULL);
    -- Apixaban, to start in three days.
    PERFORM pg_temp.demo_treat(v_ola, v_user, 'B01AF02', 'Apixal', 'tablett', 5, 'mg', v_day + interval '3 days',
                               'F', 'D', '1 tablett x 2', 'Atrieflimmer', '', true, '{1,0,0,1}', NULL, NULL);
    -- Zopiclone as needed, not signed yet.
    PERFORM pg_temp.demo_treat(v_ola, v_user, 'N05CF01', 'Somnavel', 'tablett', 5, 'mg',
                               v_day - interval '1 day' + interval '16 hours', 'B', 'O', 'Max 1 x 1', 'Søvnvansker',
                               'ved behov om kvelden', false, '{1,1}', NULL, NULL);
  END IF;
END $$;
