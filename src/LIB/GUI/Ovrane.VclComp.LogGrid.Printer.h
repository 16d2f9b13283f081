#pragma once
// TLogPrinter: prints the log, one line per entry, with a page header
// ("Page n" and the program's path) and a footer (user@computer) on every
// page.

#include <QFont>
#include <QRect>
#include <QString>

class ILogItemList;
class QPainter;
class QPrinter;

class TLogPrinter
{
public:
    // Prints ALog on APrinter with AFont (the grid's font) in a job titled
    // AJobTitle. Any failure aborts the job silently; false then.
    bool Print(QPrinter* APrinter, ILogItemList* ALog, const QFont& AFont, const QString& AJobTitle);

    // The program's path in the header and the names in the footer; the
    // running program, user and computer unless set.
    void SetProgramFileName(const QString& AValue) { fProgramFileName = AValue; }
    void SetFooterText(const QString& AValue) { fFooterText = AValue; }

    // After Print: lines per page, pages printed and the print area.
    int LinesPerPage() const { return fLinesPerPage; }
    int PageCount() const { return fCurrPageNo; }
    int SingleLineHeight() const { return fSingleLineHeight; }
    int IndentUnit() const { return fIndentUnit; }
    QRect PrintArea() const { return fPrintArea; }

private:
    void PrintHeader();
    void PrintFooter();
    void PrintLine(int AIndex);

    QRect fPrintArea;
    QPainter* fCanvas = nullptr;
    ILogItemList* fLog = nullptr;
    QFont fFont;
    int fLogLineStartY = 0;
    int fLogLineStopY = 0;
    int fSingleLineHeight = 0;
    int fIndentUnit = 0;
    int fLinesPerPage = 0;
    int fCurrPageNo = 0;
    QString fProgramFileName;
    QString fFooterText;
};
