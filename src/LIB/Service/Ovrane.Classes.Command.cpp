#include "LIB/Service/Ovrane.Classes.Command.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.StrUtils.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QRegularExpression>

QString CommandParamValue(const QStringList& AParams, const QString& AName)
{
    for (const QString& line : AParams) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(AName, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

TCommandMediator::TCommandMediator(ILog* ALog) : TBusiness(ALog) {}

TCommandMediator::~TCommandMediator() = default;

bool TCommandMediator::IsRegistered(const QString& ACommand) const
{
    return fCommandHandlers.contains(ACommand.toUpper());
}

void TCommandMediator::UnregisterObject(QObject* AObject)
{
    if (!AObject)
        return;
    auto* handler = dynamic_cast<ICommandHandler*>(AObject);
    for (auto it = fCommandHandlers.begin(); it != fCommandHandlers.end();)
        if (it->Object == AObject || (handler && it->Handler == handler))
            it = fCommandHandlers.erase(it);
        else
            ++it;
}

void TCommandMediator::RegisterCommandObject(const QString& ACommand, ICommandHandler* AHandler,
                                             QObject* AObject, const QString& AClassName)
{
    const QString key = ACommand.toUpper();
    const auto found = fCommandHandlers.constFind(key);
    if (found != fCommandHandlers.constEnd()) {
        Log()->SilentWarningFmt(
            QStringLiteral("%s.RegisterHandler(%s): Command \"%s\" already handled by %s"),
            {ClassName(this), AClassName, ACommand, found->ClassName});
        return;
    }
    if (!AHandler && !AObject) {
        Log()->SilentWarningFmt(QStringLiteral("%s.RegisterHandler(%s): Command \"%s\" has no handler"),
                                {ClassName(this), AClassName, ACommand});
        return;
    }
    fCommandHandlers.insert(key, THandlerEntry{AHandler, AObject, AClassName});
}

bool TCommandMediator::ExecuteCmd(const QString& ACommandText, const QStringList& AParams)
{
    const QString commaText = CommaText(AParams);
    Log()->EnterMethod(ClassName(this), Format(QStringLiteral("%s(\"%s\"): %s"),
                                               {QStringLiteral("ExecuteCmd"), ACommandText, commaText}));
    struct TLeave
    {
        ILog* Log;
        QString ClassName;
        ~TLeave() { Log->LeaveMethod(ClassName, QStringLiteral("ExecuteCmd")); }
    } leaveScope{Log(), ClassName(this)};

    const auto found = fCommandHandlers.constFind(ACommandText.toUpper());
    if (found == fCommandHandlers.constEnd()) {
        Log()->SilentWarningFmt(
            QStringLiteral("Ingen moduler tok ansvaret:\\nKommando: \"%s\"\\nParametre: \"%s\""),
            {ACommandText, commaText});
        return false;
    }
    if (found->Handler) {
        try {
            return found->Handler->ExecuteCmd(ACommandText, AParams);
        } catch (const std::exception& e) {
            Log()->SilentError(ExceptionMessage(e));
            return false;
        }
    }
    return ExecutePublishedMethod(*found, AParams);
}

bool TCommandMediator::ExecutePublishedMethod(const THandlerEntry& AEntry, const QStringList& AParams)
{
    const QString scope =
        Format(QStringLiteral("%s: %s"), {QStringLiteral("ExecutePublishedMethod"), CommaText(AParams)});
    TMethodTrace trace(Log(), ClassName(this), scope);

    QObject* object = AEntry.Object;
    if (!object)
        return false;
    const QString wanted = CommandParamValue(AParams, QStringLiteral("Method")).trimmed();
    if (wanted.isEmpty())
        return false;

    // Only methods the object lists as command methods may be called.
    const QMetaObject* meta = object->metaObject();
    QStringList allowed;
    const int info = meta->indexOfClassInfo("CommandMethods");
    if (info >= 0)
        allowed = QString::fromLatin1(meta->classInfo(info).value())
                      .split(QRegularExpression(QStringLiteral("[;,\\s]+")), Qt::SkipEmptyParts);
    QString methodName;
    for (const QString& name : allowed)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            methodName = name;
    if (methodName.isEmpty()) {
        Log()->SilentWarningFmt(
            QStringLiteral("%s.ExecutePublishedMethod(%s): Method \"%s\" is not a command method"),
            {ClassName(this), AEntry.ClassName, wanted});
        return false;
    }
    const int index =
        meta->indexOfMethod(QMetaObject::normalizedSignature(qPrintable(methodName + QStringLiteral("()"))));
    if (index < 0) {
        Log()->SilentWarningFmt(QStringLiteral("%s.ExecutePublishedMethod(%s): Method \"%s\" not found"),
                                {ClassName(this), AEntry.ClassName, methodName});
        return false;
    }
    try {
        meta->method(index).invoke(object, Qt::DirectConnection);
    } catch (const std::exception& e) {
        Log()->SilentError(ExceptionMessage(e));
        return false;
    }
    return true;
}
