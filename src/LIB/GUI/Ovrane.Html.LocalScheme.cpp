#include "LIB/GUI/Ovrane.Html.LocalScheme.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QUrlQuery>
#include <QUuid>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace {

struct TSchemeState
{
    QMutex Lock;
    QStringList Folders;
    bool Set = false;
    // Pages of AddPage by their key.
    QHash<QString, QByteArray> Pages;
};

TSchemeState& State()
{
    static TSchemeState state;
    return state;
}

const QString CPageKey = QStringLiteral("page");

// The key of a page address ("quenlar://local/?page=<key>"); empty for any
// other address.
QString PageKey(const QUrl& AUrl)
{
    if (AUrl.path() != QLatin1String("/") || !AUrl.hasQuery())
        return {};
    const QUrlQuery query(AUrl);
    return query.queryItemValue(CPageKey);
}

// The image types served, by extension, with their content types.
const QHash<QString, QByteArray>& ImageTypes()
{
    static const QHash<QString, QByteArray> types{
        {QStringLiteral("png"), QByteArrayLiteral("image/png")},
        {QStringLiteral("gif"), QByteArrayLiteral("image/gif")},
        {QStringLiteral("jpg"), QByteArrayLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QByteArrayLiteral("image/jpeg")},
        {QStringLiteral("bmp"), QByteArrayLiteral("image/bmp")},
        {QStringLiteral("ico"), QByteArrayLiteral("image/x-icon")},
    };
    return types;
}

QByteArray ContentType(const QString& AFileName)
{
    return ImageTypes().value(QFileInfo(AFileName).suffix().toLower());
}

} // namespace

void TLocalScheme::Register()
{
    if (IsRegistered())
        return;
    // A host, so that pages have an origin of their own ("quenlar://local")
    // and relative addresses resolve as on the web. No flags: a local scheme
    // would give the pages an opaque origin that cannot load the icons, and
    // local access would let them read files.
    QWebEngineUrlScheme scheme(SchemeName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    QWebEngineUrlScheme::registerScheme(scheme);
}

bool TLocalScheme::IsRegistered()
{
    return QWebEngineUrlScheme::schemeByName(SchemeName).name() == SchemeName;
}

void TLocalScheme::Install(QWebEngineProfile* AProfile)
{
    if (!AProfile || AProfile->urlSchemeHandler(SchemeName))
        return;
    if (!IsRegistered()) {
        qWarning("TLocalScheme.Install: the scheme %s was not registered before the application started",
                 SchemeName.constData());
        return;
    }
    AProfile->installUrlSchemeHandler(SchemeName, new TLocalScheme(AProfile));
}

QUrl TLocalScheme::BaseUrl()
{
    QUrl url;
    url.setScheme(QString::fromLatin1(SchemeName));
    url.setHost(Host);
    url.setPath(QStringLiteral("/"));
    return url;
}

bool TLocalScheme::IsLocalUrl(const QUrl& AUrl)
{
    return AUrl.scheme().compare(QLatin1String(SchemeName), Qt::CaseInsensitive) == 0;
}

QStringList TLocalScheme::AllowedFolders()
{
    TSchemeState& allowed = State();
    QMutexLocker locker(&allowed.Lock);
    if (!allowed.Set)
        return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("0000"))};
    return allowed.Folders;
}

void TLocalScheme::SetAllowedFolders(const QStringList& AFolders)
{
    TSchemeState& allowed = State();
    QMutexLocker locker(&allowed.Lock);
    allowed.Folders = AFolders;
    allowed.Set = true;
}

void TLocalScheme::AddAllowedFolder(const QString& AFolder)
{
    QStringList folders = AllowedFolders();
    if (!folders.contains(AFolder))
        folders << AFolder;
    SetAllowedFolders(folders);
}

QString TLocalScheme::AllowedFile(const QUrl& AUrl)
{
    if (!AUrl.isValid() || !IsLocalUrl(AUrl) || AUrl.host().compare(Host, Qt::CaseInsensitive) != 0 ||
        !AUrl.userInfo().isEmpty() || AUrl.port() != -1)
        return {};
    const QString path = AUrl.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return {};
    // Links and "." and ".." resolved: what is served is what the check saw.
    const QFileInfo info(path);
    const QString file = info.canonicalFilePath();
    if (file.isEmpty() || !QFileInfo(file).isFile() || ContentType(file).isEmpty())
        return {};
    bool inside = false;
    for (const QString& folder : AllowedFolders()) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty())
            continue;
        const QString prefix =
            canonical.endsWith(QLatin1Char('/')) ? canonical : canonical + QLatin1Char('/');
        if (file.startsWith(prefix)) {
            inside = true;
            break;
        }
    }
    if (!inside)
        return {};
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() ? file : QString();
}

QUrl TLocalScheme::AddPage(const QByteArray& AHtml)
{
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        TSchemeState& state = State();
        QMutexLocker locker(&state.Lock);
        state.Pages.insert(key, AHtml);
    }
    QUrl url = BaseUrl();
    QUrlQuery query;
    query.addQueryItem(CPageKey, key);
    url.setQuery(query);
    return url;
}

void TLocalScheme::RemovePage(const QUrl& AUrl)
{
    const QString key = PageKey(AUrl);
    if (key.isEmpty())
        return;
    TSchemeState& state = State();
    QMutexLocker locker(&state.Lock);
    state.Pages.remove(key);
}

TLocalScheme::TLocalScheme(QObject* AParent) : QWebEngineUrlSchemeHandler(AParent) {}

void TLocalScheme::requestStarted(QWebEngineUrlRequestJob* AJob)
{
    // Only the program itself and its own pages ask: a web page never
    // learns what the folders hold.
    const QUrl initiator = AJob->initiator();
    if (AJob->requestMethod() != QByteArrayLiteral("GET") ||
        (!initiator.isEmpty() && !IsLocalUrl(initiator))) {
        AJob->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QUrl url = AJob->requestUrl();
    if (IsLocalUrl(url) && url.host().compare(Host, Qt::CaseInsensitive) == 0 && !PageKey(url).isEmpty()) {
        // A page: for the program's own navigation only.
        QByteArray html;
        bool found = false;
        if (initiator.isEmpty()) {
            TSchemeState& state = State();
            QMutexLocker locker(&state.Lock);
            const auto page = state.Pages.constFind(PageKey(url));
            if (page != state.Pages.cend()) {
                html = *page;
                found = true;
            }
        }
        if (!found) {
            AJob->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* buffer = new QBuffer;
        buffer->setData(html);
        buffer->open(QIODevice::ReadOnly);
        connect(AJob, &QObject::destroyed, buffer, &QObject::deleteLater);
        AJob->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
        return;
    }
    const QString fileName = AllowedFile(url);
    if (fileName.isEmpty()) {
        AJob->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    auto* file = new QFile(fileName);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        AJob->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    // The browser reads the file until the job ends.
    connect(AJob, &QObject::destroyed, file, &QObject::deleteLater);
    AJob->reply(ContentType(fileName), file);
}
