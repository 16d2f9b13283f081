#include "common/ProgramFolder.h"

#include "LIB/Service/Ovrane.Settings.IniFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

void WriteUdl(const QString& AFileName, const QString& AConnectionString)
{
    QFile file(AFileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QString text =
        QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") +
        AConnectionString + QStringLiteral("\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    file.write(bytes);
}

TfrmMainQuenlar::TEnvironment TProgramFolder::Environment() const
{
    TSettingsEnvironment settingsEnv;
    settingsEnv.RootFolder = Dir.path();
    settingsEnv.UserName = QStringLiteral("tester");
    settingsEnv.AppDataFolder = Dir.filePath(QStringLiteral("appdata"));
    TfrmMainQuenlar::TEnvironment env;
    env.ProgramFile = ProgramFile();
    env.Settings = TIniSettings::Create(settingsEnv);
    return env;
}

void ShowAndWait(TfrmMainQuenlar* AForm)
{
    QSignalSpy finished(AForm, &TfrmMainQuenlar::StartupFinished);
    AForm->show();
    QVERIFY(finished.wait(20000));
}

void CopyFolder(const QString& AFrom, const QString& ATo)
{
    QDirIterator it(AFrom, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(ATo).filePath(QDir(AFrom).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}
