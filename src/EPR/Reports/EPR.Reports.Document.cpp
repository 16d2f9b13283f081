#include "EPR/Reports/EPR.Reports.Document.h"

#include "LIB/Service/Ovrane.Classes.TextExpand.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Html.PageProducer.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "LIB/Service/Ovrane.Variants.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>

namespace {
const QString RowSetTarget = QStringLiteral("qrt-rowset");

bool IsPageElementId(const QString& AId)
{
    return AId.compare(QLatin1String("PageHeader"), Qt::CaseInsensitive) == 0 ||
           AId.compare(QLatin1String("PageFooter"), Qt::CaseInsensitive) == 0;
}

// The five entities of XML, for a macro body read out of the file.
QString DecodeXmlEntities(QString AText)
{
    AText.replace(QLatin1String("&lt;"), QLatin1String("<"));
    AText.replace(QLatin1String("&gt;"), QLatin1String(">"));
    AText.replace(QLatin1String("&quot;"), QLatin1String("\""));
    AText.replace(QLatin1String("&apos;"), QLatin1String("'"));
    AText.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return AText;
}

bool IsVoidElement(const QString& ATag)
{
    static const QStringList voids = {QStringLiteral("br"),   QStringLiteral("hr"),   QStringLiteral("img"),
                                      QStringLiteral("meta"), QStringLiteral("link"), QStringLiteral("col"),
                                      QStringLiteral("input")};
    return voids.contains(ATag.toLower());
}

// An empty element written as "<td/>" opens an element that never ends for
// an HTML reader: every such element gets an empty text.
void OpenEmptyElements(QDomNode ANode)
{
    for (QDomNode child = ANode.firstChild(); !child.isNull(); child = child.nextSibling())
        OpenEmptyElements(child);
    if (ANode.isElement() && !ANode.hasChildNodes() && !IsVoidElement(ANode.toElement().tagName()))
        ANode.appendChild(ANode.ownerDocument().createTextNode(QString()));
}

QDomElement FindById(const QDomElement& ARoot, const QString& AId)
{
    if (ARoot.attribute(QStringLiteral("id")).compare(AId, Qt::CaseInsensitive) == 0)
        return ARoot;
    for (QDomElement child = ARoot.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QDomElement found = FindById(child, AId);
        if (!found.isNull())
            return found;
    }
    return QDomElement();
}

bool HasPartInside(const QDomElement& AElement)
{
    for (QDomElement child = AElement.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        if (child.hasAttribute(QStringLiteral("id")) || HasPartInside(child))
            return true;
    return false;
}

void ParseXml(QDomDocument& ADom, const QString& AText)
{
    QString message;
    int line = 0;
    int column = 0;
    if (!ADom.setContent(AText, false, &message, &line, &column))
        throw EReportError(
            Format(QStringLiteral("XML-feil i linje %d, kolonne %d: %s"), {line, column, message}));
}

QString ElementHtml(const QDomElement& AElement)
{
    QString text;
    QTextStream stream(&text);
    AElement.save(stream, -1);
    return text;
}

// A page's header or footer: the report's style sheet and the element,
// written out as the body is. The style sheet is the decoded text of the
// report's style elements (macro values included), so it goes in as a text
// node and leaves escaped: no value can end the style element there.
QString PageElementHtml(const QString& AStyle, const QDomElement& AElement)
{
    if (AElement.isNull())
        return QString();
    QDomDocument page;
    QDomElement html = page.createElement(QStringLiteral("html"));
    page.appendChild(html);
    QDomElement head = page.createElement(QStringLiteral("head"));
    html.appendChild(head);
    QDomElement style = page.createElement(QStringLiteral("style"));
    head.appendChild(style);
    // Never "<style/>", which an HTML reader takes for an open element.
    style.appendChild(page.createTextNode(AStyle.isEmpty() ? QStringLiteral("\n") : AStyle));
    QDomElement body = page.createElement(QStringLiteral("body"));
    html.appendChild(body);
    body.appendChild(page.importNode(AElement, true));
    return ElementHtml(html);
}

QString WithPageNumbers(QString AHtml, int APage, int APages)
{
    static const QRegularExpression page(QStringLiteral("\\[Page\\]"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pages(QStringLiteral("\\[Pages\\]"),
                                          QRegularExpression::CaseInsensitiveOption);
    AHtml.replace(page, QString::number(APage));
    AHtml.replace(pages, QString::number(APages));
    return AHtml;
}

QString CssColor(TColor AColor)
{
    return ColorToQColor(AColor).name();
}
} // namespace

// Page setup

QPageLayout TReportPageSetup::Layout() const
{
    return QPageLayout(Size, Orientation, Margins, QPageLayout::Millimeter);
}

TReportPageSetup TReportPageSetup::FromMeta(const QString& ASize, const QString& AMargins, QString* AProblem)
{
    TReportPageSetup result;
    QStringList problems;
    const QStringList words = ASize.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        static const QRegularExpression custom(QStringLiteral("^(\\d+(?:[.,]\\d+)?)x(\\d+(?:[.,]\\d+)?)$"),
                                               QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = custom.match(word);
        if (word.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0)
            result.Orientation = QPageLayout::Landscape;
        else if (word.compare(QLatin1String("portrait"), Qt::CaseInsensitive) == 0)
            result.Orientation = QPageLayout::Portrait;
        else if (word.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0)
            result.Size = QPageSize(QPageSize::A3);
        else if (word.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
            result.Size = QPageSize(QPageSize::A4);
        else if (word.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0)
            result.Size = QPageSize(QPageSize::A5);
        else if (word.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0)
            result.Size = QPageSize(QPageSize::Letter);
        else if (word.compare(QLatin1String("Legal"), Qt::CaseInsensitive) == 0)
            result.Size = QPageSize(QPageSize::Legal);
        else if (match.hasMatch()) {
            const double width = match.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            const double height = match.captured(2).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            if (width >= 10 && height >= 10)
                result.Size = QPageSize(QSizeF(width, height), QPageSize::Millimeter);
            else
                problems << QStringLiteral("page-size ") + word;
        } else
            problems << QStringLiteral("page-size ") + word;
    }
    const QStringList values = AMargins.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<double> mm;
    for (const QString& value : values) {
        bool ok = false;
        const double number = QString(value).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || number < 0) {
            problems << QStringLiteral("page-margins ") + value;
            mm.clear();
            break;
        }
        mm << number;
    }
    if (mm.size() > 4) {
        problems << QStringLiteral("page-margins ") + AMargins;
        mm.clear();
    }
    // CSS order: top, right, bottom, left; missing values repeat.
    if (!mm.isEmpty()) {
        const double top = mm[0];
        const double right = mm.value(1, top);
        const double bottom = mm.value(2, top);
        const double left = mm.value(3, right);
        result.Margins = QMarginsF(left, top, right, bottom);
    }
    if (AProblem)
        *AProblem = problems.join(QStringLiteral(", "));
    return result;
}

// Parts

class TReportDocument::TPart
{
public:
    TPart(TReportDocument* AOwner, const QString& AName) : FOwner(AOwner), FName(AName) {}
    virtual ~TPart() = default;
    QString PartName() const { return FName; }

protected:
    TReportDocument* FOwner;
    QString FName;
};

class TReportDocument::TMemo : public TReportDocument::TPart, public IReportMemo
{
public:
    using TPart::TPart;

    QString Name() const override { return FName; }
    QString Text() const override { return FText; }
    void SetText(const QString& AText) override
    {
        FText = AText;
        FTextSet = true;
    }
    void SetFontName(const QString& AName) override { FFontName = AName; }
    int FontSize() const override { return FFontSize > 0 ? FFontSize : 10; }
    void SetFontSize(int APoints) override { FFontSize = APoints; }
    void SetFontColor(TColor AColor) override { FFontColor = AColor; }
    void SetBold(bool AValue) override { FBold = AValue ? 1 : 0; }
    void SetBackgroundColor(TColor AColor) override { FBackground = AColor; }
    void SetAlignment(TReportAlignment AValue) override { FAlignment = int(AValue); }

    // Inside a band: filled only in the band's copies.
    bool InBand = false;

    bool Changed() const
    {
        return FTextSet || !FFontName.isEmpty() || FFontSize > 0 || FFontColor != clNone || FBold >= 0 ||
               FBackground != clNone || FAlignment >= 0;
    }

    // Gives the element the memo's text and looks.
    void ApplyTo(QDomElement AElement) const
    {
        QDomDocument dom = AElement.ownerDocument();
        if (FTextSet) {
            while (AElement.hasChildNodes())
                AElement.removeChild(AElement.firstChild());
            QString text = FText;
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    AElement.appendChild(dom.createElement(QStringLiteral("br")));
                // "<b>" and "</b>" switch bold on and off; nothing else is
                // markup.
                static const QRegularExpression boldTags(QStringLiteral("<(/?)b>"),
                                                         QRegularExpression::CaseInsensitiveOption);
                const QString& line = lines[i];
                qsizetype pos = 0;
                bool bold = false;
                auto flush = [&](qsizetype AEnd) {
                    const QString chunk = line.mid(pos, AEnd - pos);
                    if (chunk.isEmpty())
                        return;
                    if (bold) {
                        QDomElement b = dom.createElement(QStringLiteral("b"));
                        b.appendChild(dom.createTextNode(chunk));
                        AElement.appendChild(b);
                    } else
                        AElement.appendChild(dom.createTextNode(chunk));
                };
                for (QRegularExpressionMatchIterator it = boldTags.globalMatch(line); it.hasNext();) {
                    const QRegularExpressionMatch match = it.next();
                    flush(match.capturedStart());
                    bold = match.captured(1).isEmpty();
                    pos = match.capturedEnd();
                }
                flush(line.size());
            }
        }
        QStringList style;
        if (!FFontName.isEmpty())
            style << QStringLiteral("font-family:'%1'").arg(QString(FFontName).remove(QLatin1Char('\'')));
        if (FFontSize > 0)
            style << QStringLiteral("font-size:%1pt").arg(FFontSize);
        if (FFontColor != clNone)
            style << QStringLiteral("color:") + CssColor(FFontColor);
        if (FBold >= 0)
            style << (FBold ? QStringLiteral("font-weight:bold") : QStringLiteral("font-weight:normal"));
        if (FBackground != clNone) {
            style << QStringLiteral("background-color:") + CssColor(FBackground);
            // Table cells take their colour from the attribute as well.
            AElement.setAttribute(QStringLiteral("bgcolor"), CssColor(FBackground));
        }
        if (FAlignment >= 0) {
            static const char* const names[] = {"left", "right", "center"};
            style << QStringLiteral("text-align:") + QLatin1String(names[FAlignment]);
            AElement.setAttribute(QStringLiteral("align"), QLatin1String(names[FAlignment]));
        }
        if (!style.isEmpty()) {
            const QString before = AElement.attribute(QStringLiteral("style")).trimmed();
            AElement.setAttribute(
                QStringLiteral("style"),
                (before.isEmpty() || before.endsWith(QLatin1Char(';')) ? before : before + QLatin1Char(';')) +
                    style.join(QLatin1Char(';')));
        }
    }

private:
    QString FText;
    bool FTextSet = false;
    QString FFontName;
    int FFontSize = 0;
    TColor FFontColor = clNone;
    int FBold = -1;
    TColor FBackground = clNone;
    int FAlignment = -1;
};

class TReportDocument::TBand : public TReportDocument::TPart, public IReportBand
{
public:
    using TPart::TPart;

    QString Name() const override { return FName; }
    void Show() override { FOwner->ShowBand(this); }

    // While a manual build runs: the band's element taken out of the
    // document.
    QDomElement Element;
};

// The document

struct TReportDocument::TLayout
{
    QRectF Page; // the paint area, device pixels, origin top left
    std::unique_ptr<QTextDocument> Body;
    qreal HeaderHeight = 0;
    qreal FooterHeight = 0;
    qreal BodyHeight = 0;
    int Pages = 0;
};

TReportDocument::TReportDocument(QObject* AOwner) : QObject(AOwner) {}

TReportDocument::~TReportDocument() = default;

void TReportDocument::LoadFromFile(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EReportError(
            Format(QStringLiteral("Kan ikke lese rapportfilen %s: %s"), {AFileName, file.errorString()}));
    LoadFromText(QString::fromUtf8(file.readAll()));
    FFileName = AFileName;
}

void TReportDocument::LoadFromText(const QString& AText)
{
    FFileName.clear();
    FTemplate = AText;
    FPrepared = false;
    FBodyHtml.clear();
    FHeaderHtml.clear();
    FFooterHtml.clear();
    FTitle.clear();
    FParts.clear();
    CollectParts();
}

void TReportDocument::CollectParts()
{
    // The parts of the file as written: its tags removed, its macros kept
    // as text. A file that is not well-formed has no parts (Prepare says
    // why).
    TPageProducer tags;
    QDomDocument dom;
    if (!dom.setContent(tags.ContentFromString(FTemplate)))
        return;
    // AInBand: inside a band that a build repeats.
    std::function<void(const QDomElement&, bool)> walk = [&](const QDomElement& AElement, bool AInBand) {
        const QString id = AElement.attribute(QStringLiteral("id"));
        bool inBand = AInBand;
        if (!id.isEmpty() && !FParts.count(id.toLower())) {
            if (HasPartInside(AElement)) {
                FParts[id.toLower()] = std::make_unique<TBand>(this, id);
                inBand = inBand || !IsPageElementId(id);
            } else {
                auto memo = std::make_unique<TMemo>(this, id);
                memo->InBand = AInBand;
                FParts[id.toLower()] = std::move(memo);
            }
        }
        for (QDomElement child = AElement.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement())
            walk(child, inBand);
    };
    walk(dom.documentElement(), false);
}

TReportDocument::TPart* TReportDocument::Find(const QString& AName) const
{
    const auto it = FParts.find(AName.toLower());
    return it == FParts.end() ? nullptr : it->second.get();
}

IReportMemo* TReportDocument::FindMemo(const QString& AName)
{
    return dynamic_cast<TMemo*>(Find(AName));
}

IReportBand* TReportDocument::FindBand(const QString& AName)
{
    return dynamic_cast<TBand*>(Find(AName));
}

QStringList TReportDocument::MemoNames() const
{
    QStringList result;
    for (const auto& [key, part] : FParts)
        if (dynamic_cast<TMemo*>(part.get()))
            result << part->PartName();
    return result;
}

void TReportDocument::AddSpace(int APoints)
{
    if (!FBuilding || APoints <= 0)
        return;
    const QString parentTag = FBuildAnchor.parentNode().toElement().tagName().toLower();
    QDomElement space;
    if (parentTag == QLatin1String("table") || parentTag == QLatin1String("tbody") ||
        parentTag == QLatin1String("thead")) {
        space = FDom.createElement(QStringLiteral("tr"));
        QDomElement cell = FDom.createElement(QStringLiteral("td"));
        cell.setAttribute(QStringLiteral("colspan"), QStringLiteral("99"));
        cell.setAttribute(QStringLiteral("style"), QStringLiteral("font-size:%1pt").arg(APoints));
        cell.appendChild(FDom.createTextNode(QString(QChar(0xA0))));
        space.appendChild(cell);
    } else {
        space = FDom.createElement(QStringLiteral("div"));
        space.setAttribute(QStringLiteral("style"), QStringLiteral("font-size:%1pt").arg(APoints));
        space.appendChild(FDom.createTextNode(QString(QChar(0xA0))));
    }
    FBuildAnchor.parentNode().insertBefore(space, FBuildAnchor);
}

void TReportDocument::ShowBand(TBand* ABand)
{
    if (!FBuilding || ABand->Element.isNull())
        return;
    QDomElement copy = ABand->Element.cloneNode(true).toElement();
    for (const auto& [key, part] : FParts) {
        const auto* memo = dynamic_cast<TMemo*>(part.get());
        if (!memo || !memo->Changed())
            continue;
        const QDomElement element = FindById(copy, memo->Name());
        if (!element.isNull())
            memo->ApplyTo(element);
    }
    FBuildAnchor.parentNode().insertBefore(copy, FBuildAnchor);
}

bool TReportDocument::ShowReport()
{
    Prepare();
    return OnPreview ? OnPreview(this) : true;
}

void TReportDocument::Prepare()
{
    FPrepared = false;
    // 1. Tags; the rows wait in processing instructions until the macros
    // are done.
    QStringList rowSets;
    TPageProducer tags;
    tags.OnHTMLTag = [&](QObject*, TTag, const QString& ATagString, const QStringList& AParams,
                         QString& AReplaceText) {
        if (ATagString.compare(QLatin1String("ROWSET"), Qt::CaseInsensitive) != 0)
            return;
        rowSets << (OnRowSet ? OnRowSet(AParams) : QString());
        AReplaceText = QStringLiteral("<?%1 %2?>").arg(RowSetTarget).arg(rowSets.size() - 1);
    };
    const QString tagged = tags.ContentFromString(FTemplate);

    // 2. Macros, answered by OnGetValue, escaped for XML.
    TOwned<TASPFile> macros = MakeOwned<TASPFile>(GlobalLog());
    macros->SetText(tagged);
    macros->Parse([this](const QString& AName, const QString& AParams, QString& AValue) {
        const QString body = AParams.isEmpty() ? AName : AName + QLatin1Char(' ') + AParams;
        const QString request = DecodeXmlEntities(body);
        if (request.startsWith(QLatin1Char('\'')) || request.startsWith(QLatin1Char('<')) ||
            request.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0 ||
            request.compare(QLatin1String("Pages"), Qt::CaseInsensitive) == 0) {
            AValue = QLatin1Char('[') + body + QLatin1Char(']');
            return true;
        }
        QVariant value;
        if (OnGetValue && OnGetValue(request, value))
            AValue = HtmlEscape(VarToStr(value));
        else
            AValue.clear();
        return true;
    });

    // 3. Well-formed.
    FDom = QDomDocument();
    ParseXml(FDom, macros->Text());
    QDomElement root = FDom.documentElement();

    // Page setup and style sheet from the head.
    QString size;
    QString margins;
    FStyle.clear();
    const QDomNodeList metas = FDom.elementsByTagName(QStringLiteral("meta"));
    for (int i = 0; i < metas.size(); ++i) {
        const QDomElement meta = metas.at(i).toElement();
        const QString name = meta.attribute(QStringLiteral("name"));
        if (name.compare(QLatin1String("page-size"), Qt::CaseInsensitive) == 0)
            size = meta.attribute(QStringLiteral("content"));
        else if (name.compare(QLatin1String("page-margins"), Qt::CaseInsensitive) == 0)
            margins = meta.attribute(QStringLiteral("content"));
    }
    QString problem;
    FPageSetup = TReportPageSetup::FromMeta(size, margins, &problem);
    if (!problem.isEmpty())
        GlobalLog()->SilentWarningFmt(QStringLiteral("%s.Prepare(%s): %s"),
                                      {ClassName(this), FFileName, problem});
    const QDomNodeList titles = FDom.elementsByTagName(QStringLiteral("title"));
    FTitle = titles.isEmpty() ? QString() : titles.at(0).toElement().text().simplified();
    const QDomNodeList styles = FDom.elementsByTagName(QStringLiteral("style"));
    for (int i = 0; i < styles.size(); ++i)
        FStyle += styles.at(i).toElement().text() + QLatin1Char('\n');

    // 4. The manual build.
    if (OnManualBuild)
        RunManualBuild();
    else
        for (const auto& [key, part] : FParts) {
            const auto* memo = dynamic_cast<TMemo*>(part.get());
            const QDomElement element = memo ? FindById(root, memo->Name()) : QDomElement();
            if (memo && memo->Changed() && !element.isNull())
                memo->ApplyTo(element);
        }

    // The rows of the ROWSET tags.
    std::vector<QDomNode> targets;
    std::function<void(const QDomNode&)> findTargets = [&](const QDomNode& ANode) {
        for (QDomNode child = ANode.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (child.isProcessingInstruction() && child.toProcessingInstruction().target() == RowSetTarget)
                targets.push_back(child);
            else
                findTargets(child);
        }
    };
    findTargets(FDom);
    for (QDomNode target : targets) {
        const int index = target.toProcessingInstruction().data().trimmed().toInt();
        QDomDocument rows;
        ParseXml(rows, QStringLiteral("<rows>") + rowSets.value(index) + QStringLiteral("</rows>"));
        QDomNode parent = target.parentNode();
        for (QDomNode row = rows.documentElement().firstChild(); !row.isNull(); row = row.nextSibling())
            parent.insertBefore(FDom.importNode(row, true), target);
        parent.removeChild(target);
    }

    // 5. Header and footer leave the body.
    const QDomElement header = FindById(root, QStringLiteral("PageHeader"));
    const QDomElement footer = FindById(root, QStringLiteral("PageFooter"));
    OpenEmptyElements(root);
    FHeaderHtml = PageElementHtml(FStyle, header);
    FFooterHtml = PageElementHtml(FStyle, footer);
    if (!header.isNull())
        header.parentNode().removeChild(header);
    if (!footer.isNull())
        footer.parentNode().removeChild(footer);
    FBodyHtml = ElementHtml(root);
    FPrepared = true;
}

void TReportDocument::RunManualBuild()
{
    QDomElement root = FDom.documentElement();
    // Every band leaves the document; the copies the build shows go, in the
    // order shown, where the first band was.
    std::vector<TBand*> bands;
    for (const auto& [key, part] : FParts)
        if (auto* band = dynamic_cast<TBand*>(part.get()); band && !IsPageElementId(band->Name()))
            bands.push_back(band);
    for (TBand* band : bands)
        band->Element = FindById(root, band->Name());
    // The first band in document order.
    QDomElement first;
    std::function<void(const QDomElement&)> findFirst = [&](const QDomElement& AElement) {
        for (QDomElement child = AElement.firstChildElement(); first.isNull() && !child.isNull();
             child = child.nextSiblingElement()) {
            for (TBand* band : bands)
                if (band->Element == child)
                    first = child;
            if (first.isNull())
                findFirst(child);
        }
    };
    findFirst(root);
    if (!first.isNull()) {
        FBuildAnchor = FDom.createProcessingInstruction(QStringLiteral("qrt-build"), QString());
        first.parentNode().insertBefore(FBuildAnchor, first);
    }
    for (TBand* band : bands)
        if (!band->Element.isNull())
            band->Element.parentNode().removeChild(band->Element);
    FBuilding = !FBuildAnchor.isNull();
    struct TEndBuild
    {
        TReportDocument* Self;
        ~TEndBuild()
        {
            Self->FBuilding = false;
            if (!Self->FBuildAnchor.isNull())
                Self->FBuildAnchor.parentNode().removeChild(Self->FBuildAnchor);
            Self->FBuildAnchor = QDomNode();
        }
    } endBuild{this};
    OnManualBuild(this);
    // Memos outside the bands take their texts in place.
    for (const auto& [key, part] : FParts) {
        const auto* memo = dynamic_cast<TMemo*>(part.get());
        if (!memo || memo->InBand || !memo->Changed())
            continue;
        const QDomElement element = FindById(root, memo->Name());
        if (!element.isNull())
            memo->ApplyTo(element);
    }
}

void TReportDocument::ApplyPageLayout(QPrinter* APrinter) const
{
    if (APrinter)
        APrinter->setPageLayout(FPageSetup.Layout());
}

std::unique_ptr<TReportDocument::TLayout> TReportDocument::LayOut(QPagedPaintDevice* ADevice)
{
    if (!FPrepared)
        Prepare();
    auto layout = std::make_unique<TLayout>();
    const QPageLayout page = ADevice->pageLayout();
    const QRect paint = page.paintRectPixels(ADevice->logicalDpiX());
    layout->Page = QRectF(0, 0, paint.width(), paint.height());
    auto makeDocument = [&](const QString& AHtml) {
        auto document = std::make_unique<QTextDocument>();
        document->documentLayout()->setPaintDevice(ADevice);
        document->setDocumentMargin(0);
        document->setHtml(AHtml);
        document->setTextWidth(layout->Page.width());
        return document;
    };
    if (!FHeaderHtml.isEmpty())
        layout->HeaderHeight = makeDocument(WithPageNumbers(FHeaderHtml, 1, 1))->size().height();
    if (!FFooterHtml.isEmpty())
        layout->FooterHeight = makeDocument(WithPageNumbers(FFooterHtml, 1, 1))->size().height();
    layout->BodyHeight = std::max<qreal>(layout->Page.height() - layout->HeaderHeight - layout->FooterHeight,
                                         layout->Page.height() / 4);
    layout->Body = makeDocument(FBodyHtml);
    layout->Body->setPageSize(QSizeF(layout->Page.width(), layout->BodyHeight));
    layout->Pages = layout->Body->pageCount();
    return layout;
}

int TReportDocument::PageCount(QPagedPaintDevice* ADevice)
{
    ADevice->setPageLayout(FPageSetup.Layout());
    return LayOut(ADevice)->Pages;
}

bool TReportDocument::Print(QPrinter* APrinter)
{
    const bool completed = Paint(APrinter);
    if (completed && OnAfterPrint)
        OnAfterPrint(this);
    return completed;
}

bool TReportDocument::Paint(QPagedPaintDevice* ADevice)
{
    if (!FPrepared)
        Prepare();
    ADevice->setPageLayout(FPageSetup.Layout());
    const std::unique_ptr<TLayout> layout = LayOut(ADevice);
    QPainter painter;
    if (!painter.begin(ADevice))
        return false;
    const qreal width = layout->Page.width();
    for (int page = 0; page < layout->Pages; ++page) {
        if (page > 0 && !ADevice->newPage()) {
            painter.end();
            return false;
        }
        auto drawPageElement = [&](const QString& AHtml, qreal ATop) {
            if (AHtml.isEmpty())
                return;
            QTextDocument document;
            document.documentLayout()->setPaintDevice(ADevice);
            document.setDocumentMargin(0);
            document.setHtml(WithPageNumbers(AHtml, page + 1, layout->Pages));
            document.setTextWidth(width);
            painter.save();
            painter.translate(0, ATop);
            QAbstractTextDocumentLayout::PaintContext context;
            document.documentLayout()->draw(&painter, context);
            painter.restore();
        };
        drawPageElement(FHeaderHtml, 0);
        painter.save();
        painter.translate(0, layout->HeaderHeight - page * layout->BodyHeight);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, page * layout->BodyHeight, width, layout->BodyHeight);
        painter.setClipRect(context.clip);
        layout->Body->documentLayout()->draw(&painter, context);
        painter.restore();
        drawPageElement(FFooterHtml, layout->Page.height() - layout->FooterHeight);
    }
    return painter.end();
}
