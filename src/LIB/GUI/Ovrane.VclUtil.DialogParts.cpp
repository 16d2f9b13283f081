#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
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
