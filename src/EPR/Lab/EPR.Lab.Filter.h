#pragma once
// The caption filter of the lab matrix: a regular expression searched in a
// test's text without regard to case. It remembers the tests whose text
// failed the last match, so the grid can ask whether a test is hidden.
//
// A pattern that does not compile leaves Valid false and hides nothing.

#include <QHash>
#include <QRegularExpression>
#include <QString>

class TEprLabFilter
{
public:
    // Trims the text; compiles it when not empty. Valid tells whether it did.
    void SetFilter(const QString& AFilter);
    QString Filter() const { return FPattern; }
    bool Empty() const { return FPattern.isEmpty(); }
    bool Valid() const { return FValid; }
    // True for an empty or invalid pattern, else when the pattern is found
    // in the text. A test that fails is remembered with its text; one that
    // matches is forgotten.
    bool MatchesFilter(int ALabCodeId, const QString& AText);
    bool IsHidden(int ALabCodeId) const { return FHiddenByFilter.contains(ALabCodeId); }

private:
    QRegularExpression FFilter;
    QString FPattern;
    QHash<int, QString> FHiddenByFilter;
    bool FValid = true;
};
