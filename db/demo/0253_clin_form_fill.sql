-- The fill grade, status and narrated text of the demo's filled-in forms of
-- "Skorm", made from their stored values by the rules the form input
-- applies when it saves a form, so that opening a demo form changes
-- nothing:
--   - counted are the visible items without an expression that are neither
--     header nor message lines; an item shown by an answer of another item
--     is visible only when that answer is stored;
--   - an item has a value stored at its event, or, when it carries forward,
--     the person's newest earlier value of the item unless that value is an
--     exception of the form;
--   - fill grade: the counted items with a value, in per cent, rounded (100
--     when nothing is counted);
--   - status: signed forms stay signed (the computed status is kept for
--     their reopening); else empty ("E") without any value
--     (incomplete, "I", with a comment), incomplete while a required item
--     lacks its value, complete ("C") otherwise;
--   - the narrated text (the chronology's text of the form) is the form's
--     sentences in the simple HTML of the narrator: under each titled page
--     "<b>Title: </b>", then "Question value unit." for numbers (the shorter
--     of the number with its decimals and the number in general form, with a
--     decimal comma), the answer's sentence for answers, "Question date." for
--     dates and "Question: Text." for free text; expressions (the body mass
--     index) computed as the form does. These are the item types the demo
--     uses; the demo database test compares every demo form with what the
--     program itself computes.
-- Safe to run again: it computes the same again.

WITH inst AS (
  SELECT f.ClinFormId, f.FormId, f.PersonId, f.StudyId, f.Comment, e.EventId, e.EventNum
    FROM dbo.ClinForm f
    JOIN dbo.ClinEvent e ON e.EventId = f.EventId
    JOIN dbo.Study s ON s.StudyId = f.StudyId AND s.StudName = 'Skorm'
),
-- Every item of each form instance with the value it shows.
item AS (
  SELECT i.ClinFormId, fi.FormItemId, fi.OrderNumber, fi.PageNumber, fi.ItemText, fi.Decimals, fi.Optional,
         fi.Expression, mi.ItemId, mi.ItemType, mi.UnitStr, v.Quantity, v.DTVal, v.EnumVal, v.TextVal
    FROM inst i
    JOIN dbo.MetaFormItem fi ON fi.FormId = i.FormId
    JOIN dbo.MetaItem mi ON mi.ItemId = fi.ItemId
    LEFT JOIN LATERAL (
      SELECT o.Quantity, o.DTVal, o.EnumVal, o.TextVal
        FROM dbo.ClinObservation o
       WHERE o.EventId = i.EventId AND o.ItemId = fi.ItemId
      UNION ALL
      SELECT c.Quantity, c.DTVal, c.EnumVal, c.TextVal
        FROM (SELECT o.Quantity, o.DTVal, o.EnumVal, o.TextVal
                FROM dbo.ClinObservation o
                JOIN dbo.ClinEvent e ON e.EventId = o.EventId
               WHERE fi.CarryForward = 1 AND e.StudyId = i.StudyId AND e.PersonId = i.PersonId
                 AND e.EventNum < i.EventNum AND o.ItemId = fi.ItemId
                 AND NOT EXISTS (SELECT 1 FROM dbo.ClinObservation d
                                  WHERE d.EventId = i.EventId AND d.ItemId = fi.ItemId)
               ORDER BY e.EventNum DESC
               LIMIT 1) c
       WHERE NOT EXISTS (SELECT 1 FROM dbo.MetaFormCarryException x
                          WHERE x.FormId = i.FormId AND x.ItemId = fi.ItemId AND x.EnumVal = c.EnumVal)
    ) v ON true
),
-- What each item shows: visible or not, its value and its sentence.
shown AS (
  SELECT it.*,
         (NOT EXISTS (SELECT 1 FROM dbo.MetaFormAction a
                       WHERE a.FormId = inst.FormId AND a.DetailId = it.ItemId)
          OR EXISTS (SELECT 1 FROM dbo.MetaFormAction a JOIN item m ON m.ClinFormId = it.ClinFormId
                                                                    AND m.ItemId = a.MasterId
                      WHERE a.FormId = inst.FormId AND a.DetailId = it.ItemId
                        AND m.EnumVal = a.MasterEnumVal)) AS Visible,
         CASE it.ItemType
           WHEN 1 THEN coalesce(it.Quantity, calc.Quantity) IS NOT NULL
           WHEN 2 THEN it.EnumVal IS NOT NULL
           WHEN 4 THEN coalesce(it.TextVal, '') <> ''
           WHEN 5 THEN it.DTVal IS NOT NULL
           ELSE false
         END AS HasValue,
         calc.Quantity AS Computed,
         p.PageTitle, inst.FormId AS MetaFormId
    FROM item it
    JOIN inst ON inst.ClinFormId = it.ClinFormId
    LEFT JOIN dbo.MetaFormPage p ON p.FormId = inst.FormId AND p.PageNumber = it.PageNumber
    -- The demo's one expression: weight / (height in metres) squared.
    LEFT JOIN LATERAL (
      SELECT w.Quantity / ((h.Quantity / 100) * (h.Quantity / 100)) AS Quantity
        FROM item w, item h
       WHERE it.Expression = 'VEKT/((HOYDE/100)*(HOYDE/100))'
         AND w.ClinFormId = it.ClinFormId AND w.ItemId = (SELECT ItemId FROM dbo.MetaItem WHERE VarName = 'VEKT')
         AND h.ClinFormId = it.ClinFormId AND h.ItemId = (SELECT ItemId FROM dbo.MetaItem WHERE VarName = 'HOYDE')
         AND w.Quantity IS NOT NULL AND h.Quantity > 0
    ) calc ON true
),
sentence AS (
  SELECT s.*,
         CASE s.ItemType
           WHEN 1 THEN rtrim(s.ItemText || ' ' || num.Text || ' ' || s.UnitStr) || '.'
           WHEN 2 THEN (SELECT a.VerboseText FROM dbo.MetaItemAnswer a
                         WHERE a.ItemId = s.ItemId AND a.OrderNumber = s.EnumVal)
           WHEN 4 THEN s.ItemText || ': ' || rtrim(s.TextVal, '.!?,;: ') || '.'
           WHEN 5 THEN s.ItemText || ' ' || to_char(s.DTVal, 'DD.MM.YYYY') || '.'
         END AS Sentence
    FROM shown s
    LEFT JOIN LATERAL (
      SELECT CASE WHEN length(g.General) < length(f.Fixed) THEN g.General ELSE f.Fixed END AS Text
        FROM (SELECT replace(CAST(round(CAST(coalesce(s.Quantity, s.Computed) AS numeric), s.Decimals) AS text),
                             '.', ',') AS Fixed) f,
             (SELECT replace(regexp_replace(regexp_replace(
                       CAST(round(CAST(coalesce(s.Quantity, s.Computed) AS numeric), 14) AS text),
                       '(\.[0-9]*?)0+$', '\1'), '\.$', ''), '.', ',') AS General) g
    ) num ON s.ItemType = 1
   WHERE s.Visible AND s.HasValue
),
-- Each page's sentences after its heading, the pages in order.
page AS (
  SELECT ClinFormId, PageNumber,
         CASE WHEN coalesce(PageTitle, '') <> '' AND PageTitle NOT LIKE '%*'
              THEN E'\r\n<b>' || PageTitle || ': </b>' ELSE '' END ||
         string_agg(Sentence || ' ', '' ORDER BY OrderNumber) AS Text
    FROM sentence
   WHERE Sentence IS NOT NULL
   GROUP BY ClinFormId, PageNumber, PageTitle
),
counts AS (
  SELECT i.ClinFormId, i.Comment,
         count(*) FILTER (WHERE s.Counted) AS Counted,
         count(*) FILTER (WHERE s.Counted AND s.HasValue) AS Valid,
         bool_or(s.Counted AND NOT s.HasValue AND NOT s.Optional) AS Lacking
    FROM inst i
    LEFT JOIN (SELECT sh.*, sh.Visible AND sh.Expression = '' AND sh.ItemType NOT IN (6, 8) AS Counted
                 FROM shown sh) s ON s.ClinFormId = i.ClinFormId
   GROUP BY i.ClinFormId, i.Comment
),
fill AS (
  SELECT c.*,
         CASE WHEN c.Valid = 0 THEN CASE WHEN trim(c.Comment) <> '' THEN 'I' ELSE 'E' END
              WHEN coalesce(c.Lacking, false) THEN 'I'
              ELSE 'C' END AS Status
    FROM counts c
)
-- A signed form keeps, for its reopening, the status it was signed from.
UPDATE dbo.ClinForm f
   SET FormComplete = CASE WHEN fill.Counted = 0 THEN 100
                           ELSE CAST(round(fill.Valid * 100.0 / fill.Counted) AS int) END,
       FormStatus = CASE WHEN f.FormStatus = 'L' THEN 'L' ELSE fill.Status END,
       StatusBeforeSign = CASE WHEN f.FormStatus = 'L' THEN fill.Status END,
       CachedText = coalesce((SELECT btrim(string_agg(p.Text, '' ORDER BY p.PageNumber), E' \r\n')
                                FROM page p WHERE p.ClinFormId = f.ClinFormId), '')
  FROM fill
 WHERE fill.ClinFormId = f.ClinFormId;
