#pragma once
// Stored HTML made safe for the record pages, whose links run commands:
// only simple text markup passes.

#include <QString>

// Keeps the elements b, i, u, br, p, div, span, table, tr, td, th, ul, ol
// and li, each with at most its class attribute (escaped); every other
// element is dropped with its attributes but its text stays, except the text
// of script and style, which goes too. Comments, processing instructions
// and declarations are dropped. Text is escaped where it is not an entity
// already ("&amp;", "&#38;" and "&#x26;" stay as they are).
QString SanitizeHtml(const QString& AHtml);
