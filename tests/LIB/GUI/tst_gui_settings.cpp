// Window geometry, control sizes and the GUI font per screen resolution.

#include "LIB/GUI/Ovrane.VclUtil.Settings.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"
#include "common/RecordingLog.h"

#include <QHBoxLayout>
#include <QMap>
#include <QSplitter>
#include <QtTest>

namespace {

// Settings kept in memory: (scope, section, key) compared without regard
// to case, values as text.
class TMemorySettings : public ISettings
{
public:
    QMap<QString, QString> Values;
    bool FailReads = false;

    static QString Key(TSettingsScope AScope, const QString& ASection, const QString& AKey)
    {
        return QString::number(int(AScope)) + QLatin1Char('|') + ASection.toLower() + QLatin1Char('|') +
               AKey.toLower();
    }
    QString Get(TSettingsScope AScope, const QString& ASection, const QString& AKey) const
    {
        return Values.value(Key(AScope, ASection, AKey));
    }

    TSettingsScope GetScope() const override { return TSettingsScope::ssNone; }
    void SetScope(TSettingsScope) override {}
    bool ValueExists(TSettingsScope S, const QString& ASection, const QString& AKey) override
    {
        return Values.contains(Key(S, ASection, AKey));
    }
    bool ReadBool(TSettingsScope S, const QString& A, const QString& K, bool D) override
    {
        return ReadInteger(S, A, K, D ? 1 : 0) != 0;
    }
    int ReadInteger(TSettingsScope S, const QString& A, const QString& K, int D) override
    {
        if (FailReads)
            throw Exception(QStringLiteral("settings unreadable"));
        bool ok = false;
        const int v = Values.value(Key(S, A, K)).toInt(&ok);
        return ok ? v : D;
    }
    double ReadFloat(TSettingsScope, const QString&, const QString&, double D) override { return D; }
    QString ReadString(TSettingsScope S, const QString& A, const QString& K, const QString& D) override
    {
        return Values.value(Key(S, A, K), D);
    }
    TDateTime ReadDate(TSettingsScope, const QString&, const QString&, TDateTime D) override { return D; }
    void WriteString(TSettingsScope S, const QString& A, const QString& K, const QString& V) override
    {
        Values[Key(S, A, K)] = V;
    }
    void WriteDateTime(TSettingsScope, const QString&, const QString&, TDateTime) override {}
    void WriteInteger(TSettingsScope S, const QString& A, const QString& K, int V) override
    {
        Values[Key(S, A, K)] = QString::number(V);
    }
    void WriteFloat(TSettingsScope, const QString&, const QString&, double) override {}
    void WriteBool(TSettingsScope S, const QString& A, const QString& K, bool V) override
    {
        WriteInteger(S, A, K, V ? 1 : 0);
    }
};

const auto LP = TSettingsScope::ssLocalPrivate;

// A widget with a published "Position", as a splitter of our own has.
class TPositioned : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
public:
    int Position() const { return FPosition; }
    void SetPosition(int A) { FPosition = A; }
    int FPosition = 100;
};

} // namespace

class TestGuiSettings : public QObject
{
    Q_OBJECT

    QSize FScreen{1920, 1080};
    QList<QRect> FMonitors{QRect(0, 0, 1920, 1040)};

    void UseScreen(QSize ASize, QList<QRect> AMonitors)
    {
        FScreen = ASize;
        FMonitors = AMonitors;
    }

private Q_SLOTS:
    void init()
    {
        UseScreen({1920, 1080}, {QRect(0, 0, 1920, 1040)});
        TGuiSettings::SetScreenFunction([this]() {
            return TGuiSettings::TScreenInfo{FScreen, FMonitors.first(), FMonitors};
        });
    }
    void cleanup() { TGuiSettings::SetScreenFunction(nullptr); }

    void sections()
    {
        QWidget form;
        form.setObjectName(QStringLiteral("frmMain"));
        TGuiSettings gui(&form, std::make_shared<TMemorySettings>(), nullptr);
        QCOMPARE(gui.MainFormSection(), QStringLiteral("frmMain.1920x1080"));
        QCOMPARE(TGuiSettings::ScreenSection(), QStringLiteral("Screen1920x1080"));
        UseScreen({1280, 1024}, {QRect(0, 0, 1280, 1000)});
        QCOMPARE(gui.MainFormSection(), QStringLiteral("frmMain.1280x1024"));
    }

    void firstRunKeepsTheWindowSize()
    {
        QWidget form;
        form.setObjectName(QStringLiteral("frmMain"));
        form.setGeometry(300, 200, 800, 600);
        auto settings = std::make_shared<TMemorySettings>();
        TGuiSettings gui(&form, settings, nullptr);
        gui.RestoreMainForm();
        QCOMPARE(form.geometry(), QRect(0, 0, 800, 600));
        QCOMPARE(form.windowState(), Qt::WindowNoState);
    }

    void saveAndRestoreNormal()
    {
        auto settings = std::make_shared<TMemorySettings>();
        {
            QWidget form;
            form.setObjectName(QStringLiteral("frmMain"));
            form.setGeometry(100, 50, 1000, 700);
            TGuiSettings(&form, settings, nullptr).SaveMainForm();
        }
        QCOMPARE(settings->Get(LP, QStringLiteral("frmMain.1920x1080"), QStringLiteral("State")),
                 QStringLiteral("0"));
        QCOMPARE(settings->Get(LP, QStringLiteral("frmMain.1920x1080"), QStringLiteral("Width")),
                 QStringLiteral("1000"));
        QWidget form;
        form.setObjectName(QStringLiteral("frmMain"));
        form.setGeometry(0, 0, 400, 300);
        TGuiSettings(&form, settings, nullptr).RestoreMainForm();
        QCOMPARE(form.geometry(), QRect(100, 50, 1000, 700));
    }

    void rectOnDetachedMonitorFillsWorkArea()
    {
        auto settings = std::make_shared<TMemorySettings>();
        settings->WriteInteger(LP, QStringLiteral("frmMain.1920x1080"), QStringLiteral("Left"), 2100);
        settings->WriteInteger(LP, QStringLiteral("frmMain.1920x1080"), QStringLiteral("Top"), 100);
        QWidget form;
        form.setObjectName(QStringLiteral("frmMain"));
        form.setGeometry(0, 0, 800, 600);
        TGuiSettings gui(&form, settings, nullptr);
        // The second monitor at the right is attached: the window goes there.
        UseScreen({1920, 1080}, {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1920, 1040)});
        gui.RestoreMainForm();
        QCOMPARE(form.geometry(), QRect(2100, 100, 800, 600));
        // Detached: the primary work area.
        UseScreen({1920, 1080}, {QRect(0, 0, 1920, 1040)});
        gui.RestoreMainForm();
        QCOMPARE(form.geometry(), QRect(0, 0, 1920, 1040));
    }

    void maximisedSavesOnlyState()
    {
        auto settings = std::make_shared<TMemorySettings>();
        QWidget form;
        form.setObjectName(QStringLiteral("frmMain"));
        form.setGeometry(100, 50, 1000, 700);
        TGuiSettings gui(&form, settings, nullptr);
        gui.SaveMainForm();
        form.setWindowState(Qt::WindowMaximized);
        gui.SaveMainForm();
        const QString section = QStringLiteral("frmMain.1920x1080");
        QCOMPARE(settings->Get(LP, section, QStringLiteral("State")), QStringLiteral("2"));
        QCOMPARE(settings->Get(LP, section, QStringLiteral("Width")), QStringLiteral("1000"));

        QWidget next;
        next.setObjectName(QStringLiteral("frmMain"));
        TGuiSettings(&next, settings, nullptr).RestoreMainForm();
        QVERIFY(next.windowState().testFlag(Qt::WindowMaximized));
    }

    void noSettingsObject()
    {
        QWidget form;
        form.setObjectName(QStringLiteral("frmMain"));
        form.setGeometry(10, 10, 300, 200);
        QWidget panel(&form);
        panel.setObjectName(QStringLiteral("panLeft"));
        panel.resize(50, 60);
        TGuiSettings gui(&form, nullptr, nullptr);
        gui.SaveHeight(&panel);
        gui.RestoreHeight(&panel);
        gui.SaveMainForm();
        QString name;
        int size = 0;
        QVERIFY(!gui.TryReadFont(name, size));
        gui.RestoreMainForm();
        QCOMPARE(form.geometry(), QRect(0, 0, 1920, 1040));
    }

    void restoreFailureIsLogged()
    {
        auto settings = std::make_shared<TMemorySettings>();
        settings->FailReads = true;
        TRecordingLog log;
        QWidget form;
        form.setObjectName(QStringLiteral("frmMain"));
        form.setGeometry(10, 20, 300, 200);
        TGuiSettings(&form, settings, &log).RestoreMainForm();
        QCOMPARE(form.geometry(), QRect(10, 20, 300, 200));
        QVERIFY2(log.Contains(QStringLiteral("TGuiSettings.Load: settings unreadable"),
                              QStringLiteral("SilentError")),
                 qPrintable(log.Lines().join('\n')));
    }

    void readFont_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("expected");
        QTest::newRow("stored") << "Segoe UI"
                                << "10" << true;
        QTest::newRow("size 8 is enough") << "Arial"
                                          << "8" << true;
        QTest::newRow("size 7 is too small") << "Arial"
                                             << "7" << false;
        QTest::newRow("empty name") << ""
                                    << "9" << false;
        QTest::newRow("nothing stored") << QString() << QString() << false;
        QTest::newRow("unreadable size") << "Arial"
                                         << "ni" << false;
    }
    void readFont()
    {
        QFETCH(QString, name);
        QFETCH(QString, size);
        QFETCH(bool, expected);
        auto settings = std::make_shared<TMemorySettings>();
        const auto user = TSettingsScope::ssUser;
        if (!name.isNull())
            settings->WriteString(user, QStringLiteral("Screen1920x1080"), QStringLiteral("FontName"), name);
        if (!size.isNull())
            settings->WriteString(user, QStringLiteral("Screen1920x1080"), QStringLiteral("FontSize"), size);
        QWidget form;
        TGuiSettings gui(&form, settings, nullptr);
        QString readName = QStringLiteral("stale");
        int readSize = -1;
        QCOMPARE(gui.TryReadFont(readName, readSize), expected);
        if (expected) {
            QCOMPARE(readName, name);
            QCOMPARE(readSize, size.toInt());
        }
    }

    void writeFontGoesToTheUserFile()
    {
        auto settings = std::make_shared<TMemorySettings>();
        QWidget form;
        TGuiSettings gui(&form, settings, nullptr);
        gui.WriteFont(QStringLiteral("DejaVu Sans"), 11);
        QCOMPARE(settings->Get(TSettingsScope::ssUser, QStringLiteral("Screen1920x1080"),
                               QStringLiteral("FontName")),
                 QStringLiteral("DejaVu Sans"));
        QString name;
        int size;
        QVERIFY(gui.TryReadFont(name, size));
        QCOMPARE(size, 11);
        UseScreen({1280, 1024}, {QRect(0, 0, 1280, 1000)});
        QVERIFY(!gui.TryReadFont(name, size)); // another resolution: nothing yet
    }

    void controlSizesPerResolution()
    {
        auto settings = std::make_shared<TMemorySettings>();
        QWidget form;
        QWidget panel(&form);
        panel.setObjectName(QStringLiteral("panLeft"));
        TGuiSettings gui(&form, settings, nullptr);

        panel.resize(200, 300);
        gui.SaveHeight(&panel);
        gui.SaveWidth(&panel);
        UseScreen({1280, 1024}, {QRect(0, 0, 1280, 1000)});
        panel.resize(120, 180);
        gui.SaveHeight(&panel);
        gui.SaveWidth(&panel);
        QCOMPARE(settings->Get(LP, QStringLiteral("Screen1920x1080"), QStringLiteral("panLeft.Height")),
                 QStringLiteral("300"));
        QCOMPARE(settings->Get(LP, QStringLiteral("Screen1280x1024"), QStringLiteral("panLeft.Width")),
                 QStringLiteral("120"));

        panel.resize(10, 10);
        UseScreen({1920, 1080}, {QRect(0, 0, 1920, 1040)});
        gui.RestoreHeight(&panel);
        gui.RestoreWidth(&panel);
        QCOMPARE(panel.size(), QSize(200, 300));
        UseScreen({1280, 1024}, {QRect(0, 0, 1280, 1000)});
        gui.RestoreWidth(&panel);
        gui.RestoreHeight(&panel);
        QCOMPARE(panel.size(), QSize(120, 180));

        // A named section of the caller's; nothing stored keeps the size.
        gui.RestoreHeight(&panel, QStringLiteral("Drug"));
        QCOMPARE(panel.height(), 180);
        gui.SaveHeight(&panel, QStringLiteral("Drug"));
        QCOMPARE(settings->Get(LP, QStringLiteral("Drug"), QStringLiteral("panLeft.Height")),
                 QStringLiteral("180"));
    }

    // A side pane beside a sizer: the width it was given before its page
    // was ever shown is the one it has when shown, whatever size the page
    // had before, and the one saved when it never was; a stored width is
    // taken exactly, the main pane giving up the room; nothing stored
    // leaves the pane as it was.
    void splitterPaneWidths()
    {
        auto settings = std::make_shared<TMemorySettings>();
        QWidget form;
        auto* layout = new QHBoxLayout(&form);
        auto* sizer = new QSplitter(Qt::Horizontal);
        auto* main = new QWidget;
        auto* side = new QWidget;
        side->setObjectName(QStringLiteral("panSide"));
        side->setMinimumWidth(160);
        sizer->addWidget(main);
        sizer->addWidget(side);
        sizer->setStretchFactor(0, 1);
        sizer->setStretchFactor(1, 0);
        layout->addWidget(sizer);
        TGuiSettings gui(&form, settings, nullptr);

        SetSplitterPaneWidth(sizer, side, 360);
        gui.SaveWidth(side);
        QCOMPARE(settings->Get(LP, QStringLiteral("Screen1920x1080"), QStringLiteral("panSide.Width")),
                 QStringLiteral("360"));
        gui.RestoreWidth(side); // the same width again, still before the first show
        form.resize(1400, 600);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(side->width(), 360);
        form.resize(1000, 600); // the main pane gives way
        QTRY_COMPARE(side->width(), 360);

        settings->WriteInteger(LP, QStringLiteral("Screen1920x1080"), QStringLiteral("panSide.Width"), 250);
        gui.RestoreWidth(side);
        QTRY_COMPARE(side->width(), 250);
        QCOMPARE(main->width() + sizer->handleWidth() + side->width(), sizer->width());
        settings->WriteInteger(LP, QStringLiteral("Screen1920x1080"), QStringLiteral("panSide.Width"), 40);
        gui.RestoreWidth(side);
        QTRY_COMPARE(side->width(), 160); // never below its minimum

        auto empty = std::make_shared<TMemorySettings>();
        TGuiSettings none(&form, empty, nullptr);
        none.RestoreWidth(side);
        QCOMPARE(side->width(), 160);
    }

    void positions()
    {
        auto settings = std::make_shared<TMemorySettings>();
        TRecordingLog log;
        QWidget form;
        TGuiSettings gui(&form, settings, &log);

        TPositioned own;
        own.setObjectName(QStringLiteral("splMain"));
        own.FPosition = 250;
        gui.SavePosition(&own);
        QCOMPARE(settings->Get(LP, QStringLiteral("Screen1920x1080"), QStringLiteral("splMain.Position")),
                 QStringLiteral("250"));
        own.FPosition = 10;
        gui.RestorePosition(&own);
        QCOMPARE(own.FPosition, 250);

        QSplitter splitter;
        splitter.setObjectName(QStringLiteral("splLab"));
        splitter.addWidget(new QWidget);
        splitter.addWidget(new QWidget);
        splitter.resize(400, 100);
        splitter.setSizes({150, 245});
        gui.SavePosition(&splitter);
        splitter.setSizes({300, 95});
        gui.RestorePosition(&splitter);
        QCOMPARE(splitter.sizes().first(), 150);

        // A control without a position: logged at information level.
        QWidget plain;
        plain.setObjectName(QStringLiteral("panPlain"));
        gui.SavePosition(&plain);
        gui.RestorePosition(&plain);
        QCOMPARE(log.CountOf(QStringLiteral("TGuiSettings.Save: ")), 1);
        QCOMPARE(log.CountOf(QStringLiteral("TGuiSettings.Load: ")), 1);
        QCOMPARE(log.Entries.last().Level, TLogLevel::ltInfo);
    }
};

QTEST_MAIN(TestGuiSettings)
#include "tst_gui_settings.moc"
