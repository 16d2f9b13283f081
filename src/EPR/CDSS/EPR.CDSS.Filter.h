#pragma once
// TRuleFilter: the user's choice of reminder rule groups to show, by rule
// id. An id not in the filter is shown. The reminder list keeps the hidden
// ids in the user's settings as text ("3,12").

#include <QMap>
#include <QString>

class TRuleFilter
{
public:
    // Enters every id of the comma-separated list as hidden; an entry that
    // is not a number counts as rule 0.
    void Parse(const QString& AText);
    // The stored value; true for an id not stored.
    bool ShowRule(int ARuleId) const { return FRules.value(ARuleId, true); }
    // Adds or replaces.
    void SetRule(int ARuleId, bool AShow) { FRules.insert(ARuleId, AShow); }
    // The hidden ids joined by ","; empty when none is hidden.
    QString ExcludeList() const;
    void Clear() { FRules.clear(); }

private:
    QMap<int, bool> FRules;
};
