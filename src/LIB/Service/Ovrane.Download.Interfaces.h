#pragma once
// Downloading one address into a file: the interfaces, the ways of reaching
// the network and the exceptions of a failed download
// (Ovrane.Download.WinInet has the downloader).

#include "LIB/Service/Ovrane.Exceptions.h"

#include <QString>

// How the connection reaches the network. The ordinals are stored in the
// install settings ([WinInet] AccessType).
enum class TAccessType
{
    atPreconfig,       // the system's proxy settings (default)
    atDirect,          // no proxy
    atGateway,         // the configured proxy ([WinInet] Proxy), else the system's
    atProxy,           // the configured proxy ([WinInet] Proxy), else the system's
    atPreconfigNoProxy // the system's proxy settings
};

OVRANE_DECLARE_EXCEPTION(EInetDownload, Exception)
OVRANE_DECLARE_EXCEPTION(EInetNoConnection, EInetDownload)
OVRANE_DECLARE_EXCEPTION(EInetNoUrlConnection, EInetDownload)
OVRANE_DECLARE_EXCEPTION(EInetRequestFailed, EInetDownload)
OVRANE_DECLARE_EXCEPTION(EInetUnexpectedFileSize, EInetDownload)
OVRANE_DECLARE_EXCEPTION(EInetReadFailed, EInetDownload)
OVRANE_DECLARE_EXCEPTION(EInetFileIsUpToDate, EInetDownload)

class IAccessType
{
public:
    virtual ~IAccessType() = default;
    virtual TAccessType GetAccessType() const = 0;
    virtual void SetAccessType(TAccessType AValue) = 0;
};

class IFileDownload
{
public:
    virtual ~IFileDownload() = default;
    // The message of the last failure that TryDownloadFile caught.
    virtual QString GetLastError() const = 0;
    // Fetches AURL into ADestFile; raises an EInetDownload (or EInOutError
    // when the file cannot be written). On failure ADestFile is as it was.
    virtual void DownloadFile(const QString& AURL, const QString& ADestFile) = 0;
    // DownloadFile without raising: false with the message in LastError.
    virtual bool TryDownloadFile(const QString& AURL, const QString& ADestFile) = 0;
};
