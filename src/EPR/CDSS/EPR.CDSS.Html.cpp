#include "EPR/CDSS/EPR.CDSS.Html.h"

#include "EPR/CDSS/EPR.CDSS.Alert.h"
#include "LIB/Service/Ovrane.Classes.TextExpand.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.StrUtils.h"

#include <QCoreApplication>
#include <QStringList>

namespace {
struct TSnoozeLink
{
    const char* Caption;
    int Delay;
};

// After the first link ("Nå" or "1d").
const TSnoozeLink SnoozeLinks[] = {
    {"7d", 7},   {"14d", 14}, {"30d", 30},   {"3m", 91}, {"6m", 182}, {"1å", 365}, {"Dato", SnoozeAskForDate},
    {"Aldri", SnoozeNever},
};

QString SnoozeLink(int AAlertId, int ADelay, const QString& ACaption)
{
    return Format(QStringLiteral("<a href=\"about://AlertSnooze?AlertId=%d&Delay=%d\">%s</a>"),
                  {AAlertId, ADelay, ACaption});
}
} // namespace

TAlertHtml::TAlertHtml(ITextProcessor* ATextProcessor)
    : FStaticFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/0000/")),
      FTextProcessor(ATextProcessor)
{
}

QString TAlertHtml::RowClass(const TAlert* AAlert) const
{
    if (AAlert->Level() >= 4)
        return QStringLiteral("AlertBomb");
    if (AAlert->Level() == 0)
        return QStringLiteral("AlertDebug");
    if (AAlert->Filtered())
        return QStringLiteral("AlertFiltered");
    if (AAlert->Hidden())
        return QStringLiteral("AlertHidden");
    if (AAlert->Level() < FCutoff)
        return QStringLiteral("AlertLow");
    return QStringLiteral("AlertVisible");
}

QString TAlertHtml::SnoozeBlock(const TAlert* AAlert)
{
    if (AAlert->Level() < 1 || AAlert->Level() > 3)
        return QString();
    QStringList links;
    if (AAlert->Hidden())
        links << SnoozeLink(AAlert->AlertId(), 0, QStringLiteral("Nå"));
    else
        links << SnoozeLink(AAlert->AlertId(), 1, QStringLiteral("1d"));
    for (const TSnoozeLink& link : SnoozeLinks)
        links << SnoozeLink(AAlert->AlertId(), link.Delay, QString::fromUtf8(link.Caption));
    return QStringLiteral("<div class=\"AlertResponses\"> <b>") + QStringLiteral("Vis igjen") +
           QStringLiteral(":</b> ") + links.join(QStringLiteral(" - ")) + QStringLiteral("</div>");
}

void TAlertHtml::Prepare(TAlert* Alert, QString& AHtml)
{
    FAlert = Alert;
    const QString message = FTextProcessor ? FTextProcessor->ProcessText(Alert->Content()) : Alert->Content();
    AHtml = Format(QStringLiteral("<tr class=\"%s\"><td class=\"AlertIcon\"><img src=\"%s\"></td><td><div "
                                  "class=\"AlertContent\">%s%s</div>%s"),
                   {RowClass(Alert), HtmlEscape(FStaticFolder + Alert->BitmapName()),
                    Format(QStringLiteral("<b>%s</b><br>"), {HtmlEscape(Alert->Header())}), message,
                    SnoozeBlock(Alert)});
    if (FShowDetails)
        AHtml += Format(QStringLiteral("<div class=\"AlertInfo\">Id:%d, %s: %s, %s: %s</div>"),
                        {Alert->AlertId(), QStringLiteral("Klasse"), HtmlEscape(Alert->ClassAndFacet()),
                         QStringLiteral("Vis"), HtmlEscape(DateTimeToStr(Alert->HideUntil()))});
    AHtml += QStringLiteral("</td></tr>");
    FAlert = nullptr;
}
