#pragma once
// Window captions of the desktop. The X11 source keeps a connection of its
// own to $DISPLAY and reads the EWMH properties the window manager keeps:
// _NET_ACTIVE_WINDOW and _NET_CLIENT_LIST on the root window, each
// window's _NET_WM_NAME (UTF-8), else its WM_NAME (Latin-1). Without an X
// display (a Wayland-native or offscreen session) there is no source of
// captions: the null source answers nothing and says so once in the log.

#include "EPR/Partner/Partner.Interfaces.h"

#include <memory>

class ILog;

class TX11WindowCaptions : public IWindowCaptions
{
public:
    ~TX11WindowCaptions() override;
    // Null when the display cannot be reached.
    static std::unique_ptr<TX11WindowCaptions> Connect(const QString& ADisplay);

    QString ForegroundCaption() override;
    QStringList AllCaptions() override;

private:
    struct TConnection;
    explicit TX11WindowCaptions(std::unique_ptr<TConnection> AConnection);
    QString Caption(unsigned AWindow);
    std::unique_ptr<TConnection> FConnection;
};

class TNullWindowCaptions : public IWindowCaptions
{
public:
    TNullWindowCaptions(ILog* ALog, const QString& AReason);
    QString ForegroundCaption() override;
    QStringList AllCaptions() override;

private:
    void LogOnce();
    ILog* FLog;
    QString FReason;
    bool FLogged = false;
};

// The X11 source over $DISPLAY, or the null source when there is none.
std::unique_ptr<IWindowCaptions> MakeWindowCaptions(ILog* ALog);
