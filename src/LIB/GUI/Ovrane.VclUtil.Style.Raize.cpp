#include "LIB/GUI/Ovrane.VclUtil.Style.Raize.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"

#include <QSplitter>
#include <QTabWidget>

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

} // namespace

void ApplyStyleToSplitter(QSplitter* ASplitter, IGuiStyle* AStyle)
{
    SetBackground(ASplitter, AStyle->GetLightColor());
    ASplitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: %1; border: 1px solid %2; }"
                                            " QSplitter::handle:hover { background: %3; }")
                                 .arg(Css(AStyle->GetMediumColor()), Css(AStyle->GetDarkColor()),
                                      Css(AStyle->GetFocusedSelectionColor())));
}

void ApplyStyleToSizePanel(QWidget* APanel, IGuiStyle* AStyle)
{
    SetBackground(APanel, AStyle->GetLightColor());
}

void ApplyStyleToPageControl(QTabWidget* APageControl, IGuiStyle* AStyle)
{
    SetBackground(APageControl, AStyle->GetLightColor());
    QFont f = APageControl->font();
    f.setFamily(AStyle->GetFontName());
    f.setPointSize(AStyle->GetFontSize());
    APageControl->setFont(f);
    APageControl->setStyleSheet(
        QStringLiteral("QTabWidget::pane { background: %1; border: 1px solid %2; }"
                       " QTabBar::tab { background: %3; padding: 3px 10px; border: 1px solid %2;"
                       " border-bottom: none; }"
                       " QTabBar::tab:selected { background: %1; font-weight: bold; }"
                       " QTabBar::tab:hover { background: %4; }")
            .arg(Css(AStyle->GetLightColor()), Css(AStyle->GetMediumColor()),
                 Css(AStyle->GetVeryLightColor()), Css(AStyle->GetFocusedSelectionColor())));
}
