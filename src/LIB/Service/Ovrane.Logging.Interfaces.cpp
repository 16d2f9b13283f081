#include "LIB/Service/Ovrane.Logging.Interfaces.h"

QString LogLevelName(TLogLevel ALevel)
{
    switch (ALevel) {
    case TLogLevel::ltDebug: return QStringLiteral("debug");
    case TLogLevel::ltInfo: return QStringLiteral("info");
    case TLogLevel::ltMessage: return QStringLiteral("message");
    case TLogLevel::ltWarning: return QStringLiteral("warning");
    case TLogLevel::ltError: return QStringLiteral("error");
    case TLogLevel::ltCritical: return QStringLiteral("critical");
    }
    return QString();
}

void CheckInterfaceAssigned(const QString& AName, const void* AInterface)
{
    if (!AInterface)
        throw EArgumentNilException(QStringLiteral("The interface %1 is not assigned.").arg(AName));
}

TMethodTrace::TMethodTrace(ILog* ALog, QString AClassName, QString AMethodName)
    : FLog(ALog), FClassName(std::move(AClassName)), FMethodName(std::move(AMethodName))
{
    if (FLog)
        FLog->EnterMethod(FClassName, FMethodName);
}

TMethodTrace::~TMethodTrace()
{
    if (FLog)
        FLog->LeaveMethod(FClassName, FMethodName);
}
