#pragma once
// Commands named in links of the program's pages ("AddForm", "AddDx",
// "AlertSnooze", "Print"...): the objects that carry them out register each
// command by name with the one command mediator, which dispatches a clicked
// link to them.
//
// Only commands that a target registered explicitly can run. An object that
// registers without ICommandHandler (such as the open case) exposes the
// methods a link may call by listing them in its class information:
//     Q_CLASSINFO("CommandMethods", "UpdateRelation")
// and marking them Q_INVOKABLE; any other method is refused.

#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Exceptions.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class ILog;

class ICommandHandler
{
public:
    virtual ~ICommandHandler() = default;
    // Carries out a command with its name=value parameter lines; true when
    // the command was carried out.
    virtual bool ExecuteCmd(const QString& ACommandText, const QStringList& AParams) = 0;
};

class ICommandMediator
{
public:
    virtual ~ICommandMediator() = default;

    // Registers AObject as the one that carries out ACommand. The object
    // either implements ICommandHandler or is a QObject that lists its
    // command methods (see the top of this file).
    template <typename T> void RegisterHandler(const QString& ACommand, T* AObject)
    {
        RegisterCommandObject(ACommand, dynamic_cast<ICommandHandler*>(AObject),
                              dynamic_cast<QObject*>(AObject), ClassNameOf(typeid(*AObject)));
    }

    virtual void RegisterCommandObject(const QString& ACommand, ICommandHandler* AHandler, QObject* AObject,
                                       const QString& AClassName) = 0;
};

class ICommandTarget
{
public:
    virtual ~ICommandTarget() = default;
    // Registers each command the target handles.
    virtual void RegisterCommands(ICommandMediator* ACommandMediator) = 0;
};

// The value of the first name=value line named AName (ignoring case), or
// the empty text.
QString CommandParamValue(const QStringList& AParams, const QString& AName);

// Made with MakeOwned<TCommandMediator>(log).
class TCommandMediator : public TBusiness, public ICommandMediator, public ICommandHandler
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Classes.Command")

public:
    explicit TCommandMediator(ILog* ALog);
    ~TCommandMediator() override;

    void RegisterCommandObject(const QString& ACommand, ICommandHandler* AHandler, QObject* AObject,
                               const QString& AClassName) override;
    bool ExecuteCmd(const QString& ACommandText, const QStringList& AParams) override;

    // Forgets every command that AObject (as object or as handler) answers.
    void UnregisterObject(QObject* AObject);
    // True when a command of that name (ignoring case) is registered.
    bool IsRegistered(const QString& ACommand) const;

private:
    struct THandlerEntry
    {
        ICommandHandler* Handler = nullptr;
        QObject* Object = nullptr;
        QString ClassName;
    };

    bool ExecutePublishedMethod(const THandlerEntry& AEntry, const QStringList& AParams);

    QHash<QString, THandlerEntry> fCommandHandlers;
};
