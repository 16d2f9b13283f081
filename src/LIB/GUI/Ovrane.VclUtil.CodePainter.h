#pragma once
// A simple painter of one-line items: code (bold), text and a right-aligned
// value, for lists of coded values. The values come from the item object's
// ICodedValue, else from the item text split on TABs (field 1 code, field 2
// text, field 4 value).

#include "LIB/Service/Ovrane.Interfaces.ListBox.h"

#include <QObject>
#include <QRect>
#include <QStringList>
#include <map>
#include <memory>

class QPainter;
class QWidget;

class TCodeStub : public ICodedValue
{
public:
    // Splits a text on TAB (strictly: nothing else separates).
    void Parse(const QString& ATabString);
    QString GetCode() override;
    QString GetText() override;
    QString GetValue() override;

private:
    QStringList FItems;
};

class TPaintInfo
{
public:
    explicit TPaintInfo(QWidget* AControl);
    int CodeWidth() const { return FCodeWidth; }
    // Keeps the larger width.
    void SetCodeWidth(int AValue);

private:
    int FCodeWidth;
};

class TCodePainter : public QObject
{
    Q_OBJECT
public:
    explicit TCodePainter(QObject* AParent = nullptr);
    ~TCodePainter() override;

    // Makes the list or combo box (QListWidget, QComboBox) draw its items
    // through DrawItem.
    void RegisterControl(QWidget* AControl);
    TPaintInfo* PaintInfo(QWidget* AControl) const;
    void DrawItem(QWidget* AControl, int AIndex, QPainter* APainter, QRect ARect, bool ASelected,
                  bool AFocused);

    static constexpr int FHorzPad = 4;
    static constexpr int FVertPad = 1;
    static constexpr int FCodePad = 4;

private:
    TCodeStub fCodeStub;
    std::map<QWidget*, std::unique_ptr<TPaintInfo>> FControls;
};
