-- The GP record system: patients, contacts and analyses.
CREATE TABLE Patients (
  patientId text PRIMARY KEY,
  birthDate date NOT NULL,
  personalId text NOT NULL,  -- the five-digit individual number, leading zeros kept
  gender int NOT NULL DEFAULT 0,  -- 0 none given, 1 male, 2 female
  lastname text NOT NULL,
  firstname text NOT NULL
);
CREATE INDEX patients_birth ON Patients (birthDate, personalId);
CREATE INDEX patients_lastname ON Patients (lastname text_pattern_ops);

CREATE TABLE Contacts (
  patientId text NOT NULL REFERENCES Patients (patientId),
  date timestamp(0) NOT NULL
);

CREATE TABLE Analyses (
  patientId text NOT NULL REFERENCES Patients (patientId),
  date timestamp(0) NOT NULL,
  analysisName text NOT NULL,
  result text,
  resultUnit text,
  pathological boolean NOT NULL DEFAULT false,
  refValue text
);
CREATE INDEX analyses_patient_date ON Analyses (patientId, date);

-- GETDATE()-0.5: a time minus a number of days.
CREATE FUNCTION public.timestamp_minus_days(timestamp, numeric)
RETURNS timestamp LANGUAGE sql IMMUTABLE
AS $$ SELECT $1 - $2 * interval '1 day'; $$;
CREATE OPERATOR public.- (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = public.timestamp_minus_days);
CREATE FUNCTION public.timestamp_minus_whole_days(timestamp, int)
RETURNS timestamp LANGUAGE sql IMMUTABLE
AS $$ SELECT $1 - $2 * interval '1 day'; $$;
CREATE OPERATOR public.- (LEFTARG = timestamp, RIGHTARG = int, FUNCTION = public.timestamp_minus_whole_days);

GRANT SELECT ON Patients, Contacts, Analyses TO standin_reader;
GRANT EXECUTE ON FUNCTION public.timestamp_minus_days(timestamp, numeric),
  public.timestamp_minus_whole_days(timestamp, int) TO standin_reader;
