#include "LIB/Service/Ovrane.Classes.TextExport.h"

#include "LIB/Service/Ovrane.Classes.TextExpand.h"
#include "LIB/Service/Ovrane.Expressions.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Xml.NodeList.h"

#include <cfenv>
#include <cmath>

namespace {
QString SqlLiteral(const QString& AText)
{
    QString quoted = AText;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
} // namespace

TTextExport::TTextExport(ITextProcessor* ATextProcessor, ICalculator* AExpressionParser, ILog* ALog)
    : fTextProcessor(ATextProcessor), fExpressionParser(AExpressionParser), fLog(ALog)
{
}

TTextExport::~TTextExport() = default;

void TTextExport::Clear()
{
    FSegments.clear();
    fHeaderTemplate = QStringLiteral("%s");
    fEmptyTemplate.clear();
}

void TTextExport::Parse(const TXMLNodePtr& ANode, const QString& ATitle)
{
    Clear();
    if (!ANode)
        return;
    const TNodeList recipes(ANode, QStringLiteral("TextExport"));
    for (const TXMLNodePtr& recipe : recipes)
        if (QString::compare(recipe->Attribute(QStringLiteral("Title")), ATitle, Qt::CaseInsensitive) == 0) {
            ReadRecipe(recipe);
            return;
        }
}

void TTextExport::ParseXml(const QString& AXml, const QString& ATitle)
{
    Clear();
    TXMLDocument doc;
    try {
        doc.LoadFromXML(AXml);
    } catch (const std::exception& e) {
        if (fLog)
            fLog->SilentErrorFmt(QStringLiteral("%s.Parse(%s): %s"),
                                 {QStringLiteral("TTextExport"), ATitle, ExceptionMessage(e)});
        return;
    }
    Parse(doc.Node(), ATitle);
}

void TTextExport::ReadRecipe(const TXMLNodePtr& ARecipe)
{
    for (const TXMLNodePtr& child : ARecipe->ChildNodes()) {
        if (child->NodeType() != TXMLNodeType::ntElement)
            continue;
        if (child->NodeName() == QLatin1String("Templates")) {
            const std::pair<const char*, void (TTextExport::*)(const QString&)> setters[] = {
                {"EmptyTemplate", &TTextExport::SetEmptyTemplate},
                {"HeaderTemplate", &TTextExport::SetHeaderTemplate},
                {"DataTemplate", &TTextExport::SetDataTemplate},
                {"ErrorTemplate", &TTextExport::SetErrorTemplate},
            };
            for (const auto& [name, setter] : setters)
                if (child->HasAttribute(QLatin1String(name)))
                    (this->*setter)(child->Attribute(QLatin1String(name)));
        } else if (child->NodeName() == QLatin1String("TextSegment")) {
            try {
                auto segment = std::make_unique<TTextSegment>();
                segment->Name = child->Attribute(QStringLiteral("Name"));
                segment->Header = child->Attribute(QStringLiteral("Header"));
                segment->VisibilityExpression = child->Attribute(QStringLiteral("VisibilityExpression"));
                // A segment is text only: markup inside it would be lost.
                for (const TXMLNodePtr& part : child->ChildNodes())
                    if (part->NodeType() == TXMLNodeType::ntElement)
                        throw EXMLDocError(
                            Format(QStringLiteral("TextSegment \"%s\": element <%s> in its text"),
                                   {segment->Name, part->NodeName()}));
                segment->Content = child->Text();
                FSegments.push_back(std::move(segment));
            } catch (const std::exception& e) {
                if (fLog)
                    fLog->SilentError(ExceptionMessage(e));
            }
        }
    }
}

bool TTextExport::IsVisible(const TTextSegment& ASegment)
{
    if (!fExpressionParser || ASegment.VisibilityExpression.isEmpty())
        return true;
    double value = 0;
    if (!fExpressionParser->TryParseExpression(ASegment.VisibilityExpression, value) || std::isnan(value)) {
        if (fLog)
            fLog->SilentWarningFmt(QStringLiteral("%s: Unparsed expression \"%s\""),
                                   {ASegment.Name, ASegment.VisibilityExpression});
        return true;
    }
    // Halves go to the even neighbour: 0.5 hides, 1.5 shows.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(mode);
    return rounded != 0;
}

void TTextExport::AddSegment(const QString& AName, const QString& AHeader, const QString& AContent)
{
    auto segment = std::make_unique<TTextSegment>();
    segment->Name = AName;
    segment->Header = AHeader;
    segment->Content = AContent;
    FSegments.push_back(std::move(segment));
}

void TTextExport::Prepare(QStringList& AStrings)
{
    AStrings.clear();
    auto expand = [this](const QString& AText) {
        return fTextProcessor ? fTextProcessor->ProcessText(AText) : AText;
    };
    for (const auto& segment : FSegments) {
        if (!IsVisible(*segment))
            continue;
        if (!segment->Header.isEmpty()) {
            // The header is put in as it is: a "%" in it is text, not format.
            QString line = fHeaderTemplate;
            const int at = line.indexOf(QStringLiteral("%s"));
            if (at >= 0)
                line.replace(at, 2, expand(segment->Header));
            AStrings.append(line);
        }
        AStrings.append(expand(segment->Content));
    }
}

void TTextExport::PrepareSql(QStringList& AStrings)
{
    AStrings.clear();
    for (const auto& segment : FSegments)
        AStrings.append(QStringLiteral("INSERT INTO CRF.TextSegment (SegName,Header,Content) VALUES(") +
                        SqlLiteral(segment->Name) + QLatin1Char(',') + SqlLiteral(segment->Header) +
                        QLatin1Char(',') + SqlLiteral(segment->Content.trimmed()) + QLatin1Char(')'));
}

void TTextExport::SetTemplate(QString& AField, const QString& AValue)
{
    if (AField == AValue)
        return;
    AField = AValue;
    if (OnChange)
        OnChange();
}

void TTextExport::SetHeaderTemplate(const QString& AValue)
{
    SetTemplate(fHeaderTemplate, AValue);
}

void TTextExport::SetDataTemplate(const QString& AValue)
{
    SetTemplate(fDataTemplate, AValue);
}

void TTextExport::SetEmptyTemplate(const QString& AValue)
{
    SetTemplate(fEmptyTemplate, AValue);
}

void TTextExport::SetErrorTemplate(const QString& AValue)
{
    SetTemplate(fErrorTemplate, AValue);
}
