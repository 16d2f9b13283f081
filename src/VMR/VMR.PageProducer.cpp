#include "VMR/VMR.PageProducer.h"

#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Macro.Application.h"
#include "LIB/Service/Ovrane.Macro.Synonyms.h"
#include "LIB/Service/Ovrane.Rest.DataFinder.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "VMR/VMR.Classes.TimeSeries.h"
#include "VMR/VMR.Patient.Interfaces.h"

namespace {
const QString RedSpan = QStringLiteral("<span style=\"background-color: red; color: white;\">%s</span>");
const QString UnassignedSpan = QStringLiteral("<span class=\"unassigned\">%s</span>");
const QString EmptySpan = QStringLiteral("<span class=\"empty\">%s</span>");

// A word character of a name: a letter, a digit or "_" of any script.
const QString WordChar = QStringLiteral("[\\p{L}\\p{N}_]");

// Runs the named operation between enter and leave, also when it raises.
struct TOperation
{
    const TCustomBusiness* Owner;
    QString Name;
    TOperation(const TCustomBusiness* AOwner, const QString& AName) : Owner(AOwner), Name(AName)
    {
        Owner->EnterMethod(Name);
    }
    ~TOperation() { Owner->LeaveMethod(Name); }
};
} // namespace

TVmrPageProducer::TVmrPageProducer(IMacroSynonyms* ASynonyms, IPatient* APatient,
                                   TPageProducer* APageProducer, IObjectTree* AObjectTree, ISQL* ASQL,
                                   ILog* ALog)
    : TBusiness(ALog), FProducer(APageProducer), FSynonyms(ASynonyms), FPatient(APatient),
      FObjectTree(AObjectTree), FSQL(ASQL),
      // A name ends where no letter, digit or "_" follows; a leading word
      // boundary would need a letter before the colon, which "=:PersonId"
      // and " :PersonId" never have.
      FPersonIdExpression(QStringLiteral(":PersonId(?!%1)").arg(WordChar),
                          QRegularExpression::CaseInsensitiveOption |
                              QRegularExpression::UseUnicodePropertiesOption),
      FChartExpression(QStringLiteral("timeSeries:\\s*{varName:\\s*'[\\p{L}\\p{N}_\\.]+'\\s*}"),
                       QRegularExpression::CaseInsensitiveOption |
                           QRegularExpression::UseUnicodePropertiesOption)
{
}

TVmrPageProducer::~TVmrPageProducer() = default;

void TVmrPageProducer::CheckDependencies()
{
    TBusiness::CheckDependencies();
    CheckAssigned(FProducer, QStringLiteral("PageProducer"));
    CheckAssigned(FPatient, QStringLiteral("Patient"));
    CheckAssigned(FObjectTree, QStringLiteral("ObjectTree"));
    CheckAssigned(FSQL, QStringLiteral("SQL"));
}

void TVmrPageProducer::AfterConstruction()
{
    TBusiness::AfterConstruction();
    FTableProducer = MakeOwned<THtmlTableProducer>(Log(), FSQL);
    FProducer->OnHTMLTag = [this](QObject* Sender, TTag ATag, const QString& ATagString,
                                  const QStringList& ATagParams, QString& AReplaceText) {
        HandleHtmlTag(Sender, ATag, ATagString, ATagParams, AReplaceText);
    };
}

void TVmrPageProducer::BeforeDestruction()
{
    // The producer may outlive this object: it must not call back into it.
    if (FProducer)
        FProducer->OnHTMLTag = nullptr;
    FTableProducer.reset();
    TBusiness::BeforeDestruction();
}

void TVmrPageProducer::ShowReport(const QString& ATemplateFile, QStringList& AHtmlStrings)
{
    TOperation operation(this, QStringLiteral("ShowReport"));
    Log()->AddFmt(QStringLiteral("%s.%s: %s"), {ClassName(this), QStringLiteral("ShowReport"), ATemplateFile},
                  TLogLevel::ltInfo);
    FProducer->LoadFromFile(ATemplateFile);
    FProducer->SetHTMLDoc(Preprocess(FProducer->HTMLDoc()));
    AHtmlStrings = FProducer->Content().split(QStringLiteral("\n"));
    for (QString& line : AHtmlStrings)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    if (!AHtmlStrings.isEmpty() && AHtmlStrings.last().isEmpty())
        AHtmlStrings.removeLast();
}

QString TVmrPageProducer::Preprocess(const QString& AText)
{
    TOperation operation(this, QStringLiteral("Preprocess"));
    QString text = AText;
    text.replace(QStringLiteral("[ExePath]"), HtmlEscape(TPublishedApp().ExePath()), Qt::CaseInsensitive);

    // Chart placeholders, one after the other; a replacement never matches
    // the placeholder again, so the search goes on after it.
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    static const QRegularExpression varName(QStringLiteral("(?<=varName:')[\\p{L}\\p{N}_\\.]+"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch chart = FChartExpression.match(text, from);
        if (!chart.hasMatch())
            break;
        QString placeholder = chart.captured(0);
        placeholder.remove(blanks);
        const QRegularExpressionMatch name = varName.match(placeholder);
        const QString data = name.hasMatch() ? GetTimeSeries(name.captured(0)) : QString();
        const QString replacement = QStringLiteral("data: [") + data + QLatin1Char(']');
        text.replace(chart.capturedStart(), chart.capturedLength(), replacement);
        from = chart.capturedStart() + replacement.size();
    }

    text.replace(FPersonIdExpression, QString::number(FPatient->PersonId()));
    return text;
}

QString TVmrPageProducer::GetTimeSeries(const QString& APath)
{
    QStringList elements = APath.split(QLatin1Char('.'));
    const QString variable = elements.takeLast();
    QObject* object = nullptr;
    if (elements.isEmpty() || !TDataFinder::TryFindObject(FObjectTree, elements, object) ||
        !elements.isEmpty() || !object) {
        Log()->SilentWarningFmt(QStringLiteral("%s.%s(%s): Unknown object"),
                                {ClassName(this), QStringLiteral("GetTimeSeries"), APath});
        return QString();
    }
    ITimeSeriesProvider* provider = dynamic_cast<ITimeSeriesProvider*>(object);
    if (!provider)
        return QString();
    TVmrTimeSeries series;
    provider->PopulateTimeSeries(&series, variable);
    return series.JSON();
}

void TVmrPageProducer::HandleHtmlTag(QObject* Sender, TTag ATag, const QString& ATagString,
                                     const QStringList& ATagParams, QString& AReplaceText)
{
    Q_UNUSED(Sender);
    if (ATag != TTag::tgCustom)
        return;
    if (ATagString.compare(QLatin1String("ROWSET"), Qt::CaseInsensitive) == 0)
        AReplaceText = FTableProducer->GetReplacement(ATagString, ATagParams);
    else
        AReplaceText = GetReplacement(ATagString, ATagParams);
}

QString TVmrPageProducer::FormatPropertyValue(const QVariant& AValue)
{
    const QString format =
        FParams.ReadString(QStringLiteral("Format"), QString()).replace(QChar(0x00A4), QLatin1Char('%'));
    const int type = AValue.typeId();
    if ((type == QMetaType::Double || type == QMetaType::Float) && !format.isEmpty())
        return Format(format, {AValue.toDouble()});
    const QString text = HtmlEscape(MacroValueToText(AValue));
    if (text.isEmpty())
        return Format(EmptySpan, {FParams.ReadString(QStringLiteral("Unassigned"), QString())});
    if (!format.isEmpty())
        return Format(format, {text});
    return text;
}

QString TVmrPageProducer::GetReplacement(const QString& ATagString, const QStringList& ATagParams)
{
    FFindStatus = TMacroFindStatus::mfsUndefined;
    FParams.SetTokens(ATagParams);
    QString result;
    try {
        QString path = ATagString;
        if (!ATagParams.isEmpty() && ATagParams.first().startsWith(QLatin1Char('.')))
            path += ATagParams.first();
        if (FSynonyms)
            path = FSynonyms->GetSynonym(path);
        FObjectPath = path.toUpper();
        FPathElements.Prepare(FObjectPath, QLatin1Char('.'));
        QStringList elements;
        for (int i = 0; i < FPathElements.Count(); ++i)
            elements << FPathElements.Get_Item(i);

        if (elements.size() == 1) {
            if (elements.first() == QLatin1String("NOW")) {
                FFindStatus = TMacroFindStatus::mfsFoundGlobal;
                result = DateTimeToStr(Now());
            } else
                FFindStatus = TMacroFindStatus::mfsUnknownGlobal;
        } else {
            const QStringList path = elements;
            QObject* object = nullptr;
            QObject* owner = nullptr;
            QString ownerText;
            if (!TDataFinder::TryFindObject(FObjectTree, elements, object, &owner) || !object)
                FFindStatus = TMacroFindStatus::mfsUnknownObject;
            else if (TryAskMacroOwner(path, elements, owner, &FParams, ownerText)) {
                // "ITEM.VEKT MaxAge=30": the object above the item answers.
                FFindStatus = TMacroFindStatus::mfsViaMacroInterface;
                result = ownerText;
            } else {
                FFindStatus = TMacroFindStatus::mfsFoundObject;
                const QString propertyName = elements.value(0);
                if (IMacroRequestFulfiller* fulfiller = dynamic_cast<IMacroRequestFulfiller*>(object)) {
                    QString text;
                    if (fulfiller->TryGetString(propertyName, &FParams, text)) {
                        FFindStatus = TMacroFindStatus::mfsViaMacroInterface;
                        result = text;
                    } else
                        FFindStatus = TMacroFindStatus::mfsUnknownProperty;
                } else {
                    QVariant value;
                    if (TDataFinder::TryGetProperty(object, propertyName, value)) {
                        FFindStatus = TMacroFindStatus::mfsFoundProperty;
                        result = FormatPropertyValue(value);
                    } else
                        FFindStatus = TMacroFindStatus::mfsUnknownProperty;
                }
            }
        }
        if (FFindStatus == TMacroFindStatus::mfsUnknownObject ||
            FFindStatus == TMacroFindStatus::mfsUnknownProperty) {
            const QString unassigned = FParams.ReadString(QStringLiteral("Unassigned"), QString());
            result = unassigned.isEmpty() ? QString() : Format(UnassignedSpan, {unassigned});
        }
    } catch (const std::exception& e) {
        const QString message = ExceptionMessage(e);
        Log()->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                              {ClassName(this), QStringLiteral("GetReplacement"), message});
        result = Format(RedSpan, {HtmlEscape(message)});
    }
    return result;
}
