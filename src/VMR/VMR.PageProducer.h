#pragma once
// TVmrPageProducer: fills the HTML templates of the record pages.
//
// ShowReport reads a template, then prepares its text:
//   "[ExePath]"         (letter case ignored) the program's folder with a
//                       final "/";
//   "timeSeries: {varName: 'Object.VAR'}"
//                       "data: [<points>]", the chart points that the object
//                       (an ITimeSeriesProvider in the object tree) has of
//                       the variable; "data: []" when the placeholder names
//                       no variable or the object has none;
//   ":PersonId"         the open patient's person id, unless letters,
//                       digits or "_" follow.
// Then every tag of the template is replaced (TPageProducer): "<#ROWSET
// SQL=... Fields=... Classes=...>" by table rows from the database
// (THtmlTableProducer); "<#NOW>" by the date and time; "<#Object .Property
// Format=... Unassigned=...>" or "<#Object.Property ...>" by the value found
// through the macro synonyms and the object tree. An object that answers
// macro requests itself gives its own text (HTML made on purpose); every
// other value is HTML-escaped. "Format" is a format with "¤" standing for
// "%": a floating-point value is formatted as a number, any other value as
// text. An unknown object or property gives
// <span class="unassigned">Unassigned</span>, an empty value
// <span class="empty">Unassigned</span>, a failure (a bad format) a red span
// with the message.
//
// Made with MakeOwned<TVmrPageProducer>(...); it installs itself as the page
// producer's tag handler and takes itself out again when it goes.

#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Classes.Tokenizer.h"
#include "LIB/Service/Ovrane.Html.PageProducer.h"
#include "LIB/Service/Ovrane.Html.Table.h"
#include "LIB/Service/Ovrane.Reporting.Interfaces.h"
#include "LIB/Service/Ovrane.Utils.Params.h"

#include <QRegularExpression>

class IMacroSynonyms;
class IObjectTree;
class IPatient;
class ISQL;

class TVmrPageProducer : public TBusiness, public IHtmlTagReplacer, public IHtmlReportEngine
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "VMR.PageProducer")

public:
    // ASynonyms may be null; the others must be assigned.
    TVmrPageProducer(IMacroSynonyms* ASynonyms, IPatient* APatient, TPageProducer* APageProducer,
                     IObjectTree* AObjectTree, ISQL* ASQL, ILog* ALog);
    ~TVmrPageProducer() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Not owned.
    TPageProducer* Producer() const { return FProducer; }
    TMacroFindStatus FindStatus() const { return FFindStatus; }
    // The object path of the last tag, in capitals.
    QString ObjectPath() const { return FObjectPath; }

    // IHtmlReportEngine
    void ShowReport(const QString& ATemplateFile, QStringList& AHtmlStrings) override;
    // IHtmlTagReplacer: the text of a tag (not ROWSET) as described above.
    QString GetReplacement(const QString& ATagString, const QStringList& ATagParams) override;
    // The page producer's tag handler: ROWSET to the table producer, every
    // other custom tag to GetReplacement.
    void HandleHtmlTag(QObject* Sender, TTag ATag, const QString& ATagString, const QStringList& ATagParams,
                       QString& AReplaceText);

    // The template text prepared for the tags ([ExePath], charts,
    // :PersonId).
    QString Preprocess(const QString& AText);
    // The chart points of "Object.Path.VARIABLE"; empty when the object is
    // unknown (a silent warning) or has no time series.
    QString GetTimeSeries(const QString& APath);

protected:
    void CheckDependencies() override;

private:
    QString FormatPropertyValue(const QVariant& AValue);

    TPageProducer* FProducer;
    IMacroSynonyms* FSynonyms;
    IPatient* FPatient;
    IObjectTree* FObjectTree;
    ISQL* FSQL;
    QString FObjectPath;
    TTokenizer FPathElements;
    QRegularExpression FPersonIdExpression;
    QRegularExpression FChartExpression;
    TOwned<THtmlTableProducer> FTableProducer;
    TParamList FParams;
    TMacroFindStatus FFindStatus = TMacroFindStatus::mfsUndefined;
};
