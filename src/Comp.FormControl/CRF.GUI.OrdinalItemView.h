#pragma once
// The answer list of an ordinal item, painted by the grid beside the
// selected row: an "(ubesvart)" row to clear the answer, then the options
// with their numbers, at most DropDownCount rows with indicators above and
// below when more exist. Up and Down move the answer, typed letters pick
// the first option that begins with them (the letters typed within 600 ms
// count together), a click chooses and closes.

#include "Comp.FormControl/CRF.GUI.ItemView.h"

#include <QString>

class ICRFEnum;
class ICRFEnumItem;
class QTimer;

class TCRFOrdinalItemView : public TCRFItemView
{
public:
    enum TPaintFlag
    {
        pfSelected = 1,
        pfHot = 2
    };

    explicit TCRFOrdinalItemView(ICRFControl* AOwner);
    ~TCRFOrdinalItemView() override;

    void AdjustSize(QSize& ASize) override;
    void PaintContent() override;
    void KeyDown(int& AKey, Qt::KeyboardModifiers AShift) override;
    void KeyPress(QChar& AKey) override;
    void MouseDown(Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int X, int Y) override;
    void MouseMove(Qt::KeyboardModifiers AShift, int X, int Y) override;
    void Popup(const QPoint& ALocation, const QSize& ASize) override;

    // Clears the answer.
    void Clear();
    // Chooses the answer AValue; -1 clears, another value outside the
    // answer range beeps and changes nothing.
    void SelectValue(int AValue, bool ANotify);
    void ScrollToSelected();
    ICRFEnumItem* GetEnumItemAtPos(int X, int Y) const;
    ICRFEnumItem* Get_EnumItem(int AIndex) const;
    QString Get_Text(int AIndex) const;

    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int AValue) { FDropDownCount = AValue; }
    int Position() const { return FPosition; }
    ICRFEnumItem* HotEnumItem() const { return FHotEnumItem; }
    bool NoSelectionHot() const { return FNoSelectionHot; }
    QString NoSelectionText() const { return FNoSelectionText; }
    bool UpIndicatorVisible() const { return FPosition > 0; }
    bool DownIndicatorVisible() const;
    QString KeysBuffer() const { return FKeysBuffer; }
    // The type-ahead timer ran out: the buffer starts again. Public so
    // that tests fire it by hand.
    void KeysBufferExpired();
    QTimer* KeysBufferTimer() const { return FKeysBufferTimer; }

    int Count() const;
    int ActualCount() const { return Count() + 1; }
    int MaxDropDownCount() const;
    int RealDropDownCount() const;
    int First() const { return FPosition > 0 ? FPosition - 1 : 0; }

protected:
    virtual void PaintOption(const QRect& ARect, ICRFEnumItem* AOption, int AFlags);
    virtual void PaintNoSelection(const QRect& ARect, int AFlags);

private:
    ICRFEnum* Enum() const;
    int OptionHeight(int AIndex) const;
    int NoSelectionHeight() const;
    int CurrentIndex() const;
    bool Search(const QString& AText);
    void PaintRow(const QRect& ARect, const QString& ABoxText, bool ABoxBold, TColor ABoxTextColor,
                  const QString& AText, int AFlags, bool AOption);

    int FPosition = 0;
    bool FDownButtonHot = false;
    int FDropDownCount = 8;
    ICRFEnumItem* FHotEnumItem = nullptr;
    QString FKeysBuffer;
    QTimer* FKeysBufferTimer; // owned
    QString FNoSelectionText = QStringLiteral("(ubesvart)");
    bool FUpButtonHot = false;
    bool FNoSelectionHot = false;
};
