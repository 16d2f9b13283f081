#include "LIB/GUI/Ovrane.VclUtil.Buttons.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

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
