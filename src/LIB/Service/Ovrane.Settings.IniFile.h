#pragma once
// TIniSettings: the three settings files of the program behind ISettings.
//
//   install file        R/Settings/ovrane.ini                 shared by every user
//   user file           R/Settings/<user>.ini                 the user of the process
//   local private file  <config>/Ovrane/Shared/ovrane.ini     (GenericConfigLocation)
//                       else R/Settings/<computer>-<user>.ini
//
// R is the root folder given to the constructor, else the program's folder.
// Each file may be absent: reads give the default, writes are dropped. On
// opening, every file gets the write probe (section "Test": "Random",
// "LastOpened", "WindowsUserName"); FullAccess tells whether the install
// file and the user file took it.
//
// A user or computer name that would become part of a file name is refused
// when it holds "/", "\", ".." or a NUL character.
//
// Reference counted: hold it by std::shared_ptr (TIniSettings::Create).
// Main thread only.

#include "LIB/Service/Ovrane.Settings.Interfaces.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ILog;
class TIniFile;

// Told after the user changed, with the new user name.
using TNotifyStringEvent = std::function<void(const QString& AValue)>;

// Where the settings files lie and whose they are. An unset field is found
// out from the system.
struct TSettingsEnvironment
{
    // Empty: the program's folder.
    QString RootFolder;
    // The user of the process (GetWindowsUserName).
    std::optional<QString> UserName;
    // The computer (GetWindowsComputerName).
    std::optional<QString> ComputerName;
    // The user's roaming application data folder (GenericConfigLocation); an
    // empty text means it cannot be determined.
    std::optional<QString> AppDataFolder;
    // Receives the errors; null means GlobalLog().
    ILog* Log = nullptr;
};

class TIniSettings final : public ISettings
{
public:
    // Opens the three files of ARootFolder (empty: the program's folder) and
    // selects the user of the process.
    explicit TIniSettings(const QString& ARootFolder = QString());
    explicit TIniSettings(const TSettingsEnvironment& AEnvironment);
    ~TIniSettings() override;
    TIniSettings(const TIniSettings&) = delete;
    TIniSettings& operator=(const TIniSettings&) = delete;

    static std::shared_ptr<TIniSettings> Create(const QString& ARootFolder = QString());
    static std::shared_ptr<TIniSettings> Create(const TSettingsEnvironment& AEnvironment);

    // Opens the user file of AUserName and probes it; then tells
    // OnUserChange (also for the empty name, which leaves no user file).
    // Nothing happens when AUserName is the current user in any letter case.
    // A name holding "/", "\", ".." or NUL raises EArgumentException and
    // changes nothing.
    void SelectUser(const QString& AUserName);
    const QString& Username() const { return FUserName; }
    const TNotifyStringEvent& OnUserChange() const { return FOnUserChange; }
    void SetOnUserChange(TNotifyStringEvent AValue) { FOnUserChange = std::move(AValue); }

    // The root folder with a trailing "/".
    const QString& RootFolder() const { return fRootFolder; }
    // Root + "Settings/".
    QString SettingsFolder() const;
    // The install file's full name.
    QString SettingsFile() const;
    // The full name of the file of AScope; empty when that file is absent.
    QString FileName(TSettingsScope AScope) const;
    // True when both the user file and the install file passed the write probe.
    bool FullAccess() const { return fWriteableUserIni && fWritableInstallIni; }

    // IContextParameters
    TSettingsScope GetScope() const override;
    void SetScope(TSettingsScope AScope) override;
    bool ValueExists(TSettingsScope AScope, const QString& ASection, const QString& AKey) override;
    bool ReadBool(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                  bool ADefault) override;
    int ReadInteger(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                    int ADefault) override;
    double ReadFloat(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                     double ADefault) override;
    QString ReadString(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                       const QString& ADefault) override;
    TDateTime ReadDate(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                       TDateTime ADefault) override;

    // ISettings
    void WriteString(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                     const QString& AValue) override;
    void WriteDateTime(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                       TDateTime AValue) override;
    void WriteInteger(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                      int AValue) override;
    void WriteFloat(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                    double AValue) override;
    void WriteBool(TSettingsScope AScope, const QString& ASection, const QString& AKey, bool AValue) override;

private:
    TIniFile* FileOf(TSettingsScope AScope) const;
    // Selects the file of AScope and answers it (null when absent).
    TIniFile* Select(TSettingsScope AScope);
    bool WriteProbe(TIniFile& AFile);
    // Logs a write that did not reach the file.
    void WriteFailed(TIniFile& AFile, const QString& ASection, const QString& AKey);

    ILog* FLog;
    QString fRootFolder;
    QString FWindowsUserName;
    std::unique_ptr<TIniFile> FInstallIni;
    std::unique_ptr<TIniFile> FUserIni;
    std::unique_ptr<TIniFile> FLocalPrivateIni;
    TIniFile* FCurrScope = nullptr;
    bool fWritableInstallIni = false;
    bool fWriteableUserIni = false;
    QString FUserName;
    TNotifyStringEvent FOnUserChange;
};

// Raises EArgumentException when AName cannot be part of a file name: it
// holds "/", "\", ".." or a NUL character. AWhat names it in the message
// ("user name").
void CheckFileNamePart(const QString& AName, const QString& AWhat);
