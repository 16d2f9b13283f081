-- Demo data: the study "Skorm" with a few invented persons. The national
-- identity numbers are synthetic: made up for these invented birth dates,
-- with valid check digits. Safe to run again.

INSERT INTO dbo.Study (StudName) VALUES ('Skorm') ON CONFLICT (StudName) DO NOTHING;

INSERT INTO dbo.Person (NationalId, DOB, GenderId, FstName, LstName, Initials)
SELECT v.NationalId, CAST(v.DOB AS timestamp), v.GenderId, v.FstName, v.LstName, v.Initials
  FROM (VALUES
    ('14035120085', '1951-03-14', 2, 'Kari', 'Nordmann', 'KN'),
    ('02116720119', '1967-11-02', 1, 'Ola', 'Skogvik', 'OS'),
    ('23078220082', '1982-07-23', 2, 'Ingrid', 'Fjellheim', 'IF'),
    ('09019420156', '1994-01-09', 1, 'Per', 'Åsland', 'PÅ'),
    ('30054620027', '1946-05-30', 2, 'Sigrid', 'Ødegård', 'SØ'))
    AS v(NationalId, DOB, GenderId, FstName, LstName, Initials)
 WHERE NOT EXISTS (SELECT 1 FROM dbo.Person p WHERE p.NationalId = v.NationalId);

INSERT INTO dbo.StudCase (StudyId, PersonId)
SELECT s.StudyId, p.PersonId
  FROM dbo.Study s CROSS JOIN dbo.Person p
 WHERE s.StudName = 'Skorm'
   AND p.NationalId IN ('14035120085', '02116720119', '23078220082', '09019420156', '30054620027')
ON CONFLICT DO NOTHING;
