#pragma once
// The one application style: colour roles and shades, the GUI font, the
// formatters that give widgets their colours, fonts and sizes, and the
// observers told when the base colour or the font changes.
//
//   GuiStyle()->RegisterClient(this);        // UpdateStyle(GuiStyle()) runs at once
//   void TfrmX::UpdateStyle(IGuiStyle* AStyle) { AStyle->StyleFrame(this); ... }
//
// Qt counterparts of the formatted controls: a form or frame is any
// QWidget, a panel a plain QWidget or QFrame (or a class named TPanel), a
// button a QAbstractButton (a QPushButton with an icon counts as a bitmap
// button), a tool bar a QToolBar, a tab set a QTabBar.

#include "LIB/GUI/Ovrane.VclUtil.ColorSet.h"

#include <QString>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QTabBar;
class QToolBar;
class QWidget;
class IGuiStyle;

class IGuiStyleObserver
{
public:
    virtual ~IGuiStyleObserver() = default;
    // Apply the given style to the observer's own controls.
    virtual void UpdateStyle(IGuiStyle* AStyle) = 0;
};

class IGuiStyle : public virtual IGuiBasicColorSet
{
public:
    virtual QString GetFontName() const = 0;
    virtual int GetFontSize() const = 0;
    virtual TColor GetMediumColor() const = 0;
    virtual TColor GetLightColor() const = 0;
    virtual TColor GetDarkColor() const = 0;
    virtual TColor GetPrettyDarkColor() const = 0;
    virtual TColor GetVeryDarkColor() const = 0;
    virtual TColor GetVeryLightColor() const = 0;
    virtual void SetFontName(const QString& AValue) = 0;
    virtual void SetFontSize(int AValue) = 0;
    virtual int GetToolbarHeight() const = 0;
    virtual void StyleButton(QAbstractButton* AButton) = 0;
    virtual void StyleButtonPanel(QWidget* APanel) = 0;
    virtual void StyleCheckPanel(QWidget* APanel) = 0;
    virtual void StyleForm(QWidget* AForm) = 0;
    virtual void StyleFrame(QWidget* AFrame) = 0;
    virtual void StyleHeaderLabel(QWidget* AControl) = 0;
    virtual void StyleHeaderPanel(QWidget* AControl) = 0;
    virtual void StyleInfoLabel(QLabel* ALabel) = 0;
    virtual void StyleLabel(QLabel* ALabel) = 0;
    virtual void StylePanel(QWidget* APanel) = 0;
    virtual void StyleSimpleCheckbox(QCheckBox* ACheckBox) = 0;
    virtual void StyleSmallHeaderLabel(QLabel* ALabel) = 0;
    virtual void StyleSmallLabel(QLabel* ALabel) = 0;
    virtual void StyleTabset(QTabBar* ATabSet) = 0;
    virtual void StyleToolBar(QToolBar* AToolBar) = 0;
    virtual void StyleTopLabel(QLabel* ALabel) = 0;
    virtual void StyleTopPanel(QWidget* APanel) = 0;
    virtual void RegisterClient(IGuiStyleObserver* AObserver) = 0;
    virtual void UnregisterClient(IGuiStyleObserver* AObserver) = 0;
};

class TGuiStyle : public TGuiColorSet, public IGuiStyle
{
    Q_OBJECT
    Q_PROPERTY(QString FontName READ GetFontName WRITE SetFontName)
    Q_PROPERTY(int FontSize READ GetFontSize WRITE SetFontSize)
public:
    // The base colour the process-wide style starts with.
    static constexpr TColor InitialBaseColor = 0x635C59; // #595C63

    explicit TGuiStyle(QObject* AParent = nullptr);
    ~TGuiStyle() override;

    // The style's text colour is its Dark shade.
    TColor GetTextColor() const override { return GetDarkColor(); }

    QString GetFontName() const override { return FFontName; }
    int GetFontSize() const override { return FFontSize; }
    int GetMinFontSize() const { return FMinFontSize; }
    TColor GetMediumColor() const override { return TGuiColorSet::GetMediumColor(); }
    TColor GetLightColor() const override { return TGuiColorSet::GetLightColor(); }
    TColor GetDarkColor() const override { return TGuiColorSet::GetDarkColor(); }
    TColor GetPrettyDarkColor() const override { return TGuiColorSet::GetPrettyDarkColor(); }
    TColor GetVeryDarkColor() const override { return TGuiColorSet::GetVeryDarkColor(); }
    TColor GetVeryLightColor() const override { return TGuiColorSet::GetVeryLightColor(); }
    // A different value is stored and every observer told; the same value
    // does nothing.
    void SetFontName(const QString& AValue) override;
    void SetFontSize(int AValue) override;
    int GetToolbarHeight() const override { return FToolbarHeight; }

    void StyleButton(QAbstractButton* AButton) override;
    void StyleButtonPanel(QWidget* APanel) override;
    void StyleCheckPanel(QWidget* APanel) override;
    void StyleForm(QWidget* AForm) override;
    void StyleFrame(QWidget* AFrame) override;
    void StyleHeaderLabel(QWidget* AControl) override;
    void StyleHeaderPanel(QWidget* AControl) override;
    void StyleInfoLabel(QLabel* ALabel) override;
    void StyleLabel(QLabel* ALabel) override;
    void StylePanel(QWidget* APanel) override;
    void StyleSimpleCheckbox(QCheckBox* ACheckBox) override;
    void StyleSmallHeaderLabel(QLabel* ALabel) override;
    void StyleSmallLabel(QLabel* ALabel) override;
    void StyleTabset(QTabBar* ATabSet) override;
    void StyleToolBar(QToolBar* AToolBar) override;
    void StyleTopLabel(QLabel* ALabel) override;
    void StyleTopPanel(QWidget* APanel) override;

    // Appends the observer (it may stand twice) and calls its UpdateStyle at
    // once; nil is ignored. An observer that is a QObject leaves the list by
    // itself when it is destroyed.
    void RegisterClient(IGuiStyleObserver* AObserver) override;
    // Removes the first entry of the observer.
    void UnregisterClient(IGuiStyleObserver* AObserver) override;
    void UnregisterAll();
    int ClientCount() const { return int(FClientList.size()); }

    // Derives the shades, then tells every observer (also when the colour
    // did not change).
    void SetBaseColor(TColor AColor) override;

    // The font size of reduced text: max(FontSize - 1, MinFontSize).
    int SmallFontSize() const;
    // The colour of info labels: blend(Dark, clBlue, 50).
    TColor InfoLabelColor() const;

protected:
    void NotifyClients();

private:
    QString FFontName = QStringLiteral("Arial");
    int FFontSize = 9;
    int FMinFontSize = 8;
    int FToolbarHeight = 0;
    std::vector<IGuiStyleObserver*> FClientList;
};

// The process-wide style, created on first use with base #595C63 and the
// font "Arial" 9.
TGuiStyle* GuiStyle();

// The absolute pixel height of a font (its em height in pixels).
int FontPixelHeight(const class QFont& AFont);

// A widget's own colours, for frames that colour a panel or a label by
// state: the filled background and the text colour (system colours
// resolved).
void SetWidgetBackground(QWidget* AWidget, TColor AColor);
void SetWidgetFontColor(QWidget* AWidget, TColor AColor);
