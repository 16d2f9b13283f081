#include "LIB/Service/Ovrane.Utils.ExeParams.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"

#include <QCoreApplication>
#include <QFile>
#include <memory>

QStringList ProgramArguments()
{
    if (QCoreApplication::instance()) {
        QStringList args = QCoreApplication::arguments();
        const QString path = QCoreApplication::applicationFilePath();
        if (args.isEmpty())
            args << path;
        else if (!path.isEmpty())
            args[0] = path;
        return args;
    }
    // Before the application object exists: the kernel's copy of argv.
    QStringList args;
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        for (const QByteArray& arg : data.split('\0'))
            args << QString::fromLocal8Bit(arg);
        if (!data.isEmpty() && data.endsWith('\0'))
            args.removeLast();
    }
    return args;
}

TExeParams::TExeParams() : FItems(ProgramArguments()) {}

TExeParams::TExeParams(const QStringList& AArguments) : FItems(AArguments) {}

QString TExeParams::Get(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FItems.size())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {AIndex}));
    return FItems[AIndex];
}

int TExeParams::IndexOf(const QString& AText) const
{
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i].compare(AText, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TExeParams::IndexOfName(const QString& AName) const
{
    for (int i = 0; i < FItems.size(); ++i) {
        const qsizetype eq = FItems[i].indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(FItems[i]).left(eq).compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TExeParams::Values(const QString& AName) const
{
    const int i = IndexOfName(AName);
    if (i < 0)
        return QString();
    return FItems[i].mid(FItems[i].indexOf(QLatin1Char('=')) + 1);
}

bool TExeParams::GetOverride(const QString& AKey, QString& AValue) const
{
    if (IndexOfName(AKey) < 0)
        return false;
    AValue = Values(AKey);
    return true;
}

bool TExeParams::AutoClose() const
{
    return IndexOf(QStringLiteral("AutoClose")) >= 0;
}

bool TExeParams::AutoRun() const
{
    return IndexOf(QStringLiteral("AutoRun")) >= 0;
}

namespace {
std::unique_ptr<TExeParams>& GlobalExeParamsHolder()
{
    static std::unique_ptr<TExeParams> holder;
    return holder;
}
} // namespace

const TExeParams& GlobalExeParams()
{
    auto& holder = GlobalExeParamsHolder();
    if (!holder)
        holder = std::make_unique<TExeParams>();
    return *holder;
}

void ReplaceGlobalExeParams(const QStringList& AArguments)
{
    GlobalExeParamsHolder() = std::make_unique<TExeParams>(AArguments);
}
