#pragma once
// TReportDocument: one report file (README.md, "Report files"), filled and
// laid out for the printer, the PDF writer and the preview.
//
// Prepare fills the loaded file in this order:
//   1. every "<#ROWSET SQL=... Fields=... Classes=...>" tag becomes the
//      table rows OnRowSet gives (other "<#...>" tags are removed); the rows
//      go in only after step 2, so a value of the database is never read as
//      a macro;
//   2. every macro "[Name parameters]" becomes the value OnGetValue gives
//      for the whole macro body (entities decoded), as escaped text; a body
//      beginning with "'" or "<" is not asked for and stays as written;
//      "[Page]" and "[Pages]" become the page number and the page count on
//      each page;
//   3. the text must then be well-formed XML (else EReportError with the
//      parser's message, line and column);
//   4. with OnManualBuild, the bands (parts holding parts) are taken out of
//      the document and only what the build shows goes back in their place;
//      memos outside bands take the texts the build gave them;
//   5. the elements with the id "PageHeader" and "PageFooter" (letter case
//      ignored) leave the body: they are painted at the top and the bottom
//      of every page.
// Page size and margins come from <meta name="page-size" content="A4
// landscape"> (A3, A4, A5, Letter, Legal or "<width>x<height>" in mm, with
// an optional "landscape") and <meta name="page-margins" content="20 15">
// (mm, one to four values in the order top, right, bottom, left as in
// CSS); by default A4 portrait with 15 mm margins.
//
//   TReportDocument report;
//   report.OnGetValue = [](const QString& AName, QVariant& AValue) { ... };
//   report.LoadFromFile(file);
//   report.Prepare();
//   QPdfWriter pdf(out);
//   report.Paint(&pdf);

#include "CRF/CRF.Output.Report.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"

#include <QDomDocument>
#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPrinter;
class QTextDocument;

OVRANE_DECLARE_EXCEPTION(EReportError, Exception)

// The paper of a report.
struct TReportPageSetup
{
    QPageSize Size = QPageSize(QPageSize::A4);
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    QMarginsF Margins = QMarginsF(15, 15, 15, 15); // mm

    QPageLayout Layout() const;
    // The setup of a meta "page-size" and "page-margins" content; a value
    // that cannot be read leaves the default and is named in AProblem.
    static TReportPageSetup FromMeta(const QString& ASize, const QString& AMargins,
                                     QString* AProblem = nullptr);
};

// A ROWSET tag: its parameter lines in, the rows out.
using TReportRowSetEvent = std::function<QString(const QStringList& AParams)>;

class TReportDocument : public QObject, public IReportObject
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Reports.Document")

public:
    explicit TReportDocument(QObject* AOwner = nullptr);
    ~TReportDocument() override;

    // Events. OnPreview shows the prepared report (the engine's preview);
    // OnAfterPrint runs once after every completed print job (Print),
    // never after painting the preview or a PDF file (Paint).
    TReportGetValueEvent OnGetValue;
    TReportBuildEvent OnManualBuild;
    TReportRowSetEvent OnRowSet;
    std::function<bool(TReportDocument* AReport)> OnPreview;
    std::function<void(QObject* Sender)> OnAfterPrint;

    // IReportObject
    void LoadFromFile(const QString& AFileName) override;
    QString FileName() const override { return FFileName; }
    IReportMemo* FindMemo(const QString& AName) override;
    IReportBand* FindBand(const QString& AName) override;
    QStringList MemoNames() const override;
    void AddSpace(int APoints) override;
    void SetOnGetValue(const TReportGetValueEvent& AEvent) override { OnGetValue = AEvent; }
    void SetOnManualBuild(const TReportBuildEvent& AEvent) override { OnManualBuild = AEvent; }
    // Prepare, then OnPreview; an error is logged nowhere: it raises.
    bool ShowReport() override;

    // The file text itself (FileName becomes empty).
    void LoadFromText(const QString& AText);
    QString TemplateText() const { return FTemplate; }

    // Fills and lays out the loaded file (see above); raises EReportError.
    void Prepare();
    bool Prepared() const { return FPrepared; }
    TReportPageSetup PageSetup() const { return FPageSetup; }
    // The filled document (after Prepare): body, header and footer as
    // XHTML.
    QString BodyHtml() const { return FBodyHtml; }
    QString HeaderHtml() const { return FHeaderHtml; }
    QString FooterHtml() const { return FFooterHtml; }
    // The text of the report's own title element, macros filled (after
    // Prepare); empty when it has none.
    QString Title() const { return FTitle; }

    // The pages the prepared report takes on that device.
    int PageCount(QPagedPaintDevice* ADevice);
    // Paints every page on the device, whose page layout it sets first;
    // false when the device cannot be painted on (the preview paints
    // through this).
    bool Paint(QPagedPaintDevice* ADevice);
    // A print job: Paint, and OnAfterPrint once when it completed.
    bool Print(QPrinter* APrinter);
    // The page layout of the report on a printer before it is painted
    // (the preview shows pages of this size).
    void ApplyPageLayout(QPrinter* APrinter) const;

private:
    class TPart;
    class TMemo;
    class TBand;
    struct TLayout;

    void CollectParts();
    void RunManualBuild();
    void SplitPageElements();
    std::unique_ptr<TLayout> LayOut(QPagedPaintDevice* ADevice);
    TPart* Find(const QString& AName) const;
    void ShowBand(TBand* ABand);

    QString FFileName;
    QString FTemplate;
    bool FPrepared = false;
    TReportPageSetup FPageSetup;
    QDomDocument FDom;
    QString FStyle;
    QString FTitle;
    QString FBodyHtml;
    QString FHeaderHtml;
    QString FFooterHtml;
    std::map<QString, std::unique_ptr<TPart>> FParts; // by lower-case id
    // While the manual build runs: where the shown bands go.
    bool FBuilding = false;
    QDomNode FBuildAnchor;
};
