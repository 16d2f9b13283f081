#include "EPR/Notes/EPR.Notes.NoteOffer.h"

#include <QRegularExpression>

TNoteSpec::TNoteSpec(const TXMLNodePtr& ANode)
{
    if (!ANode)
        return;
    fTitle = ANode->Attribute(QStringLiteral("Title"));
    fFormMatch = ANode->Attribute(QStringLiteral("MatchForm"));
    fDefault = BoolText(ANode->Attribute(QStringLiteral("Default")));
}

TNoteSpec::TNoteSpec(const QString& ATitle, const QString& AFormMatch) : fTitle(ATitle), fFormMatch(AFormMatch) {}

bool TNoteSpec::MatchesForm(const QString& AFormName) const
{
    if (fFormMatch.isEmpty())
        return true;
    if (AFormName.isEmpty())
        return false;
    const QRegularExpression pattern(fFormMatch, QRegularExpression::CaseInsensitiveOption |
                                                     QRegularExpression::UseUnicodePropertiesOption);
    return pattern.isValid() && pattern.match(AFormName).hasMatch();
}

bool TNoteSpec::BoolText(const QString& AText)
{
    const QString text = AText.trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok && number != 0;
}
