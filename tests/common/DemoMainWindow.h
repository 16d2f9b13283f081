#pragma once
// The demo study in a database of its own, loaded as ./run.sh loads it, and
// the main window started on it from a program folder as ./run.sh leaves
// it: the connection file to that database and the study's pages beside the
// program. Stop (and the destructor) closes the window, removes the folder
// and drops the database.

#include "EPR/MainQuenlar.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class ILog;
struct TProgramFolder;

class TDemoMainWindow
{
public:
    explicit TDemoMainWindow(const QString& ADatabase);
    ~TDemoMainWindow();
    TDemoMainWindow(const TDemoMainWindow&) = delete;
    TDemoMainWindow& operator=(const TDemoMainWindow&) = delete;

    // Loads the demo into the database afresh, then finds the persons of
    // ANationalIds and runs AChecks (SQL statements through psql). Empty
    // when all went well, otherwise what failed.
    QString Load(const QStringList& ANationalIds, const QString& AChecks = QString());
    // The person of a national id that Load found; 0 for another.
    int PersonId(const QString& ANationalId) const { return FPersons.value(ANationalId); }
    // The output lines of Load's checks.
    const QStringList& Lines() const { return FLines; }

    // The program folder (made on the first call) and the window's
    // surroundings in it, with the folder as the study root and ALog.
    TfrmMainQuenlar::TEnvironment Environment(ILog* ALog);
    QString Folder() const;

    // Creates the window in AEnvironment and waits for its first showing to
    // run through the start stages.
    TfrmMainQuenlar* Start(const TfrmMainQuenlar::TEnvironment& AEnvironment);
    TfrmMainQuenlar* Form() const { return FForm.get(); }
    // Selects the person of the national id in the window; false for a
    // person Load did not find or one the window did not select.
    bool Open(const QString& ANationalId);

    void Stop();

private:
    QString FDatabase;
    QHash<QString, int> FPersons;
    QStringList FLines;
    std::unique_ptr<TProgramFolder> FFolder;
    std::unique_ptr<TfrmMainQuenlar> FForm;
};
