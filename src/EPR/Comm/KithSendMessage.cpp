#include "EPR/Comm/KithSendMessage.h"

#include "CRF/CRF.ClinForm.Interfaces.h"
#include "EPR/Comm/EPR.Comm.Recipient.h"
#include "EPR/Comm/EPR.Comm.Xslt.h"
#include "LIB/GUI/Ovrane.VclForm.HtmlPreview.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Classes.TextExpand.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>
#include <QUuid>

namespace {
const QString ClassNameText = QStringLiteral("TKithOutMessage");

QString KithDate(TDateTime AValue)
{
    if (AValue.Value == 0)
        return QString();
    return AValue.ToQDateTime().toString(QStringLiteral("yyyy-MM-dd'T'hh:mm:ss"));
}

// The href of an xml-stylesheet instruction's data, or empty.
QString StyleSheetHref(const QString& AData)
{
    static const QRegularExpression href(QStringLiteral(R"(href\s*=\s*["']([^"']*)["'])"));
    const QRegularExpressionMatch m = href.match(AData);
    return m.hasMatch() ? m.captured(1) : QString();
}
} // namespace

TKithOutMessage::TKithOutMessage(IStudyContext* AStudyContext, ILog* ALog, IFilePreview* AFilePreview,
                                 IStringDictionary* AStringSupplier, ICRFFormNarrator* ANarrator,
                                 ISQL* ADatabase, IMessageRecipientSelector* ARecipientSelector)
    : FDatabase(ADatabase), FStudyContext(AStudyContext), FFilePreview(AFilePreview), FLogger(ALog),
      FNarrator(ANarrator), FStringSupplier(AStringSupplier), FRecipientSelector(ARecipientSelector),
      FMsgId(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      FStyleSheetLocation(QCoreApplication::applicationDirPath() + QStringLiteral("/KITH/"))
{
}

TKithOutMessage::~TKithOutMessage() = default;

QString TKithOutMessage::NoTemplateMessage(const QString& AFormTitle)
{
    return Format(QStringLiteral("Ingen meldingstyper er tilknyttet skjemaet:\\n%s"), {AFormTitle});
}

void TKithOutMessage::SetTemplateFolder(const QString& APath)
{
    FTemplatePattern = APath + QStringLiteral("MSG.%s.XML");
}

QString TKithOutMessage::TemplateFile(ICRFClinForm* AClinForm) const
{
    // The form's name goes into the file name: it may name no other folder.
    const QString name = AClinForm ? AClinForm->Name() : QString();
    if (FTemplatePattern.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')) || name.contains(QStringLiteral("..")))
        return QString();
    return Format(FTemplatePattern, {name});
}

bool TKithOutMessage::TemplateExists(ICRFClinForm* AClinForm) const
{
    const QString file = TemplateFile(AClinForm);
    return !file.isEmpty() && QFileInfo(file).isFile();
}

void TKithOutMessage::SendClinForm(ICRFClinForm* AClinForm)
{
    FClinForm = AClinForm;
    if (!AClinForm)
        throw Exception(Format(QStringLiteral("%s.SendClinForm(nil): No ClinForm"), {ClassNameText}));
    if (!FNarrator)
        throw Exception(Format(QStringLiteral("%s.SendClinForm(%d): No narrator available"),
                               {ClassNameText, AClinForm->ClinFormId()}));
    FMessageAborted = false;
    FPartnerId = 0;
    FRecipientXml.clear();
    QString text;
    try {
        const QString file = TemplateFile(AClinForm);
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            FMessageAborted = true;
            if (FLogger)
                FLogger->Add(NoTemplateMessage(AClinForm->FormTitle()), TLogLevel::ltWarning);
            return;
        }
        auto expander = MakeOwned<TTextExpand>(FLogger);
        expander->OnMacro = [this](const QString& AMacroText) { return MacroValue(AMacroText); };
        text = expander->ExpandFile(file);
    } catch (const std::exception& e) {
        FMessageAborted = true;
        if (FLogger)
            FLogger->AddFmt(QStringLiteral("Det oppstod et problem under sending:\\n%s"),
                            {ExceptionMessage(e)}, TLogLevel::ltWarning);
        return;
    }
    if (!FMessageAborted)
        Deliver(text);
}

QString TKithOutMessage::RecipientValue()
{
    if (!FRecipientSelector)
        throw Exception(QStringLiteral("Ingen meldingsmottaker kan velges"));
    TRecipient* recipient = FRecipientSelector->SelectRecipient();
    if (!recipient) {
        FMessageAborted = true;
        return QString();
    }
    FPartnerId = recipient->PartnerId();
    FRecipientXml = recipient->AsXML();
    if (FLogger)
        FLogger->AddFmt(QStringLiteral("%s.MessageRecipient(%d): %s"),
                        {ClassNameText, FPartnerId, FRecipientXml}, TLogLevel::ltInfo);
    return FRecipientXml;
}

QString TKithOutMessage::MacroValue(const QString& AMacroText)
{
    if (FMessageAborted)
        return QString();
    const QString name = AMacroText.section(QLatin1Char(' '), 0, 0);
    if (name.compare(QLatin1String("Recipient"), Qt::CaseInsensitive) == 0) {
        try {
            // The program's own XML: the one value put in as markup.
            return RecipientValue();
        } catch (const std::exception& e) {
            FMessageAborted = true;
            if (FLogger)
                FLogger->Add(ExceptionMessage(e), TLogLevel::ltError);
            return QString();
        }
    }
    if (name.compare(QLatin1String("DrugList.AsKithInfoXml"), Qt::CaseInsensitive) == 0) {
        // The drug list's InfItem elements: the program's own XML, every
        // value in them escaped where it was built.
        return FStringSupplier ? FStringSupplier->GetString(AMacroText).trimmed() : QString();
    }
    QString value;
    if (name == QLatin1String("StatusValue"))
        value = FClinForm->IsSigned() ? QStringLiteral("F") : QStringLiteral("P");
    else if (name == QLatin1String("MsgId"))
        value = FMsgId;
    else if (name == QLatin1String("GenDate"))
        value = KithDate(Now());
    else if (name == QLatin1String("IssueDate"))
        value = KithDate(FClinForm->EventTime());
    else if (name == QLatin1String("ApprDate"))
        value = FClinForm->IsSigned() ? KithDate(FClinForm->SignedAt()) : QString();
    else
        value = FStringSupplier ? FStringSupplier->GetString(AMacroText).trimmed() : name;
    // Form texts are text, whatever they begin with.
    return KithEscape(value);
}

bool TKithOutMessage::Preview(const QDomDocument& ADocument, const QString& AStyleSheetHref)
{
    QByteArray content = ADocument.toByteArray();
    QString suffix = QStringLiteral(".xml");
    if (!AStyleSheetHref.isEmpty()) {
        QString sheet = AStyleSheetHref;
        sheet.replace(QStringLiteral("../KITH/"), FStyleSheetLocation);
        if (QUrl url(sheet); url.isLocalFile())
            sheet = url.toLocalFile();
        QByteArray html;
        QString error;
        if (TransformXml(content, sheet, html, error)) {
            content = html;
            suffix = QStringLiteral(".html");
        } else if (FLogger) {
            FLogger->SilentWarningFmt(QStringLiteral("%s.Preview: %s"), {ClassNameText, error});
        }
    }
    QTemporaryFile file(QDir::tempPath() + QLatin1Char('/') + FMsgId + QStringLiteral("-XXXXXX") + suffix);
    if (!file.open() || file.write(content) != content.size() || !file.flush())
        throw Exception(QStringLiteral("Forhåndsvisningen kunne ikke lagres"));
    file.close();
    return FFilePreview->PreviewApproved(file.fileName());
}

void TKithOutMessage::Deliver(const QString& AText)
{
    try {
        QDomDocument doc;
        QString error;
        int line = 0;
        int column = 0;
        if (!doc.setContent(AText, &error, &line, &column))
            throw Exception(
                Format(QStringLiteral("Meldingen er ikke gyldig XML (linje %d): %s"), {line, error}));
        if (!doc.doctype().isNull() && !doc.doctype().name().isEmpty())
            throw Exception(QStringLiteral("Meldingen kan ikke ha en dokumenttypedeklarasjon"));
        QDomNode styleSheet;
        for (QDomNode node = doc.firstChild(); !node.isNull(); node = node.nextSibling())
            if (node.isProcessingInstruction() &&
                node.toProcessingInstruction().target() == QLatin1String("xml-stylesheet")) {
                styleSheet = node;
                break;
            }
        if (FFilePreview && FLogger &&
            FLogger->AskYesNo(QStringLiteral("Vil du forhåndsvise meldingen før du sender den ut?"),
                              TLogLevel::ltMessage)) {
            const QString href =
                styleSheet.isNull() ? QString() : StyleSheetHref(styleSheet.toProcessingInstruction().data());
            if (!Preview(doc, href)) {
                FMessageAborted = true;
                return;
            }
        }
        if (!styleSheet.isNull())
            doc.removeChild(styleSheet);
        if (FDatabase) {
            FDatabase->ExecuteCommand(
                QStringLiteral("EXEC Comm.SendMessage :ClinFormId, :PartnerId, :MessageText, :MsgGuid"),
                {FClinForm->ClinFormId(), FPartnerId, doc.toString(),
                 QLatin1Char('{') + FMsgId + QLatin1Char('}')});
            if (FLogger)
                FLogger->Add(QStringLiteral("Meldinger er lagt i utboksen."), TLogLevel::ltMessage);
        }
    } catch (const std::exception& e) {
        if (FLogger)
            FLogger->AddFmt(QStringLiteral("Det oppstod et problem under sending:\\n%s"),
                            {ExceptionMessage(e)}, TLogLevel::ltWarning);
    }
}
