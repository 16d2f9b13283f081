// quenlar-partner-demo: a stand-in for a partner record system. It opens
// one window whose caption shows an invented patient the way the hospital
// record system Yarv does ("Yarv - 140351 20085 Nordmann, Kari - Yarv"
// unless a caption is given), so that the program's partner detection has
// something to find. On a display without a window manager (a bare Xvfb)
// nobody keeps the EWMH client list and active window, so the program
// writes its own window into both.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace {
void ActAsWindowManager(xcb_window_t AWindow)
{
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_ewmh_connection_t ewmh{};
    if (xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(connection, &ewmh), nullptr)) {
        xcb_window_t manager = XCB_WINDOW_NONE;
        const bool managed = xcb_ewmh_get_supporting_wm_check_reply(
            &ewmh, xcb_ewmh_get_supporting_wm_check(&ewmh, ewmh.screens[screen]->root), &manager, nullptr);
        if (!managed) {
            xcb_ewmh_set_client_list(&ewmh, screen, 1, &AWindow);
            xcb_ewmh_set_active_window(&ewmh, screen, AWindow);
            free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        }
        xcb_ewmh_connection_wipe(&ewmh);
    }
    xcb_disconnect(connection);
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString caption = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QStringLiteral("Yarv - 140351 20085 Nordmann, Kari - Yarv");
    QWidget window;
    window.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(
        QStringLiteral("Demo av et eksternt journalsystem (oppdiktet pasient):\n") + caption, &window));
    window.resize(420, 120);
    window.show();
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QTimer::singleShot(0, &window, [&window] { ActAsWindowManager(xcb_window_t(window.winId())); });
    return app.exec();
}
