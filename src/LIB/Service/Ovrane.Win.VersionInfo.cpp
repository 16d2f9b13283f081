#include "LIB/Service/Ovrane.Win.VersionInfo.h"

#include "LIB/Service/Ovrane.Format.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef QUENLAR_VERSION
#define QUENLAR_VERSION "0.0.0"
#endif

namespace {

bool IsRunningProgram(const QString& AFileName)
{
    if (!QCoreApplication::instance())
        return false;
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QFileInfo file(AFileName);
    return file.exists() && program.exists() && file.canonicalFilePath() == program.canonicalFilePath();
}

} // namespace

TFileVersionInfo::TFileVersionInfo() = default;

TFileVersionInfo::TFileVersionInfo(TVersionReader AReader) : FReader(std::move(AReader)) {}

TVerInfo TFileVersionInfo::ProgramVersion()
{
    const QStringList parts = QString::fromLatin1(QUENLAR_VERSION).split(QLatin1Char('.'));
    TVerInfo result;
    int* fields[] = {&result.V1, &result.V2, &result.V3, &result.V4};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        *fields[i] = parts.at(i).toInt();
    return result;
}

bool TFileVersionInfo::ReadVersion(const QString& AFileName, TVerInfo& AVerInfo) const
{
    if (FReader)
        return FReader(AFileName, AVerInfo);
    if (!IsRunningProgram(AFileName))
        return false;
    AVerInfo = ProgramVersion();
    return true;
}

QString TFileVersionInfo::FullInfo(const QString& AppName)
{
    if (!QFileInfo::exists(AppName)) {
        FVerInfo = TVerInfo();
        return QString();
    }
    const auto cached = FAppFull.constFind(AppName);
    if (cached != FAppFull.constEnd()) {
        FVerInfo = FAppFullInfo.value(AppName);
        return cached.value();
    }
    TVerInfo info;
    try {
        if (!ReadVersion(AppName, info)) {
            FVerInfo = TVerInfo();
            return QString();
        }
    } catch (const std::exception&) {
        FVerInfo = TVerInfo();
        return QString();
    }
    FVerInfo = info;
    const QString result = FormatFull(info);
    FAppFull.insert(AppName, result);
    FAppFullInfo.insert(AppName, info);
    FAppInfo.append(AppName + QLatin1Char('=') + result);
    return result;
}

QString TFileVersionInfo::VerAndRev(const QString& AppName)
{
    const auto cached = FAppVerRev.constFind(AppName);
    if (cached != FAppVerRev.constEnd())
        return cached.value();
    const QString full = FullInfo(AppName);
    const QString result = full.isEmpty() ? QString() : FormatVerAndRev(FVerInfo);
    FAppVerRev.insert(AppName, result);
    return result;
}

QString TFileVersionInfo::FormatFull(const TVerInfo& AVerInfo)
{
    return Format(QStringLiteral("%d.%d.%d.%d"), {AVerInfo.V1, AVerInfo.V2, AVerInfo.V3, AVerInfo.V4});
}

QString TFileVersionInfo::FormatVerAndRev(const TVerInfo& AVerInfo)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzæøå01");
    if (AVerInfo.V3 > 31 || AVerInfo.V1 < 2000)
        return Format(QStringLiteral("%d.%d.%d"), {AVerInfo.V1, AVerInfo.V2, AVerInfo.V3});
    if (AVerInfo.V3 > 0)
        return Format(QStringLiteral("%d.%d%s"),
                      {AVerInfo.V1, AVerInfo.V2, QString(letters.at(AVerInfo.V3 - 1))});
    return Format(QStringLiteral("%d.%d"), {AVerInfo.V1, AVerInfo.V2});
}

QString TFileVersionInfo::GetWinCompVer(TWinComp AWinComp)
{
    const int key = int(AWinComp);
    const auto cached = FWinCompVer.constFind(key);
    if (cached != FWinCompVer.constEnd())
        return cached.value();
    QString path;
    switch (AWinComp) {
    case TWinComp::wcShDocVw:
        path = QStringLiteral("system32/shdocvw.dll");
        break;
    case TWinComp::wcShell32:
        path = QStringLiteral("system32/shell32.dll");
        break;
    case TWinComp::wcAgentSvr:
        path = QStringLiteral("msagent/agentsvr.exe");
        break;
    }
    const QString folder = qEnvironmentVariable("WINDIR");
    const QString result = folder.isEmpty() ? QString() : FullInfo(QDir(folder).filePath(path));
    FWinCompVer.insert(key, result);
    return result;
}

TFileVersionInfo* GlobalFileVersionInfo()
{
    static TFileVersionInfo info;
    return &info;
}
