#include "LIB/Service/Ovrane.Classes.TextExpand.h"

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.RTF.WriterClass.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "LIB/Service/Ovrane.Utils.SaveFile.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace {

struct TDelimiterPair
{
    QLatin1String Open;
    QLatin1String Close;
};

// In this order: at one position "<%=" wins over "<%".
const TDelimiterPair DelimiterPairs[] = {
    {QLatin1String("["), QLatin1String("]")},
    {QLatin1String("<%="), QLatin1String("%>")},
    {QLatin1String("<%"), QLatin1String("%>")},
};
constexpr int PairCount = int(sizeof(DelimiterPairs) / sizeof(DelimiterPairs[0]));

QString UserName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        if (const passwd* pw = getpwuid(geteuid()))
            name = QString::fromLocal8Bit(pw->pw_name);
    return name;
}

} // namespace

TASPFile::TASPFile(ILog* ALog) : TExposedLogged(ALog) {}

QStringList TASPFile::Lines() const
{
    if (FText.isEmpty())
        return {};
    QString text = FText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

void TASPFile::LoadFromFile(const QString& AFileName)
{
    FText = ReadTextFileWhole(AFileName);
}

void TASPFile::SaveToFile(const QString& AFileName) const
{
    QString error;
    if (!SaveFileWhole(AFileName, FText.toUtf8(), error))
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, error));
}

bool TASPFile::IsRichText(const QString& AText)
{
    const qsizetype end = AText.indexOf(QLatin1Char('\n'));
    return QStringView(AText)
        .left(end < 0 ? AText.size() : end)
        .trimmed()
        .startsWith(QLatin1String("{\\rtf1"));
}

bool TASPFile::TryGetBuiltIn(const QString& AName, QString& AValue)
{
    if (AName.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0)
        AValue = DateToStr(Date());
    else if (AName.compare(QLatin1String("NOW"), Qt::CaseInsensitive) == 0)
        AValue = DateTimeToStr(Now());
    else if (AName.compare(QLatin1String("WINDOWS.COMPUTER"), Qt::CaseInsensitive) == 0)
        AValue = QSysInfo::machineHostName();
    else if (AName.compare(QLatin1String("WINDOWS.USER"), Qt::CaseInsensitive) == 0)
        AValue = UserName();
    else
        return false;
    return true;
}

int TASPFile::Parse(const TMacroReplaceFunction& AOnReplace)
{
    const QString text = FText;
    const bool richText = IsRichText(text);
    QString output;
    output.reserve(text.size());
    qsizetype pos = 0; // everything before pos is in the output
    // Per pair: where its search goes on (after an unclosed opening
    // delimiter, or a body that is no macro), and the next opening found.
    qsizetype searchFrom[PairCount] = {0, 0, 0};
    qsizetype next[PairCount] = {-2, -2, -2};

    while (true) {
        int pair = -1;
        for (int k = 0; k < PairCount; ++k) {
            const qsizetype from = std::max(pos, searchFrom[k]);
            if (next[k] != -1 && next[k] < from)
                next[k] = text.indexOf(DelimiterPairs[k].Open, from);
            if (next[k] >= 0 && (pair < 0 || next[k] < next[pair]))
                pair = k;
        }
        if (pair < 0)
            break;
        const TDelimiterPair& delimiters = DelimiterPairs[pair];
        const qsizetype open = next[pair];
        const qsizetype bodyStart = open + delimiters.Open.size();
        const QString window = text.mid(bodyStart, MaxMacroLength);
        const qsizetype close = window.indexOf(delimiters.Close);
        if (close < 0) {
            Log()->AddFmt(QStringLiteral("%s.Parse: Unclosed macro (%d chars) \"%s\""),
                          {ClassName(this), MaxMacroLength, window}, TLogLevel::ltInfo);
            searchFrom[pair] = bodyStart + window.size();
            continue;
        }
        const qsizetype macroEnd = bodyStart + close + delimiters.Close.size();
        const QString body = window.left(close);
        const qsizetype blank = body.indexOf(QLatin1Char(' '));
        const QString name = (blank < 0 ? body : body.left(blank)).trimmed();
        if (name.isEmpty()) {
            // Not a macro: the text stays, and the other pairs are still
            // searched inside it.
            searchFrom[pair] = macroEnd;
            continue;
        }
        const QString params = blank < 0 ? QString() : body.mid(blank + 1);
        QString value;
        if (TryGetBuiltIn(name, value)) {
            if (richText)
                value = TRtfWriterClass::EscapeText(value);
            else if (FHtmlOutput)
                value = HtmlEscape(value);
        } else if (!AOnReplace || !AOnReplace(name, params, value)) {
            Log()->SilentWarningFmt(QStringLiteral("%s.Parse(%s): %s"), {ClassName(this), name, params});
            value.clear();
            ++FWarnings;
        }
        output += QStringView(text).mid(pos, open - pos);
        output += value;
        pos = macroEnd;
    }
    output += QStringView(text).mid(pos);
    FText = output;
    return FWarnings;
}

TTextExpand::TTextExpand(ILog* ALog) : TExposedLogged(ALog) {}

TTextExpand::~TTextExpand() = default;

void TTextExpand::AfterConstruction()
{
    TExposedLogged::AfterConstruction();
    FReportData = MakeOwned<TASPFile>(Log());
}

void TTextExpand::BeforeDestruction()
{
    FReportData.reset();
    TExposedLogged::BeforeDestruction();
}

bool TTextExpand::HtmlOutput() const
{
    return FReportData->HtmlOutput();
}

void TTextExpand::SetHtmlOutput(bool AValue)
{
    FReportData->SetHtmlOutput(AValue);
}

void TTextExpand::LoadFromFile(const QString& AFileName)
{
    FReportData->LoadFromFile(AFileName);
}

bool TTextExpand::HandleMacro(const QString& AName, const QString& AParams, QString& AValue)
{
    if (!OnMacro)
        throw EInvalidOperation(QStringLiteral("%1.OnMacro is unassigned").arg(ClassName(this)));
    try {
        AValue = OnMacro((AName + QLatin1Char(' ') + AParams).trimmed());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString TTextExpand::Expand()
{
    if (!OnMacro)
        throw EInvalidOperation(QStringLiteral("%1.Expand: OnMacro unassigned").arg(ClassName(this)));
    FReportData->Parse([this](const QString& AName, const QString& AParams, QString& AValue) {
        return HandleMacro(AName, AParams, AValue);
    });
    return FReportData->Text().trimmed();
}

QString TTextExpand::ExpandText(const QString& AText)
{
    FReportData->SetText(AText);
    return Expand();
}

QString TTextExpand::ExpandFile(const QString& AFileName)
{
    FReportData->LoadFromFile(AFileName);
    return Expand();
}
