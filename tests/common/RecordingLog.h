#pragma once
// An ILog that keeps every call as a line of text, for tests that check what
// a class logged. Formats are expanded with Format, as the real log does.

#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QStringList>

class TRecordingLog : public ILog
{
public:
    struct TEntry
    {
        QString Kind; // "Add", "SilentError", "SilentWarning", "SilentSuccess", "Enter", "Leave", ...
        TLogLevel Level = TLogLevel::ltInfo;
        QString Text;
    };

    QList<TEntry> Entries;

    // Entries whose text contains AText (and of that kind when given).
    int CountOf(const QString& AText, const QString& AKind = QString()) const;
    bool Contains(const QString& AText, const QString& AKind = QString()) const
    {
        return CountOf(AText, AKind) > 0;
    }
    // "Kind: text" lines, for failure messages.
    QStringList Lines() const;
    void Clear() { Entries.clear(); }

    int GetCount() const override { return int(Entries.size()); }
    bool GetEnabled() const override { return true; }
    bool GetLogCallStack() const override { return false; }
    TLogLevel GetThreshold() const override { return TLogLevel::ltDebug; }
    TLogLevel GetThresholdForDialog() const override { return TLogLevel::ltCritical; }
    void SetLogCallStack(bool) override {}
    void SetThreshold(TLogLevel) override {}
    void SetThresholdForDialog(TLogLevel) override {}
    void SetEnabled(bool) override {}
    bool AskYesNo(const QString& AText, TLogLevel ALevel, bool ACancelAllowed = false) override;
    QString GetFileName() const override { return QString(); }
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

private:
    void Record(const QString& AKind, TLogLevel ALevel, const QString& AText);
};
