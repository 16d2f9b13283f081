#pragma once
// Links in the program's HTML pages: which of them are commands to the
// program (add a form, add a diagnosis, print a file...) and how such a link
// splits into a command name and its name=value parameters.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

class ICommandHandler;

// Classification of a link, in this order.
enum class TUrlClass
{
    urlUnknown,
    urlReportTemplateFile,
    urlApplicationCommand,
    urlReportOutput,
    urlPDF,
    urlFastReport,
    urlOther
};

class TLinkParser
{
public:
    TLinkParser();

    // What a clicked address is: a page of the program's own document viewer,
    // a command, a file by its extension, or unknown. An address with a
    // scheme other than about: and file: is never a command.
    TUrlClass ClassifyUrl(const QString& AURL) const;

    // Splits a command address into its name and name=value parameter lines
    // (AParams is emptied first). "//Name?A=1&B=2" gives Name with A=1 and
    // B=2; otherwise "AddForm=X", "Print=X" or "AddDx=L:C" anywhere in the
    // address give FormName, FileName or ListId and DxCode. Anything else,
    // and every address for which IsWebAddress holds, leaves the name empty.
    void ParseCommand(const QString& AURL, QString& ACommandName, QStringList& AParams) const;

    // True for an address with a scheme (letters first, then letters,
    // digits, "+", "-" or ".", ended by ":"; compared without regard to case,
    // after leading blanks) other than about: and file:. Only addresses
    // without a scheme, or with about: or file:, can be commands.
    static bool IsWebAddress(const QString& AURL);

private:
    QRegularExpression FCommandFinder;
};

// What a browser frame does before it navigates: an application command is
// parsed and handed to the command handler (the mediator). True when the
// command was carried out, and navigation is then cancelled; false for
// every other address and for a command nobody carried out.
bool ExecuteLinkCommand(const TLinkParser& AParser, ICommandHandler* AHandler, const QString& AURL);
