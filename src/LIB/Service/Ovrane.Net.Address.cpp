#include "LIB/Service/Ovrane.Net.Address.h"

#include <QHostAddress>
#include <QString>
#include <QUrl>

bool IsLoopbackHost(const QString& AHost)
{
    const QString host = AHost.toLower();
    const QHostAddress address(host);
    return host == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
}

bool IsHttpsOrLocalHttp(const QUrl& AUrl)
{
    if (!AUrl.isValid() || AUrl.host().isEmpty())
        return false;
    const QString scheme = AUrl.scheme().toLower();
    return scheme == QLatin1String("https") ||
           (scheme == QLatin1String("http") && IsLoopbackHost(AUrl.host()));
}
