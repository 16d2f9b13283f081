#include "VMR/VMR.Html.Strings.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "VMR/VMR.Container.h"

namespace {
const QRegularExpression& HtmlStripper()
{
    static const QRegularExpression stripper(QStringLiteral("<[^>]+>"));
    return stripper;
}

// "&amp;", "&#39;" and "&#x27;" as the characters they stand for; an entity
// that is not known stays as written.
QString ReadEntities(const QString& AText)
{
    if (!AText.contains(QLatin1Char('&')))
        return AText;
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]+);"));
    QString result;
    qsizetype copied = 0;
    auto it = entity.globalMatch(AText);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        QString character;
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint code = name.at(1).toLower() == QLatin1Char('x') ? name.mid(2).toUInt(&ok, 16)
                                                                       : name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF) {
                const char32_t c = code;
                character = QString::fromUcs4(&c, 1);
            }
        } else {
            static const struct
            {
                const char* Name;
                char16_t Char;
            } named[] = {{"amp", u'&'},  {"lt", u'<'},    {"gt", u'>'},
                         {"quot", u'"'}, {"apos", u'\''}, {"nbsp", 0xA0}};
            for (const auto& n : named)
                if (name.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0)
                    character = QChar(n.Char);
        }
        if (character.isEmpty())
            continue;
        result += QStringView(AText).mid(copied, match.capturedStart() - copied);
        result += character;
        copied = match.capturedEnd();
    }
    result += QStringView(AText).mid(copied);
    return result;
}
} // namespace

TVmrHtmlStrings::TVmrHtmlStrings(TVmr* AVMR, ILog* ALog) : FVmr(AVMR), FLog(ALog)
{
    OVRANE_ASSERT(FVmr, QStringLiteral("VMR must be assigned"));
}

QString TVmrHtmlStrings::Text() const
{
    QString text;
    for (const QString& line : FLines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

QString TVmrHtmlStrings::VisibleText(const QString& AHtml)
{
    QString text = AHtml;
    text.remove(HtmlStripper());
    return ReadEntities(text).toLower();
}

void TVmrHtmlStrings::CompileFilter()
{
    FFilterExpression = QRegularExpression();
    FFilterCompiled = false;
    if (FFilter.isEmpty())
        return;
    QRegularExpression expression(FFilter, QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::UseUnicodePropertiesOption);
    if (expression.isValid()) {
        FFilterExpression = expression;
        FFilterCompiled = true;
    }
}

bool TVmrHtmlStrings::RowMatches(const QString& AHtmlRow) const
{
    const QString text = VisibleText(AHtmlRow);
    if (FFilterCompiled)
        return FFilterExpression.match(text).hasMatch();
    return text.contains(FFilter.toLower());
}

void TVmrHtmlStrings::PrepareHtml(TDateTime ATimeRangeStart, TDateTime ATimeRangeStop)
{
    CompileFilter();
    FTimeRangeStart = ATimeRangeStart;
    FTimeRangeStop = ATimeRangeStop;
    FLines.clear();
    if (!FStylesheet.isEmpty())
        FLines << Format(QStringLiteral("<link rel=\"stylesheet\" href=\"%s\" type=\"text/css\">"),
                         {HtmlEscape(FStylesheet)});
    FLines << Format(QStringLiteral("<table class=\"%s\">"), {QStringLiteral("TVmrHtmlStrings")});

    // Short filters show every row; longer ones filter. The highlighter marks
    // what the filter found: the expression itself, or the plain text when
    // the filter is no expression. An expression the highlighter refuses
    // still filters, unmarked.
    FFiltering = FFilter.size() > 2;
    FHighlighter.SetEnabled(false);
    if (FFiltering) {
        try {
            FHighlighter.SetSearchExpression(FFilterCompiled ? FFilter : QRegularExpression::escape(FFilter));
            FHighlighter.SetEnabled(true);
        } catch (const EAssertionFailed&) {
        }
    }

    FVmr->Sort();
    for (int i = 0; i < FVmr->Count(); ++i) {
        TVmrCustomFragment* fragment = FVmr->Get_Item(i);
        if (fragment->TimeStamp() < ATimeRangeStart || fragment->TimeStamp() > ATimeRangeStop)
            continue;
        IVmrFragmentRow* row = dynamic_cast<IVmrFragmentRow*>(fragment);
        if (!row)
            continue;
        row->SetOnChange(FOnChange);
        const QString html = row->AsHtmlRow();
        if (!FFiltering)
            FLines << html;
        else if (RowMatches(html))
            FLines << FHighlighter.TagText(html);
    }
    FLines << QStringLiteral("</table>");
}
