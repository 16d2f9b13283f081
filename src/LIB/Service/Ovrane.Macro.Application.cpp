#include "LIB/Service/Ovrane.Macro.Application.h"

#include "LIB/Service/Ovrane.Application.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace {

QScreen* PrimaryScreen()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                        : nullptr;
}

} // namespace

QString TPublishedApp::ExeName() const
{
    return QCoreApplication::applicationFilePath();
}

QString TPublishedApp::ExePath() const
{
    QString path = QFileInfo(ExeName()).absolutePath();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString TPublishedApp::ImageDir() const
{
    return ExePath() + QStringLiteral("Images/");
}

QString TPublishedApp::CurrDir() const
{
    return QDir::currentPath();
}

QString TPublishedApp::Title() const
{
    return ApplicationTitle();
}

QString TPublishedApp::Version() const
{
    QStringList parts = QStringLiteral(QUENLAR_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return parts.mid(0, 4).join(QLatin1Char('.'));
}

int TPublishedScreen::Width() const
{
    const QScreen* screen = PrimaryScreen();
    return screen ? screen->geometry().width() : 0;
}

int TPublishedScreen::Height() const
{
    const QScreen* screen = PrimaryScreen();
    return screen ? screen->geometry().height() : 0;
}

int TPublishedScreen::MonitorCount() const
{
    return PrimaryScreen() ? int(QGuiApplication::screens().size()) : 0;
}

int TPublishedScreen::PixelsPerInch() const
{
    const QScreen* screen = PrimaryScreen();
    return screen ? qRound(screen->logicalDotsPerInch()) : 0;
}

QString TPublishedTime::DateString() const
{
    return DateToStr(::Date());
}

QString TPublishedTime::DateTimeString() const
{
    return DateTimeToStr(::Now());
}

QDateTime TPublishedTime::Now() const
{
    return ::Now().ToQDateTime();
}

QDate TPublishedTime::Date() const
{
    return ::Date().ToQDate();
}

int TPublishedTime::CurrentYear() const
{
    return YearOf(::Date());
}
