#pragma once
// TTextExport: a named recipe for a passage of clinical text, read from XML:
// text segments in order, each with an optional header and a visibility
// expression, and the format texts the note generator puts around values.
//
//   <TextExport Title="Kontroll">
//     <Templates HeaderTemplate="== %s ==" DataTemplate="%s" EmptyTemplate="-" ErrorTemplate="?"/>
//     <TextSegment Name="BT" Header="Blodtrykk"
//     VisibilityExpression="SYSTOLISK>0">[SYSTOLISK]/[DIASTOLISK]</TextSegment>
//   </TextExport>
//
// Prepare gives the finished lines: each visible segment's header put into
// HeaderTemplate (in place of its first "%s", as plain text) and its
// content, both expanded by the text processor. PrepareSql only writes
// statement texts; nothing here runs them. Documents are read by
// TXMLDocument, which refuses document type declarations, so no entity is
// ever resolved.

#include "LIB/Service/Ovrane.Xml.Document.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class ICalculator;
class ILog;
class ITextProcessor;

class TTextSegment
{
public:
    QString Name;
    QString Header;
    QString Content;
    QString VisibilityExpression;
};

class TTextExport
{
public:
    // AExpressionParser may be null: every segment is then visible.
    TTextExport(ITextProcessor* ATextProcessor, ICalculator* AExpressionParser, ILog* ALog);
    ~TTextExport();

    // Loads the first recipe below ANode whose Title equals ATitle (case
    // ignored); none found leaves the recipe empty.
    void Parse(const TXMLNodePtr& ANode, const QString& ATitle);
    // As Parse, from an XML text; a text that is not XML leaves the recipe
    // empty and is logged as a silent error.
    void ParseXml(const QString& AXml, const QString& ATitle);
    // Drops the segments; HeaderTemplate "%s", EmptyTemplate "" (OnChange
    // is not told).
    void Clear();
    // Appends a segment (always visible).
    void AddSegment(const QString& AName, const QString& AHeader, const QString& AContent);
    void Prepare(QStringList& AStrings);
    void PrepareSql(QStringList& AStrings);

    int Count() const { return int(FSegments.size()); }
    TTextSegment& Segment(int AIndex) { return *FSegments.at(size_t(AIndex)); }
    // Whether the segment shows (no parser or expression, a value that
    // rounds to non-zero, or an expression that cannot be evaluated).
    bool IsVisible(const TTextSegment& ASegment);

    QString HeaderTemplate() const { return fHeaderTemplate; }
    QString DataTemplate() const { return fDataTemplate; }
    QString EmptyTemplate() const { return fEmptyTemplate; }
    QString ErrorTemplate() const { return fErrorTemplate; }
    // Each stores only a different text, and then tells OnChange.
    void SetHeaderTemplate(const QString& AValue);
    void SetDataTemplate(const QString& AValue);
    void SetEmptyTemplate(const QString& AValue);
    void SetErrorTemplate(const QString& AValue);
    std::function<void()> OnChange;

private:
    void SetTemplate(QString& AField, const QString& AValue);
    void ReadRecipe(const TXMLNodePtr& ARecipe);

    ITextProcessor* fTextProcessor;
    ICalculator* fExpressionParser;
    ILog* fLog;
    QString fHeaderTemplate = QStringLiteral("%s");
    QString fDataTemplate;
    QString fEmptyTemplate;
    QString fErrorTemplate;
    std::vector<std::unique_ptr<TTextSegment>> FSegments;
};
