#include "EPR/Drug/GUI/EPR.Drug.GUI.Objects.h"

#include <QWidget>

TFrameObjects::TFrameObjects(QWidget* AOwner, const QString& AFriendlyName, ISQL* ADatabase, ILog* ALog)
    : FOwnerFrame(AOwner), FDatabase(ADatabase), FLogger(ALog), FFriendlyName(AFriendlyName)
{
}

TFrameObjects::~TFrameObjects() = default;

void TFrameObjects::Prepare(QWidget* AParent, TAlign ALayout)
{
    if (AParent)
        SetParentAligned(FOwnerFrame, AParent, ALayout);
    FOwnerFrame->show();
}
