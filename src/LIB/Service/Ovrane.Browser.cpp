#include "LIB/Service/Ovrane.Browser.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool TryLocalFile(const QString& APath, QUrl& AUrl, QString& AReason)
{
    if (APath.isEmpty() || !QDir::isAbsolutePath(APath)) {
        AReason = QStringLiteral("not an absolute path");
        return false;
    }
    const QFileInfo info(APath);
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty()) {
        AReason = QStringLiteral("no such file");
        return false;
    }
    const QFileInfo target(canonical);
    if (!target.isFile()) {
        AReason = QStringLiteral("not a file");
        return false;
    }
    if (target.isExecutable()) {
        AReason = QStringLiteral("an executable file");
        return false;
    }
    AUrl = QUrl::fromLocalFile(canonical);
    return true;
}

} // namespace

bool TryMakeBrowserUrl(const QString& AText, QUrl& AUrl, QString& AReason)
{
    AUrl = QUrl();
    const QString text = AText.trimmed();
    if (text.isEmpty()) {
        AReason = QStringLiteral("empty address");
        return false;
    }
    if (text.startsWith(QLatin1Char('/')))
        return TryLocalFile(text, AUrl, AReason);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        AReason = QStringLiteral("not a valid address");
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (url.host().isEmpty()) {
            AReason = QStringLiteral("no host");
            return false;
        }
        AUrl = url;
        return true;
    }
    if (scheme == QLatin1String("mailto")) {
        if (url.path().isEmpty()) {
            AReason = QStringLiteral("no mail address");
            return false;
        }
        AUrl = url;
        return true;
    }
    if (scheme == QLatin1String("file")) {
        if (!url.host().isEmpty()) {
            AReason = QStringLiteral("a file on another computer");
            return false;
        }
        return TryLocalFile(url.toLocalFile(), AUrl, AReason);
    }
    AReason =
        scheme.isEmpty() ? QStringLiteral("no scheme") : QStringLiteral("scheme %1 not allowed").arg(scheme);
    return false;
}
