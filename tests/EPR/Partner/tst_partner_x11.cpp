// The X11 caption source against a private Xvfb server that the test
// starts: it makes titled windows and sets the window manager's EWMH
// properties itself (client list, active window), then reads them back
// through the source: UTF-8 names, a window with only the Latin-1 WM_NAME,
// the active window, no active window. Without a display the null source
// answers nothing and logs once.

#include "EPR/Partner/Partner.WindowCaptions.h"

#include "common/RecordingLog.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtTest>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace {
// A window manager's part, played by the test over its own connection.
class TFakeDesktop
{
public:
    explicit TFakeDesktop(const QString& ADisplay)
    {
        FConnection = xcb_connect(ADisplay.toLocal8Bit().constData(), &FScreen);
        if (xcb_connection_has_error(FConnection))
            return;
        xcb_ewmh_init_atoms_replies(&FEwmh, xcb_ewmh_init_atoms(FConnection, &FEwmh), nullptr);
        FReady = true;
    }
    ~TFakeDesktop()
    {
        if (FReady)
            xcb_ewmh_connection_wipe(&FEwmh);
        xcb_disconnect(FConnection);
    }
    bool Ready() const { return FReady; }

    xcb_window_t Window(const QByteArray& AUtf8Name, const QByteArray& ALatin1Name = QByteArray())
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
        const xcb_window_t window = xcb_generate_id(FConnection);
        xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        if (!AUtf8Name.isNull())
            xcb_ewmh_set_wm_name(&FEwmh, window, uint32_t(AUtf8Name.size()), AUtf8Name.constData());
        if (!ALatin1Name.isNull())
            xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                                8, uint32_t(ALatin1Name.size()), ALatin1Name.constData());
        xcb_map_window(FConnection, window);
        return window;
    }
    void SetClients(std::vector<xcb_window_t> AWindows)
    {
        xcb_ewmh_set_client_list(&FEwmh, FScreen, uint32_t(AWindows.size()), AWindows.data());
        Sync();
    }
    void SetActive(xcb_window_t AWindow)
    {
        xcb_ewmh_set_active_window(&FEwmh, FScreen, AWindow);
        Sync();
    }

private:
    void Sync() { free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr)); }

    xcb_connection_t* FConnection = nullptr;
    xcb_ewmh_connection_t FEwmh{};
    int FScreen = 0;
    bool FReady = false;
};
} // namespace

class TestPartnerX11 : public QObject
{
    Q_OBJECT

    QProcess FXvfb;
    QString FDisplay;

private Q_SLOTS:
    void initTestCase()
    {
        // A display number nobody holds; the server is ready once it
        // accepts a connection.
        for (int n = 171; n < 240 && FDisplay.isEmpty(); ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            // -noreset: the server would reset (and refuse connections for a
            // moment) each time its last client leaves.
            FXvfb.start(QStringLiteral("Xvfb"),
                        {QStringLiteral(":%1").arg(n), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                         QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("640x480x24")});
            QVERIFY2(FXvfb.waitForStarted(5000),
                     "Xvfb is not installed (scripts/install-deps.sh installs it)");
            for (int i = 0; i < 100 && FXvfb.state() == QProcess::Running; ++i) {
                if (TX11WindowCaptions::Connect(QStringLiteral(":%1").arg(n))) {
                    FDisplay = QStringLiteral(":%1").arg(n);
                    break;
                }
                QThread::msleep(50);
            }
            if (FDisplay.isEmpty()) {
                FXvfb.kill();
                FXvfb.waitForFinished();
            }
        }
        QVERIFY2(!FDisplay.isEmpty(), "no Xvfb display could be started");
    }

    void cleanupTestCase()
    {
        FXvfb.terminate();
        if (!FXvfb.waitForFinished(5000))
            FXvfb.kill();
    }

    void captions()
    {
        TFakeDesktop desktop(FDisplay);
        QVERIFY(desktop.Ready());
        const xcb_window_t yarv =
            desktop.Window(QStringLiteral("Yarv - 140351 20085 Nordmann, Kari - Yarv").toUtf8());
        const xcb_window_t plain = desktop.Window(QByteArray(), QByteArray("\xC6rlig terminal"));
        const xcb_window_t both =
            desktop.Window(QStringLiteral("Åsland – notat").toUtf8(), QByteArray("gammel"));
        desktop.SetClients({yarv, plain, both});
        desktop.SetActive(plain);

        auto source = TX11WindowCaptions::Connect(FDisplay);
        QVERIFY(source);
        QCOMPARE(source->AllCaptions(),
                 QStringList({QStringLiteral("Yarv - 140351 20085 Nordmann, Kari - Yarv"),
                              QStringLiteral("Ærlig terminal"), QStringLiteral("Åsland – notat")}));
        QCOMPARE(source->ForegroundCaption(), QStringLiteral("Ærlig terminal"));
        desktop.SetActive(yarv);
        QCOMPARE(source->ForegroundCaption(), QStringLiteral("Yarv - 140351 20085 Nordmann, Kari - Yarv"));
        desktop.SetActive(XCB_WINDOW_NONE);
        QCOMPARE(source->ForegroundCaption(), QString());
    }

    // An unreachable display, or none: the null source, which logs once.
    void withoutDisplay()
    {
        QVERIFY(!TX11WindowCaptions::Connect(QStringLiteral(":239")));
        TRecordingLog log;
        const QByteArray saved = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        auto source = MakeWindowCaptions(&log);
        qputenv("DISPLAY", saved);
        QVERIFY(!dynamic_cast<TX11WindowCaptions*>(source.get()));
        QCOMPARE(source->ForegroundCaption(), QString());
        QCOMPARE(source->AllCaptions(), QStringList());
        QCOMPARE(log.CountOf(QStringLiteral("no X display"), QStringLiteral("SilentWarning")), 1);

        qputenv("DISPLAY", FDisplay.toLatin1());
        auto x11 = MakeWindowCaptions(&log);
        qputenv("DISPLAY", saved);
        QVERIFY(dynamic_cast<TX11WindowCaptions*>(x11.get()));
    }
};

QTEST_GUILESS_MAIN(TestPartnerX11)
#include "tst_partner_x11.moc"
