#pragma once
// TKithOutMessage: sends a filled-in form to a health-care partner as a
// KITH XML message. The form's template (template folder + "MSG.<form
// name>.XML") is expanded with the form's and the program's values, the
// user may choose the recipient (macro "Recipient") and look at the message
// first, and the message goes into the database's outbox:
//
//   EXEC Comm.SendMessage :ClinFormId, :PartnerId, :MessageText, :MsgGuid
//
// Every value is XML-escaped; only the recipient's XML, which the program
// builds itself, goes in as markup. A message that is not well-formed XML
// after expansion is not sent. The preview is a private temporary file,
// removed once the user has answered.

#include <QString>

class ICRFClinForm;
class ICRFFormNarrator;
class IFilePreview;
class ILog;
class ISQL;
class IStringDictionary;
class IStudyContext;
class TRecipient;

// The recipient dialog as the message sees it.
class IMessageRecipientSelector
{
public:
    virtual ~IMessageRecipientSelector() = default;
    // Shows the choice; the chosen recipient (owned by the selector), or
    // null when the user cancelled.
    virtual TRecipient* SelectRecipient() = 0;
};

class TKithOutMessage
{
public:
    // Any of the arguments but the narrator may be null: without a preview
    // nothing is shown, without a database nothing is sent, without a
    // string supplier a macro's value is its name, without a recipient
    // selector a template that asks for a recipient is not sent.
    TKithOutMessage(IStudyContext* AStudyContext, ILog* ALog, IFilePreview* AFilePreview,
                    IStringDictionary* AStringSupplier, ICRFFormNarrator* ANarrator, ISQL* ADatabase,
                    IMessageRecipientSelector* ARecipientSelector = nullptr);
    ~TKithOutMessage();

    // APath ends with a path separator.
    void SetTemplateFolder(const QString& APath);
    // The program's "KITH/" folder unless set.
    void SetStyleSheetFolder(const QString& APath) { FStyleSheetLocation = APath; }
    bool TemplateExists(ICRFClinForm* AClinForm) const;
    void SendClinForm(ICRFClinForm* AClinForm);

    QString MsgId() const { return FMsgId; }
    int PartnerId() const { return FPartnerId; }
    bool MessageAborted() const { return FMessageAborted; }
    // "Ingen meldingstyper er tilknyttet skjemaet:\n%s" with the form title.
    static QString NoTemplateMessage(const QString& AFormTitle);

private:
    QString TemplateFile(ICRFClinForm* AClinForm) const;
    QString MacroValue(const QString& AMacroText);
    QString RecipientValue();
    void Deliver(const QString& AText);
    bool Preview(const class QDomDocument& ADocument, const QString& AStyleSheetHref);

    bool FMessageAborted = false;
    ICRFClinForm* FClinForm = nullptr;
    ISQL* FDatabase;
    IStudyContext* FStudyContext;
    IFilePreview* FFilePreview;
    ILog* FLogger;
    ICRFFormNarrator* FNarrator;
    IStringDictionary* FStringSupplier;
    IMessageRecipientSelector* FRecipientSelector;
    QString FMsgId;
    int FPartnerId = 0;
    QString FStyleSheetLocation;
    QString FTemplatePattern;
    // The recipient's XML of this expansion: the one value put in as markup.
    QString FRecipientXml;
};
