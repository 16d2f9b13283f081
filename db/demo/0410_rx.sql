-- Demo prescription data of "Skorm" (invented): the refill texts, the
-- register's reimbursement groups with their codes and conditions, names of
-- some packs, instruction texts used before, and prescriptions of Kari
-- Nordmann (white and printed, blue with a code and marked for print, white
-- not yet printed) and Ola Skogvik (blue). Safe to run again: a person who
-- has prescriptions already gets none added.

INSERT INTO dbo.MetaRxType (RxType, RxTypeName) VALUES
  (0, 'Udefinert'), (1, 'Hvit resept'), (2, 'Blå resept'), (3, 'Narkotikaresept')
ON CONFLICT (RxType) DO NOTHING;

INSERT INTO dbo.MetaRefillOption (Refills, RefillText) VALUES
  (0, 'Ingen reit'), (1, 'Kan utleveres 2 ganger'), (2, 'Kan utleveres 3 ganger'), (3, 'Kan utleveres 4 ganger'),
  (4, 'Kan utleveres 5 ganger'), (5, 'Kan utleveres 6 ganger'), (6, 'Kan utleveres 7 ganger'),
  (7, 'Kan utleveres 8 ganger'), (8, 'Kan utleveres 9 ganger'), (9, 'Kan utleveres 10 ganger')
ON CONFLICT (Refills) DO NOTHING;

INSERT INTO fest.Refusjonsgruppe (Id, GruppeNr, Atc, Navn) VALUES
  (1, '-70', 'A10B', 'Diabetes, perorale midler'),
  (2, '-71', 'A10A', 'Diabetes, insuliner'),
  (3, '-80', 'C10AA', 'Statiner'),
  (4, '-90', 'C09', 'Hypertensjon'),
  (5, '-110', 'R03', 'Astma og kols')
ON CONFLICT (Id) DO NOTHING;

INSERT INTO fest.Refusjonskode (Id, RefusjonsgruppeId, Kodeverk, Kode, Term) VALUES
  (101, 1, 'ICPC-2', 'T90', 'Diabetes type 2'),
  (102, 1, 'ICD-10', 'E11', 'Diabetes mellitus type 2'),
  (201, 2, 'ICPC-2', 'T89', 'Diabetes type 1'),
  (202, 2, 'ICPC-2', 'T90', 'Diabetes type 2'),
  (301, 3, 'ICPC-2', 'T93', 'Lipidforstyrrelse'),
  (302, 3, 'ICPC-2', 'K76', 'Iskemisk hjertesykdom'),
  (401, 4, 'ICPC-2', 'K86', 'Hypertensjon ukomplisert'),
  (402, 4, 'ICPC-2', 'K87', 'Hypertensjon med organkomplikasjon'),
  (501, 5, 'ICPC-2', 'R96', 'Astma'),
  (502, 5, 'ICPC-2', 'R95', 'Kronisk obstruktiv lungesykdom')
ON CONFLICT (Id) DO NOTHING;

INSERT INTO fest.Vilkar (Id, RefusjonsgruppeId, VilkarNr, Tekst) VALUES
  (1, 1, '144', 'Refusjon ytes kun til pasienter som ikke oppnår behandlingsmål med kost og mosjon.'),
  (2, 3, '181', 'Behandling skal starte med et rimelig statin.'),
  (3, 4, '12', 'Refusjon ytes kun når behandling med andre midler er forsøkt.'),
  (4, 5, '24', 'Diagnosen skal være bekreftet med spirometri.')
ON CONFLICT (Id) DO NOTHING;

-- Pack names of some of the register's packs.
UPDATE fest.Pack p SET PackName = CASE WHEN p.PackSize >= 98 THEN 'boks' ELSE 'blister' END
  FROM fest.Drug d
 WHERE d.DrugId = p.DrugId AND p.PackName = '' AND d.DrugForm IN ('tablett', 'depottablett', 'enterotablett');

INSERT INTO dbo.RxTextSuggestion (ATC, DrugName, RxText, UseCount) VALUES
  ('A10BA02', '', 'Tas til måltid', 4),
  ('A10BA02', '', '1 tablett morgen og kveld', 2),
  ('C10AA05', '', '1 tablett om kvelden', 3),
  ('N02BE01', '', 'Ved smerter, minst 4 timer mellom dosene', 5),
  ('N02BE01', '', 'Maks 8 tabletter i døgnet', 1)
ON CONFLICT ON CONSTRAINT rxtextsuggestion_key DO NOTHING;

DO $$
DECLARE
  v_user int := (SELECT UserId FROM dbo.UserList WHERE UserName = CAST(CAST(session_user AS text) AS citext));
  v_kari int := (SELECT PersonId FROM dbo.Person WHERE NationalId = '14035120085');
  v_ola int := (SELECT PersonId FROM dbo.Person WHERE NationalId = '02116720119');
  v_day timestamp := date_trunc('day', localtimestamp(3));
  v_treat int;
BEGIN
  IF v_user IS NULL THEN
    RETURN;
  END IF;
  IF v_kari IS NOT NULL AND NOT EXISTS (SELECT 1 FROM dbo.DrugPrescription WHERE PersonId = v_kari) THEN
    -- Atorvastatin on a white prescription, printed a month ago.
    SELECT TreatId INTO v_treat FROM dbo.DrugTreatment
     WHERE PersonId = v_kari AND ATC = 'C10AA05' ORDER BY StartAt DESC LIMIT 1;
    IF v_treat IS NOT NULL THEN
      INSERT INTO dbo.DrugPrescription (TreatId, PersonId, CodeId, PackName, PackSize, PackSizeUnit, PackCount,
                                        Refills, RxText, RxType, RxPrint, CreatedBy, CreatedAt)
      VALUES (v_treat, v_kari, 0, 'boks', 100, 'stk', 1, 3, '1 tablett om kvelden', 1, 2, v_user,
              v_day - interval '30 days' + interval '10 hours');
    END IF;
    -- Metformin on a blue prescription with the code T90, marked for print.
    SELECT TreatId INTO v_treat FROM dbo.DrugTreatment
     WHERE PersonId = v_kari AND ATC = 'A10BA02' AND StopAt IS NULL ORDER BY StartAt DESC LIMIT 1;
    IF v_treat IS NOT NULL THEN
      INSERT INTO dbo.DrugPrescription (TreatId, PersonId, CodeId, PackName, PackSize, PackSizeUnit, PackCount,
                                        Refills, RxText, RxType, RxPrint, ProbCode, CreatedBy, CreatedAt)
      VALUES (v_treat, v_kari, 101, 'boks', 300, 'stk', 2, 2, 'Tas til måltid', 2, 1, 'T90', v_user,
              v_day - interval '2 days' + interval '9 hours');
    END IF;
    -- Paracetamol on a white prescription, not yet printed.
    SELECT TreatId INTO v_treat FROM dbo.DrugTreatment
     WHERE PersonId = v_kari AND ATC = 'N02BE01' ORDER BY StartAt DESC LIMIT 1;
    IF v_treat IS NOT NULL THEN
      INSERT INTO dbo.DrugPrescription (TreatId, PersonId, CodeId, PackName, PackSize, PackSizeUnit, PackCount,
                                        Refills, RxText, RxType, RxPrint, CreatedBy, CreatedAt)
      VALUES (v_treat, v_kari, 0, 'blister', 20, 'stk', 1, 0, 'Ved smerter, minst 4 timer mellom dosene', 1, 0,
              v_user, v_day - interval '1 day' + interval '14 hours');
    END IF;
  END IF;
  IF v_ola IS NOT NULL AND NOT EXISTS (SELECT 1 FROM dbo.DrugPrescription WHERE PersonId = v_ola) THEN
    -- Ramipril on a blue prescription for hypertension.
    SELECT TreatId INTO v_treat FROM dbo.DrugTreatment
     WHERE PersonId = v_ola AND ATC LIKE 'C09%' AND StopAt IS NULL ORDER BY StartAt DESC LIMIT 1;
    IF v_treat IS NOT NULL THEN
      INSERT INTO dbo.DrugPrescription (TreatId, PersonId, CodeId, PackName, PackSize, PackSizeUnit, PackCount,
                                        Refills, RxText, RxType, RxPrint, ProbCode, CreatedBy, CreatedAt)
      VALUES (v_treat, v_ola, 401, 'blister', 28, 'stk', 1, 5, '1 tablett om morgenen', 2, 0, 'K86', v_user,
              v_day - interval '10 days' + interval '11 hours');
    END IF;
  END IF;
END $$;
