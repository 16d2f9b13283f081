#pragma once
// TLocalScheme: the program's own URL scheme for the pages its browsers show
// from memory. Such a page gets the base address "quenlar://local/", so it
// never has a file:// origin and its scripts cannot read local files. The
// scheme serves image files only, only those inside the allowed folders
// (the program's icon folder "0000" unless set) and only to the program and
// its own pages (never to a web page), so a record page shows an icon given
// by its full path:
//
//   <img src="/opt/quenlar/0000/Level1.png">  ->  quenlar://local/opt/quenlar/0000/Level1.png
//
// A link of such a page written without a scheme ("/Cmd?a=1") resolves to
// this scheme as well; the document viewer hands it on as written.
//
// A page too large to be given to the browser directly is kept here and
// served at an address of its own, to the program's own navigation only
// (never to a page's script).
//
// Register() must run once, before the QApplication is created; the browser
// pages install the handler on their profile with Install().

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

class TLocalScheme : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    static inline const QByteArray SchemeName = QByteArrayLiteral("quenlar");
    static inline const QString Host = QStringLiteral("local");

    // Makes the scheme known to Qt WebEngine. Call once in main() before the
    // QApplication exists; a second call does nothing.
    static void Register();
    // True when the scheme was registered.
    static bool IsRegistered();
    // Installs the handler on the profile once (the profile owns it).
    static void Install(QWebEngineProfile* AProfile);

    // "quenlar://local/": the base of pages shown from memory.
    static QUrl BaseUrl();
    // True for an address of this scheme.
    static bool IsLocalUrl(const QUrl& AUrl);

    // The folders whose image files the scheme serves (their subfolders
    // too). Unless set: the folder "0000" beside the program.
    static QStringList AllowedFolders();
    static void SetAllowedFolders(const QStringList& AFolders);
    static void AddAllowedFolder(const QString& AFolder);

    // The canonical path of the image file that AUrl names when the scheme
    // may serve it: an address of this scheme whose path, after links and
    // "." and ".." are resolved, is an existing image file (by extension and
    // content) inside an allowed folder. Empty otherwise.
    static QString AllowedFile(const QUrl& AUrl);

    // Keeps the HTML text (UTF-8) and answers the address it is served at.
    static QUrl AddPage(const QByteArray& AHtml);
    // Forgets a page of AddPage.
    static void RemovePage(const QUrl& AUrl);

    explicit TLocalScheme(QObject* AParent = nullptr);
    void requestStarted(QWebEngineUrlRequestJob* AJob) override;
};
