#include "Comp.FormControl/CRF.GUI.Edit.h"

#include <QKeyEvent>

TCRFEdit::TCRFEdit(QWidget* AParent) : QLineEdit(AParent)
{
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange();
    });
}

bool TCRFEdit::CanDispatchKey(int, Qt::KeyboardModifiers)
{
    return true;
}

QSize TCRFEdit::GetPreferredSize(const QSize& ASize)
{
    return QSize(ASize.width(), height());
}

void TCRFEdit::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Right && cursorPosition() == text().size() && OnEscape) {
        OnEscape();
        return;
    }
    QLineEdit::keyPressEvent(AEvent);
}

void TCRFEdit::resizeEvent(QResizeEvent* AEvent)
{
    QLineEdit::resizeEvent(AEvent);
    if (OnResize)
        OnResize();
}

bool TCRFEdit::focusNextPrevChild(bool ANext)
{
    if (FWantTabs)
        return false;
    return QLineEdit::focusNextPrevChild(ANext);
}
