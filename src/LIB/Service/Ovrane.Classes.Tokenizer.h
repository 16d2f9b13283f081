#pragma once
// TTokenizer: splits a text into fields on a separator.
//
// Only the separator splits (blanks do not). A field that begins with a
// double quote runs to its closing double quote, two double quotes standing
// for one, and the quotes are dropped; a separator at the very end gives a
// last empty field; the empty text gives no fields. Fields are handed out
// trimmed.
//
// GlobalTokenizer() is shared state of the main thread: read the fields you
// prepared before any other code prepares it again.

#include <QChar>
#include <QString>
#include <QStringList>

class TTokenizer
{
public:
    // Splits s on the character ASep.
    void Prepare(const QString& s, QChar ASep);
    // Splits s on the separator text ASep, found without regard to letter
    // case. Raises EAssertionFailed ("Assertion failure") when s holds every
    // character code from 255 down to 0, so that none is free to stand for
    // the separator.
    void Prepare(const QString& s, const QString& ASep);
    // Prepares, then answers field n counted from 1, trimmed; the empty
    // string when n is below 1 or above the number of fields.
    QString GetAt(const QString& s, int n, QChar ASep);
    // Field AIndex counted from 0, trimmed; the empty string when out of range.
    QString Get_Item(int AIndex) const;
    int Count() const { return int(FItems.size()); }
    // The fields as split, untrimmed.
    const QStringList& Items() const { return FItems; }

private:
    QStringList FItems;
};

// The one tokenizer of the process.
TTokenizer& GlobalTokenizer();
