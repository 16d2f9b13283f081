#pragma once
// The one application log of the process: levels, the ILog interface and
// the global accessor. Every class receives the log as an injected ILog*;
// code without one uses GlobalLog().

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Graphics.Color.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

enum class TLogLevel { ltDebug, ltInfo, ltMessage, ltWarning, ltError, ltCritical };

// "debug", "info", "message", "warning", "error", "critical"
QString LogLevelName(TLogLevel ALevel);

// The shapes of the platform's message dialog.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
    mbYes = 0x001,
    mbNo = 0x002,
    mbOK = 0x004,
    mbCancel = 0x008,
    mbAbort = 0x010,
    mbRetry = 0x020,
    mbIgnore = 0x040,
    mbAll = 0x080,
    mbNoToAll = 0x100,
    mbYesToAll = 0x200,
    mbHelp = 0x400,
    mbClose = 0x800,
};
using TMsgDlgButtons = unsigned;

// Modal results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrClose = 8;

// Shows a message dialog and answers its modal result. In the program this
// is a QMessageBox on the GUI thread; in tests a fake.
using TOnDialogFunction =
    std::function<int(const QString& AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons, int AHelpCtx)>;

class ILog
{
public:
    virtual ~ILog() = default;

    virtual int GetCount() const = 0;
    virtual bool GetEnabled() const = 0;
    virtual bool GetLogCallStack() const = 0;
    virtual TLogLevel GetThreshold() const = 0;
    virtual TLogLevel GetThresholdForDialog() const = 0;
    virtual void SetLogCallStack(bool AValue) = 0;
    virtual void SetThreshold(TLogLevel AValue) = 0;
    virtual void SetThresholdForDialog(TLogLevel AValue) = 0;
    virtual void SetEnabled(bool AValue) = 0;
    // Question dialog; true without asking when the level is below either
    // threshold or no dialog function is set. Cancel raises EAbort.
    virtual bool AskYesNo(const QString& AText, TLogLevel ALevel, bool ACancelAllowed = false) = 0;
    // The log file name without the run number.
    virtual QString GetFileName() const = 0;
    virtual void AddQuery(const QString& AText) = 0;
    virtual void AddCommand(const QString& AText) = 0;
    virtual void EnterMethod(const QString& AClassName, const QString& AMethodName) = 0;
    virtual void LeaveMethod(const QString& AClassName, const QString& AMethodName) = 0;
    virtual void AddStrings(const QString& ATitle, const QStringList& AStrings) = 0;
    virtual void AddFmt(const QString& AFormat, const QVariantList& AArgs, TLogLevel ALevel) = 0;
    virtual void Add(const QString& AText, TLogLevel ALevel) = 0;
    virtual void SilentError(const QString& AText) = 0;
    virtual void SilentErrorFmt(const QString& AFormat, const QVariantList& AArgs) = 0;
    virtual void SilentWarning(const QString& AText) = 0;
    virtual void SilentWarningFmt(const QString& AFormat, const QVariantList& AArgs) = 0;
    virtual void SilentSuccess(const QString& AText) = 0;
    virtual void SilentSuccessFmt(const QString& AFormat, const QVariantList& AArgs) = 0;
    virtual void AddIgnorable(const QString& AText, TLogLevel ALevel, int AMaxCount) = 0;

    // Convenience for tracing an object's operation by its class name.
    template <typename T> void EnterMethod(const T* AObject, const QString& AMethodName)
    {
        EnterMethod(ClassName(AObject), AMethodName);
    }
    template <typename T> void LeaveMethod(const T* AObject, const QString& AMethodName)
    {
        LeaveMethod(ClassName(AObject), AMethodName);
    }
};

// The process-wide log, created on first use (the program creates it first
// thing in main). Never null while the process runs. It is the
// TPlainTextLog of GlobalPlainTextLog() (Ovrane.Logging.PlainText), where
// the program sets its dialog function and the user's settings file.
ILog* GlobalLog();

// Raises EArgumentNilException "The interface %s is not assigned." when
// AInterface is null.
void CheckInterfaceAssigned(const QString& AName, const void* AInterface);

// Traces enter and leave of a named operation for the lifetime of a scope.
class TMethodTrace
{
public:
    TMethodTrace(ILog* ALog, QString AClassName, QString AMethodName);
    ~TMethodTrace();

private:
    ILog* FLog;
    QString FClassName;
    QString FMethodName;
};
