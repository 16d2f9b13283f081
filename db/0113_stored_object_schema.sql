-- Schema orm: the rows of stored objects whose class names no table of its
-- own. Such an object reads its row with
--   SELECT * FROM ORM.<class name without its first letter> WHERE PK = ...
-- (TRecipient: ORM.Recipient, which PostgreSQL folds to orm.recipient), so
-- a module that keeps such rows creates its table here, unquoted, with the
-- key column PK and, when it has one, LastUpdate, and grants the users of
-- the database what they may do with it. Nothing in orm is readable by
-- default: its tables are granted one by one.
CREATE SCHEMA IF NOT EXISTS orm;
DO $$
BEGIN
  EXECUTE format('GRANT USAGE ON SCHEMA orm TO %I', current_database() || '_public');
END $$;
