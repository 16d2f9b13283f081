-- Demo data of the form definitions of "Skorm" (invented forms): the annual
-- check with two pages, number items with units (the body mass index
-- computed from weight and height), a smoking question whose "Daglig"
-- shows the number of cigarettes, a date, a free text and the diabetes
-- type, which a later check proposes again unless it was "Ukjent"; a blood
-- pressure form, and a closed older check. Safe to run again.

INSERT INTO dbo.MetaForm (FormId, StudyId, FormName, FormTitle, Subtitle, SurveyStatus, Repeatable, Instructions,
                          LastUpdate)
SELECT f.FormId, s.StudyId, f.FormName, f.FormTitle, f.Subtitle, f.SurveyStatus, f.Repeatable, f.Instructions,
       timestamp '2026-01-05 08:00:00'
  FROM (VALUES
    (101, 'KONTROLL', 'Årskontroll diabetes', 'Målinger og livsstil', 'Open', true,
     'Fylles ut ved den årlige kontrollen.'),
    (102, 'BLODTRYKK', 'Blodtrykksmåling', '', 'Open', true, 'Mål etter fem minutters hvile.'),
    (103, 'GAMMELKONTROLL', 'Årskontroll (gammel versjon)', '', 'Closed', true,
     'Erstattet av Årskontroll diabetes.'))
    AS f(FormId, FormName, FormTitle, Subtitle, SurveyStatus, Repeatable, Instructions)
  JOIN dbo.Study s ON s.StudName = 'Skorm'
ON CONFLICT (FormId) DO NOTHING;

INSERT INTO dbo.MetaItem (ItemId, VarName, ItemType, UnitStr, MinNormal, MaxNormal, LastUpdate)
SELECT i.ItemId, i.VarName, i.ItemType, i.UnitStr, i.MinNormal, i.MaxNormal, timestamp '2026-01-05 08:00:00'
  FROM (VALUES
    (1001, 'VEKT', 1, 'kg', 0, 0),
    (1002, 'HOYDE', 1, 'cm', 0, 0),
    (1003, 'BMI', 1, 'kg/m²', 18.5, 25),
    (1004, 'ROYK', 2, '', 0, 0),
    (1005, 'SIGARETTER', 1, 'stk/dag', 0, 0),
    (1006, 'KONTROLLDATO', 5, '', 0, 0),
    (1007, 'NOTAT', 4, '', 0, 0),
    (1008, 'DIABETESTYPE', 2, '', 0, 0),
    (1010, 'SYSTOLISK', 1, 'mmHg', 90, 140),
    (1011, 'DIASTOLISK', 1, 'mmHg', 60, 90))
    AS i(ItemId, VarName, ItemType, UnitStr, MinNormal, MaxNormal)
ON CONFLICT (ItemId) DO NOTHING;

INSERT INTO dbo.MetaItemAnswer (AnswerId, ItemId, OrderNumber, OptionText, VerboseText, ShortCode, LastUpdate)
SELECT a.AnswerId, a.ItemId, a.OrderNumber, a.OptionText, a.VerboseText, a.ShortCode,
       timestamp '2026-01-05 08:00:00'
  FROM (VALUES
    (10040, 1004, 0, 'Nei', 'Røyker ikke.', 'N'),
    (10041, 1004, 1, 'Av og til', 'Røyker av og til.', 'A'),
    (10042, 1004, 2, 'Daglig', 'Røyker daglig.', 'D'),
    (10080, 1008, 0, 'Ukjent', 'Diabetestypen er ikke avklart.', 'U'),
    (10081, 1008, 1, 'Type 1', 'Diabetes type 1.', 'T1'),
    (10082, 1008, 2, 'Type 2', 'Diabetes type 2.', 'T2'))
    AS a(AnswerId, ItemId, OrderNumber, OptionText, VerboseText, ShortCode)
-- An answer's sentence is narrated as it stands: a whole sentence.
ON CONFLICT (AnswerId) DO UPDATE SET VerboseText = EXCLUDED.VerboseText;

INSERT INTO dbo.MetaFormPage (PageId, FormId, PageNumber, PageTitle, PageIntroduction, LastUpdate)
SELECT p.PageId, p.FormId, p.PageNumber, p.PageTitle, p.PageIntroduction, timestamp '2026-01-05 08:00:00'
  FROM (VALUES
    (1011, 101, 1, 'Målinger', 'Vekt og høyde måles uten sko.'),
    (1012, 101, 2, 'Livsstil og sykdom', ''),
    (1021, 102, 1, 'Blodtrykk', ''),
    (1031, 103, 1, 'Kontroll', ''))
    AS p(PageId, FormId, PageNumber, PageTitle, PageIntroduction)
ON CONFLICT (PageId) DO NOTHING;

INSERT INTO dbo.MetaFormItem (FormItemId, FormId, ItemId, OrderNumber, ItemText, ItemHeader, ItemHelp, PageNumber,
                              Decimals, Expression, ReadOnly, CarryForward, MultiLine, Optional, MinExpression,
                              MaxExpression, LastUpdate)
SELECT fi.FormItemId, fi.FormId, fi.ItemId, fi.OrderNumber, fi.ItemText, fi.ItemHeader, fi.ItemHelp, fi.PageNumber,
       fi.Decimals, fi.Expression, fi.ReadOnly, fi.CarryForward, fi.MultiLine, fi.Optional, fi.MinExpression,
       fi.MaxExpression, timestamp '2026-01-05 08:00:00'
  FROM (VALUES
    (10101, 101, 1001, 20, 'Vekt', '', 'Uten sko og yttertøy.', 1, 1, '', false, 0, false, false, '20', '300'),
    (10102, 101, 1002, 30, 'Høyde', '', '', 1, 0, '', false, 0, false, false, '100', '230'),
    (10103, 101, 1003, 40, 'Kroppsmasseindeks', '', 'Regnes ut av vekt og høyde.', 1, 1,
     'VEKT/((HOYDE/100)*(HOYDE/100))', false, 0, false, true, '', ''),
    (10104, 101, 1004, 50, 'Røyker pasienten?', '', '', 2, 0, '', false, 0, false, false, '', ''),
    (10105, 101, 1005, 60, 'Antall sigaretter', '', '', 2, 0, '', false, 0, false, true, '0', '80'),
    (10106, 101, 1008, 70, 'Diabetestype', '', 'Foreslås fra forrige kontroll.', 2, 0, '', false, 1, false,
     false, '', ''),
    (10107, 101, 1006, 80, 'Neste kontroll', '', '', 2, 0, '', false, 0, false, true, '', ''),
    (10108, 101, 1007, 90, 'Merknader', '', '', 2, 0, '', false, 0, true, true, '', ''),
    (10201, 102, 1010, 10, 'Systolisk trykk', '', '', 1, 0, '', false, 0, false, false, '50', '260'),
    (10202, 102, 1011, 20, 'Diastolisk trykk', '', '', 1, 0, '', false, 0, false, false, '30', '160'),
    (10203, 102, 1007, 30, 'Merknader', '', '', 1, 0, '', false, 0, true, true, '', ''),
    (10301, 103, 1001, 10, 'Vekt', '', '', 1, 1, '', false, 0, false, false, '', ''),
    (10302, 103, 1007, 20, 'Merknader', '', '', 1, 0, '', false, 0, true, true, '', ''))
    AS fi(FormItemId, FormId, ItemId, OrderNumber, ItemText, ItemHeader, ItemHelp, PageNumber, Decimals, Expression,
          ReadOnly, CarryForward, MultiLine, Optional, MinExpression, MaxExpression)
ON CONFLICT (FormItemId) DO NOTHING;

-- The body mass index is computed on the form, which cannot be typed into
-- anyway; marked read-only it was never stored, so notes, the overview and
-- the registry page had no value for it.
UPDATE dbo.MetaFormItem SET ReadOnly = false WHERE FormItemId = 10103 AND ReadOnly;

-- The measurements page had a header line of its own title, which the
-- narrated text repeated after the page's heading ("Målinger: Målinger").
DELETE FROM dbo.MetaFormItem WHERE FormItemId = 10100;
DELETE FROM dbo.MetaItem i WHERE i.ItemId = 1000
   AND NOT EXISTS (SELECT 1 FROM dbo.MetaFormItem fi WHERE fi.ItemId = i.ItemId)
   AND NOT EXISTS (SELECT 1 FROM dbo.ClinObservation o WHERE o.ItemId = i.ItemId);

-- "Daglig" (2) shows the number of cigarettes.
INSERT INTO dbo.MetaFormAction (OrderNumber, FormId, MasterId, DetailId, MasterEnumVal, ComparisonType, LastUpdate)
VALUES (10101, 101, 1004, 1005, 2, 1, timestamp '2026-01-05 08:00:00')
ON CONFLICT (OrderNumber) DO NOTHING;

-- An unknown diabetes type is asked again at the next check.
INSERT INTO dbo.MetaFormCarryException (FormId, ItemId, EnumVal) VALUES (101, 1008, 0)
ON CONFLICT DO NOTHING;
