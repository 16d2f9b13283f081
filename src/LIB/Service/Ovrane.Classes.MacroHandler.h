#pragma once
// Macro requests answered from the named-object tree.
//
// A request is a dotted name, optionally followed by a blank and parameters
// ("Patient.FullName Format=\"Navn: %s\" Unassigned=ukjent"). The mediator
// walks the name through the tree and reads the value from the object
// found: its default property, its own macro answers, its values by name or
// its published property. When the walk ends on a child of an object that
// answers macros itself ("ITEM.VEKT MaxAge=30": a study item below "ITEM"),
// that object is asked first, with the rest of the name and the parameters,
// so that its options count; the child is read only when it declines. Two
// parameters are its own: "Format", a text whose
// first "%s" receives the value (nothing else of it is interpreted), and
// "Unassigned", the text used when the value is empty.
//
// Values put into an HTML page are HTML-escaped (GetHtmlString), except
// those that an object's own macro answers (IMacroRequestFulfiller, such as
// the narrators) produce as HTML on purpose. Values put into an RTF document
// are RTF-escaped (GetRtfString), except an object's own answer to a request
// that asked for RTF ("Output=RTF"): a plain text holding "}" or "\" cannot
// end a group or start a control word.

#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.TextExpand.h"
#include "LIB/Service/Ovrane.Expressions.Interfaces.h"
#include "LIB/Service/Ovrane.Utils.Params.h"

#include <QRegularExpression>
#include <QString>
#include <QVariant>

class ILog;
class IMacroSynonyms;
class IObjectTreeRoot;
class IParameters;

// Result of the last lookup, in this order.
enum class TMacroFindStatus
{
    mfsUndefined,
    mfsUnknownGlobal,
    mfsUnknownObject,
    mfsUnknownProperty,
    mfsFoundGlobal,
    mfsFoundObject,
    mfsFoundProperty,
    mfsDefaultProperty,
    mfsViaMacroInterface,
    mfsViaVariantInterface,
    mfsViaStringInterface
};

QString MacroFindStatusName(TMacroFindStatus AStatus);

// Name-to-text lookup.
class IStringDictionary
{
public:
    virtual ~IStringDictionary() = default;
    virtual bool TryGetString(const QString& ARequestWithParameters, QString& AValue) = 0;
    virtual QString GetString(const QString& ARequestWithParameters) = 0;
};

// The value of an object when a request names no property (a form item).
class IDefaultProperty
{
public:
    virtual ~IDefaultProperty() = default;
    virtual QVariant DefaultProperty() = 0;
};

// An object that answers macro requests itself (the narrators). AVarName is
// the property name of the request, AParams its parameters; false leaves the
// request unanswered. Its text goes into HTML pages as it is.
class IMacroRequestFulfiller
{
public:
    virtual ~IMacroRequestFulfiller() = default;
    virtual bool TryGetString(const QString& AVarName, const IParameters* AParams, QString& AValue) = 0;
};

// After a walk of a dotted name through the tree (TDataFinder::TryFindObject
// with its owner): when the object found is a child of an object that
// answers macros itself ("ITEM.VEKT", a study item below "ITEM"), that
// owner is asked for the rest of the name with the request's parameters.
// APath is the name's elements before the walk, ARemaining those left
// after it. True with the owner's text when it answered.
bool TryAskMacroOwner(const QStringList& APath, const QStringList& ARemaining, QObject* AOwner,
                      const IParameters* AParams, QString& AText);

class IMacroMediator
{
public:
    virtual ~IMacroMediator() = default;
    virtual QString GetEmptyText() const = 0;
    virtual QString GetFormatText() const = 0;
    virtual TMacroFindStatus GetFindStatus() const = 0;
    virtual bool TryGetValue(const QString& ARequestWithParameters, QVariant& AValue) = 0;
    virtual bool TryGetNumber(const QString& AVarName, long double& AValue) = 0;
    virtual bool TryGetString(const QString& ARequestWithParameters, QString& AValue) = 0;
    // The value as text: "Unassigned" when empty, else put into "Format".
    virtual QString GetString(const QString& ARequestWithParameters) = 0;
    // GetString for an HTML page: the value HTML-escaped unless an object's
    // own macro answer produced it.
    virtual QString GetHtmlString(const QString& ARequestWithParameters) = 0;
    // GetString for an RTF document: the value RTF-escaped unless an object's
    // own macro answer produced it for a request with "Output=RTF".
    virtual QString GetRtfString(const QString& ARequestWithParameters) = 0;
};

// AFormatText with its first "%s" replaced by AValue; AFormatText itself
// when it has none. No other part of it is interpreted.
QString ApplyMacroFormat(const QString& AFormatText, const QString& AValue);

// A macro value for a place in an RTF document: RTF-escaped
// (TRtfWriterClass::EscapeText) unless an object answered the request
// itself (AStatus mfsViaMacroInterface) for a request with "Output=RTF".
// GetRtfString and the note generator both follow it.
QString RtfMacroValue(const QString& AText, TMacroFindStatus AStatus, const IParameters& AParams);
// Whether that object's answer is RTF to be put in as written.
bool IsRtfMacroAnswer(TMacroFindStatus AStatus, const IParameters& AParams);

class TMacroMediator : public IMacroMediator,
                       public INumericSupplier,
                       public IStringDictionary,
                       public IVariantDictionary
{
public:
    // Requests that call back into the mediator deeper than this fail.
    static constexpr int MaxNesting = 16;

    TMacroMediator(IObjectTreeRoot* AObjectDictionary, IMacroSynonyms* ASynonyms, ILog* ALog);

    QString GetEmptyText() const override { return FEmptyText; }
    QString GetFormatText() const override { return FFormatText; }
    TMacroFindStatus GetFindStatus() const override { return FFindStatus; }
    QString FindStatusText() const { return MacroFindStatusName(FFindStatus); }
    const TParamList& Params() const { return FParams; }

    bool TryGetValue(const QString& ARequestWithParameters, QVariant& AValue) override;
    bool TryGetNumber(const QString& AVarName, long double& AValue) override;
    bool TryGetString(const QString& ARequestWithParameters, QString& AValue) override;
    QString GetString(const QString& ARequestWithParameters) override;
    QString GetHtmlString(const QString& ARequestWithParameters) override;
    QString GetRtfString(const QString& ARequestWithParameters) override;

private:
    enum class TTextKind
    {
        tkPlain,
        tkHtml,
        tkRtf
    };
    QString FormatValue(const QVariant& AValue, TTextKind AKind) const;

    IObjectTreeRoot* FObjectDictionary;
    IMacroSynonyms* FSynonyms;
    ILog* FLog;
    TParamList FParams;
    QString FFormatText;
    QString FEmptyText;
    TMacroFindStatus FFindStatus = TMacroFindStatus::mfsUndefined;
    QRegularExpression fMatchPattern;
    int FNesting = 0;
};

// The text processor over a mediator: a new expander per text, whose macros
// are answered by the mediator; in an RTF document (a text beginning with
// "{\rtf1") the values are escaped as GetRtfString says, otherwise for an
// HTML page as GetHtmlString says.
class TMacroTextProcessor : public ITextProcessor
{
public:
    TMacroTextProcessor(IMacroMediator* AMediator, ILog* ALog, bool AHtmlOutput);
    QString ProcessText(const QString& AText) override;

private:
    IMacroMediator* FMediator;
    ILog* FLog;
    bool FHtmlOutput;
};
