#include "LIB/GUI/Ovrane.VclUtil.FlowToolBar.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"

#include <QAction>
#include <QToolButton>
#include <algorithm>

TFlowLayout::TFlowLayout(QWidget* AParent, int ASpacing) : QLayout(AParent)
{
    setSpacing(ASpacing);
    setContentsMargins(2, 1, 2, 1);
}

TFlowLayout::~TFlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem* AItem)
{
    FItems.append(AItem);
}

int TFlowLayout::count() const
{
    return int(FItems.size());
}

QLayoutItem* TFlowLayout::itemAt(int AIndex) const
{
    return AIndex >= 0 && AIndex < FItems.size() ? FItems[AIndex] : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int AIndex)
{
    return AIndex >= 0 && AIndex < FItems.size() ? FItems.takeAt(AIndex) : nullptr;
}

Qt::Orientations TFlowLayout::expandingDirections() const
{
    return {};
}

bool TFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TFlowLayout::heightForWidth(int AWidth) const
{
    return DoLayout(QRect(0, 0, AWidth, 0), true);
}

QSize TFlowLayout::minimumSize() const
{
    // As narrow as the widest item; the height comes with the width.
    QSize size;
    for (QLayoutItem* item : FItems)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TFlowLayout::sizeHint() const
{
    // Everything on one row.
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : FItems) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width() + (width > 0 ? spacing() : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void TFlowLayout::setGeometry(const QRect& ARect)
{
    QLayout::setGeometry(ARect);
    DoLayout(ARect, false);
}

int TFlowLayout::DoLayout(const QRect& ARect, bool ATestOnly) const
{
    const QMargins margins = contentsMargins();
    const QRect area = ARect.marginsRemoved(margins);
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : FItems) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // A new row when the item would cross the right edge of a row that
        // already holds something.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + spacing();
            rowHeight = 0;
        }
        if (!ATestOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + spacing();
        rowHeight = std::max(rowHeight, hint.height());
    }
    return y + rowHeight - ARect.y() + margins.bottom();
}

TFlowToolBar::TFlowToolBar(QWidget* AParent) : QWidget(AParent), FLayout(new TFlowLayout(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The style sheet's background shows on a plain widget only so.
    setAttribute(Qt::WA_StyledBackground);
}

QAction* TFlowToolBar::AddAction(const QString& ACaption)
{
    auto* action = new QAction(ACaption, this);
    QWidget::addAction(action);
    auto* button = new QToolButton(this);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setDefaultAction(action);
    button->setVisible(action->isVisible());
    // A button follows its action's visibility, as on a tool bar.
    connect(action, &QAction::changed, button, [button, action] {
        if (button->isVisibleTo(button->parentWidget()) != action->isVisible())
            button->setVisible(action->isVisible());
    });
    FLayout->addWidget(button);
    return action;
}

void TFlowToolBar::AddSeparator()
{
    auto* gap = new QWidget(this);
    gap->setFixedSize(8, 1);
    FLayout->addWidget(gap);
}

QToolButton* TFlowToolBar::ButtonFor(QAction* AAction) const
{
    for (QToolButton* button : findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (button->defaultAction() == AAction)
            return button;
    return nullptr;
}

void TFlowToolBar::UpdateStyle(IGuiStyle* AStyle)
{
    if (!AStyle)
        return;
    QFont small = font();
    small.setFamily(AStyle->GetFontName());
    small.setPointSize(std::max(AStyle->GetFontSize() - 1, 1));
    setFont(small);
    setStyleSheet(ToolBarStyleSheet(AStyle, QStringLiteral("TFlowToolBar")));
}

QString ToolBarStyleSheet(IGuiStyle* AStyle, const QString& AClass)
{
    return QStringLiteral("%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3);"
                          " border: none; border-top: 1px solid %4; border-bottom: 1px solid %5; }"
                          " QToolButton { border: none; padding: 2px; }"
                          // A style sheet draws a button's drop-down arrow inside
                          // the button's padding: without room kept for it the
                          // arrow covers the end of the caption.
                          " QToolButton[popupMode=\"1\"] { padding-right: 14px; }"
                          " QToolButton::menu-button { border: none; width: 12px; }"
                          " QToolButton:hover { background: %6; }")
        .arg(AClass, TColorCalculator::HtmlColor(AStyle->GetVeryLightColor()),
             TColorCalculator::HtmlColor(AStyle->GetMediumColor()),
             TColorCalculator::HtmlColor(AStyle->GetMediumColor()),
             TColorCalculator::HtmlColor(AStyle->GetDarkColor()),
             TColorCalculator::HtmlColor(AStyle->GetFocusedSelectionColor()));
}
