#pragma once
// The number edit of quantity items: a TCRFEdit that takes only what
// belongs to a number (digits, one decimal comma, a leading sign when
// allowed), filters pasted text to a number, and spins by Increment with
// the buttons at its right. Numbers follow the fixed Norwegian settings
// (decimal comma), never the process locale.

#include "Comp.FormControl/CRF.GUI.Edit.h"
#include "Comp.FormControl/CRF.GUI.SpinButtons.h"

class TCRFSpinEdit : public TCRFEdit
{
    Q_OBJECT

public:
    explicit TCRFSpinEdit(QWidget* AParent = nullptr);

    // The number of the text: Min for an empty text, the last good value
    // for a text that does not convert; clamped to the range when
    // AdjustToRange is set and there is one.
    double Value();
    // The text := GetFormatedValue(AValue).
    void SetValue(double AValue);
    // With AllowDecimal: "%g" when Precision <= 0, else Precision decimals;
    // without: no decimals.
    QString GetFormatedValue(double AValue) const;
    // Drops what does not belong to a number and answers the number it
    // forms in the general format (Min for nothing, the last good value
    // for a separator or sign alone).
    QString FilterNumberText(const QString& AText, bool ASignAllowed, bool ADecimalAllowed);
    // A range is present when Min or Max is not 0.
    bool HasRange() const { return FMax != 0 || FMin != 0; }
    // One spin of the buttons: the step is Increment, or a tenth of it when
    // the text has decimals; stops at the range's ends.
    void Spin(TVyrSpinButton AButtons);
    // Replaces the selection by the clipboard's text filtered to a number.
    void PasteNumber();

    bool AdjustToRange = true;
    bool AllowDecimal = true;
    bool AllowSign = false;
    double Increment = 1.0;
    int Precision = 2;
    double Max() const { return FMax; }
    void SetMax(double AValue) { FMax = AValue; }
    double Min() const { return FMin; }
    void SetMin(double AValue) { FMin = AValue; }
    bool SpinButtons() const { return FSpinButtons; }
    void SetSpinButtons(bool AValue);
    TCRFSpinButtons* Buttons() const { return FButtons; }

    static QChar DecimalSeparator();

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void keyReleaseEvent(QKeyEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void contextMenuEvent(QContextMenuEvent* AEvent) override;
    void enterEvent(QEnterEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;

private:
    // Whether the typed character goes in.
    bool AcceptsChar(QChar AChar) const;
    void PlaceButtons();
    double Clamped(double AValue) const;

    TCRFSpinButtons* FButtons;
    bool FSpinButtons = true;
    double FMax = 0;
    double FMin = 0;
    double FValue = 0;
};
