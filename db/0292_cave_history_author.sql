-- The history of important information names who saved each version as
-- the program names users elsewhere: the person's full name, the login
-- name only for a user without a named person.

CREATE OR REPLACE FUNCTION dbo.GetCAVEHistory(p_person_id int)
RETURNS TABLE ("DocId" int, "Caption" text, "DocText" text, "ChangedAt" timestamp, "ChangedBy" text)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM dbo.AssertPersonAccess(p_person_id);
  RETURN QUERY
  SELECT i.DocId, d.Caption, i.DocText, CAST(i.ChangedAt AS timestamp),
         coalesce(nullif(p.FullName, ''), CAST(u.UserName AS text), '')
    FROM dbo.PersonImportantInfo i
    JOIN dbo.ImportantInfoDoc d ON d.DocId = i.DocId
    LEFT JOIN dbo.UserList u ON u.UserId = i.ChangedBy
    LEFT JOIN dbo.Person p ON p.PersonId = u.PersonId
   WHERE i.PersonId = p_person_id
   ORDER BY i.InfoId DESC;
END $$;
