#include "LIB/GUI/Ovrane.VclUtil.LinkLabel.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"

#include <QEvent>
#include <QLabel>
#include <memory>

namespace {

void Show(QLabel* ALabel, bool AUnderline, TColor AColor, Qt::CursorShape ACursor)
{
    QFont f = ALabel->font();
    f.setUnderline(AUnderline);
    ALabel->setFont(f);
    QPalette pal = ALabel->palette();
    pal.setColor(QPalette::WindowText, SysColorToQColor(AColor));
    ALabel->setPalette(pal);
    if (ACursor == Qt::ArrowCursor)
        ALabel->unsetCursor();
    else
        ALabel->setCursor(ACursor);
}

} // namespace

TLinkLabelHandler::TLinkLabelHandler(QObject* AParent) : QObject(AParent) {}

TLinkLabelHandler::~TLinkLabelHandler()
{
    for (QLabel* label : FLabels)
        label->removeEventFilter(this);
}

void TLinkLabelHandler::Attach(QLabel* ALabel)
{
    if (!ALabel || FLabels.contains(ALabel))
        return;
    FLabels.append(ALabel);
    ALabel->installEventFilter(this);
    connect(ALabel, &QObject::destroyed, this, [this, ALabel]() { FLabels.removeAll(ALabel); });
}

void TLinkLabelHandler::Detach(QLabel* ALabel)
{
    if (!ALabel)
        return;
    MouseLeave(ALabel);
    ALabel->removeEventFilter(this);
    disconnect(ALabel, &QObject::destroyed, this, nullptr);
    FLabels.removeAll(ALabel);
}

void TLinkLabelHandler::MouseEnter(QObject* ASender)
{
    QLabel* label = qobject_cast<QLabel*>(ASender);
    if (!label || !label->isEnabled())
        return;
    Show(label, true, FHoverColor, Qt::PointingHandCursor);
}

void TLinkLabelHandler::MouseLeave(QObject* ASender)
{
    if (QLabel* label = qobject_cast<QLabel*>(ASender))
        Show(label, false, FColor, Qt::ArrowCursor);
}

bool TLinkLabelHandler::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::Enter)
        MouseEnter(AWatched);
    else if (AEvent->type() == QEvent::Leave)
        MouseLeave(AWatched);
    return QObject::eventFilter(AWatched, AEvent);
}

TLinkLabelHandler* LinkLabelHandler()
{
    static std::unique_ptr<TLinkLabelHandler> handler(new TLinkLabelHandler());
    return handler.get();
}
