-- Demo data of the case list frame: three dozen more invented persons
-- (synthetic national ids with valid check digits) as cases of "Skorm" in
-- the groups and states of Lyngvik legesenter, most of them related to the
-- demo user; three populations in two groups, each a function returning
-- case-list rows; and some history of the demo user. Safe to run again.

DROP TABLE IF EXISTS pg_temp.demo_case_rows;
CREATE TEMPORARY TABLE demo_case_rows (NationalId text, DOB text, GenderId int, FstName text, LstName text,
                                       Initials text, GroupName text, StatusText text);
INSERT INTO demo_case_rows VALUES
    ('10089520075', '1995-08-10', 2, 'Åse', 'Iversby', 'ÅI', 'Diabetesgruppe', 'Aktiv'),
    ('21046820093', '1968-04-21', 2, 'Tone', 'Aasen', 'TA', 'Diabetesgruppe', 'Aktiv'),
    ('20125320261', '1953-12-20', 2, 'Eli', 'Aasen', 'EA', 'Diabetesgruppe', 'Avsluttet'),
    ('26033720083', '1937-03-26', 2, 'Ingrid', 'Presthus', 'IP', 'Diabetesgruppe', 'Avsluttet'),
    ('12056320057', '1963-05-12', 2, 'Berit', 'Ormset', 'BO', 'Diabetesgruppe', 'Aktiv'),
    ('21098920010', '1989-09-21', 2, 'Liv', 'Ulvestad', 'LU', 'Diabetesgruppe', 'Avsluttet'),
    ('27027120100', '1971-02-27', 1, 'Ola', 'Sæterli', 'OS', 'Diabetesgruppe', 'Aktiv'),
    ('10055420071', '1954-05-10', 2, 'Ragnhild', 'Presthus', 'RP', 'Diabetesgruppe', 'Aktiv'),
    ('28129620139', '1996-12-28', 1, 'Ola', 'Presthus', 'OP', 'Diabetesgruppe', 'Aktiv'),
    ('27085020264', '1950-08-27', 2, 'Solveig', 'Rognstad', 'SR', 'Hjertegruppe', 'Aktiv'),
    ('12076420139', '1964-07-12', 1, 'Knut', 'Tveitan', 'KT', 'Diabetesgruppe', 'Til kontroll'),
    ('22099620025', '1996-09-22', 2, 'Solveig', 'Iversby', 'SI', 'Diabetesgruppe', 'Aktiv'),
    ('01045020157', '1950-04-01', 1, 'Egil', 'Øyehaug', 'EØ', 'Diabetesgruppe', 'Aktiv'),
    ('21038520188', '1985-03-21', 1, 'Terje', 'Iversby', 'TI', 'Diabetesgruppe', 'Avsluttet'),
    ('08096520183', '1965-09-08', 1, 'Trond', 'Eikrem', 'TE', 'Hjertegruppe', 'Aktiv'),
    ('02078420033', '1984-07-02', 2, 'Vigdis', 'Presthus', 'VP', 'Hjertegruppe', 'Til kontroll'),
    ('02016820000', '1968-01-02', 2, 'Ingrid', 'Haugland', 'IH', 'Diabetesgruppe', 'Aktiv'),
    ('04044820264', '1948-04-04', 2, 'Åse', 'Øyehaug', 'ÅØ', 'Diabetesgruppe', 'Aktiv'),
    ('05079320139', '1993-07-05', 1, 'Egil', 'Iversby', 'EI', 'Diabetesgruppe', 'Aktiv'),
    ('08099020092', '1990-09-08', 2, 'Vigdis', 'Grønli', 'VG', 'Diabetesgruppe', 'Til kontroll'),
    ('22048720149', '1987-04-22', 1, 'Øystein', 'Aasen', 'ØA', 'Diabetesgruppe', 'Aktiv'),
    ('25025020084', '1950-02-25', 2, 'Eli', 'Rognstad', 'ER', 'Diabetesgruppe', 'Avsluttet'),
    ('15106120010', '1961-10-15', 2, 'Hilde', 'Fjellstad', 'HF', 'Diabetesgruppe', 'Avsluttet'),
    ('22124820115', '1948-12-22', 1, 'Håkon', 'Bakkevik', 'HB', 'Diabetesgruppe', 'Aktiv'),
    ('11094120251', '1941-09-11', 2, 'Torunn', 'Grønli', 'TG', 'Diabetesgruppe', 'Aktiv'),
    ('03077120091', '1971-07-03', 2, 'Tone', 'Haugland', 'TH', 'Diabetesgruppe', 'Aktiv'),
    ('11043520166', '1935-04-11', 1, 'Egil', 'Vatnbakk', 'EV', 'Hjertegruppe', 'Aktiv'),
    ('01116920111', '1969-11-01', 1, 'Egil', 'Øyehaug', 'EØ', 'Diabetesgruppe', 'Aktiv'),
    ('26096120183', '1961-09-26', 1, 'Magne', 'Årdalsli', 'MÅ', 'Hjertegruppe', 'Aktiv'),
    ('19086220140', '1962-08-19', 1, 'Stein', 'Myrvang', 'SM', 'Diabetesgruppe', 'Til kontroll'),
    ('01044820176', '1948-04-01', 1, 'Arne', 'Myrvang', 'AM', 'Hjertegruppe', 'Aktiv'),
    ('06015420136', '1954-01-06', 1, 'Trond', 'Iversby', 'TI', 'Diabetesgruppe', 'Aktiv'),
    ('03034620031', '1946-03-03', 2, 'Turid', 'Dalheim', 'TD', 'Diabetesgruppe', 'Avsluttet'),
    ('24115420158', '1954-11-24', 1, 'Odd', 'Haugland', 'OH', 'Diabetesgruppe', 'Aktiv'),
    ('28114920241', '1949-11-28', 2, 'Vigdis', 'Ormset', 'VO', 'Diabetesgruppe', 'Aktiv'),
    ('24065920073', '1959-06-24', 2, 'Turid', 'Myrvang', 'TM', 'Diabetesgruppe', 'Aktiv');

INSERT INTO dbo.Person (NationalId, DOB, GenderId, FstName, LstName, Initials)
SELECT v.NationalId, CAST(v.DOB AS timestamp), v.GenderId, v.FstName, v.LstName, v.Initials
  FROM demo_case_rows v
 WHERE NOT EXISTS (SELECT 1 FROM dbo.Person p WHERE p.NationalId = v.NationalId);

INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId, StatusId)
SELECT s.StudyId, p.PersonId, g.GroupId, t.StatusId
  FROM demo_case_rows v
  JOIN dbo.Person p ON p.NationalId = v.NationalId
  JOIN dbo.Study s ON s.StudName = 'Skorm'
  JOIN dbo.StudyCenter c ON c.CenterName = 'Lyngvik legesenter'
  JOIN dbo.StudyGroup g ON g.StudyId = s.StudyId AND g.CenterId = c.CenterId AND g.GroupName = v.GroupName
  JOIN dbo.StudyStatus t ON t.StudyId = s.StudyId AND t.StatusText = v.StatusText
ON CONFLICT DO NOTHING;

-- The demo user treats every second of them.
INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId)
SELECT p.PersonId, u.UserId, r.RelId
  FROM demo_case_rows v
  JOIN dbo.Person p ON p.NationalId = v.NationalId
  JOIN dbo.UserList u ON u.UserName = CAST(CAST(session_user AS text) AS citext)
  JOIN dbo.RelationType r ON r.RelName = 'Behandlende lege'
 WHERE p.PersonId % 2 = 0
   AND NOT EXISTS (SELECT 1 FROM dbo.ClinRelation cr
                    WHERE cr.PersonId = p.PersonId AND cr.UserId = u.UserId
                      AND (cr.ExpiresAt IS NULL OR cr.ExpiresAt > localtimestamp));

-- The populations: each takes the study's case list as the caller sees it,
-- so the access rules stay those of dbo.GetCaseList.
CREATE OR REPLACE FUNCTION dbo.DemoCaseListMyRelations(p_study_id int)
RETURNS SETOF dbo.CaseRow
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT * FROM dbo.GetCaseList(p_study_id) r WHERE coalesce(r."RelName", '') <> '';
$$;

CREATE OR REPLACE FUNCTION dbo.DemoCaseListToControl(p_study_id int)
RETURNS SETOF dbo.CaseRow
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT * FROM dbo.GetCaseList(p_study_id) r WHERE r."StatusText" = 'Til kontroll';
$$;

CREATE OR REPLACE FUNCTION dbo.DemoCaseListBornBefore1960(p_study_id int)
RETURNS SETOF dbo.CaseRow
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT * FROM dbo.GetCaseList(p_study_id) r WHERE r."DOB" < timestamp '1960-01-01';
$$;

REVOKE ALL ON FUNCTION dbo.DemoCaseListMyRelations(int), dbo.DemoCaseListToControl(int),
  dbo.DemoCaseListBornBefore1960(int) FROM PUBLIC;
DO $$
BEGIN
  EXECUTE format('GRANT EXECUTE ON FUNCTION dbo.DemoCaseListMyRelations(int), dbo.DemoCaseListToControl(int), '
                 'dbo.DemoCaseListBornBefore1960(int) TO %I', current_database() || '_public');
END $$;

INSERT INTO dbo.DbProcList (ProcId, ProcName, ProcDesc, ProcParams, HelpText, InfoCaption, StudyId)
SELECT v.ProcId, v.ProcName, v.ProcDesc, v.ProcParams, v.HelpText, v.InfoCaption, s.StudyId
  FROM (VALUES
    (101, 'dbo.DemoCaseListMyRelations', 'Mine pasienter: Med relasjon til meg', ':StudyId',
     'Pasienter der du har en aktiv relasjon.', 'Status'),
    (102, 'dbo.DemoCaseListToControl', 'Mine pasienter: Til kontroll', ':StudyId',
     'Pasienter med status «Til kontroll».', 'Status'),
    (103, 'dbo.DemoCaseListBornBefore1960', 'Alder: Født før 1960', ':StudyId',
     'Pasienter født før 1. januar 1960.', 'Status'))
    AS v(ProcId, ProcName, ProcDesc, ProcParams, HelpText, InfoCaption)
  JOIN dbo.Study s ON s.StudName = 'Skorm'
ON CONFLICT (ProcId) DO NOTHING;

-- History: the demo user worked on a few related cases, once.
INSERT INTO dbo.CaseActivity (StudyId, PersonId, UserId, TouchedAt)
SELECT sc.StudyId, sc.PersonId, u.UserId, localtimestamp(3) - make_interval(hours => CAST(row_number() OVER (ORDER BY p.PersonId) AS int) * 5)
  FROM demo_case_rows v
  JOIN dbo.Person p ON p.NationalId = v.NationalId
  JOIN dbo.Study s ON s.StudName = 'Skorm'
  JOIN dbo.StudCase sc ON sc.StudyId = s.StudyId AND sc.PersonId = p.PersonId
  JOIN dbo.UserList u ON u.UserName = CAST(CAST(session_user AS text) AS citext)
 WHERE p.PersonId % 2 = 0 AND v.StatusText <> 'Avsluttet'
   AND NOT EXISTS (SELECT 1 FROM dbo.CaseActivity a WHERE a.UserId = u.UserId AND a.StudyId = s.StudyId)
 ORDER BY p.PersonId
 LIMIT 6;
