#pragma once
// The seven basic colour roles of lists (TColorSet) and the shades that one
// base colour gives (TGuiColorSet). The published properties are read by
// name by report templates and macros (the style is the object "ColorScheme").

#include "LIB/Service/Ovrane.Graphics.Color.h"

#include <QObject>
#include <QString>

class IGuiBasicColorSet
{
public:
    virtual ~IGuiBasicColorSet() = default;
    virtual TColor GetCodeColor() const = 0;
    virtual TColor GetTextColor() const = 0;
    virtual TColor GetFocusedSelectionColor() const = 0;
    virtual TColor GetStatusTextColor() const = 0;
    virtual TColor GetUnfocusedSelectionColor() const = 0;
    virtual TColor GetFirstInfoColor() const = 0;
    virtual TColor GetSecondInfoColor() const = 0;
};

// The basic roles, fixed at construction.
class TColorSet : public QObject, public virtual IGuiBasicColorSet
{
    Q_OBJECT
public:
    static constexpr TColor DefaultCodeColor = 0xA4294B;               // #4B29A4
    static constexpr TColor DefaultTextColor = 0x333333;               // #333333
    static constexpr TColor DefaultFocusedSelectionColor = 0xD4FBFF;   // #FFFBD4
    static constexpr TColor DefaultUnfocusedSelectionColor = 0xFCF2E7; // #E7F2FC
    static constexpr TColor DefaultStatusTextColor = 0x822EB8;         // #B82E82
    static constexpr TColor DefaultFirstInfoColor = 0xAC6D2B;          // #2B6DAC
    static constexpr TColor DefaultSecondInfoColor = 0x7BB02C;         // #2CB07B

    explicit TColorSet(QObject* AParent = nullptr);

    TColor GetCodeColor() const override { return fCodeColor; }
    TColor GetTextColor() const override { return fTextColor; }
    TColor GetFocusedSelectionColor() const override { return fFocusedSelectionColor; }
    TColor GetStatusTextColor() const override { return fStatusTextColor; }
    TColor GetUnfocusedSelectionColor() const override { return fUnfocusedSelectionColor; }
    TColor GetFirstInfoColor() const override { return fFirstInfoColor; }
    TColor GetSecondInfoColor() const override { return fSecondInfoColor; }

    // The stored text role, whatever a subclass answers for TextColor.
    TColor BasicTextColor() const { return fTextColor; }

protected:
    TColor fCodeColor;
    TColor fTextColor;
    TColor fFocusedSelectionColor;
    TColor fUnfocusedSelectionColor;
    TColor fStatusTextColor;
    TColor fFirstInfoColor;
    TColor fSecondInfoColor;
};

// The shades of one base colour.
class TGuiColorSet : public TColorSet
{
    Q_OBJECT
    Q_PROPERTY(int clBase READ GetBaseColor)
    Q_PROPERTY(int clDark READ GetDarkColor)
    Q_PROPERTY(int clVeryLight READ GetVeryLightColor)
    Q_PROPERTY(int clCurrRow READ GetCurrRowColor)
    Q_PROPERTY(int clCurrCell READ GetCurrCellColor)
    Q_PROPERTY(int MediumColor READ GetMediumColor)
    Q_PROPERTY(int LightColor READ GetLightColor)
    Q_PROPERTY(int VeryLightColor READ GetVeryLightColor)
    Q_PROPERTY(int DarkColor READ GetDarkColor)
    Q_PROPERTY(int VeryDarkColor READ GetVeryDarkColor)
    Q_PROPERTY(int PrettyDarkColor READ GetPrettyDarkColor)
    Q_PROPERTY(int StatusTextColor READ GetStatusTextColor)
    Q_PROPERTY(QString Medium READ GetMediumHtml)
    Q_PROPERTY(QString Light READ GetLightHtml)
    Q_PROPERTY(QString VeryLight READ GetVeryLightHtml)
    Q_PROPERTY(QString Dark READ GetDarkHtml)
    Q_PROPERTY(QString Code READ GetCodeHtml)
    Q_PROPERTY(QString StatusText READ GetStatusTextHtml)
public:
    // The base colour that clNone stands for.
    static constexpr TColor NoneBaseColor = 0x635E59; // #595E63

    explicit TGuiColorSet(QObject* AParent = nullptr);

    // Derives every shade from AColor (clNone: #595E63).
    virtual void SetBaseColor(TColor AColor);

    TColor GetBaseColor() const { return FBase; }
    virtual TColor GetMediumColor() const { return FMedium; }
    virtual TColor GetLightColor() const { return FLight; }
    virtual TColor GetVeryLightColor() const { return FVeryLight; }
    virtual TColor GetDarkColor() const { return FDarkColor; }
    virtual TColor GetVeryDarkColor() const { return FVeryDarkColor; }
    // Not stored: blend(Medium, Dark, 50) at every read.
    virtual TColor GetPrettyDarkColor() const;
    TColor GetCurrRowColor() const { return FCurrRow; }
    TColor GetCurrCellColor() const { return FCurrCell; }

    QString GetMediumHtml() const;
    QString GetLightHtml() const;
    QString GetVeryLightHtml() const;
    QString GetDarkHtml() const;
    QString GetCodeHtml() const;
    QString GetStatusTextHtml() const;

protected:
    TColor FBase = 0;
    TColor FMedium = 0;
    TColor FLight = 0;
    TColor FVeryLight = 0;
    TColor FDarkColor = 0;
    TColor FVeryDarkColor = 0;
    TColor FCurrRow = 0;
    TColor FCurrCell = 0;
};
