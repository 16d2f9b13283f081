#include "LIB/GUI/Ovrane.VclComp.LogGrid.Painter.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"

#include <QPainter>
#include <QRect>

TColor TLogLinePainter::CellColor(TColor ABrushColor, bool ASelected)
{
    return ASelected ? TColorCalculator::BlendColors(ABrushColor, SelectedColor, 50) : ABrushColor;
}

void TLogLinePainter::DrawLogIndex(int AIndex, const QRect& Rect, bool ASelected)
{
    if (!FCanvas)
        return;
    FCanvas->fillRect(Rect, SysColorToQColor(ASelected ? SelectedColor : clBtnFace));
    QFont font = FCanvas->font();
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    FCanvas->setFont(font);
    FCanvas->setPen(Qt::black);
    const QRect text = Rect.adjusted(fGapX, 1, -fGapX, -1);
    FCanvas->drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QString::number(AIndex));
}

bool TLogLinePainter::PrepareCell(int AIndex, const QRect& ARect, bool ASelected, QRect& ATextRect,
                                  ILogItem*& AItem)
{
    AItem = nullptr;
    if (!FCanvas || !FLog || !FLog->TryGetItem(AIndex, AItem) || !AItem)
        return false;
    FCanvas->fillRect(ARect, SysColorToQColor(CellColor(AItem->GetBrushColor(), ASelected)));
    QFont font = FCanvas->font();
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    FCanvas->setFont(font);
    ATextRect = ARect.adjusted(fGapX, 1, -fGapX, -1);
    return true;
}

void TLogLinePainter::DrawLogLevel(int AIndex, const QRect& Rect, bool ASelected)
{
    QRect text;
    ILogItem* item = nullptr;
    if (!PrepareCell(AIndex, Rect, ASelected, text, item))
        return;
    FCanvas->setPen(Qt::black);
    FCanvas->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item->GetLevelText());
}

void TLogLinePainter::DrawLogEntry(int AIndex, const QRect& Rect, bool ASelected)
{
    QRect text;
    ILogItem* item = nullptr;
    if (!PrepareCell(AIndex, Rect, ASelected, text, item))
        return;
    text.setLeft(text.left() + IndentWidth * item->GetIndent());
    FCanvas->setPen(SysColorToQColor(item->GetFontColor()));
    FCanvas->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item->GetText());
}

void TLogLinePainter::DrawLogTime(int AIndex, const QRect& Rect, bool ASelected)
{
    QRect text;
    ILogItem* item = nullptr;
    if (!PrepareCell(AIndex, Rect, ASelected, text, item))
        return;
    FCanvas->setPen(ColorToQColor(clMaroon));
    FCanvas->drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                      FormatDateTime(fTimeFormat, item->GetTimestamp()));
}
