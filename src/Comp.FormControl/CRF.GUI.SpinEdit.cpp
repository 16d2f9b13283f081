#include "Comp.FormControl/CRF.GUI.SpinEdit.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>

TCRFSpinEdit::TCRFSpinEdit(QWidget* AParent) : TCRFEdit(AParent)
{
    FButtons = new TCRFSpinButtons(this);
    FButtons->OnSpin = [this](QObject*, TVyrSpinButton AButtons) { Spin(AButtons); };
    PlaceButtons();
}

QChar TCRFSpinEdit::DecimalSeparator()
{
    return FormatSettings().DecimalSeparator;
}

double TCRFSpinEdit::Clamped(double AValue) const
{
    if (AdjustToRange && HasRange())
        return qBound(FMin, AValue, FMax);
    return AValue;
}

double TCRFSpinEdit::Value()
{
    if (text().isEmpty())
        return FMin;
    const QString filtered = FilterNumberText(text(), AllowSign, AllowDecimal);
    double value = 0;
    if (TryStrToFloat(filtered, value)) {
        FValue = Clamped(value);
        return FValue;
    }
    return FValue;
}

void TCRFSpinEdit::SetValue(double AValue)
{
    setText(GetFormatedValue(AValue));
}

QString TCRFSpinEdit::GetFormatedValue(double AValue) const
{
    if (AllowDecimal) {
        if (Precision <= 0)
            return Format(QStringLiteral("%g"), {AValue});
        return FloatToStrF(AValue, TFloatFormat::ffFixed, 18, Precision);
    }
    return FloatToStrF(AValue, TFloatFormat::ffFixed, 18, 0);
}

QString TCRFSpinEdit::FilterNumberText(const QString& AText, bool ASignAllowed, bool ADecimalAllowed)
{
    const QChar separator = DecimalSeparator();
    QString text = AText;
    bool separatorSeen = false;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        bool drop = false;
        if (c == separator) {
            drop = separatorSeen || !ADecimalAllowed;
            separatorSeen = true;
        } else if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            drop = !ASignAllowed || i != 0;
        } else if (!(c.unicode() == 8 || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))) {
            drop = true;
        }
        if (drop)
            text.remove(i, 1);
        else
            ++i;
    }
    text.remove(QChar(8));
    if (text == QLatin1String("-") || text == QLatin1String("+"))
        text = QStringLiteral("0");
    double value = FMin;
    if (!text.isEmpty()) {
        double parsed = 0;
        value = TryStrToFloat(text, parsed) ? Clamped(parsed) : FValue;
    }
    return Format(QStringLiteral("%g"), {value});
}

void TCRFSpinEdit::Spin(TVyrSpinButton AButtons)
{
    if (isReadOnly())
        return;
    if (!hasFocus() && isVisible())
        setFocus();
    const QString current = text();
    const int separator = current.indexOf(DecimalSeparator());
    const double factor = separator >= 0 && separator < current.size() - 1 ? 0.1 : 1.0;
    const double step = factor * Increment;
    if (AButtons.testFlag(TVyrSpinButtonFlag::sbUp)) {
        double value = Value() + step;
        if (HasRange() && value > FMax)
            value = FMax;
        SetValue(value);
    } else if (AButtons.testFlag(TVyrSpinButtonFlag::sbDown)) {
        double value = Value() - step;
        if (HasRange() && value < FMin)
            value = FMin;
        SetValue(value);
    }
    setCursorPosition(text().size());
    setModified(true);
}

void TCRFSpinEdit::PasteNumber()
{
    if (isReadOnly())
        return;
    int caret = cursorPosition();
    const QString clip = QApplication::clipboard()->text();
    QString remaining = text();
    if (hasSelectedText()) {
        caret = selectionStart();
        remaining.remove(caret, selectedText().size());
    }
    const bool sign = AllowSign && caret == 0;
    const bool decimal = AllowDecimal && !remaining.contains(DecimalSeparator());
    remaining.insert(caret, FilterNumberText(clip, sign, decimal));
    setText(remaining);
    setCursorPosition(caret);
}

bool TCRFSpinEdit::AcceptsChar(QChar AChar) const
{
    const QString current = text();
    const QString selected = selectedText();
    if (AChar == DecimalSeparator()) {
        if (!AllowDecimal)
            return false;
        return !current.contains(AChar) || selected.contains(AChar);
    }
    if (AChar == QLatin1Char('+') || AChar == QLatin1Char('-')) {
        if (!AllowSign)
            return false;
        const bool hasSign = current.contains(QLatin1Char('+')) || current.contains(QLatin1Char('-'));
        if (cursorPosition() == 0 && !hasSelectedText() && !hasSign)
            return true;
        if (hasSelectedText() && selectionStart() == 0 && !hasSign)
            return true;
        return selected.contains(QLatin1Char('+')) || selected.contains(QLatin1Char('-'));
    }
    return AChar >= QLatin1Char('0') && AChar <= QLatin1Char('9');
}

void TCRFSpinEdit::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Tab && WantTabs())
        return;
    if (AEvent->matches(QKeySequence::Paste)) {
        PasteNumber();
        return;
    }
    if (AEvent->matches(QKeySequence::Copy) || AEvent->matches(QKeySequence::Cut)) {
        TCRFEdit::keyPressEvent(AEvent);
        return;
    }
    const QString typed = AEvent->text();
    if (typed.size() == 1 && typed.at(0).isPrint() && !AEvent->modifiers().testFlag(Qt::ControlModifier)) {
        if (!AcceptsChar(typed.at(0)))
            return;
    }
    TCRFEdit::keyPressEvent(AEvent);
}

void TCRFSpinEdit::keyReleaseEvent(QKeyEvent* AEvent)
{
    FButtons->SetPressedButtons({});
    TCRFEdit::keyReleaseEvent(AEvent);
}

void TCRFSpinEdit::focusOutEvent(QFocusEvent* AEvent)
{
    TCRFEdit::focusOutEvent(AEvent);
    if (!text().isEmpty())
        SetValue(Value());
}

void TCRFSpinEdit::resizeEvent(QResizeEvent* AEvent)
{
    TCRFEdit::resizeEvent(AEvent);
    PlaceButtons();
}

void TCRFSpinEdit::contextMenuEvent(QContextMenuEvent* AEvent)
{
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
            action->disconnect();
            connect(action, &QAction::triggered, this, &TCRFSpinEdit::PasteNumber);
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(AEvent->globalPos());
}

void TCRFSpinEdit::enterEvent(QEnterEvent* AEvent)
{
    TCRFEdit::enterEvent(AEvent);
    FButtons->SetHoverButtons(TVyrSpinButtonFlag::sbUp | TVyrSpinButtonFlag::sbDown);
}

void TCRFSpinEdit::leaveEvent(QEvent* AEvent)
{
    TCRFEdit::leaveEvent(AEvent);
    FButtons->SetHoverButtons({});
}

void TCRFSpinEdit::SetSpinButtons(bool AValue)
{
    FSpinButtons = AValue;
    PlaceButtons();
}

void TCRFSpinEdit::PlaceButtons()
{
    const int width = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QRect client = contentsRect();
    FButtons->setGeometry(client.left() + client.width() - width, client.top(), width, client.height());
    FButtons->setVisible(FSpinButtons);
    setTextMargins(0, 0, FSpinButtons ? width : 0, 0);
}
