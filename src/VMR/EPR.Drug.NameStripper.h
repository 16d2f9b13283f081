#pragma once
// TNameStripper: takes the names of generic manufacturers out of a drug
// name from the register ("Paracet HEXAL tab 500 mg" -> "Paracet tab 500 mg").
//
// It sits in the record-model layer because the catalogue entity
// (VMR.Drug.Entity) strips the names it loads.
//
// NameStripper() is the one instance of the process, made on first use;
// like the tokenizer it is shared state of the main thread.

#include "LIB/Service/Ovrane.Classes.Tokenizer.h"

#include <QString>
#include <QStringList>

class TNameStripper
{
public:
    TNameStripper();

    // Drops every double quote, then every word after the first that is a
    // stop word (letter case ignored); the rest joined by blanks, trimmed.
    QString StripCompany(const QString& ADrugName);

private:
    bool IsStopWord(const QString& AWord) const;

    TTokenizer FTokenizer;
    QStringList FStopWords; // sorted, upper case
};

TNameStripper& NameStripper();
