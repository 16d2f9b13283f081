#include "EPR/Lab/EPR.Lab.Filter.h"

void TEprLabFilter::SetFilter(const QString& AFilter)
{
    FPattern = AFilter.trimmed();
    if (FPattern.isEmpty()) {
        FFilter = QRegularExpression();
        FValid = true;
        return;
    }
    FFilter = QRegularExpression(FPattern, QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::UseUnicodePropertiesOption);
    FValid = FFilter.isValid();
}

bool TEprLabFilter::MatchesFilter(int ALabCodeId, const QString& AText)
{
    // An invalid pattern hides nothing: the box turns rose and the user
    // sees every row until the pattern compiles.
    const bool matches = FPattern.isEmpty() || !FValid || FFilter.match(AText).hasMatch();
    if (matches)
        FHiddenByFilter.remove(ALabCodeId);
    else
        FHiddenByFilter.insert(ALabCodeId, AText);
    return matches;
}
