#pragma once
// Opening an address or a file with the system's default handler, and the
// rule for what may be opened that way. A link text can come from a page, a
// form or a database row, so only web pages, mail addresses and existing
// local files that are not programs are handed on; anything else is refused
// before it reaches the system.

#include <QString>
#include <QUrl>

class IBrowser
{
public:
    virtual ~IBrowser() = default;
    // Opens the address or file; answers BrowserOpened when the system's
    // handler took it, BrowserRefused otherwise.
    virtual int OpenUrl(const QString& AText) = 0;
};

// The results of OpenUrl, kept apart as the shell's were (above 32 is success).
constexpr int BrowserRefused = 0;
constexpr int BrowserOpened = 33;

// The address to hand to the system for AText, or false with the reason:
//   - "http:" and "https:" addresses with a host, and "mailto:" addresses;
//   - an absolute path or a "file:" address of an existing regular file
//     (links followed) that is not executable; the address is made from the
//     file's canonical path.
// Everything else (other schemes, relative paths, folders, missing files,
// programs) is refused.
bool TryMakeBrowserUrl(const QString& AText, QUrl& AUrl, QString& AReason);
