#include "LIB/Service/Ovrane.Utils.LinkParser.h"

#include "LIB/Service/Ovrane.Classes.Command.h"
#include "LIB/Service/Ovrane.Reporting.Interfaces.h"

#include <QFileInfo>

TLinkParser::TLinkParser()
    : FCommandFinder(QStringLiteral("(AddForm|AddDx|Print)="), QRegularExpression::CaseInsensitiveOption)
{
}

bool TLinkParser::IsWebAddress(const QString& AURL)
{
    // Browsers drop leading blanks and control characters, and tabs and line
    // breaks anywhere, before they read the scheme.
    qsizetype i = 0;
    while (i < AURL.size() && AURL.at(i).unicode() <= 0x20)
        ++i;
    QString scheme;
    for (; i < AURL.size(); ++i) {
        const char16_t c = AURL.at(i).unicode();
        if (c == '\t' || c == '\n' || c == '\r')
            continue;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter || (!scheme.isEmpty() && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            scheme += QChar(c);
        else
            break;
    }
    if (scheme.isEmpty() || i >= AURL.size() || AURL.at(i) != QLatin1Char(':'))
        return false;
    return scheme.compare(QLatin1String("about"), Qt::CaseInsensitive) != 0 &&
           scheme.compare(QLatin1String("file"), Qt::CaseInsensitive) != 0;
}

TUrlClass TLinkParser::ClassifyUrl(const QString& AURL) const
{
    if (AURL.indexOf(QLatin1String("TfrmDocViewer")) > 0)
        return TUrlClass::urlReportOutput;
    if (!IsWebAddress(AURL) && (AURL.startsWith(QLatin1Char('/')) || FCommandFinder.match(AURL).hasMatch()))
        return TUrlClass::urlApplicationCommand;
    const QFileInfo file(AURL);
    if (AURL.isEmpty() || !file.exists() || !file.isFile())
        return TUrlClass::urlUnknown;
    const QString ext = file.suffix();
    if (ext.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0)
        return TUrlClass::urlReportTemplateFile;
    if (ext.compare(ReportFileExtension.mid(1), Qt::CaseInsensitive) == 0)
        return TUrlClass::urlFastReport;
    if (ext.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return TUrlClass::urlPDF;
    return TUrlClass::urlOther;
}

void TLinkParser::ParseCommand(const QString& AURL, QString& ACommandName, QStringList& AParams) const
{
    ACommandName.clear();
    AParams.clear();
    if (IsWebAddress(AURL))
        return;

    if (AURL.startsWith(QLatin1String("//"))) {
        const QString rest = AURL.mid(2);
        const qsizetype question = rest.indexOf(QLatin1Char('?'));
        ACommandName = (question < 0 ? rest : rest.left(question)).trimmed();
        if (question >= 0) {
            const QString query = rest.mid(question + 1).trimmed();
            if (!query.isEmpty())
                for (const QString& line : query.split(QLatin1Char('&')))
                    AParams << line.trimmed();
        }
        return;
    }

    const QRegularExpressionMatch match = FCommandFinder.match(AURL);
    if (!match.hasMatch())
        return;
    const QStringList parts = AURL.mid(match.capturedStart()).split(QLatin1Char('='));
    ACommandName = parts.value(0);
    const QString value = parts.value(1);
    if (ACommandName.compare(QLatin1String("AddForm"), Qt::CaseInsensitive) == 0) {
        AParams << QStringLiteral("FormName=") + value;
    } else if (ACommandName.compare(QLatin1String("Print"), Qt::CaseInsensitive) == 0) {
        AParams << QStringLiteral("FileName=") + value;
    } else if (ACommandName.compare(QLatin1String("AddDx"), Qt::CaseInsensitive) == 0) {
        AParams << QStringLiteral("ListId=") + value.section(QLatin1Char(':'), 0, 0)
                << QStringLiteral("DxCode=") + value.section(QLatin1Char(':'), 1, 1);
    }
}

bool ExecuteLinkCommand(const TLinkParser& AParser, ICommandHandler* AHandler, const QString& AURL)
{
    if (!AHandler || AParser.ClassifyUrl(AURL) != TUrlClass::urlApplicationCommand)
        return false;
    QString name;
    QStringList params;
    AParser.ParseCommand(AURL, name, params);
    return AHandler->ExecuteCmd(name, params);
}
