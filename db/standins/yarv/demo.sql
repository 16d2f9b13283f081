-- Demo rows of the hospital stand-in (invented), safe to run again: two
-- persons of the demo study "Skorm". Kari Nordmann is held under her
-- national id; the second person under the hospital's temporary number
-- (third digit increased by 4: 02116720119 is held as 02516720119).
-- Times are counted back from today at fixed hours, so a first import finds
-- them all and another start the same day imports nothing twice.
DELETE FROM LabResultStore WHERE PersonId IN (70001, 70002);
INSERT INTO DlPersonData (PersonId, FoedselsNr)
VALUES (70001, '14035120085'), (70002, '02516720119')
ON CONFLICT (PersonId) DO UPDATE SET FoedselsNr = EXCLUDED.FoedselsNr;

INSERT INTO LabResultStore (PersonId, TestTime, TestName, NumResult, ArithmeticComp, TextResult, AlertLevelId,
                            ReferenceArea, sykehusid)
SELECT v.PersonId, date_trunc('day', localtimestamp) - v.DaysBack * interval '1 day' + interval '8 hours',
       v.TestName, v.NumResult, v.Comp, v.TextResult, v.Alert, v.RefArea, 'SYK1'
  FROM (VALUES
    -- Kari Nordmann: a creatinine, a CRP below the limit (999 with its
    -- text), a potassium at an alert level, a haemoglobin.
    (70001, 40, 'S-Kreatinin', 84::double precision, NULL, '84', 0, '45 - 90'),
    (70001, 40, 'S-CRP', 999, '<', '<5', 0, '< 5'),
    (70001, 40, 'S-Kalium', 5.9, NULL, '5,9', 2, '3,5 - 5,0'),
    (70001, 12, 'B-Hemoglobin', 12.8, NULL, '12,8', 0, '11,7 - 15,3'),
    (70001, 12, 'S-Kreatinin', 91, NULL, '91', 1, '45 - 90'),
    -- The second person, found through the temporary number.
    (70002, 30, 'S-Kreatinin', 77, NULL, '77', 0, '60 - 105'),
    (70002, 30, 'S-CRP', 999, '<', '<5', 0, '< 5')
  ) AS v(PersonId, DaysBack, TestName, NumResult, Comp, TextResult, Alert, RefArea);
