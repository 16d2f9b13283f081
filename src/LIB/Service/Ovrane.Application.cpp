#include "LIB/Service/Ovrane.Application.h"

#include <QGuiApplication>
#include <QMutex>

namespace {
QMutex titleMutex;
QString& titleRef()
{
    static QString title;
    return title;
}
} // namespace

QString ApplicationTitle()
{
    QMutexLocker lock(&titleMutex);
    return titleRef();
}

void SetApplicationTitle(const QString& ATitle)
{
    {
        QMutexLocker lock(&titleMutex);
        titleRef() = ATitle;
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setApplicationDisplayName(ATitle);
}
