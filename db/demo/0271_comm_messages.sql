-- Demo partners (invented): two institutions with ids in the register of
-- health-care units, one by organisation number only, and one general
-- practitioner with a health personnel number. Safe to run again.

INSERT INTO comm.Partner (PartnerName, HERId, HPRNo, OrgName, OrgId)
SELECT v.PartnerName, v.HERId, v.HPRNo, v.OrgName, v.OrgId
  FROM (VALUES
    ('Medisinsk poliklinikk', 8812345, NULL, 'Nordvik sykehus HF', 983971111),
    ('Øyepoliklinikken', 8812399, NULL, 'Nordvik sykehus HF', 983971111),
    ('Fotterapeut Lie', NULL, NULL, 'Lie Fotterapi AS', 912345678),
    ('Hanne Fastlege', 8830001, 9144004, 'Fjordlegene legesenter', 998877665)
  ) AS v(PartnerName, HERId, HPRNo, OrgName, OrgId)
 WHERE NOT EXISTS (SELECT 1 FROM comm.Partner p WHERE p.PartnerName = v.PartnerName);
