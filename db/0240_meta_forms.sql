-- Form definitions: the header of every form of a study, the study-wide
-- items with their answer lists, and per form its pages, the items as they
-- stand on it, the master/detail rules and the answers that are never
-- carried forward to a later event.
--
-- The six metadata tables are refreshed row by row from the metadata web
-- server, which sends LastUpdate with every row: a row is rewritten only
-- when its LastUpdate differs from the stored one, so LastUpdate is never
-- touched by a trigger here. Every column has a default, because a row
-- sent by the server names only the columns it has.
--
-- Every user reads the definitions; only the superuser role writes them.

CREATE TABLE dbo.MetaForm (
  FormId int PRIMARY KEY CHECK (FormId > 0),
  -- NULL: a form of every study.
  StudyId int REFERENCES dbo.Study (StudyId),
  FormName text NOT NULL CHECK (trim(FormName) <> ''),
  FormTitle text NOT NULL DEFAULT '',
  Subtitle text NOT NULL DEFAULT '',
  Copyright text NOT NULL DEFAULT '',
  -- "Open", or "Closed" for a form that takes no new instances.
  SurveyStatus text NOT NULL DEFAULT 'Open',
  CalculateInvalid boolean NOT NULL DEFAULT false,
  RatingScale boolean NOT NULL DEFAULT false,
  Repeatable boolean NOT NULL DEFAULT true,
  ParentId int NOT NULL DEFAULT 0,
  ThreadTypeId int NOT NULL DEFAULT 0,
  Instructions text NOT NULL DEFAULT '',
  -- 0 comment always shown, 1 shown on demand, 2 never shown.
  HideComment int NOT NULL DEFAULT 0,
  LastUpdate timestamp(3) NOT NULL DEFAULT localtimestamp(3)
);
CREATE INDEX metaform_study_idx ON dbo.MetaForm (StudyId);

-- ItemType is the client's ordinal of the item type (0..8). Only a header
-- line may have the id 0. The variable name names the item's values in
-- every study, so it is unique without regard to case.
CREATE TABLE dbo.MetaItem (
  ItemId int PRIMARY KEY CHECK (ItemId >= 0),
  VarName citext NOT NULL UNIQUE CHECK (trim(CAST(VarName AS text)) <> ''),
  ItemType int NOT NULL CHECK (ItemType BETWEEN 0 AND 8),
  UnitStr text NOT NULL DEFAULT '',
  MinNormal double precision NOT NULL DEFAULT 0,
  MaxNormal double precision NOT NULL DEFAULT 0,
  ThreadTypeId int NOT NULL DEFAULT 0,
  LastUpdate timestamp(3) NOT NULL DEFAULT localtimestamp(3)
);

-- The options of an ordinal item; OrderNumber is the stored value. Score
-- NULL counts as the value itself.
CREATE TABLE dbo.MetaItemAnswer (
  AnswerId int PRIMARY KEY,
  ItemId int NOT NULL REFERENCES dbo.MetaItem (ItemId),
  OrderNumber int NOT NULL,
  OptionText text NOT NULL DEFAULT '',
  VerboseText text NOT NULL DEFAULT '',
  ShortCode text NOT NULL DEFAULT '',
  Score double precision,
  ICD10 text NOT NULL DEFAULT '',
  LastUpdate timestamp(3) NOT NULL DEFAULT localtimestamp(3),
  -- Checked at the end of the transaction, so that a refresh may renumber.
  CONSTRAINT metaitemanswer_value_key UNIQUE (ItemId, OrderNumber) DEFERRABLE INITIALLY DEFERRED
);

CREATE TABLE dbo.MetaFormPage (
  PageId int PRIMARY KEY,
  FormId int NOT NULL REFERENCES dbo.MetaForm (FormId),
  PageNumber int NOT NULL CHECK (PageNumber > 0),
  PageTitle text NOT NULL DEFAULT '',
  PageIntroduction text NOT NULL DEFAULT '',
  LastUpdate timestamp(3) NOT NULL DEFAULT localtimestamp(3),
  CONSTRAINT metaformpage_number_key UNIQUE (FormId, PageNumber) DEFERRABLE INITIALLY DEFERRED
);

-- An item as it stands on one form. CarryForward 1 proposes the value last
-- stored for the patient; Visibility is -1 always hidden, 0 hidden, 1 and
-- 2 shown, 3 hidden for good.
CREATE TABLE dbo.MetaFormItem (
  FormItemId int PRIMARY KEY,
  FormId int NOT NULL REFERENCES dbo.MetaForm (FormId),
  ItemId int NOT NULL REFERENCES dbo.MetaItem (ItemId),
  OrderNumber int NOT NULL DEFAULT 0,
  ExcludeFromText boolean NOT NULL DEFAULT false,
  ItemText text NOT NULL DEFAULT '',
  ItemHeader text NOT NULL DEFAULT '',
  ItemHelp text NOT NULL DEFAULT '',
  Optional boolean NOT NULL DEFAULT false,
  ReadOnly boolean NOT NULL DEFAULT false,
  CarryForward int NOT NULL DEFAULT 0,
  PageNumber int NOT NULL DEFAULT 1,
  MultiLine boolean NOT NULL DEFAULT false,
  MaxExpression text NOT NULL DEFAULT '',
  MinExpression text NOT NULL DEFAULT '',
  Decimals int NOT NULL DEFAULT 0,
  Expression text NOT NULL DEFAULT '',
  DefaultValue text NOT NULL DEFAULT '',
  Visibility smallint NOT NULL DEFAULT 1 CHECK (Visibility BETWEEN -128 AND 127),
  ExcludeCaption boolean NOT NULL DEFAULT false,
  FormatStr text NOT NULL DEFAULT '',
  Highlight int NOT NULL DEFAULT 0,
  LastUpdate timestamp(3) NOT NULL DEFAULT localtimestamp(3),
  CONSTRAINT metaformitem_item_key UNIQUE (FormId, ItemId) DEFERRABLE INITIALLY DEFERRED
);
CREATE INDEX metaformitem_item_idx ON dbo.MetaFormItem (ItemId);

-- Master/detail rules: the detail item is shown or hidden by the master's
-- value. ComparisonType: 0 deactivate, 1 activate, 2 <, 3 >, 4 <=, 5 >=,
-- 6 <>. OrderNumber keys the row and orders a form's rules. Master and
-- detail are checked against the form by the client, which skips a rule
-- whose items are not on it.
CREATE TABLE dbo.MetaFormAction (
  OrderNumber int PRIMARY KEY,
  FormId int NOT NULL REFERENCES dbo.MetaForm (FormId),
  MasterId int NOT NULL,
  DetailId int NOT NULL,
  MasterEnumVal int NOT NULL DEFAULT 0,
  ComparisonType int NOT NULL DEFAULT 1 CHECK (ComparisonType BETWEEN 0 AND 6),
  LastUpdate timestamp(3) NOT NULL DEFAULT localtimestamp(3)
);
CREATE INDEX metaformaction_form_idx ON dbo.MetaFormAction (FormId, OrderNumber);

-- Answers of an item on a form that are not proposed again on a later
-- event of the patient.
CREATE TABLE dbo.MetaFormCarryException (
  FormId int NOT NULL REFERENCES dbo.MetaForm (FormId),
  ItemId int NOT NULL REFERENCES dbo.MetaItem (ItemId),
  EnumVal int NOT NULL,
  LastUpdate timestamp(3) NOT NULL DEFAULT localtimestamp(3),
  PRIMARY KEY (FormId, ItemId, EnumVal)
);

-- The header row of a form as the client reads it.
CREATE TYPE dbo.MetaFormHeader AS (
  "FormId" int, "FormName" text, "FormTitle" text, "Subtitle" text, "Copyright" text, "SurveyStatus" text,
  "CalculateInvalid" boolean, "RatingScale" boolean, "Repeatable" boolean, "ParentId" int, "ThreadTypeId" int,
  "Instructions" text, "HideComment" int, "LastUpdate" timestamp(3)
);

-- Every form of the study (and the forms of every study), by id.
CREATE FUNCTION dbo.GetMetaForms(p_study_id int)
RETURNS SETOF dbo.MetaFormHeader
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT f.FormId, f.FormName, f.FormTitle, f.Subtitle, f.Copyright, f.SurveyStatus, f.CalculateInvalid,
         f.RatingScale, f.Repeatable, f.ParentId, f.ThreadTypeId, f.Instructions, f.HideComment, f.LastUpdate
    FROM dbo.MetaForm f
   WHERE f.StudyId IS NULL OR f.StudyId = p_study_id
   ORDER BY f.FormId;
$$;

-- One form's header, when it belongs to the study or to every study; no
-- row for a form that is not there.
CREATE FUNCTION crf.GetStudyForm(p_study_id int, p_form_id int)
RETURNS SETOF dbo.MetaFormHeader
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT * FROM dbo.GetMetaForms(p_study_id) h WHERE h."FormId" = p_form_id;
$$;

-- The pages of a form by page number.
CREATE FUNCTION crf.GetFormPages(p_form_id int)
RETURNS TABLE ("PageNumber" int, "PageId" int, "PageTitle" text, "PageIntroduction" text,
               "LastUpdate" timestamp(3))
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT p.PageNumber, p.PageId, p.PageTitle, p.PageIntroduction, p.LastUpdate
    FROM dbo.MetaFormPage p
   WHERE p.FormId = p_form_id
   ORDER BY p.PageNumber, p.PageId;
$$;

-- The items of a form in form order: the study-wide definition, then the
-- item as it stands on the form.
CREATE FUNCTION crf.GetFormItems(p_form_id int)
RETURNS TABLE ("VarName" text, "ItemId" int, "ItemType" int, "UnitStr" text, "MinNormal" double precision,
               "MaxNormal" double precision, "ThreadTypeId" int, "LastUpdate" timestamp(3), "OrderNumber" int,
               "ExcludeFromText" boolean, "ItemText" text, "ItemHeader" text, "ItemHelp" text,
               "Optional" boolean, "ReadOnly" boolean, "CarryForward" int, "PageNumber" int,
               "MultiLine" boolean, "MaxExpression" text, "MinExpression" text, "Decimals" int,
               "Expression" text, "DefaultValue" text, "Visibility" smallint, "ExcludeCaption" boolean,
               "FormatStr" text, "Highlight" int)
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT CAST(i.VarName AS text), i.ItemId, i.ItemType, i.UnitStr, i.MinNormal, i.MaxNormal, i.ThreadTypeId,
         i.LastUpdate, fi.OrderNumber, fi.ExcludeFromText, fi.ItemText, fi.ItemHeader, fi.ItemHelp,
         fi.Optional, fi.ReadOnly, fi.CarryForward, fi.PageNumber, fi.MultiLine, fi.MaxExpression,
         fi.MinExpression, fi.Decimals, fi.Expression, fi.DefaultValue, fi.Visibility, fi.ExcludeCaption,
         fi.FormatStr, fi.Highlight
    FROM dbo.MetaFormItem fi
    JOIN dbo.MetaItem i ON i.ItemId = fi.ItemId
   WHERE fi.FormId = p_form_id
   ORDER BY fi.OrderNumber, fi.FormItemId;
$$;

-- The master/detail rules of a form in stored order.
CREATE FUNCTION crf.GetFormActions(p_form_id int)
RETURNS TABLE ("MasterId" int, "DetailId" int, "MasterEnumVal" int, "ComparisonType" int)
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT a.MasterId, a.DetailId, a.MasterEnumVal, a.ComparisonType
    FROM dbo.MetaFormAction a
   WHERE a.FormId = p_form_id
   ORDER BY a.OrderNumber;
$$;

-- The answers that are never carried forward, for the whole database.
CREATE FUNCTION crf.GetFormCarryExceptions()
RETURNS TABLE ("FormId" int, "ItemId" int, "EnumVal" int)
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT c.FormId, c.ItemId, c.EnumVal
    FROM dbo.MetaFormCarryException c
   ORDER BY c.FormId, c.ItemId, c.EnumVal;
$$;

-- The ids of the items that stand on a form of the study (or of every
-- study).
CREATE FUNCTION dbo.StudyItemIds(p_study_id int)
RETURNS SETOF int
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT DISTINCT fi.ItemId
    FROM dbo.MetaFormItem fi
    JOIN dbo.MetaForm f ON f.FormId = fi.FormId
   WHERE f.StudyId IS NULL OR f.StudyId = p_study_id;
$$;

-- The items of the study, each once, by id.
CREATE FUNCTION dbo.GetStudyItems(p_study_id int)
RETURNS TABLE ("ItemId" int, "VarName" text, "ItemType" int, "UnitStr" text, "ThreadTypeId" int)
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT i.ItemId, CAST(i.VarName AS text), i.ItemType, i.UnitStr, i.ThreadTypeId
    FROM dbo.MetaItem i
   WHERE i.ItemId IN (SELECT dbo.StudyItemIds(p_study_id))
   ORDER BY i.ItemId;
$$;

-- The options of the study's items, by item and then by value: an answer
-- list takes its values in rising order only.
CREATE FUNCTION dbo.GetStudyAnswers(p_study_id int)
RETURNS TABLE ("ItemId" int, "AnswerId" int, "OrderNumber" int, "OptionText" text, "VerboseText" text,
               "ShortCode" text, "Score" double precision, "LastUpdate" timestamp(3), "ICD10" text)
LANGUAGE sql STABLE
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT a.ItemId, a.AnswerId, a.OrderNumber, a.OptionText, a.VerboseText, a.ShortCode, a.Score, a.LastUpdate,
         a.ICD10
    FROM dbo.MetaItemAnswer a
   WHERE a.ItemId IN (SELECT dbo.StudyItemIds(p_study_id))
   ORDER BY a.ItemId, a.OrderNumber, a.AnswerId;
$$;

REVOKE ALL ON TABLE dbo.MetaForm, dbo.MetaItem, dbo.MetaItemAnswer, dbo.MetaFormPage, dbo.MetaFormItem,
  dbo.MetaFormAction, dbo.MetaFormCarryException FROM PUBLIC;
REVOKE ALL ON FUNCTION crf.GetStudyForm(int, int), dbo.GetMetaForms(int), crf.GetFormPages(int),
  crf.GetFormItems(int), crf.GetFormActions(int), crf.GetFormCarryExceptions(), dbo.StudyItemIds(int),
  dbo.GetStudyItems(int), dbo.GetStudyAnswers(int) FROM PUBLIC;
DO $$
DECLARE
  public_role text := current_database() || '_public';
  super_role text := current_database() || '_superuser';
  tables text := 'dbo.MetaForm, dbo.MetaItem, dbo.MetaItemAnswer, dbo.MetaFormPage, dbo.MetaFormItem, '
                 'dbo.MetaFormAction, dbo.MetaFormCarryException';
BEGIN
  EXECUTE format('GRANT SELECT ON %s TO %I', tables, public_role);
  EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %s TO %I', tables, super_role);
  EXECUTE format('GRANT EXECUTE ON FUNCTION crf.GetStudyForm(int, int), dbo.GetMetaForms(int), '
                 'crf.GetFormPages(int), crf.GetFormItems(int), crf.GetFormActions(int), '
                 'crf.GetFormCarryExceptions(), dbo.StudyItemIds(int), dbo.GetStudyItems(int), '
                 'dbo.GetStudyAnswers(int) TO %I',
                 public_role);
END $$;
