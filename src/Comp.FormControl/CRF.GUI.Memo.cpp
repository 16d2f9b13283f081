#include "Comp.FormControl/CRF.GUI.Memo.h"

#include "Comp.FormControl/CRF.Graphics.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

TCRFMemo::TCRFMemo(QWidget* AParent) : QPlainTextEdit(AParent)
{
    resize(185, 89);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        FitHeight();
        if (OnChange)
            OnChange();
    });
}

void TCRFMemo::SetText(const QString& AValue)
{
    setPlainText(AValue);
}

void TCRFMemo::SetWordWrap(bool AValue)
{
    FWordWrap = AValue;
    setLineWrapMode(AValue ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

int TCRFMemo::WrapWidth() const
{
    return qMax(1, viewport()->width() - 2 * int(document()->documentMargin()));
}

QList<TCRFMemo::TLine> TCRFMemo::VisualLines() const
{
    QList<TLine> lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (text.isEmpty() || !FWordWrap) {
            lines << TLine{block.position(), int(text.size())};
            continue;
        }
        QTextLayout layout(text, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(WrapWidth());
            lines << TLine{block.position() + line.textStart(), line.textLength()};
        }
        layout.endLayout();
    }
    return lines;
}

QPoint TCRFMemo::CaretPos() const
{
    const int position = textCursor().position();
    const QList<TLine> lines = VisualLines();
    for (int i = lines.size() - 1; i >= 0; --i)
        if (position >= lines.at(i).Start)
            return QPoint(position - lines.at(i).Start, i);
    return QPoint(0, 0);
}

int TCRFMemo::LinesCount() const
{
    const QList<TLine> lines = VisualLines();
    int count = int(lines.size());
    if (count > 0 && lines.last().Length == 0)
        --count;
    return count;
}

bool TCRFMemo::CanDispatchKey(int AKey, Qt::KeyboardModifiers AShift)
{
    const int line = CaretPos().y();
    switch (AKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (AShift.testFlag(Qt::ShiftModifier))
            return false;
        const QList<TLine> lines = VisualLines();
        const bool lastLineEmpty = lines.isEmpty() || lines.last().Length == 0;
        const int length = int(toPlainText().size());
        return lastLineEmpty || textCursor().position() == length - 1;
    }
    case Qt::Key_Down:
        return line >= LinesCount() - 1;
    case Qt::Key_Up:
        return line <= 0;
    case Qt::Key_Left:
    case Qt::Key_Right:
        return false;
    default:
        return true;
    }
}

QSize TCRFMemo::GetPreferredSize(const QSize& ASize)
{
    const int clientWidth = viewport()->width();
    const int height = MeasureWrappedWidth(font(), clientWidth - 4, toPlainText()).height() + 8;
    return QSize(ASize.width(), qMax(height, MinHeight));
}

void TCRFMemo::FitHeight()
{
    const int height = GetPreferredSize(size()).height();
    if (height != this->height())
        resize(width(), height);
}

void TCRFMemo::MoveCarotYBy(int ADelta)
{
    const QPoint caret = CaretPos();
    const int count = LinesCount();
    if ((ADelta < 0 && caret.y() <= 0) || (ADelta > 0 && caret.y() >= count - 1)) {
        if (QWidget* parent = parentWidget()) {
            QKeyEvent key(QEvent::KeyPress, ADelta < 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(parent, &key);
        }
        return;
    }
    const QList<TLine> lines = VisualLines();
    const int target = qBound(0, caret.y() + ADelta, int(lines.size()) - 1);
    const TLine& line = lines.at(target);
    QTextCursor cursor = textCursor();
    cursor.setPosition(line.Start + qMin(caret.x(), line.Length));
    setTextCursor(cursor);
}

void TCRFMemo::keyPressEvent(QKeyEvent* AEvent)
{
    if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) && !WantReturns) {
        AEvent->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(AEvent);
}

void TCRFMemo::wheelEvent(QWheelEvent* AEvent)
{
    const int delta = AEvent->angleDelta().y();
    if (delta >= 120)
        MoveCarotYBy(-1);
    else if (delta <= -120)
        MoveCarotYBy(1);
    AEvent->accept();
}

void TCRFMemo::resizeEvent(QResizeEvent* AEvent)
{
    QPlainTextEdit::resizeEvent(AEvent);
    if (OnResize)
        OnResize();
}
