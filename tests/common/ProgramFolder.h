#pragma once
// A program folder of the main window's tests: a temporary folder that
// holds the program file's name, its connection file and its settings.

#include "EPR/MainQuenlar.h"

#include <QString>
#include <QTemporaryDir>

// Writes a data-link file as the system's own tool does: UTF-16 with a
// byte-order mark, the connection string on the third line.
void WriteUdl(const QString& AFileName, const QString& AConnectionString);

struct TProgramFolder
{
    QTemporaryDir Dir;
    QString ProgramFile() const { return Dir.filePath(QStringLiteral("quenlar")); }
    QString UdlFile() const { return Dir.filePath(QStringLiteral("quenlar.UDL")); }
    // The main window's surroundings in this folder: settings of its own,
    // no splash, the study of the profile.
    TfrmMainQuenlar::TEnvironment Environment() const;
};

// Copies every file below AFrom to the same place below ATo.
void CopyFolder(const QString& AFrom, const QString& ATo);

// Runs the first showing and waits until its stages are through.
void ShowAndWait(TfrmMainQuenlar* AForm);
