#pragma once
// The growing multi-line editor of multi-line free-text items: a
// QPlainTextEdit wrapping at its width that sets its own height to fit its
// text (at least MinHeight). Keys that move inside the text stay with it;
// Up on the first line, Down on the last and Enter on an empty last line
// go to the grid. Lines are the visual lines of the wrapped text.

#include "Comp.FormControl/CRF.GUI.Edit.h"

#include <QPlainTextEdit>

class TCRFMemo : public QPlainTextEdit, public ICRFInplaceEditor
{
    Q_OBJECT

public:
    explicit TCRFMemo(QWidget* AParent = nullptr);

    QWidget* EditorWidget() override { return this; }
    QString Text() const override { return toPlainText(); }
    void SetText(const QString& AValue) override;
    bool CanDispatchKey(int AKey, Qt::KeyboardModifiers AShift) override;
    // The offered width; the text's wrapped height + 8, at least MinHeight.
    QSize GetPreferredSize(const QSize& ASize) override;

    // Moves the caret ADelta lines keeping its column; past the first or
    // the last line an Up or Down key goes to the parent instead.
    void MoveCarotYBy(int ADelta);
    // X the column, Y the visual line, both from 0.
    QPoint CaretPos() const;
    // The visual lines, not counting an empty last line.
    int LinesCount() const;

    int MinHeight = 59;
    bool WantReturns = true;
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool AValue);

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    struct TLine
    {
        int Start; // position in the document
        int Length;
    };
    QList<TLine> VisualLines() const;
    int WrapWidth() const;
    void FitHeight();

    bool FWordWrap = true;
};
