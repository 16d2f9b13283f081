#include "LIB/GUI/Ovrane.VclComp.LogGrid.Printer.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace {
// The font in points as the printer resolution measures it.
QFont PrinterFont(const QFont& ABase, int APointSize, bool ABold, QPaintDevice* ADevice)
{
    QFont font(ABase, ADevice);
    font.setPointSize(APointSize);
    font.setBold(ABold);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}
} // namespace

bool TLogPrinter::Print(QPrinter* APrinter, ILogItemList* ALog, const QFont& AFont, const QString& AJobTitle)
{
    if (!APrinter || !ALog)
        return false;
    fLog = ALog;
    fCurrPageNo = 0;
    if (fProgramFileName.isEmpty())
        fProgramFileName = QCoreApplication::applicationFilePath();
    if (fFooterText.isEmpty())
        fFooterText = GetWindowsUserName() + QLatin1Char('@') + GetWindowsComputerName();
    APrinter->setDocName(AJobTitle);
    QPainter painter;
    try {
        if (!painter.begin(APrinter))
            return false;
        fCanvas = &painter;
        fFont = QFont(AFont, APrinter);
        fFont.setBold(false);
        fFont.setItalic(false);
        painter.setFont(fFont);

        const QFontMetrics metrics(fFont, APrinter);
        const QRect page(QPoint(0, 0), APrinter->pageLayout().paintRectPixels(APrinter->resolution()).size());
        const int left = metrics.horizontalAdvance(QStringLiteral("WW"));
        const int top = metrics.height();
        fPrintArea = QRect(QPoint(left, top), QPoint(page.width() - 2 * left, page.height() - 2 * top));
        fSingleLineHeight = int(std::lround(1.1 * metrics.height()));
        fIndentUnit = left;

        PrintHeader();
        fLinesPerPage = qMax(1, (fLogLineStopY - fLogLineStartY) / fSingleLineHeight);
        const int count = fLog->GetCount();
        for (int i = 0; i < count; ++i) {
            if (i > 0 && i % fLinesPerPage == 0) {
                PrintFooter();
                APrinter->newPage();
                PrintHeader();
            }
            PrintLine(i);
        }
        PrintFooter();
        painter.end();
        fCanvas = nullptr;
        return true;
    } catch (...) {
        // A failing job is given up without a message.
        if (painter.isActive()) {
            APrinter->abort();
            painter.end();
        }
        fCanvas = nullptr;
        return false;
    }
}

void TLogPrinter::PrintHeader()
{
    ++fCurrPageNo;
    QPainter* canvas = fCanvas;
    const QFont header = PrinterFont(fFont, 9, true, canvas->device());
    canvas->setFont(header);
    canvas->setBrush(Qt::white);
    canvas->setPen(Qt::black);
    const QFontMetrics metrics(header, canvas->device());
    const int textHeight = metrics.height();
    const QRect top(fPrintArea.left(), fPrintArea.top(), fPrintArea.width(), textHeight);
    canvas->drawText(top, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                     Format(QStringLiteral("Page %d"), {fCurrPageNo}));
    canvas->drawText(top, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, fProgramFileName);
    const int lineY = fPrintArea.top() + textHeight;
    canvas->setPen(QPen(Qt::black, 1));
    canvas->drawLine(fPrintArea.left(), lineY, fPrintArea.right(), lineY);
    const int headerLineHeight = int(std::lround(1.1 * textHeight));
    fLogLineStartY = lineY + headerLineHeight / 2;
    fLogLineStopY = fPrintArea.bottom() - int(1.5 * headerLineHeight);
    canvas->setFont(PrinterFont(fFont, 7, false, canvas->device()));
}

void TLogPrinter::PrintFooter()
{
    QPainter* canvas = fCanvas;
    const QFont footer = PrinterFont(fFont, 9, true, canvas->device());
    canvas->setFont(footer);
    canvas->setBrush(Qt::white);
    canvas->setPen(Qt::black);
    const int y = fLogLineStopY + fSingleLineHeight / 2;
    const QFontMetrics metrics(footer, canvas->device());
    canvas->drawText(QRect(fPrintArea.left(), y, fPrintArea.width(), metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, fFooterText);
    canvas->setPen(QPen(Qt::black, 1));
    canvas->drawLine(fPrintArea.left(), y, fPrintArea.right(), y);
    canvas->setFont(PrinterFont(fFont, 7, false, canvas->device()));
}

void TLogPrinter::PrintLine(int AIndex)
{
    ILogItem* item = nullptr;
    if (!fLog->TryGetItem(AIndex, item) || !item)
        return;
    QPainter* canvas = fCanvas;
    const QRect row(fPrintArea.left(), fLogLineStartY + (AIndex % fLinesPerPage) * fSingleLineHeight,
                    fPrintArea.width(), fSingleLineHeight);
    TColor background = item->GetBrushColor();
    if (background != clWhite)
        background = TColorCalculator::BlendColors(background, clWhite, 50);
    canvas->fillRect(row, SysColorToQColor(background));
    QRect text = row;
    text.setLeft(row.left() + item->GetIndent() * fIndentUnit);
    canvas->setPen(SysColorToQColor(item->GetFontColor()));
    canvas->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     Format(QStringLiteral("%.4d: %s"), {AIndex, item->GetText()}));
    canvas->setPen(ColorToQColor(clGray));
    canvas->drawText(row, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), item->GetTimestamp()));
}
