#pragma once
// The generated drug register of the drug benchmarks: 25,000 drugs of 3,888
// names in five forms and two strengths (kGenerateRegister), two packs of
// each (kPacks: 50,000 packs), every row named "... (bench)" so that
// kDrugBenchCleanUp removes them; and the texts the benchmarks search for.

namespace {

// The register: names of three syllables from the first two lists and an
// ending, in five forms and two strengths; ATC codes made up from the
// name. Two packs of each drug.
const char* const kGenerateRegister[] = {
    "INSERT INTO fest.Drug (ATC, DrugName, DrugForm, Strength, StrengthUnit, SubstanceName, "
    "DrugNameFormStrength, DoseUnit) "
    "SELECT substr('ABCDGHJLMNPRSV', 1 + n % 14, 1) || lpad(CAST(1 + (n / 14) % 20 AS text), 2, '0') "
    "|| chr(65 + (n / 280) % 4) || chr(65 + n % 5) || lpad(CAST(1 + (n / 5) % 30 AS text), 2, '0'), name, "
    "(ARRAY['tablett', 'kapsel', 'mikstur', 'depottablett', 'injeksjonsvæske'])[1 + r % 5], "
    "(ARRAY[10, 20])[1 + r / 5], (ARRAY['mg', 'mg', 'mg/ml', 'mg', 'mg/ml'])[1 + r % 5], "
    "initcap(substance), name || ' ' || (ARRAY['tab', 'kaps', 'mikst', 'depottab', 'inj'])[1 + r % 5] || ' ' "
    "|| (ARRAY[10, 20])[1 + r / 5] || ' ' || (ARRAY['mg', 'mg', 'mg/ml', 'mg', 'mg/ml'])[1 + r % 5] "
    "|| ' (bench)', (ARRAY['tablett', 'kapsel', 'ml', 'tablett', 'ml'])[1 + r % 5] "
    "FROM (SELECT i AS n, i % 3888 AS k, i / 3888 AS r FROM generate_series(0, 24999) i) g, "
    "LATERAL (SELECT initcap((ARRAY['al','bo','ce','da','el','fa','ge','hi','ka','lo','me','na','or','pe','ra',"
    "'si','to','ve'])[1 + k % 18] || (ARRAY['al','bo','ce','da','el','fa','ge','hi','ka','lo','me','na','or',"
    "'pe','ra','si','to','ve'])[1 + (k / 18) % 18] || (ARRAY['lina','ran','texo','vel','dolin','mar','pinex',"
    "'zol','bit','sen','kum','tra'])[1 + k / 324]) AS name, "
    "(ARRAY['al','bo','ce','da','el','fa','ge','hi','ka','lo','me','na','or','pe','ra','si','to','ve'])"
    "[1 + k % 18] || 'substans' AS substance) x",
};

const char* const kPacks =
    "INSERT INTO fest.Pack (DrugId, ItemNumber, PackSize, PackSizeUnit) "
    "SELECT d.DrugId, 'B' || d.DrugId || '-' || s, s, 'stk' FROM fest.Drug d, (VALUES (30), (100)) v(s) "
    "WHERE d.DrugNameFormStrength LIKE '% (bench)' "
    "AND NOT EXISTS (SELECT 1 FROM fest.Pack p WHERE p.DrugId = d.DrugId)";

// The texts searched for, with the strength typed after them (0: none).
struct TSearchText
{
    const char* Text;
    double Strength;
};
const TSearchText kTexts[] = {
    {"Alb", 0},     {"Cedal", 0},    {"Kalora", 0},   {"Mevetex", 0},   {"Bocepine", 0}, {"pera", 0},
    {"N0", 0},      {"C05", 0},      {"a10ab", 0},    {"elin", 0},      {"orsi", 0},     {"Cedal", 20},
    {"Fahikum", 10},
};

} // namespace
