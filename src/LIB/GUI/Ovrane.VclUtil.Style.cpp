#include "LIB/GUI/Ovrane.VclUtil.Style.h"

#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/GUI/Ovrane.VclUtil.FlowToolBar.h"
#include "LIB/Service/Ovrane.Exceptions.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>
#include <algorithm>
#include <memory>

namespace {

QString Css(TColor AColor)
{
    return TColorCalculator::HtmlColor(AColor);
}

void SetBackground(QWidget* AWidget, TColor AColor)
{
    QPalette pal = AWidget->palette();
    pal.setColor(QPalette::Window, SysColorToQColor(AColor));
    AWidget->setPalette(pal);
    AWidget->setAutoFillBackground(true);
}

void SetFontColor(QWidget* AWidget, TColor AColor)
{
    const QColor c = SysColorToQColor(AColor);
    QPalette pal = AWidget->palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    pal.setColor(QPalette::ButtonText, c);
    AWidget->setPalette(pal);
}

void SetFont(QWidget* AWidget, const QString& AName, int ASize)
{
    QFont f = AWidget->font();
    if (!AName.isEmpty())
        f.setFamily(AName);
    if (ASize > 0)
        f.setPointSize(ASize);
    AWidget->setFont(f);
}

void SetBold(QWidget* AWidget, bool ABold)
{
    QFont f = AWidget->font();
    f.setBold(ABold);
    AWidget->setFont(f);
}

void SetVerticalCentre(QLabel* ALabel)
{
    ALabel->setAlignment((ALabel->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

// A panel: a plain QWidget or QFrame, or a class of ours named TPanel.
QFrame* AsPanelFrame(QWidget* AWidget)
{
    if (!AWidget)
        return nullptr;
    if (AWidget->inherits("TPanel"))
        return qobject_cast<QFrame*>(AWidget);
    if (qstrcmp(AWidget->metaObject()->className(), "QFrame") == 0)
        return qobject_cast<QFrame*>(AWidget);
    return nullptr;
}

bool IsPanel(QWidget* AWidget)
{
    if (!AWidget)
        return false;
    return AsPanelFrame(AWidget) || qstrcmp(AWidget->metaObject()->className(), "QWidget") == 0;
}

// Paints a plain-text label on one line ending in an ellipsis when the text
// does not fit; the label's own text stays whole.
class TEndEllipsis : public QObject
{
public:
    static TEndEllipsis* Instance()
    {
        static TEndEllipsis instance;
        return &instance;
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        auto* label = qobject_cast<QLabel*>(AWatched);
        if (!label || AEvent->type() != QEvent::Paint || label->textFormat() == Qt::RichText ||
            label->wordWrap())
            return false;
        const QRect r = label->contentsRect();
        const QFontMetrics fm(label->font());
        const QString text = label->text();
        if (fm.horizontalAdvance(text) <= r.width())
            return false;
        QPainter p(label);
        p.setFont(label->font());
        p.setPen(label->palette().color(label->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                        label->foregroundRole()));
        p.drawText(r, int((label->alignment() & Qt::AlignVertical_Mask) | Qt::AlignLeft) | Qt::TextSingleLine,
                   fm.elidedText(text, Qt::ElideRight, r.width()));
        return true;
    }
};

} // namespace

int FontPixelHeight(const QFont& AFont)
{
    return QFontInfo(AFont).pixelSize();
}

TGuiStyle::TGuiStyle(QObject* AParent) : TGuiColorSet(AParent)
{
    TGuiColorSet::SetBaseColor(InitialBaseColor);
}

TGuiStyle::~TGuiStyle() = default;

void TGuiStyle::SetFontName(const QString& AValue)
{
    if (AValue == FFontName)
        return;
    FFontName = AValue;
    NotifyClients();
}

void TGuiStyle::SetFontSize(int AValue)
{
    if (AValue == FFontSize)
        return;
    FFontSize = AValue;
    NotifyClients();
}

int TGuiStyle::SmallFontSize() const
{
    return std::max(FFontSize - 1, FMinFontSize);
}

TColor TGuiStyle::InfoLabelColor() const
{
    return TColorCalculator::BlendColors(GetDarkColor(), clBlue, 50);
}

void TGuiStyle::SetBaseColor(TColor AColor)
{
    TGuiColorSet::SetBaseColor(AColor);
    NotifyClients();
}

void TGuiStyle::NotifyClients()
{
    // By index: an observer may register or unregister others meanwhile.
    for (size_t i = 0; i < FClientList.size(); ++i)
        if (IGuiStyleObserver* observer = FClientList[i])
            observer->UpdateStyle(this);
}

void TGuiStyle::RegisterClient(IGuiStyleObserver* AObserver)
{
    if (!AObserver)
        return;
    FClientList.push_back(AObserver);
    if (QObject* object = dynamic_cast<QObject*>(AObserver)) {
        connect(object, &QObject::destroyed, this, [this, AObserver]() {
            FClientList.erase(std::remove(FClientList.begin(), FClientList.end(), AObserver),
                              FClientList.end());
        });
    }
    AObserver->UpdateStyle(this);
}

void TGuiStyle::UnregisterClient(IGuiStyleObserver* AObserver)
{
    auto it = std::find(FClientList.begin(), FClientList.end(), AObserver);
    if (it != FClientList.end())
        FClientList.erase(it);
}

void TGuiStyle::UnregisterAll()
{
    FClientList.clear();
}

void TGuiStyle::StyleForm(QWidget* AForm)
{
    SetFont(AForm, FFontName, FFontSize);
    SetBackground(AForm, GetLightColor());
}

void TGuiStyle::StyleFrame(QWidget* AFrame)
{
    SetFont(AFrame, FFontName, FFontSize);
    SetBackground(AFrame, GetLightColor());
}

void TGuiStyle::StylePanel(QWidget* APanel)
{
    SetFont(APanel, FFontName, 0);
    SetBackground(APanel, GetLightColor());
    SetFontColor(APanel, GetDarkColor());
}

void TGuiStyle::StyleTopPanel(QWidget* APanel)
{
    SetFont(APanel, FFontName, 0);
    SetBackground(APanel, GetVeryLightColor());
}

void TGuiStyle::StyleTopLabel(QLabel* ALabel)
{
    SetFont(ALabel, FFontName, FFontSize + 5);
    SetBold(ALabel, true);
    SetFontColor(ALabel, GetDarkColor());
}

void TGuiStyle::StyleHeaderLabel(QWidget* AControl)
{
    StyleHeaderPanel(AControl);
}

void TGuiStyle::StyleHeaderPanel(QWidget* AControl)
{
    OVRANE_ASSERT(AControl, QStringLiteral("Ovrane.VclUtil.Style: control not assigned"));
    QLabel* label = qobject_cast<QLabel*>(AControl);
    if (label) {
        label->setAutoFillBackground(false);
        SetVerticalCentre(label);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        label->setContentsMargins(8, 0, 2, 0);
        if (QWidget* parent = label->parentWidget())
            if (auto* aligned = qobject_cast<TAlignLayout*>(parent->layout()))
                aligned->SetAlign(label, TAlign::alClient);
    } else if (!IsPanel(AControl)) {
        return;
    }
    SetFont(AControl, FFontName, FFontSize + 1);
    SetBold(AControl, true);
    SetFontColor(AControl, clWhite);
    const int fh = FontPixelHeight(AControl->font());

    QWidget* panel = label ? AControl->parentWidget() : AControl;
    if (!IsPanel(panel))
        return;
    if (QFrame* frame = AsPanelFrame(panel))
        frame->setFrameShape(QFrame::NoFrame);
    SetBackground(panel, GetBaseColor());
    const QMargins m = panel->contentsMargins();
    panel->setFixedHeight(fh + 10 + m.top() + m.bottom());
}

void TGuiStyle::StyleSmallHeaderLabel(QLabel* ALabel)
{
    SetFont(ALabel, FFontName, SmallFontSize());
    QFont f = ALabel->font();
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    ALabel->setFont(f);
    SetFontColor(ALabel, clWhite);
    ALabel->setContentsMargins(0, 0, 3, 0);
    SetVerticalCentre(ALabel);
}

void TGuiStyle::StyleButtonPanel(QWidget* APanel)
{
    SetFont(APanel, FFontName, FFontSize);
    SetBackground(APanel, GetVeryLightColor());
    APanel->setFixedHeight(FontPixelHeight(APanel->font()) + 32);
}

void TGuiStyle::StyleCheckPanel(QWidget* APanel)
{
    SetFont(APanel, FFontName, SmallFontSize());
    APanel->setFixedHeight(FontPixelHeight(APanel->font()) + 12);
    if (APanel->layout())
        APanel->layout()->setContentsMargins(3, 3, 3, 3);
    else
        APanel->setContentsMargins(3, 3, 3, 3);
}

void TGuiStyle::StyleSimpleCheckbox(QCheckBox* ACheckBox)
{
    SetFont(ACheckBox, FFontName, SmallFontSize());
    SetFontColor(ACheckBox, GetDarkColor());
    // The text stands left of the box when the check box runs right to left.
    if (ACheckBox->layoutDirection() == Qt::RightToLeft)
        ACheckBox->setFixedWidth(7 * ACheckBox->font().pointSize() + 15);
}

void TGuiStyle::StyleButton(QAbstractButton* AButton)
{
    SetFont(AButton, FFontName, FFontSize - 1);
    if (QPushButton* button = qobject_cast<QPushButton*>(AButton)) {
        const int fh = FontPixelHeight(button->font());
        button->setFixedWidth(3 * fh + (button->icon().isNull() ? 60 : 70));
    }
}

void TGuiStyle::StyleToolBar(QToolBar* AToolBar)
{
    SetFont(AToolBar, FFontName, SmallFontSize());
    const int fh = FontPixelHeight(AToolBar->font());
    const int imageHeight = AToolBar->iconSize().height();
    FToolbarHeight = fh + imageHeight + 14;
    const bool captions = AToolBar->toolButtonStyle() != Qt::ToolButtonIconOnly;
    AToolBar->setFixedHeight(captions ? FToolbarHeight : imageHeight + 11);
    AToolBar->setStyleSheet(ToolBarStyleSheet(this, QStringLiteral("QToolBar")));
}

void TGuiStyle::StyleTabset(QTabBar* ATabSet)
{
    SetFont(ATabSet, FFontName, SmallFontSize());
    SetBackground(ATabSet, GetVeryLightColor());
    ATabSet->setFixedHeight(FontPixelHeight(ATabSet->font()) + 10);
    ATabSet->setStyleSheet(QStringLiteral("QTabBar { background: %1; }"
                                          " QTabBar::tab { background: %1; padding: 1px 8px; border: none; }"
                                          " QTabBar::tab:selected { background: %2; }")
                               .arg(Css(GetVeryLightColor()), Css(GetLightColor())));
}

void TGuiStyle::StyleLabel(QLabel* ALabel)
{
    SetFont(ALabel, FFontName, SmallFontSize());
    ALabel->setAutoFillBackground(false);
}

void TGuiStyle::StyleSmallLabel(QLabel* ALabel)
{
    StyleLabel(ALabel);
    SetFont(ALabel, QString(), std::max(ALabel->font().pointSize() - 1, FMinFontSize));
}

void TGuiStyle::StyleInfoLabel(QLabel* ALabel)
{
    SetFont(ALabel, FFontName, std::max(FMinFontSize, std::min(FFontSize - 1, 9)));
    SetFontColor(ALabel, InfoLabelColor());
    ALabel->setAutoFillBackground(false);
    SetVerticalCentre(ALabel);
    ALabel->setFixedHeight(FontPixelHeight(ALabel->font()) + 4);
    ALabel->setToolTip(ALabel->text());
    ALabel->installEventFilter(TEndEllipsis::Instance());
}

TGuiStyle* GuiStyle()
{
    static std::unique_ptr<TGuiStyle> style(new TGuiStyle());
    return style.get();
}

void SetWidgetBackground(QWidget* AWidget, TColor AColor)
{
    SetBackground(AWidget, AColor);
}

void SetWidgetFontColor(QWidget* AWidget, TColor AColor)
{
    SetFontColor(AWidget, AColor);
}
