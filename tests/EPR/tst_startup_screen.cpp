// What a person sees of the start while the connect blocks: the painted
// splash above a painted main window. The test runs its own X server
// (Xvfb, framebuffer in a file) instead of the offscreen platform, so that
// the frames read from the framebuffer are what the X server shows. The
// connection goes to a listening socket that never answers: the connect
// blocks the main thread as a lost server would, and the frames are read
// from another thread meanwhile.

#include "EPR/MainQuenlar.h"
#include "EPR/Quenlar.Application.h"
#include "EPR/Quenlar.Startup.h"
#include "LIB/GUI/Ovrane.VclForm.Splash.h"
#include "LIB/Service/Ovrane.Application.h"
#include "common/ProgramFolder.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
QString gFramebufferFile;

// The X server of the test: Xvfb on a display number of its own choice,
// its screen in an XWD file.
class TXvfb
{
public:
    ~TXvfb()
    {
        if (fPid > 0) {
            ::kill(fPid, SIGTERM);
            ::waitpid(fPid, nullptr, 0);
        }
    }

    bool Start()
    {
        if (!fDir.isValid())
            return false;
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        const QByteArray fd = QByteArray::number(fds[1]);
        const QByteArray dir = fDir.path().toLocal8Bit();
        fPid = ::fork();
        if (fPid == 0) {
            ::close(fds[0]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-fbdir", dir.constData(), "-screen", "0",
                     "1024x768x24", "-nolisten", "tcp", "-br", "-nocursor", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes the display number once it accepts clients.
        QByteArray number;
        pollfd p{fds[0], POLLIN, 0};
        while (!number.endsWith('\n') && ::poll(&p, 1, 30000) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1)
                break;
            number.append(c);
        }
        ::close(fds[0]);
        if (!number.endsWith('\n'))
            return false;
        fDisplay = QByteArray(":") + number.trimmed();
        gFramebufferFile = fDir.filePath(QStringLiteral("Xvfb_screen0"));
        return true;
    }

    QByteArray Display() const { return fDisplay; }

private:
    QTemporaryDir fDir;
    pid_t fPid = -1;
    QByteArray fDisplay;
};

// The current screen, read from Xvfb's framebuffer file (XWD: a header of
// 32-bit fields, the colour map, then the pixels).
QImage ReadScreen()
{
    QFile file(gFramebufferFile);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 100)
        return QImage();
    const bool bigEndian = qFromBigEndian<quint32>(bytes.constData()) < 0x10000;
    auto field = [&](int AIndex) {
        const char* at = bytes.constData() + 4 * AIndex;
        return bigEndian ? qFromBigEndian<quint32>(at) : qFromLittleEndian<quint32>(at);
    };
    const quint32 headerSize = field(0), width = field(4), height = field(5), bitsPerPixel = field(11),
                  bytesPerLine = field(12), redMask = field(14), colours = field(19);
    const qsizetype offset = qsizetype(headerSize) + qsizetype(colours) * 12;
    if (bitsPerPixel != 32 || redMask != 0xff0000 || offset + qsizetype(bytesPerLine) * height > bytes.size())
        return QImage();
    // 32-bit pixels 0x00RRGGBB in the machine's order, as QImage keeps RGB32.
    return QImage(reinterpret_cast<const uchar*>(bytes.constData() + offset), int(width), int(height),
                  int(bytesPerLine), QImage::Format_RGB32)
        .copy();
}

// A TCP socket that takes connections into its backlog and never answers:
// the connect waits for the server's first answer. Once a connection is
// pending, the screen is read until it stays the same (the X server has
// drawn everything that was sent before the connect); then every pending
// connection is closed, which ends the connect with an error.
class TSilentServer
{
public:
    TSilentServer()
    {
        fSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(fSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(fSocket, 4) == 0 &&
            ::getsockname(fSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            fPort = ntohs(address.sin_port);
        fThread = std::thread([this] { Run(); });
    }

    ~TSilentServer()
    {
        fStop = true;
        fThread.join();
        ::close(fSocket);
    }

    int Port() const { return fPort; }
    // The screen while the connect waited (read on the server's thread;
    // valid once the connect has ended).
    QImage Frame() const
    {
        std::lock_guard lock(fFrameLock);
        return fFrame;
    }
    bool ConnectSeen() const { return fConnectSeen; }

private:
    void Run()
    {
        using namespace std::chrono;
        pollfd p{fSocket, POLLIN, 0};
        const auto giveUp = steady_clock::now() + seconds(120);
        while (!fStop && steady_clock::now() < giveUp && ::poll(&p, 1, 100) == 0) {
        }
        if (fStop || !(p.revents & POLLIN))
            return;
        fConnectSeen = true;
        QImage last;
        const auto settled = steady_clock::now() + seconds(10);
        for (;;) {
            std::this_thread::sleep_for(milliseconds(300));
            QImage frame = ReadScreen();
            if ((!frame.isNull() && frame == last) || steady_clock::now() > settled) {
                std::lock_guard lock(fFrameLock);
                fFrame = frame;
                break;
            }
            last = frame;
        }
        // A retry of the connect (without encryption) comes here too.
        while (!fStop && steady_clock::now() < giveUp) {
            if (::poll(&p, 1, 100) > 0)
                ::close(::accept(fSocket, nullptr, nullptr));
        }
    }

    int fSocket = -1;
    int fPort = 0;
    std::thread fThread;
    std::atomic<bool> fStop{false};
    std::atomic<bool> fConnectSeen{false};
    mutable std::mutex fFrameLock;
    QImage fFrame;
};

// Remembers where a window was, and its background, when it was last
// painted while the splash was shown.
class TPaintedBeforeSplashClosed : public QObject
{
public:
    explicit TPaintedBeforeSplashClosed(QWidget* ASplash) : fSplash(ASplash) {}
    QRect Geometry;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Paint && fSplash->isVisible()) {
            const auto* window = static_cast<QWidget*>(AWatched);
            Geometry = window->geometry();
        }
        return false;
    }

private:
    QWidget* fSplash;
};

void SavePng(const QImage& AImage, const QString& AName)
{
    const QString folder = BinaryDir() + QStringLiteral("/png");
    QDir().mkpath(folder);
    AImage.save(folder + QLatin1Char('/') + AName + QStringLiteral(".png"));
}
} // namespace

class TestStartupScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splashAndMainWindowArePaintedWhileTheConnectBlocks()
    {
        TProgramFolder folder;
        TSilentServer server;
        QVERIFY(server.Port() > 0);
        WriteUdl(folder.UdlFile(), QStringLiteral("Provider=SQLOLEDB.1;Data Source=127.0.0.1,%1;"
                                                  "Initial Catalog=quenlar;User ID=TESTER;"
                                                  "Password=not-a-secret;Connect Timeout=90")
                                       .arg(server.Port()));
        TfrmSplashScreen splash;
        auto env = folder.Environment();
        env.Splash = &splash;

        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        TPaintedBeforeSplashClosed mainPaint(&splash);
        form->installEventFilter(&mainPaint);
        QSignalSpy finished(form.get(), &TfrmMainQuenlar::StartupFinished);
        form->show();
        QVERIFY(finished.wait(180000));
        QVERIFY(server.ConnectSeen());
        // The connect failed once the socket closed: the failure screen.
        QCOMPARE(form->StartupSequence()->StartupResult(), TStartupProblem::spConnectionFailed);
        const QImage frame = server.Frame();
        QVERIFY(!frame.isNull());
        SavePng(frame, QStringLiteral("startup-while-connecting"));

        // The splash as it must look at the connect stage, drawn by a second
        // splash in this process: same code, fonts and X server.
        TfrmSplashScreen expected;
        expected.SetHeader(splash.lblHeader->text());
        expected.SetInfo(QStringLiteral("Kobler til databasen ..."));
        expected.SetProgress(500.0 / 6);
        QVERIFY(expected.pbProgress->isVisible());
        const QImage drawn = expected.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect where = splash.geometry();
        QCOMPARE(where.size(), drawn.size());
        const QImage shown = frame.copy(where);
        SavePng(shown, QStringLiteral("startup-splash-shown"));
        SavePng(drawn, QStringLiteral("startup-splash-expected"));
        QVERIFY2(shown == drawn, "the splash on the screen differs from startup-splash-expected.png");

        // The main window around it (the title bar and the page layout) was
        // painted, not left black: a point counts as painted unless all of
        // its 3x3 neighbourhood is black (a point on a letter's stroke still
        // has a lighter neighbour).
        QVERIFY2(!mainPaint.Geometry.isNull(), "the main window was never painted");
        const QRect main = mainPaint.Geometry.intersected(frame.rect());
        const auto allBlack = [&frame](int AX, int AY) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((frame.pixel(AX + dx, AY + dy) & 0xFFFFFF) != 0)
                        return false;
            return true;
        };
        int painted = 0, sampled = 0;
        for (int y = main.top() + 4; y < main.bottom() - 4; y += 16)
            for (int x = main.left() + 4; x < main.right() - 4; x += 16) {
                if (where.adjusted(-2, -2, 2, 2).contains(x, y))
                    continue;
                ++sampled;
                painted += !allBlack(x, y);
            }
        QVERIFY(sampled > 100);
        QVERIFY2(painted == sampled, qPrintable(QStringLiteral("%1 of %2 points").arg(painted).arg(sampled)));
    }
};

// The X server starts before the application object connects to it.
int main(int argc, char** argv)
{
    TXvfb xvfb;
    if (!xvfb.Start()) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", xvfb.Display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    int result = 0;
    {
        TQuenlarApplication app(argc, argv);
        SetApplicationTitle(QStringLiteral("Quenlar testregister"));
        TestStartupScreen test;
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&test, argc, argv);
    }
    return result;
}

#include "tst_startup_screen.moc"
