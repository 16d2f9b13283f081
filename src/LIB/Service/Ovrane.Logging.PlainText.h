#pragma once
// TPlainTextLog: the application log. It keeps every entry in memory for the
// whole run, streams each entry as one line to this run's numbered file
// under LOGS beside the program, shows dialogs through an injected dialog
// function, asks yes/no questions, limits ignorable messages per user, and
// traces enter and leave of operations on the main thread.
//
// Files (program /opt/q/X run by user u):
//   /opt/q/LOGS/X-u.LOG        the base name (GetFileName, SaveToFileOnDestroy)
//   /opt/q/LOGS/X-u-003.LOG    the file of run number 3
//   /opt/q/LOGS/logging.ini    run numbering: [Global] MaxFile, [u] FileNo, MaxFile
// Without a LOGS folder no file is written and the log works in memory.
//
// Threads: any thread may log. An entry is recorded under the log's lock and
// the lock is released before a dialog is shown. Only the GUI thread (the
// thread of the QCoreApplication, or the thread that created the log when
// there is none) shows dialogs; on any other thread the entry is recorded
// and no dialog is shown: a question that would be asked answers false
// (No) and is logged as a warning, and an ignorable message counts as
// shown. Traces are recorded on that thread only.

#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Logging.PlainText.LogItem.h"

#include <QElapsedTimer>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

// The entries for the log viewer.
class ILogItemList
{
public:
    virtual ~ILogItemList() = default;

    virtual int GetCount() const = 0;
    // Every entry as one line: two blanks per indent level and the text, each
    // line ended by CR LF.
    virtual QString GetText() const = 0;
    // The entry as ILogItem; false (and AItem null) outside 0..Count-1. The
    // entry stays valid until Clear.
    virtual bool TryGetItem(int AIndex, ILogItem*& AItem) const = 0;
    // Writes every entry in the log file's line format, CR LF after each
    // line, UTF-8 without byte-order mark, replacing the file (written
    // beside it and renamed into place, readable by the owner only). Raises
    // EInOutError when the file cannot be written.
    virtual void SaveToFile(const QString& AFileName) = 0;
    // Removes all entries from memory; the file is untouched.
    virtual void Clear() = 0;
};

// The user's settings file as the log needs it: the counters of ignorable
// messages in section "Message". The settings of the program implement it
// (or adapt their ini file to it) and hand it to SetUserFile. Calls happen
// under the log's lock.
class ILogUserFile
{
public:
    virtual ~ILogUserFile() = default;
    virtual int ReadInteger(const QString& ASection, const QString& AIdent, int ADefault) = 0;
    virtual void WriteInteger(const QString& ASection, const QString& AIdent, int AValue) = 0;
};

class TPlainTextLog final : public ILog, public ILogItemList
{
public:
    // AProgramFileName: the program's full path; LOGS lies in its folder.
    // AUserName: the user whose file numbers and file name these are.
    // AOnDialog: shows the dialogs; none for a console process.
    // Records the initialising entry, numbers this run from logging.ini and
    // opens this run's file.
    TPlainTextLog(const QString& AProgramFileName, const QString& AUserName,
                  TOnDialogFunction AOnDialog = {});
    // Finalize, then frees the entries.
    ~TPlainTextLog() override;
    TPlainTextLog(const TPlainTextLog&) = delete;
    TPlainTextLog& operator=(const TPlainTextLog&) = delete;

    // ILog
    int GetCount() const override;
    bool GetEnabled() const override { return FEnabled; }
    bool GetLogCallStack() const override { return FLogCallStack; }
    TLogLevel GetThreshold() const override { return FLogLevel; }
    TLogLevel GetThresholdForDialog() const override { return FDialogThreshold; }
    void SetLogCallStack(bool AValue) override { FLogCallStack = AValue; }
    void SetThreshold(TLogLevel AValue) override { FLogLevel = AValue; }
    void SetThresholdForDialog(TLogLevel AValue) override { FDialogThreshold = AValue; }
    void SetEnabled(bool AValue) override { FEnabled = AValue; }
    bool AskYesNo(const QString& AText, TLogLevel ALevel, bool ACancelAllowed = false) override;
    QString GetFileName() const override;
    void AddQuery(const QString& AText) override;
    void AddCommand(const QString& AText) override;
    void EnterMethod(const QString& AClassName, const QString& AMethodName) override;
    void LeaveMethod(const QString& AClassName, const QString& AMethodName) override;
    void AddStrings(const QString& ATitle, const QStringList& AStrings) override;
    void AddFmt(const QString& AFormat, const QVariantList& AArgs, TLogLevel ALevel) override;
    void Add(const QString& AText, TLogLevel ALevel) override;
    void SilentError(const QString& AText) override;
    void SilentErrorFmt(const QString& AFormat, const QVariantList& AArgs) override;
    void SilentWarning(const QString& AText) override;
    void SilentWarningFmt(const QString& AFormat, const QVariantList& AArgs) override;
    void SilentSuccess(const QString& AText) override;
    void SilentSuccessFmt(const QString& AFormat, const QVariantList& AArgs) override;
    void AddIgnorable(const QString& AText, TLogLevel ALevel, int AMaxCount) override;
    using ILog::EnterMethod;
    using ILog::LeaveMethod;

    // ILogItemList
    QString GetText() const override;
    bool TryGetItem(int AIndex, ILogItem*& AItem) const override;
    void SaveToFile(const QString& AFileName) override;
    void Clear() override;

    // The user's settings file for ignorable messages; not owned, none by
    // default (ignorable messages are then shown every time).
    void SetUserFile(ILogUserFile* AIniFile);
    void SetOnDialog(TOnDialogFunction AOnDialog);
    bool GetSaveToFileOnDestroy() const { return FSaveToFileOnDestroy; }
    void SetSaveToFileOnDestroy(bool AValue) { FSaveToFileOnDestroy = AValue; }
    bool GetLogFolderPresent() const { return FLogFolderPresent; }
    // This run's number and the file actually written (empty when none).
    int GetLogFileNumber() const { return FLogFileNumber; }
    QString GetLogFileName() const { return FItems.FileName(); }
    // "LOGS/logging.ini" in the program's folder.
    QString GetSettingsFileName() const;

    // Records "Finalizing Ovrane.Logging.PlainText", saves to the base name
    // when SaveToFileOnDestroy is on (errors ignored) and closes the file.
    // Later entries stay in memory only. Runs once.
    void Finalize();

private:
    enum class TDialogMode
    {
        dmOk,
        dmYesNo,
        dmIgnore
    };

    // The core of Add: records under the lock, then shows the dialog.
    // Answers the dialog's modal result, or -1 when none was shown.
    int AddEntry(const QString& AText, TLogLevel ALevel, TDialogMode AMode, bool ACancelAllowed);
    void AddSilent(const QString& AText, TColor ABrushColor);
    void AddItem(int AIndent, const QString& AText, TLogLevel ALevel, TColor ABrushColor, TColor AFontColor);
    void ReadLogSettings();
    bool IsMainThread() const;

    mutable std::mutex FCriticalSection;
    QString FProgramFileName;
    QString FUserName;
    std::thread::id FCreatorThread;
    std::atomic<TLogLevel> FDialogThreshold{TLogLevel::ltMessage};
    std::atomic<bool> FEnabled{true};
    std::atomic<int> FIndentLevel{0};
    TLogItemList FItems;
    std::atomic<bool> FLogCallStack{false};
    int FLogFileNumber = 0;
    bool FLogFolderPresent = false;
    std::atomic<TLogLevel> FLogLevel{TLogLevel::ltInfo};
    TOnDialogFunction FOnDialog;
    std::atomic<bool> FSaveToFileOnDestroy{false};
    ILogUserFile* FUserIniFile = nullptr;
    std::array<QElapsedTimer, 256> fStopWatch;
    bool FFinalized = false;
};

// The process-wide log (GlobalLog() returns it): created on first use for
// QCoreApplication::applicationFilePath() (the running executable before
// the application object exists) and the user of the process, without a
// dialog function; the program sets one with SetOnDialog. At exit it is
// finalized (see Finalize) and then works in memory only.
TPlainTextLog* GlobalPlainTextLog();

// The platform names the log and the settings use.
// The login name of the process's user (the password database, else $USER).
QString GetWindowsUserName();
// The host name.
QString GetWindowsComputerName();
// The folder for temporary files ($TMPDIR or /tmp) with a trailing "/".
QString GetTempFolder();
// $USERDOMAIN when set, else the computer name (as for a local account).
QString GetWindowsUserDomain();
// CRC-32 (reflected, polynomial EDB88320, register starting at 0, no final
// complement) over the UTF-16LE bytes of AText.
std::uint32_t StringCrc32(const QString& AText);
