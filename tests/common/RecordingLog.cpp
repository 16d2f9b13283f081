#include "RecordingLog.h"

#include "LIB/Service/Ovrane.Format.h"

int TRecordingLog::CountOf(const QString& AText, const QString& AKind) const
{
    int result = 0;
    for (const TEntry& entry : Entries)
        if (entry.Text.contains(AText) && (AKind.isEmpty() || entry.Kind == AKind))
            ++result;
    return result;
}

QStringList TRecordingLog::Lines() const
{
    QStringList result;
    for (const TEntry& entry : Entries)
        result.append(entry.Kind + QStringLiteral(": ") + entry.Text);
    return result;
}

void TRecordingLog::Record(const QString& AKind, TLogLevel ALevel, const QString& AText)
{
    Entries.append(TEntry{AKind, ALevel, AText});
}

bool TRecordingLog::AskYesNo(const QString& AText, TLogLevel ALevel, bool)
{
    Record(QStringLiteral("AskYesNo"), ALevel, AText);
    return true;
}

void TRecordingLog::AddQuery(const QString& AText)
{
    Record(QStringLiteral("Query"), TLogLevel::ltInfo, AText);
}
void TRecordingLog::AddCommand(const QString& AText)
{
    Record(QStringLiteral("Command"), TLogLevel::ltInfo, AText);
}
void TRecordingLog::EnterMethod(const QString& AClassName, const QString& AMethodName)
{
    Record(QStringLiteral("Enter"), TLogLevel::ltDebug, AClassName + QLatin1Char('.') + AMethodName);
}
void TRecordingLog::LeaveMethod(const QString& AClassName, const QString& AMethodName)
{
    Record(QStringLiteral("Leave"), TLogLevel::ltDebug, AClassName + QLatin1Char('.') + AMethodName);
}
void TRecordingLog::AddStrings(const QString& ATitle, const QStringList& AStrings)
{
    Record(QStringLiteral("Strings"), TLogLevel::ltInfo, ATitle + QLatin1Char('\n') + AStrings.join('\n'));
}
void TRecordingLog::AddFmt(const QString& AFormat, const QVariantList& AArgs, TLogLevel ALevel)
{
    Record(QStringLiteral("Add"), ALevel, Format(AFormat, AArgs));
}
void TRecordingLog::Add(const QString& AText, TLogLevel ALevel)
{
    Record(QStringLiteral("Add"), ALevel, AText);
}
void TRecordingLog::SilentError(const QString& AText)
{
    Record(QStringLiteral("SilentError"), TLogLevel::ltError, AText);
}
void TRecordingLog::SilentErrorFmt(const QString& AFormat, const QVariantList& AArgs)
{
    SilentError(Format(AFormat, AArgs));
}
void TRecordingLog::SilentWarning(const QString& AText)
{
    Record(QStringLiteral("SilentWarning"), TLogLevel::ltWarning, AText);
}
void TRecordingLog::SilentWarningFmt(const QString& AFormat, const QVariantList& AArgs)
{
    SilentWarning(Format(AFormat, AArgs));
}
void TRecordingLog::SilentSuccess(const QString& AText)
{
    Record(QStringLiteral("SilentSuccess"), TLogLevel::ltMessage, AText);
}
void TRecordingLog::SilentSuccessFmt(const QString& AFormat, const QVariantList& AArgs)
{
    SilentSuccess(Format(AFormat, AArgs));
}
void TRecordingLog::AddIgnorable(const QString& AText, TLogLevel ALevel, int)
{
    Record(QStringLiteral("Ignorable"), ALevel, AText);
}
