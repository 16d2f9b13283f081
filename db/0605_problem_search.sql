-- Searching the diagnosis code lists, the user's most used codes, the
-- chapter headers, and the user's current code list.
--
-- The code lists are reference data that every user reads; none of these
-- functions returns a patient's data. The counts of dbo.GetMyFavoriteProblems
-- and dbo.GetPopularListItems are taken over the stored problems, which the
-- callers cannot read themselves, so those two run with the owner's rights
-- and return codes and counts only.

-- Codes of the list that start with the text, or whose name contains it,
-- through the code prefix index and the trigram index of 0600. The text is
-- a code without its dot ("E119"), words of a name, or a LIKE pattern in
-- which "%" stands for any text; "_" and "\" are taken as they stand. Codes
-- and names compare without regard to case.
CREATE FUNCTION dbo.GetNomMatch(p_match text, p_list_id int)
RETURNS TABLE ("ItemCode" text, "ItemName" text)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_text text := trim(coalesce(p_match, ''));
  v_pattern text;
  v_prefix text;
BEGIN
  IF v_text = '' OR p_list_id IS NULL THEN
    RETURN;
  END IF;
  -- "%" stays a wildcard; the other LIKE characters are literal.
  v_pattern := replace(replace(v_text, '\', '\\'), '_', '\_');
  -- The literal start of the code pattern bounds the index range, so the
  -- prefix index serves also a plan made without the value.
  v_prefix := upper(split_part(v_text, '%', 1));
  -- Two arms, so that each finds its own index.
  RETURN QUERY
  SELECT m.ItemCode, m.ItemName
    FROM (SELECT i.ItemCode, i.ItemName
            FROM dbo.MetaNomItem i
           WHERE i.ListId = p_list_id
             AND upper(i.ItemCode) ~>=~ v_prefix AND upper(i.ItemCode) ~<~ (v_prefix || U&'\+10FFFF')
             AND upper(i.ItemCode) LIKE upper(v_pattern) || '%'
          UNION
          SELECT i.ItemCode, i.ItemName
            FROM dbo.MetaNomItem i
           WHERE i.ListId = p_list_id
             AND lower(i.ItemName) LIKE '%' || lower(v_pattern) || '%') m
   ORDER BY m.ItemCode;
END $$;

-- The codes of the list most often chosen by anybody, most used first.
CREATE FUNCTION dbo.GetPopularListItems(p_list_id int)
RETURNS TABLE ("ItemCode" text, "ItemName" text, "n" int)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT p.ProbCode, coalesce(min(i.ItemName), min(p.ProbName)), CAST(count(*) AS int)
    FROM dbo.ClinProblem p
    LEFT JOIN dbo.MetaNomItem i ON i.ListId = p.ListId AND i.ItemCode = p.ProbCode
   WHERE p.ListId = p_list_id
   GROUP BY p.ProbCode
   ORDER BY count(*) DESC, p.ProbCode
   LIMIT 50;
$$;

-- The caller's own choices of codes of the list during the last year, most
-- used first, with the number of choices in "n".
CREATE FUNCTION dbo.GetMyFavoriteProblems(p_list_id int)
RETURNS TABLE ("ItemCode" text, "ItemName" text, "n" int)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT p.ProbCode, coalesce(min(i.ItemName), min(p.ProbName)), CAST(count(*) AS int)
    FROM dbo.ClinProblem p
    LEFT JOIN dbo.MetaNomItem i ON i.ListId = p.ListId AND i.ItemCode = p.ProbCode
   WHERE p.ListId = p_list_id
     AND p.CreatedBy = compat.user_id()
     AND p.CreatedAt >= localtimestamp(3) - interval '1 year'
   GROUP BY p.ProbCode
   ORDER BY count(*) DESC, p.ProbCode
   LIMIT 50;
$$;

-- The chapter headers of the list.
CREATE FUNCTION dbo.GetProblemGroups(p_list_id int)
RETURNS TABLE ("GroupCode" text, "GroupName" text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT g.GroupCode, g.GroupName FROM dbo.MetaNomGroup g WHERE g.ListId = p_list_id ORDER BY g.GroupCode;
$$;

-- The caller's current code list (list 4 when none is chosen).
CREATE FUNCTION dbo.GetMyProblemList()
RETURNS TABLE ("ListId" int, "ListName" text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT l.ListId, l.ListName
    FROM dbo.MetaNomList l
   WHERE l.ListId = coalesce((SELECT u.ProbListId FROM dbo.UserList u WHERE u.UserId = compat.user_id()), 4);
$$;

-- The code lists to choose from (a pick list: the id first).
CREATE FUNCTION dbo.GetProblemLists()
RETURNS TABLE ("ListId" int, "ListName" text)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
  SELECT l.ListId, l.ListName FROM dbo.MetaNomList l ORDER BY l.ListId;
$$;

-- Makes the list the caller's current code list; refuses a list that does
-- not exist.
CREATE FUNCTION dbo.UpdateMyProblemList(p_list_id int)
RETURNS TABLE ("ListName" text, "ListId" int)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_name text;
  v_user int := compat.user_id();
BEGIN
  SELECT l.ListName INTO v_name FROM dbo.MetaNomList l WHERE l.ListId = p_list_id;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Kodeverket % finnes ikke.', coalesce(CAST(p_list_id AS text), '(tomt)')
      USING ERRCODE = 'P0002';
  END IF;
  IF v_user IS NULL THEN
    RAISE EXCEPTION 'permission denied: % er ikke en bruker av databasen', session_user
      USING ERRCODE = '42501';
  END IF;
  UPDATE dbo.UserList SET ProbListId = p_list_id WHERE UserId = v_user;
  RETURN QUERY SELECT v_name, p_list_id;
END $$;

REVOKE ALL ON FUNCTION dbo.GetPopularListItems(int), dbo.GetMyFavoriteProblems(int),
  dbo.UpdateMyProblemList(int) FROM PUBLIC;
DO $$
BEGIN
  EXECUTE format('GRANT EXECUTE ON FUNCTION dbo.GetNomMatch(text, int), dbo.GetPopularListItems(int), '
                 'dbo.GetMyFavoriteProblems(int), dbo.GetProblemGroups(int), dbo.GetMyProblemList(), '
                 'dbo.GetProblemLists(), dbo.UpdateMyProblemList(int) TO %I', current_database() || '_public');
END $$;
