-- The hospital record system: its persons and the lab results of the
-- patient selected for the connection.
CREATE TABLE DlPersonData (
  PersonId int PRIMARY KEY,
  FoedselsNr text NOT NULL UNIQUE
);

-- Every result the hospital holds; readers see them only through the view.
CREATE TABLE LabResultStore (
  ResultNo int GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  PersonId int NOT NULL REFERENCES DlPersonData (PersonId),
  TestTime timestamp(0) NOT NULL,
  TestName text,
  NumResult double precision,
  ArithmeticComp text,
  TextResult text,
  AlertLevelId int,
  ReferenceArea text,
  sykehusid text
);
CREATE INDEX labresultstore_person_time ON LabResultStore (PersonId, TestTime);

CREATE SCHEMA cpdssession;

-- Selects the patient whose results SlLabResult shows on this connection.
CREATE FUNCTION cpdssession.SetActivePatient(p_person_id int)
RETURNS void LANGUAGE sql
AS $$ SELECT set_config('cpdssession.active_patient', CAST(p_person_id AS text), false); $$;

-- No patient selected: no rows.
CREATE VIEW SlLabResult AS
SELECT r.PersonId, r.TestTime, r.TestName, r.NumResult, r.ArithmeticComp, r.TextResult, r.AlertLevelId,
       r.ReferenceArea, r.sykehusid
  FROM LabResultStore r
 WHERE r.PersonId = CAST(nullif(current_setting('cpdssession.active_patient', true), '') AS int);

GRANT SELECT ON DlPersonData, SlLabResult TO standin_reader;
GRANT USAGE ON SCHEMA cpdssession TO standin_reader;
GRANT EXECUTE ON FUNCTION cpdssession.SetActivePatient(int) TO standin_reader;
