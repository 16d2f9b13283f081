#pragma once
// A log for tests that keeps every entry in memory, so a test can check
// what was written and at which level.

#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QList>

struct TMacrosTestLogEntry
{
    QString Kind; // "add", "silent-error", "silent-warning", "silent-success", "enter", "leave", ...
    TLogLevel Level = TLogLevel::ltInfo;
    QString Text;
};

class TMacrosTestLog : public ILog
{
public:
    QList<TMacrosTestLogEntry> Entries;

    // Entries of one kind ("silent-warning"...) as texts.
    QStringList Texts(const QString& AKind) const;
    // Number of entries whose text contains AText.
    int CountContaining(const QString& AText) const;
    // All entries as one text, for failure messages.
    QString Dump() const;

    int GetCount() const override { return int(Entries.size()); }
    bool GetEnabled() const override { return true; }
    bool GetLogCallStack() const override { return false; }
    TLogLevel GetThreshold() const override { return TLogLevel::ltDebug; }
    TLogLevel GetThresholdForDialog() const override { return TLogLevel::ltCritical; }
    void SetLogCallStack(bool) override {}
    void SetThreshold(TLogLevel) override {}
    void SetThresholdForDialog(TLogLevel) override {}
    void SetEnabled(bool) override {}
    bool AskYesNo(const QString&, TLogLevel, bool) override { return true; }
    QString GetFileName() const override { return QString(); }
    void AddQuery(const QString& AText) override { Put("query", TLogLevel::ltDebug, AText); }
    void AddCommand(const QString& AText) override { Put("command", TLogLevel::ltDebug, AText); }
    void EnterMethod(const QString& AClassName, const QString& AMethodName) override;
    void LeaveMethod(const QString& AClassName, const QString& AMethodName) override;
    void AddStrings(const QString& ATitle, const QStringList& AStrings) override;
    void AddFmt(const QString& AFormat, const QVariantList& AArgs, TLogLevel ALevel) override;
    void Add(const QString& AText, TLogLevel ALevel) override { Put("add", ALevel, AText); }
    void SilentError(const QString& AText) override { Put("silent-error", TLogLevel::ltError, AText); }
    void SilentErrorFmt(const QString& AFormat, const QVariantList& AArgs) override;
    void SilentWarning(const QString& AText) override { Put("silent-warning", TLogLevel::ltWarning, AText); }
    void SilentWarningFmt(const QString& AFormat, const QVariantList& AArgs) override;
    void SilentSuccess(const QString& AText) override { Put("silent-success", TLogLevel::ltInfo, AText); }
    void SilentSuccessFmt(const QString& AFormat, const QVariantList& AArgs) override;
    void AddIgnorable(const QString& AText, TLogLevel ALevel, int) override { Put("add", ALevel, AText); }

    using ILog::EnterMethod;
    using ILog::LeaveMethod;

private:
    void Put(const QString& AKind, TLogLevel ALevel, const QString& AText);
};
