#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"

#include <QBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

void AddOkCancelButtons(QWidget* AParent, QBoxLayout* ALayout, QPushButton*& AOk, QPushButton*& ACancel,
                        bool AOkIsDefault)
{
    AOk = new QPushButton(QStringLiteral("OK"), AParent);
    AOk->setObjectName(QStringLiteral("btnOK"));
    if (AOkIsDefault)
        AOk->setDefault(true);
    else
        AOk->setAutoDefault(false);
    ACancel = new QPushButton(QStringLiteral("Avbryt"), AParent);
    ACancel->setObjectName(QStringLiteral("btnCancel"));
    ACancel->setAutoDefault(false);
    ALayout->addWidget(AOk);
    ALayout->addWidget(ACancel);
}

bool ClickFocusedButtonOnEnter(QWidget* ADialog, QKeyEvent* AEvent)
{
    if (AEvent->key() != Qt::Key_Return && AEvent->key() != Qt::Key_Enter)
        return false;
    if (auto* button = qobject_cast<QPushButton*>(ADialog->focusWidget()); button && button->isEnabled())
        button->click();
    AEvent->accept();
    return true;
}

QLabel* CreateHeaderLabel(QWidget* AParent, const QString& AText, const QString& AObjectName)
{
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(AObjectName);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    label->setFont(font);
    return label;
}

QWidget* CreateTopPanel(QWidget* AParent, const QString& AObjectName)
{
    auto* panel = new QWidget(AParent);
    panel->setObjectName(AObjectName);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    return panel;
}

QLabel* CreateHeaderPanel(QWidget* AParent, const QString& APanelName, const QString& ALabelName,
                          const QString& ACaption, QWidget*& APanel)
{
    APanel = new QWidget(AParent);
    APanel->setObjectName(APanelName);
    auto* row = new QHBoxLayout(APanel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(ACaption, APanel);
    caption->setObjectName(ALabelName);
    row->addWidget(caption, 1);
    return caption;
}

QIcon PrinterIcon()
{
    const QIcon themed = QIcon::fromTheme(QStringLiteral("document-print"));
    if (!themed.isNull())
        return themed;
    QIcon icon;
    for (const int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 16.0, size / 16.0);
        painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 0.8));
        // The sheet going in at the top, the body, the printed sheet below.
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(4.5, 1.5, 7, 5));
        painter.setBrush(QColor(0x90, 0x98, 0xA8));
        painter.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1.5, 1.5);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(4.5, 9.5, 7, 5));
        painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 0.6));
        painter.drawLine(QPointF(6, 11.5), QPointF(10, 11.5));
        painter.drawLine(QPointF(6, 13), QPointF(10, 13));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x30, 0xC0, 0x30));
        painter.drawEllipse(QPointF(12.5, 7.5), 0.8, 0.8);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
