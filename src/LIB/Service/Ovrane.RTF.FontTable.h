#pragma once
// TFontTable: the font names of an RTF document and their font table.

#include <QString>
#include <QStringList>

class TFontTable : public QStringList
{
public:
    // "{\fonttbl{\f0\fnil Name;}{\f1\fnil Name;}...}", numbered from 0 in
    // list order; empty for an empty list. A backslash or brace in a name is
    // escaped.
    QString RTF() const;
};
