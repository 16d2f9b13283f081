#include "LIB/Service/Ovrane.Classes.MacroHandler.h"

#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Macro.Synonyms.h"
#include "LIB/Service/Ovrane.RTF.WriterClass.h"
#include "LIB/Service/Ovrane.Rest.DataFinder.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "LIB/Service/Ovrane.Variants.h"

#include <QMetaEnum>
#include <QObject>

QString MacroFindStatusName(TMacroFindStatus AStatus)
{
    static const char* const names[] = {
        "mfsUndefined",         "mfsUnknownGlobal",       "mfsUnknownObject",     "mfsUnknownProperty",
        "mfsFoundGlobal",       "mfsFoundObject",         "mfsFoundProperty",     "mfsDefaultProperty",
        "mfsViaMacroInterface", "mfsViaVariantInterface", "mfsViaStringInterface"};
    const int index = int(AStatus);
    return index >= 0 && index < int(std::size(names)) ? QString::fromLatin1(names[index]) : QString();
}

QString ApplyMacroFormat(const QString& AFormatText, const QString& AValue)
{
    const qsizetype at = AFormatText.indexOf(QLatin1String("%s"));
    if (at < 0)
        return AFormatText;
    return AFormatText.left(at) + AValue + AFormatText.mid(at + 2);
}

bool TryAskMacroOwner(const QStringList& APath, const QStringList& ARemaining, QObject* AOwner,
                      const IParameters* AParams, QString& AText)
{
    auto* owner = dynamic_cast<IMacroRequestFulfiller*>(AOwner);
    if (!owner || ARemaining.size() >= APath.size())
        return false;
    // The child's own element and what is left after it.
    const QString rest = APath.mid(APath.size() - ARemaining.size() - 1).join(QLatin1Char('.'));
    QString text;
    if (!owner->TryGetString(rest, AParams, text))
        return false;
    AText = text;
    return true;
}

TMacroMediator::TMacroMediator(IObjectTreeRoot* AObjectDictionary, IMacroSynonyms* ASynonyms, ILog* ALog)
    : FObjectDictionary(AObjectDictionary), FSynonyms(ASynonyms), FLog(ALog),
      fMatchPattern(QStringLiteral("DrugList"))
{
    OVRANE_ASSERT(FObjectDictionary, QStringLiteral("ObjectDictionary must be assigned"));
    OVRANE_ASSERT(FLog, QStringLiteral("Log must be assigned"));
}

bool TMacroMediator::TryGetValue(const QString& ARequestWithParameters, QVariant& AValue)
{
    const QString& request = ARequestWithParameters;
    AValue = UnassignedVariant();
    // This request's own state; an object that asks the mediator again while
    // answering does not change what this request reports.
    TParamList params;
    QString formatText, emptyText;
    TMacroFindStatus status = TMacroFindStatus::mfsUndefined;
    bool result = false;

    struct TNesting
    {
        int& Level;
        explicit TNesting(int& ALevel) : Level(ALevel) { ++Level; }
        ~TNesting() { --Level; }
    } nesting(FNesting);

    try {
        if (fMatchPattern.match(request).hasMatch())
            FLog->AddFmt(QStringLiteral("%s: %s"), {ClassName(this), request}, TLogLevel::ltInfo);
        if (FNesting > MaxNesting)
            throw EInvalidOperation(QStringLiteral("Macro requests nested too deep"));

        const qsizetype blank = request.indexOf(QLatin1Char(' '));
        QString name = blank < 0 ? request : request.left(blank);
        if (FSynonyms)
            name = FSynonyms->GetSynonym(name);
        QStringList elements = name.split(QLatin1Char('.'));
        params.Parse(request);
        formatText = params.ReadString(QStringLiteral("Format"), QString());
        emptyText = params.ReadString(QStringLiteral("Unassigned"), QString());

        const QStringList path = elements;
        QObject* object = nullptr;
        QObject* owner = nullptr;
        const bool found = TDataFinder::TryFindObject(FObjectDictionary, elements, object, &owner);
        if (!found) {
            status = TMacroFindStatus::mfsUnknownObject;
        } else {
            status = TMacroFindStatus::mfsFoundObject;
            // A child of an object that answers macros itself ("ITEM.VEKT
            // MaxAge=30"): the child is read only when that object declines.
            QString text;
            if (TryAskMacroOwner(path, elements, owner, &params, text)) {
                AValue = text;
                status = TMacroFindStatus::mfsViaMacroInterface;
                result = true;
            }
        }
        if (found && !result) {
            const QString propertyName = elements.value(0);
            IDefaultProperty* defaultProperty = dynamic_cast<IDefaultProperty*>(object);
            IMacroRequestFulfiller* fulfiller = dynamic_cast<IMacroRequestFulfiller*>(object);
            IVariantDictionary* variants = dynamic_cast<IVariantDictionary*>(object);
            IStringDictionary* strings = dynamic_cast<IStringDictionary*>(object);
            if (propertyName.isEmpty() && defaultProperty) {
                AValue = defaultProperty->DefaultProperty();
                status = TMacroFindStatus::mfsDefaultProperty;
                result = true;
            } else if (fulfiller) {
                QString text;
                result = fulfiller->TryGetString(propertyName, &params, text);
                if (result) {
                    AValue = text;
                    status = TMacroFindStatus::mfsViaMacroInterface;
                }
            } else if (variants) {
                result = variants->TryGetValue(propertyName, AValue);
                if (result)
                    status = TMacroFindStatus::mfsViaVariantInterface;
            } else if (strings) {
                AValue = strings->GetString(propertyName);
                status = TMacroFindStatus::mfsViaStringInterface;
                result = true;
            } else {
                result = TDataFinder::TryGetProperty(object, propertyName, AValue);
                if (result)
                    status = TMacroFindStatus::mfsFoundProperty;
            }
        }
    } catch (const std::exception& e) {
        FLog->SilentErrorFmt(QStringLiteral("%s.%s: \"%s\" => %s"),
                             {ClassName(this), QStringLiteral("TryGetValue"), request, ExceptionMessage(e)});
        result = false;
    }
    if (!result)
        AValue = UnassignedVariant();
    FParams = params;
    FFormatText = formatText;
    FEmptyText = emptyText;
    FFindStatus = status;
    return result;
}

QString RtfMacroValue(const QString& AText, TMacroFindStatus AStatus, const IParameters& AParams)
{
    return IsRtfMacroAnswer(AStatus, AParams) ? AText : TRtfWriterClass::EscapeText(AText);
}

bool IsRtfMacroAnswer(TMacroFindStatus AStatus, const IParameters& AParams)
{
    return AStatus == TMacroFindStatus::mfsViaMacroInterface &&
           AParams.ReadString(QStringLiteral("Output"), QString()).compare(QLatin1String("RTF"), Qt::CaseInsensitive) ==
               0;
}

bool TMacroMediator::TryGetString(const QString& ARequestWithParameters, QString& AValue)
{
    QVariant value;
    const bool result = TryGetValue(ARequestWithParameters, value);
    AValue = MacroValueToText(value);
    return result;
}

QString TMacroMediator::FormatValue(const QVariant& AValue, TTextKind AKind) const
{
    QString text = MacroValueToText(AValue);
    if (text.isEmpty())
        return FEmptyText;
    if (AKind == TTextKind::tkHtml && FFindStatus != TMacroFindStatus::mfsViaMacroInterface)
        text = HtmlEscape(text);
    else if (AKind == TTextKind::tkRtf)
        text = RtfMacroValue(text, FFindStatus, FParams);
    if (!FFormatText.trimmed().isEmpty())
        return ApplyMacroFormat(FFormatText, text);
    return text;
}

QString TMacroMediator::GetString(const QString& ARequestWithParameters)
{
    QVariant value;
    TryGetValue(ARequestWithParameters, value);
    return FormatValue(value, TTextKind::tkPlain);
}

QString TMacroMediator::GetHtmlString(const QString& ARequestWithParameters)
{
    QVariant value;
    TryGetValue(ARequestWithParameters, value);
    return FormatValue(value, TTextKind::tkHtml);
}

QString TMacroMediator::GetRtfString(const QString& ARequestWithParameters)
{
    QVariant value;
    TryGetValue(ARequestWithParameters, value);
    return FormatValue(value, TTextKind::tkRtf);
}

bool TMacroMediator::TryGetNumber(const QString& AVarName, long double& AValue)
{
    QVariant value;
    if (!TryGetValue(AVarName, value))
        return false;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::LongLong:
        AValue = (long double)value.toLongLong();
        return true;
    case QMetaType::ULongLong:
        AValue = (long double)value.toULongLong();
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        AValue = (long double)value.toDouble();
        return true;
    case QMetaType::QDate:
        AValue = TDateTime::FromQDate(value.toDate()).Value;
        return value.toDate().isValid();
    case QMetaType::QDateTime:
        AValue = TDateTime::FromQDateTime(value.toDateTime()).Value;
        return value.toDateTime().isValid();
    default:
        return false;
    }
}

TMacroTextProcessor::TMacroTextProcessor(IMacroMediator* AMediator, ILog* ALog, bool AHtmlOutput)
    : FMediator(AMediator), FLog(ALog), FHtmlOutput(AHtmlOutput)
{
    CheckInterfaceAssigned(QStringLiteral("MacroMediator"), FMediator);
    CheckInterfaceAssigned(QStringLiteral("Log"), FLog);
}

QString TMacroTextProcessor::ProcessText(const QString& AText)
{
    TOwned<TTextExpand> expand = MakeOwned<TTextExpand>(FLog);
    expand->SetHtmlOutput(FHtmlOutput);
    if (TASPFile::IsRichText(AText))
        expand->OnMacro = [this](const QString& AMacroText) { return FMediator->GetRtfString(AMacroText); };
    else if (FHtmlOutput)
        expand->OnMacro = [this](const QString& AMacroText) { return FMediator->GetHtmlString(AMacroText); };
    else
        expand->OnMacro = [this](const QString& AMacroText) { return FMediator->GetString(AMacroText); };
    return expand->ExpandText(AText);
}
