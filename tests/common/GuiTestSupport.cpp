#include "GuiTestSupport.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

QString GrabToPng(QWidget* AWidget, const QString& AName)
{
    AWidget->show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const QString folder = BinaryDir() + QStringLiteral("/png");
    QDir().mkpath(folder);
    const QString fileName = folder + QLatin1Char('/') + AName + QStringLiteral(".png");
    AWidget->grab().save(fileName);
    return fileName;
}
