#include "CRF/CRF.Output.Narrator.Settings.h"

#include "LIB/Service/Ovrane.Settings.Interfaces.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kComment = QStringLiteral("Kommentar");

struct TFormatNames
{
    TNarratorTextFormat Format;
    const char* Name;
};
constexpr TFormatNames kFormatNames[] = {{TNarratorTextFormat::nfPlain, "TEXT"},
                                         {TNarratorTextFormat::nfHtml, "HTML"},
                                         {TNarratorTextFormat::nfSimpleHtml, "SIMPLE"},
                                         {TNarratorTextFormat::nfRTF, "RTF"}};
} // namespace

QString NarratorTextFormatName(TNarratorTextFormat AFormat)
{
    for (const TFormatNames& entry : kFormatNames)
        if (entry.Format == AFormat)
            return QLatin1String(entry.Name);
    return QString();
}

TNarratorTextFormat NarratorTextFormatFromName(const QString& AName)
{
    const QString name = AName.trimmed();
    for (const TFormatNames& entry : kFormatNames)
        if (name.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0)
            return entry.Format;
    return TNarratorTextFormat::nfSimpleHtml;
}

TCRFNarratorSettings::TCRFNarratorSettings(TNarratorTextFormat AFormat)
{
    SetTextFormat(AFormat);
}

void TCRFNarratorSettings::SetTextFormat(TNarratorTextFormat AValue)
{
    FTextFormat = AValue;
    switch (AValue) {
    case TNarratorTextFormat::nfPlain:
        FLineBreak = kCrLf;
        FBetweenPages = FLineBreak;
        FFormHeaderTemplate = QStringLiteral("%s") + kCrLf;
        FFormCommentTemplate = QStringLiteral("%s");
        FBoldStart.clear();
        FBoldEnd.clear();
        FPageHeaderTemplate = kCrLf + QStringLiteral("%s: ") + kCrLf;
        break;
    case TNarratorTextFormat::nfHtml:
        FLineBreak = QStringLiteral("<br>");
        FBetweenPages.clear();
        FFormHeaderTemplate = QStringLiteral("<div class=\"formHeader\">%s</div>");
        FFormCommentTemplate = QStringLiteral("<div class=\"formComment\">%s</div>");
        FBoldStart = QStringLiteral("<b>");
        FBoldEnd = QStringLiteral("</b>");
        FPageHeaderTemplate = QStringLiteral("<div class=\"formPage\">%s: </div>");
        break;
    case TNarratorTextFormat::nfSimpleHtml:
        FLineBreak = kCrLf;
        FBetweenPages.clear();
        FFormHeaderTemplate = QStringLiteral("<u><b>%s</b></u>") + kCrLf;
        FFormCommentTemplate = QStringLiteral("<b>") + kComment + QStringLiteral(":</b> %s");
        FBoldStart = QStringLiteral("<b>");
        FBoldEnd = QStringLiteral("</b>");
        FPageHeaderTemplate = kCrLf + QStringLiteral("<b>%s: </b>");
        break;
    case TNarratorTextFormat::nfRTF:
        FLineBreak = QStringLiteral("{\\line}");
        FBetweenPages = FLineBreak;
        FFormHeaderTemplate = QStringLiteral("{{\\ul\\b %s\\par}\\pard}");
        FFormCommentTemplate = QStringLiteral("{\\par\\b ") + kComment + QStringLiteral(":\\b0\\par}{%s}");
        FBoldStart = QStringLiteral("\\b ");
        FBoldEnd = QStringLiteral("\\b0 ");
        FPageHeaderTemplate = QStringLiteral("{\\b %s:\\b0} ");
        break;
    }
}

QString TCRFNarratorSettings::GetFormHeaderTemplate() const
{
    return FAddBreakTag ? FFormHeaderTemplate + GetLineBreak(1) : FFormHeaderTemplate;
}

QString TCRFNarratorSettings::GetLineBreak(int ACount) const
{
    return ACount > 0 ? FLineBreak.repeated(ACount) : QString();
}

bool TCRFNarratorSettings::SkipListContains(const QString& AVarName) const
{
    return FItemSkipList.count(AVarName) > 0;
}

void TCRFNarratorSettings::Load(const IParameters* AParameters)
{
    if (!AParameters)
        return;
    const QString exclude = AParameters->ReadString(QStringLiteral("Exclude"), QString());
    for (const QString& name : exclude.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            SkipListAdd(name.trimmed());
    if (AParameters->Flag(QStringLiteral("ClearSkiplist")))
        SkipListClear();
    if (AParameters->Exists(QStringLiteral("TextFormat")))
        SetTextFormat(
            NarratorTextFormatFromName(AParameters->ReadString(QStringLiteral("TextFormat"), QString())));
    // Templates after the format, so that a template of the same options
    // wins over the format's own.
    if (AParameters->Exists(QStringLiteral("CommentFormat")))
        FFormCommentTemplate = AParameters->ReadString(QStringLiteral("CommentFormat"), FFormCommentTemplate);
    if (AParameters->Exists(QStringLiteral("FormHeaderTemplate")))
        FFormHeaderTemplate =
            AParameters->ReadString(QStringLiteral("FormHeaderTemplate"), FFormHeaderTemplate);
    if (AParameters->Exists(QStringLiteral("PageHeaderTemplate")))
        FPageHeaderTemplate =
            AParameters->ReadString(QStringLiteral("PageHeaderTemplate"), FPageHeaderTemplate);
    FAddBreakTag = AParameters->Flag(QStringLiteral("AddBreak"));
}

void TCRFNarratorSettings::SetBreaksOnPage(int ACount)
{
    FBetweenPages = GetLineBreak(ACount);
}

void TCRFNarratorSettings::SkipListAdd(const QString& AVarName)
{
    FItemSkipList.insert(AVarName);
}

void TCRFNarratorSettings::SkipListClear()
{
    FItemSkipList.clear();
}

void TCRFNarratorSettings::RemoveFromSkiplist(const QString& AVarName)
{
    FItemSkipList.erase(AVarName);
}

QStringList TCRFNarratorSettings::SkipList() const
{
    return QStringList(FItemSkipList.begin(), FItemSkipList.end());
}
