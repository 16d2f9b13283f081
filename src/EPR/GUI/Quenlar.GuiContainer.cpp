#include "EPR/GUI/Quenlar.GuiContainer.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QPointer>

TGuiContainer::TGuiContainer(ILog* ALog) : QObject(nullptr), FLog(ALog ? ALog : GlobalLog()) {}

TGuiContainer::~TGuiContainer()
{
    Clear();
}

void TGuiContainer::Free(QObject* AComponent)
{
    for (qsizetype i = 0; i < FComponents.size(); ++i)
        if (FComponents.at(i) == AComponent) {
            FreeItem(FComponents.takeAt(i));
            return;
        }
}

void TGuiContainer::FreeItem(QPointer<QObject> AItem)
{
    if (!AItem)
        return;
    try {
        if (auto* Teardown = dynamic_cast<IGuiTeardown*>(AItem.data()))
            Teardown->BeforeDestruction();
    } catch (const std::exception& E) {
        FLog->SilentError(QStringLiteral("TGuiContainer.Clear: %1").arg(ExceptionMessage(E)));
    } catch (...) {
        FLog->SilentError(QStringLiteral("TGuiContainer.Clear: unknown exception"));
    }
    // The hook may have freed it (or a component freed another).
    delete AItem.data();
}

QObjectList TGuiContainer::Components() const
{
    QObjectList Result;
    for (const QPointer<QObject>& Item : FComponents)
        if (Item)
            Result.append(Item.data());
    return Result;
}

void TGuiContainer::LogComponents()
{
    const QObjectList Items = Components();
    if (Items.isEmpty())
        return;
    QStringList Lines;
    for (int i = int(Items.size()) - 1; i >= 0; --i)
        Lines << QStringLiteral("%1: %2").arg(i).arg(
            QString::fromLatin1(Items[i]->metaObject()->className()));
    FLog->Add(Lines.join(QLatin1Char(',')), TLogLevel::ltInfo);
}

void TGuiContainer::Clear()
{
    FLog->EnterMethod(QStringLiteral("TGuiContainer"), QStringLiteral("Clear(n=%1)").arg(ComponentCount()));
    LogComponents();
    // The last added goes first; each is freed whatever its hook did.
    while (!FComponents.isEmpty())
        FreeItem(FComponents.takeLast());
    LogComponents();
    FLog->LeaveMethod(QStringLiteral("TGuiContainer"),
                      QStringLiteral("Clear: Still has %1 components!").arg(ComponentCount()));
}
