#include "EPR/Quenlar.Resources.h"

#include <QString>

// The resource file is linked from a static library: its registration is
// called here, so that it is linked in and runs before the first use.
static void LoadResources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(quenlar);
        return true;
    }();
    Q_UNUSED(loaded);
}

namespace {
QIcon IconOfSizes(const QString& AName, std::initializer_list<int> ASizes)
{
    LoadResources();
    QIcon icon;
    for (int size : ASizes)
        icon.addFile(QStringLiteral(":/quenlar/%1-%2.png").arg(AName).arg(size), QSize(size, size));
    return icon;
}
} // namespace

QIcon ProgramIcon()
{
    return IconOfSizes(QStringLiteral("quenlar"), {16, 24, 32, 48, 64, 128, 256});
}

QIcon KeyIcon()
{
    return IconOfSizes(QStringLiteral("key"), {32, 64});
}
