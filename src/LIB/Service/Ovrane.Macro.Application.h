#pragma once
// Facts of the program, the screen and the clock published to macros. The
// main window registers them in the object tree as "App" and
// "Application", "Screen" and "Time".

#include <QDateTime>
#include <QObject>
#include <QString>

class TPublishedApp : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ExeName READ ExeName)
    Q_PROPERTY(QString ExePath READ ExePath)
    Q_PROPERTY(QString ImageDir READ ImageDir)
    Q_PROPERTY(QString CurrDir READ CurrDir)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Version READ Version)
public:
    using QObject::QObject;
    // The program file's path.
    QString ExeName() const;
    // Its folder, with a final separator.
    QString ExePath() const;
    // That folder followed by "Images/".
    QString ImageDir() const;
    QString CurrDir() const;
    QString Title() const;
    // The program's full version, "%d.%d.%d.%d".
    QString Version() const;
};

class TPublishedScreen : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width)
    Q_PROPERTY(int Height READ Height)
    Q_PROPERTY(int MonitorCount READ MonitorCount)
    Q_PROPERTY(int PixelsPerInch READ PixelsPerInch)
public:
    using QObject::QObject;
    // Of the primary screen; 0 without a screen.
    int Width() const;
    int Height() const;
    int MonitorCount() const;
    int PixelsPerInch() const;
};

class TPublishedTime : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString DateString READ DateString)
    Q_PROPERTY(QString DateTimeString READ DateTimeString)
    Q_PROPERTY(QDateTime Now READ Now)
    Q_PROPERTY(QDate Date READ Date)
    Q_PROPERTY(int CurrentYear READ CurrentYear)
public:
    using QObject::QObject;
    // Today as short date text; now as date and time text.
    QString DateString() const;
    QString DateTimeString() const;
    QDateTime Now() const;
    QDate Date() const;
    int CurrentYear() const;
};
