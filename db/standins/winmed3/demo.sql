-- Demo rows of the GP stand-in (invented), safe to run again: Kari
-- Nordmann of the demo study "Skorm" with three analyses (a "neg", a "<5"
-- and a number marked pathological), and one GP patient who is not in the
-- study; both had a contact today. The analyses are dated back from today
-- at a fixed hour, so another start the same day imports nothing twice.
DELETE FROM Analyses WHERE patientId IN ('WM-1001', 'WM-1002');
DELETE FROM Contacts WHERE patientId IN ('WM-1001', 'WM-1002');
INSERT INTO Patients (patientId, birthDate, personalId, gender, lastname, firstname)
VALUES ('WM-1001', '1951-03-14', '20085', 2, 'Nordmann', 'Kari'),
       ('WM-1002', '1963-09-22', '41234', 1, 'Fjellstad', 'Arne')
ON CONFLICT (patientId) DO UPDATE
  SET birthDate = EXCLUDED.birthDate, personalId = EXCLUDED.personalId, gender = EXCLUDED.gender,
      lastname = EXCLUDED.lastname, firstname = EXCLUDED.firstname;

INSERT INTO Contacts (patientId, date)
VALUES ('WM-1001', localtimestamp(0) - interval '2 hours'),
       ('WM-1002', localtimestamp(0) - interval '1 hour');

INSERT INTO Analyses (patientId, date, analysisName, result, resultUnit, pathological, refValue)
SELECT 'WM-1001', date_trunc('day', localtimestamp) - v.DaysBack * interval '1 day' + interval '10 hours',
       v.Name, v.Result, v.Unit, v.Pathological, v.RefValue
  FROM (VALUES
    (5, 'U-Stix protein', 'neg', '', false, ''),
    (5, 'CRP (hurtigtest)', '<5', 'mg/L', false, '<5'),
    (5, 'Hb (hurtigtest)', '11,2', 'g/dL', true, '11,7 - 15,3')
  ) AS v(DaysBack, Name, Result, Unit, Pathological, RefValue);
