#include "LIB/Service/Ovrane.Settings.IniFile.h"

#include "LIB/Service/Ovrane.Classes.IniFile.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

const QString CClassName = QStringLiteral("TIniSettings");
const QString CSettingsFolder = QStringLiteral("Settings/");
const QString CIniFileName = QStringLiteral("ovrane.ini");
const QString CPrivateFolder = QStringLiteral("Ovrane/Shared/");
const QString CTestSection = QStringLiteral("Test");

QString ProgramFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return exe.isEmpty() ? QDir::currentPath() : QFileInfo(exe).absolutePath();
}

QString WithTrailingSlash(const QString& AFolder)
{
    return AFolder.endsWith(QLatin1Char('/')) ? AFolder : AFolder + QLatin1Char('/');
}

} // namespace

void CheckFileNamePart(const QString& AName, const QString& AWhat)
{
    if (AName.contains(QLatin1Char('/')) || AName.contains(QLatin1Char('\\')) ||
        AName.contains(QLatin1String("..")) || AName.contains(QChar(0))) {
        QString shown = AName;
        shown.replace(QChar(0), QStringLiteral("\\0"));
        throw EArgumentException(
            QStringLiteral("The %1 \"%2\" cannot be part of a file name: it holds \"/\", \"\\\", \"..\" or a "
                           "NUL character.")
                .arg(AWhat, shown));
    }
}

TIniSettings::TIniSettings(const QString& ARootFolder)
    : TIniSettings(TSettingsEnvironment{ARootFolder, std::nullopt, std::nullopt, std::nullopt, nullptr})
{
}

TIniSettings::TIniSettings(const TSettingsEnvironment& AEnvironment)
    : FLog(AEnvironment.Log ? AEnvironment.Log : GlobalLog())
{
    fRootFolder =
        WithTrailingSlash(AEnvironment.RootFolder.isEmpty() ? ProgramFolder() : AEnvironment.RootFolder);
    FWindowsUserName = AEnvironment.UserName ? *AEnvironment.UserName : GetWindowsUserName();
    const QString computer =
        AEnvironment.ComputerName ? *AEnvironment.ComputerName : GetWindowsComputerName();
    const QString appData = AEnvironment.AppDataFolder
                                ? *AEnvironment.AppDataFolder
                                : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);

    QString privateName;
    if (!appData.isEmpty()) {
        privateName = WithTrailingSlash(appData) + CPrivateFolder + CIniFileName;
    } else {
        try {
            CheckFileNamePart(computer, QStringLiteral("computer name"));
            CheckFileNamePart(FWindowsUserName, QStringLiteral("user name"));
            privateName =
                SettingsFolder() + computer + QLatin1Char('-') + FWindowsUserName + QStringLiteral(".ini");
        } catch (const EArgumentException& e) {
            FLog->SilentErrorFmt(QStringLiteral("%s.%s: %s The local private settings file is not used."),
                                 {CClassName, QStringLiteral("Create"), e.Message()});
        }
    }

    // Missing folders are created; a failure here shows later as a file that
    // cannot be written.
    if (!privateName.isEmpty())
        QDir().mkpath(QFileInfo(privateName).absolutePath());
    QDir().mkpath(SettingsFolder());

    if (!privateName.isEmpty()) {
        FLocalPrivateIni = std::make_unique<TIniFile>(privateName, FLog);
        WriteProbe(*FLocalPrivateIni);
    }
    FInstallIni = std::make_unique<TIniFile>(SettingsFile(), FLog);
    fWritableInstallIni = WriteProbe(*FInstallIni);

    try {
        SelectUser(FWindowsUserName);
    } catch (const EArgumentException& e) {
        FLog->SilentErrorFmt(QStringLiteral("%s.%s: %s The user settings file is not used."),
                             {CClassName, QStringLiteral("Create"), e.Message()});
    }
}

TIniSettings::~TIniSettings() = default;

std::shared_ptr<TIniSettings> TIniSettings::Create(const QString& ARootFolder)
{
    return std::make_shared<TIniSettings>(ARootFolder);
}

std::shared_ptr<TIniSettings> TIniSettings::Create(const TSettingsEnvironment& AEnvironment)
{
    return std::make_shared<TIniSettings>(AEnvironment);
}

void TIniSettings::SelectUser(const QString& AUserName)
{
    if (AUserName.compare(FUserName, Qt::CaseInsensitive) == 0)
        return;
    if (!AUserName.isEmpty())
        CheckFileNamePart(AUserName, QStringLiteral("user name"));
    FUserName = AUserName;
    if (FCurrScope == FUserIni.get())
        FCurrScope = nullptr;
    FUserIni.reset();
    fWriteableUserIni = false;
    if (!AUserName.isEmpty()) {
        FUserIni = std::make_unique<TIniFile>(SettingsFolder() + AUserName + QStringLiteral(".ini"), FLog);
        fWriteableUserIni = WriteProbe(*FUserIni);
    }
    if (FOnUserChange)
        FOnUserChange(AUserName);
}

QString TIniSettings::SettingsFolder() const
{
    return fRootFolder + CSettingsFolder;
}

QString TIniSettings::SettingsFile() const
{
    return SettingsFolder() + CIniFileName;
}

QString TIniSettings::FileName(TSettingsScope AScope) const
{
    const TIniFile* file = FileOf(AScope);
    return file ? file->FileName() : QString();
}

TSettingsScope TIniSettings::GetScope() const
{
    if (!FCurrScope)
        return TSettingsScope::ssNone;
    if (FCurrScope == FInstallIni.get())
        return TSettingsScope::ssInstall;
    if (FCurrScope == FUserIni.get())
        return TSettingsScope::ssUser;
    if (FCurrScope == FLocalPrivateIni.get())
        return TSettingsScope::ssLocalPrivate;
    return TSettingsScope::ssNone;
}

void TIniSettings::SetScope(TSettingsScope AScope)
{
    Select(AScope);
}

bool TIniSettings::ValueExists(TSettingsScope AScope, const QString& ASection, const QString& AKey)
{
    TIniFile* file = Select(AScope);
    return file && file->ValueExists(ASection, AKey);
}

bool TIniSettings::ReadBool(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                            bool ADefault)
{
    TIniFile* file = Select(AScope);
    return file ? file->ReadBool(ASection, AKey, ADefault) : ADefault;
}

int TIniSettings::ReadInteger(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                              int ADefault)
{
    TIniFile* file = Select(AScope);
    return file ? file->ReadInteger(ASection, AKey, ADefault) : ADefault;
}

double TIniSettings::ReadFloat(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                               double ADefault)
{
    TIniFile* file = Select(AScope);
    return file ? file->ReadFloat(ASection, AKey, ADefault) : ADefault;
}

QString TIniSettings::ReadString(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                                 const QString& ADefault)
{
    TIniFile* file = Select(AScope);
    return file ? file->ReadString(ASection, AKey, ADefault) : ADefault;
}

TDateTime TIniSettings::ReadDate(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                                 TDateTime ADefault)
{
    TIniFile* file = Select(AScope);
    return file ? file->ReadDateTime(ASection, AKey, ADefault) : ADefault;
}

void TIniSettings::WriteString(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                               const QString& AValue)
{
    if (TIniFile* file = Select(AScope))
        if (!file->WriteString(ASection, AKey, AValue))
            WriteFailed(*file, ASection, AKey);
}

void TIniSettings::WriteDateTime(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                                 TDateTime AValue)
{
    if (TIniFile* file = Select(AScope))
        if (!file->WriteDateTime(ASection, AKey, AValue))
            WriteFailed(*file, ASection, AKey);
}

void TIniSettings::WriteInteger(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                                int AValue)
{
    if (TIniFile* file = Select(AScope))
        if (!file->WriteInteger(ASection, AKey, AValue))
            WriteFailed(*file, ASection, AKey);
}

void TIniSettings::WriteFloat(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                              double AValue)
{
    if (TIniFile* file = Select(AScope))
        if (!file->WriteFloat(ASection, AKey, AValue))
            WriteFailed(*file, ASection, AKey);
}

void TIniSettings::WriteBool(TSettingsScope AScope, const QString& ASection, const QString& AKey, bool AValue)
{
    if (TIniFile* file = Select(AScope))
        if (!file->WriteBool(ASection, AKey, AValue))
            WriteFailed(*file, ASection, AKey);
}

TIniFile* TIniSettings::FileOf(TSettingsScope AScope) const
{
    switch (AScope) {
    case TSettingsScope::ssInstall:
        return FInstallIni.get();
    case TSettingsScope::ssUser:
        return FUserIni.get();
    case TSettingsScope::ssLocalPrivate:
        return FLocalPrivateIni.get();
    case TSettingsScope::ssNone:
        break;
    }
    return nullptr;
}

TIniFile* TIniSettings::Select(TSettingsScope AScope)
{
    FCurrScope = FileOf(AScope);
    return FCurrScope;
}

bool TIniSettings::WriteProbe(TIniFile& AFile)
{
    // The first failing write ends the probe; its error is not reported.
    return AFile.WriteInteger(CTestSection, QStringLiteral("Random"),
                              int(QRandomGenerator::global()->bounded(2147483647u))) &&
           AFile.WriteDateTime(CTestSection, QStringLiteral("LastOpened"), Now()) &&
           AFile.WriteString(CTestSection, QStringLiteral("WindowsUserName"), FWindowsUserName);
}

void TIniSettings::WriteFailed(TIniFile& AFile, const QString& ASection, const QString& AKey)
{
    FLog->SilentWarningFmt(
        QStringLiteral("%s.%s: [%s] %s was not written to \"%s\": %s"),
        {CClassName, QStringLiteral("Write"), ASection, AKey, AFile.FileName(), AFile.LastError()});
}
