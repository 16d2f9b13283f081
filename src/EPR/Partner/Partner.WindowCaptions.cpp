#include "EPR/Partner/Partner.WindowCaptions.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

struct TX11WindowCaptions::TConnection
{
    xcb_connection_t* Connection = nullptr;
    xcb_ewmh_connection_t Ewmh{};
    bool EwmhReady = false;
    int Screen = 0;

    ~TConnection()
    {
        if (EwmhReady)
            xcb_ewmh_connection_wipe(&Ewmh);
        if (Connection)
            xcb_disconnect(Connection);
    }
};

TX11WindowCaptions::TX11WindowCaptions(std::unique_ptr<TConnection> AConnection)
    : FConnection(std::move(AConnection))
{
}

TX11WindowCaptions::~TX11WindowCaptions() = default;

std::unique_ptr<TX11WindowCaptions> TX11WindowCaptions::Connect(const QString& ADisplay)
{
    if (ADisplay.isEmpty())
        return nullptr;
    auto connection = std::make_unique<TConnection>();
    connection->Connection = xcb_connect(ADisplay.toLocal8Bit().constData(), &connection->Screen);
    if (!connection->Connection || xcb_connection_has_error(connection->Connection))
        return nullptr;
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(connection->Connection, &connection->Ewmh);
    if (!cookies || !xcb_ewmh_init_atoms_replies(&connection->Ewmh, cookies, nullptr))
        return nullptr;
    connection->EwmhReady = true;
    return std::unique_ptr<TX11WindowCaptions>(new TX11WindowCaptions(std::move(connection)));
}

QString TX11WindowCaptions::Caption(unsigned AWindow)
{
    xcb_ewmh_get_utf8_strings_reply_t name{};
    if (xcb_ewmh_get_wm_name_reply(&FConnection->Ewmh, xcb_ewmh_get_wm_name(&FConnection->Ewmh, AWindow),
                                   &name, nullptr)) {
        const QString caption = QString::fromUtf8(name.strings, int(name.strings_len));
        xcb_ewmh_get_utf8_strings_reply_wipe(&name);
        return caption;
    }
    // No _NET_WM_NAME: the plain WM_NAME, Latin-1 by the ICCCM.
    xcb_get_property_cookie_t cookie =
        xcb_get_property(FConnection->Connection, 0, AWindow, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(FConnection->Connection, cookie, nullptr);
    QString caption;
    if (reply) {
        const int length = xcb_get_property_value_length(reply);
        if (length > 0)
            caption = QString::fromLatin1(static_cast<const char*>(xcb_get_property_value(reply)), length);
        free(reply);
    }
    return caption;
}

QString TX11WindowCaptions::ForegroundCaption()
{
    xcb_window_t active = XCB_WINDOW_NONE;
    if (!xcb_ewmh_get_active_window_reply(&FConnection->Ewmh,
                                          xcb_ewmh_get_active_window(&FConnection->Ewmh, FConnection->Screen),
                                          &active, nullptr) ||
        active == XCB_WINDOW_NONE)
        return QString();
    return Caption(active);
}

QStringList TX11WindowCaptions::AllCaptions()
{
    QStringList captions;
    xcb_ewmh_get_windows_reply_t clients{};
    if (!xcb_ewmh_get_client_list_reply(&FConnection->Ewmh,
                                        xcb_ewmh_get_client_list(&FConnection->Ewmh, FConnection->Screen),
                                        &clients, nullptr))
        return captions;
    for (uint32_t i = 0; i < clients.windows_len; ++i)
        captions << Caption(clients.windows[i]);
    xcb_ewmh_get_windows_reply_wipe(&clients);
    return captions;
}

TNullWindowCaptions::TNullWindowCaptions(ILog* ALog, const QString& AReason) : FLog(ALog), FReason(AReason) {}

void TNullWindowCaptions::LogOnce()
{
    if (FLogged)
        return;
    FLogged = true;
    if (FLog)
        FLog->SilentWarningFmt(QStringLiteral("Partner.WindowCaptions: %s; partner systems are not followed"),
                               {FReason});
}

QString TNullWindowCaptions::ForegroundCaption()
{
    LogOnce();
    return QString();
}

QStringList TNullWindowCaptions::AllCaptions()
{
    LogOnce();
    return QStringList();
}

std::unique_ptr<IWindowCaptions> MakeWindowCaptions(ILog* ALog)
{
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return std::make_unique<TNullWindowCaptions>(ALog, QStringLiteral("no X display"));
    if (auto x11 = TX11WindowCaptions::Connect(display))
        return x11;
    return std::make_unique<TNullWindowCaptions>(
        ALog, Format(QStringLiteral("the X display %s cannot be reached"), {display}));
}
