#include "LIB/GUI/Ovrane.VclUtil.Buttons.h"

#include <QBoxLayout>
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
