#include "common/MacrosTestLog.h"

#include "LIB/Service/Ovrane.Format.h"

void TMacrosTestLog::Put(const QString& AKind, TLogLevel ALevel, const QString& AText)
{
    Entries.append({AKind, ALevel, AText});
}

QStringList TMacrosTestLog::Texts(const QString& AKind) const
{
    QStringList result;
    for (const auto& e : Entries)
        if (e.Kind == AKind)
            result << e.Text;
    return result;
}

int TMacrosTestLog::CountContaining(const QString& AText) const
{
    int n = 0;
    for (const auto& e : Entries)
        if (e.Text.contains(AText))
            ++n;
    return n;
}

QString TMacrosTestLog::Dump() const
{
    QStringList lines;
    for (const auto& e : Entries)
        lines << e.Kind + QStringLiteral(": ") + e.Text;
    return lines.join(QLatin1Char('\n'));
}

void TMacrosTestLog::EnterMethod(const QString& AClassName, const QString& AMethodName)
{
    Put("enter", TLogLevel::ltDebug, AClassName + QLatin1Char('.') + AMethodName);
}

void TMacrosTestLog::LeaveMethod(const QString& AClassName, const QString& AMethodName)
{
    Put("leave", TLogLevel::ltDebug, AClassName + QLatin1Char('.') + AMethodName);
}

void TMacrosTestLog::AddStrings(const QString& ATitle, const QStringList& AStrings)
{
    Put("strings", TLogLevel::ltInfo, ATitle + QLatin1Char('\n') + AStrings.join(QLatin1Char('\n')));
}

void TMacrosTestLog::AddFmt(const QString& AFormat, const QVariantList& AArgs, TLogLevel ALevel)
{
    Put("add", ALevel, Format(AFormat, AArgs));
}

void TMacrosTestLog::SilentErrorFmt(const QString& AFormat, const QVariantList& AArgs)
{
    Put("silent-error", TLogLevel::ltError, Format(AFormat, AArgs));
}

void TMacrosTestLog::SilentWarningFmt(const QString& AFormat, const QVariantList& AArgs)
{
    Put("silent-warning", TLogLevel::ltWarning, Format(AFormat, AArgs));
}

void TMacrosTestLog::SilentSuccessFmt(const QString& AFormat, const QVariantList& AArgs)
{
    Put("silent-success", TLogLevel::ltInfo, Format(AFormat, AArgs));
}
