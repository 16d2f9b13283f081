#include "EPR/Comm/EPR.Comm.Xslt.h"

#include <QFile>
#include <libxml/parser.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <memory>

namespace {
struct TXmlDocFree
{
    void operator()(xmlDocPtr ADoc) const { xmlFreeDoc(ADoc); }
};
struct TStyleFree
{
    void operator()(xsltStylesheetPtr AStyle) const { xsltFreeStylesheet(AStyle); }
};
struct TPrefsFree
{
    void operator()(xsltSecurityPrefsPtr APrefs) const { xsltFreeSecurityPrefs(APrefs); }
};
using TXmlDoc = std::unique_ptr<xmlDoc, TXmlDocFree>;

// Without XML_PARSE_NOENT and XML_PARSE_DTDLOAD no entity is substituted and
// no outside DTD is read.
constexpr int ParseOptions = XML_PARSE_NONET;
} // namespace

bool TransformXml(const QByteArray& AXml, const QString& AStyleSheetFile, QByteArray& AOutput,
                  QString& AError)
{
    AOutput.clear();
    QFile file(AStyleSheetFile);
    if (!file.open(QIODevice::ReadOnly)) {
        AError = QStringLiteral("Stilarket %1 kan ikke leses").arg(AStyleSheetFile);
        return false;
    }
    const QByteArray sheetText = file.readAll();
    const QByteArray url = QFile::encodeName(AStyleSheetFile);
    TXmlDoc sheetDoc(
        xmlReadMemory(sheetText.constData(), int(sheetText.size()), url.constData(), nullptr, ParseOptions));
    if (!sheetDoc) {
        AError = QStringLiteral("Stilarket %1 er ikke XML").arg(AStyleSheetFile);
        return false;
    }
    // The style sheet owns its document once parsed.
    std::unique_ptr<xsltStylesheet, TStyleFree> sheet(xsltParseStylesheetDoc(sheetDoc.get()));
    if (!sheet) {
        AError = QStringLiteral("Stilarket %1 kan ikke brukes").arg(AStyleSheetFile);
        return false;
    }
    sheetDoc.release();
    TXmlDoc doc(xmlReadMemory(AXml.constData(), int(AXml.size()), "message.xml", nullptr, ParseOptions));
    if (!doc) {
        AError = QStringLiteral("Meldingen er ikke XML");
        return false;
    }
    std::unique_ptr<xsltSecurityPrefs, TPrefsFree> prefs(xsltNewSecurityPrefs());
    for (xsltSecurityOption option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                      XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(prefs.get(), option, xsltSecurityForbid);
    xsltTransformContextPtr context = xsltNewTransformContext(sheet.get(), doc.get());
    xsltSetCtxtSecurityPrefs(prefs.get(), context);
    TXmlDoc result(xsltApplyStylesheetUser(sheet.get(), doc.get(), nullptr, nullptr, nullptr, context));
    xsltFreeTransformContext(context);
    if (!result) {
        AError = QStringLiteral("Stilarket %1 kunne ikke anvendes").arg(AStyleSheetFile);
        return false;
    }
    xmlChar* text = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&text, &length, result.get(), sheet.get()) != 0) {
        AError = QStringLiteral("Resultatet kunne ikke skrives");
        return false;
    }
    AOutput = QByteArray(reinterpret_cast<const char*>(text), length);
    xmlFree(text);
    return true;
}
