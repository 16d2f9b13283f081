-- Demo important information (invented): texts with earlier versions for
-- three persons of "Skorm", so that the summary, the tabs and the history
-- report have something to show. Versions are added only for a person who
-- has none yet, so a second run adds nothing.

INSERT INTO dbo.PersonImportantInfo (PersonId, DocId, DocText, ChangedAt)
SELECT p.PersonId, v.DocId, v.DocText, CAST(v.ChangedAt AS timestamp)
  FROM (VALUES
    ('14035120085', 50001, 'Penicillin: utslett.', '2019-04-02 10:15'),
    ('14035120085', 50001, 'Penicillin: anafylaksi 2021, må ikke gis.', '2021-09-14 13:40'),
    ('14035120085', 50003, 'Ønsker ikke blodoverføring.', '2022-01-20 09:05'),
    ('14035120085', 11036, 'Pollen (bjørk), nøtter.', '2019-04-02 10:16'),
    ('14035120085', 11036, 'Pollen (bjørk, gress), nøtter. Laktoseintoleranse.', '2023-05-11 11:30'),
    ('14035120085', 50005, 'Hørselshemmet: snakk tydelig, bruker høreapparat venstre side.', '2020-02-03 14:00'),
    ('02116720119', 50001, 'Sulfa: kraftig hudreaksjon.', '2018-10-08 08:45'),
    ('02116720119', 50005, 'Pårørende (datter) skal kontaktes ved innleggelse.', '2022-06-30 15:20'),
    ('23078220082', 11036, 'Latex.', '2020-11-17 12:00'),
    ('23078220082', 11036, 'Latex. Plaster (akrylat).', '2024-03-05 10:10')
  ) AS v(NationalId, DocId, DocText, ChangedAt)
  JOIN dbo.Person p ON p.NationalId = v.NationalId
 WHERE NOT EXISTS (SELECT 1 FROM dbo.PersonImportantInfo i WHERE i.PersonId = p.PersonId)
 ORDER BY v.ChangedAt;
