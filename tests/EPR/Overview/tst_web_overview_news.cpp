// The overview and news pages on a live browser: the overview never shows
// another patient's page, template links, commands and missing templates,
// a failing fill, the page handed to the outside browser; the news page of
// a study with and without "index.html", and its history buttons.

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "EPR/News/GUI/EPR.News.GUI.Frame.h"
#include "EPR/Overview/GUI/EPR.Overview.GUI.Frame.h"
#include "LIB/GUI/Ovrane.Html.ElementFinder.h"
#include "LIB/GUI/Ovrane.Html.LocalScheme.h"
#include "LIB/GUI/Ovrane.VclFrame.DocViewer.h"
#include "LIB/Service/Ovrane.Browser.h"
#include "LIB/Service/Ovrane.Classes.Command.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Reporting.Interfaces.h"
#include "common/FakePatient.h"
#include "common/RecordingLog.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

namespace {
// Fills a template with its own text, the person id put for "{P}"; a
// template holding "FAIL" cannot be filled.
class TFakeEngine : public IHtmlReportEngine
{
public:
    int PersonId = 0;
    QStringList Filled;
    void ShowReport(const QString& ATemplateFile, QStringList& AHtmlStrings) override
    {
        QFile file(ATemplateFile);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("cannot read ") + ATemplateFile);
        const QString text = QString::fromUtf8(file.readAll());
        if (text.contains(QLatin1String("FAIL")))
            throw Exception(QStringLiteral("Malen kunne ikke fylles"));
        Filled << ATemplateFile;
        AHtmlStrings = QStringList{QString(text).replace(QLatin1String("{P}"), QString::number(PersonId))};
    }
};

class TRecordingBrowser : public IBrowser
{
public:
    QStringList Opened;
    QStringList Contents;
    int OpenUrl(const QString& AText) override
    {
        Opened << AText;
        QFile file(AText);
        if (file.open(QIODevice::ReadOnly))
            Contents << QString::fromUtf8(file.readAll());
        return BrowserOpened;
    }
};

class TRecordingHandler : public ICommandHandler
{
public:
    QStringList Commands;
    bool ExecuteCmd(const QString& ACommandText, const QStringList& AParams) override
    {
        Commands << ACommandText + QLatin1Char('|') + AParams.join(QLatin1Char(','));
        return true;
    }
};

class TFakeStudy : public IStudyId, public IStudyFolder
{
public:
    int Id = 0;
    QString Name;
    QString FolderRoot;
    int StudyId() const override { return Id; }
    QString StudyName() const override { return Name; }
    QString Root() const override { return FolderRoot; }
};

QString BodyText(TfrmDocViewer* AViewer)
{
    return TElementFinder::RunScript(AViewer->Document(),
                                     QStringLiteral("document.body ? document.body.innerText : ''"))
        .toString()
        .trimmed();
}

QString Write(const QString& AFileName, const QString& AText)
{
    QDir().mkpath(QFileInfo(AFileName).path());
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(AFileName));
    file.write(AText.toUtf8());
    return AFileName;
}

void ClickCentre(TfrmDocViewer* AViewer)
{
    QWidget* target = AViewer->WebBrowser()->focusProxy();
    if (!target)
        target = AViewer->WebBrowser();
    const QPoint centre = target->rect().center();
    QTest::mouseMove(target, centre);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, centre);
}

struct TOverview
{
    TRecordingLog Log;
    TFakeEngine Engine;
    TRecordingBrowser Browser;
    TRecordingHandler Handler;
    TFakePatient Patient;
    TfrmHtmlView Frame{nullptr, &Browser, &Handler, &Engine, &Log};
    TOverview()
    {
        Frame.resize(600, 400);
        Frame.show();
    }
    void Open(int APersonId)
    {
        Patient.Id = APersonId;
        Engine.PersonId = APersonId;
        Frame.AfterPersonOpen(&Patient);
    }
};
} // namespace

class TestOverviewNews : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    QString Home;

private Q_SLOTS:
    void initTestCase()
    {
        Home = Write(FDir.filePath(QStringLiteral("Skorm/Patient/SkormPatient.html")),
                     QStringLiteral("<p>Pasient {P}</p>"));
    }

    // A study without a patient home template: the next patient opened
    // gets an empty page, never the previous patient's.
    void noHomeTemplateShowsEmptyPage()
    {
        TOverview o;
        o.Frame.SetHomePage(Home);
        o.Open(11);
        QTRY_COMPARE(BodyText(o.Frame.Viewer()), QStringLiteral("Pasient 11"));
        o.Frame.SetHomePage(FDir.filePath(QStringLiteral("Annen/Patient/AnnenPatient.html")));
        o.Open(12);
        QTRY_COMPARE(BodyText(o.Frame.Viewer()), QString());
        QCOMPARE(o.Frame.LastTemplateFileName(), QStringLiteral("about:blank"));
        QVERIFY(o.Log.Contains(QStringLiteral("AnnenPatient.html does not exist."),
                               QStringLiteral("SilentWarning")));
        // No patient: the page is cleared, also with a template.
        o.Frame.SetHomePage(Home);
        o.Open(0);
        QTRY_COMPARE(BodyText(o.Frame.Viewer()), QString());
    }

    // Links: an existing template is filled and shown in place; a missing
    // one and web pages navigate; commands go to the handler.
    void links_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("command");
        QTest::newRow("template by address")
            << "file://" + FDir.filePath("Skorm/Patient/Lab.html") << true << "Lab 11"
            << "";
        QTest::newRow("template by path") << FDir.filePath("Skorm/Patient/Lab.html") << true << "Lab 11"
                                          << "";
        QTest::newRow("missing template")
            << "file://" + FDir.filePath("Skorm/Patient/Ingen.html") << false << ""
            << "";
        QTest::newRow("missing template by path") << FDir.filePath("Skorm/Patient/Ingen.html") << false << ""
                                                  << "";
        QTest::newRow("command") << "//AddForm?FormName=KLINIKK&Event=2" << true << ""
                                 << "AddForm|FormName=KLINIKK,Event=2";
        QTest::newRow("web page") << "https://example.org/" << false << ""
                                  << "";
    }
    void links()
    {
        QFETCH(QString, link);
        QFETCH(bool, cancel);
        QFETCH(QString, shown);
        QFETCH(QString, command);
        Write(FDir.filePath(QStringLiteral("Skorm/Patient/Lab.html")), QStringLiteral("<p>Lab {P}</p>"));
        TOverview o;
        o.Frame.SetHomePage(Home);
        o.Open(11);
        QTRY_COMPARE(BodyText(o.Frame.Viewer()), QStringLiteral("Pasient 11"));
        bool cancelled = false;
        QString address = link;
        o.Frame.Viewer()->BeforeNavigate(o.Frame.Viewer(), address, cancelled);
        QCOMPARE(cancelled, cancel);
        QCOMPARE(o.Handler.Commands, command.isEmpty() ? QStringList() : QStringList{command});
        if (!shown.isEmpty()) {
            QTRY_COMPARE(BodyText(o.Frame.Viewer()), shown);
            // Edits fill the template shown last again.
            o.Engine.PersonId = 13;
            o.Frame.AfterEdit(&o.Patient);
            QTRY_COMPARE(BodyText(o.Frame.Viewer()), QString(shown).replace("11", "13"));
        }
    }

    // A template that cannot be filled leaves the page and says why.
    void failingFillKeepsThePage()
    {
        TOverview o;
        o.Frame.SetHomePage(Home);
        o.Open(11);
        QTRY_COMPARE(BodyText(o.Frame.Viewer()), QStringLiteral("Pasient 11"));
        const QString bad =
            Write(FDir.filePath(QStringLiteral("Skorm/Patient/Bad.html")), QStringLiteral("FAIL"));
        QVERIFY(!o.Frame.ShowTemplate(bad));
        QCOMPARE(o.Frame.lblInfo->text(), QStringLiteral("Malen kunne ikke fylles"));
        QTest::qWait(200);
        QCOMPARE(BodyText(o.Frame.Viewer()), QStringLiteral("Pasient 11"));
    }

    // "Nettleser" hands the outside browser a private copy of the page,
    // removed with the frame.
    void openInBrowser()
    {
        QString file;
        {
            TOverview o;
            QVERIFY(o.Frame.actOpenInBrowser->isEnabled());
            o.Frame.SetHomePage(Home);
            o.Open(11);
            o.Frame.actOpenInBrowser->trigger();
            QCOMPARE(o.Browser.Opened.size(), 1);
            file = o.Browser.Opened.first();
            QCOMPARE(o.Browser.Contents, QStringList{QStringLiteral("<p>Pasient 11</p>")});
            QCOMPARE(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                      QFileDevice::WriteGroup | QFileDevice::WriteOther),
                     QFileDevice::Permissions());
            QString reason;
            QUrl url;
            QVERIFY2(TryMakeBrowserUrl(file, url, reason), qPrintable(reason));
        }
        QVERIFY(!QFileInfo::exists(file));
        TRecordingLog log;
        TFakeEngine engine;
        TfrmHtmlView withoutBrowser(nullptr, &engine, &log);
        QVERIFY(!withoutBrowser.actOpenInBrowser->isEnabled());
        QVERIFY(!withoutBrowser.Standalone());
        withoutBrowser.SetStandalone(true);
        QVERIFY(!withoutBrowser.panHeader->isHidden());
    }

    // The study's "index.html" (its letter case ignored), "about:blank"
    // without one or without a study.
    void newsHomePage_data()
    {
        QTest::addColumn<int>("studyId");
        QTest::addColumn<QString>("study");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("found");
        QTest::newRow("index.html") << 3 << "Skorm"
                                    << "index.html" << true;
        QTest::newRow("INDEX.HTML") << 3 << "Hjerte"
                                    << "INDEX.HTML" << true;
        QTest::newRow("no index.html") << 4 << "Tom"
                                       << "" << false;
        QTest::newRow("no study") << 0 << "Skorm"
                                  << "index.html" << false;
    }
    void newsHomePage()
    {
        QFETCH(int, studyId);
        QFETCH(QString, study);
        QFETCH(QString, file);
        QFETCH(bool, found);
        QTemporaryDir root;
        QDir().mkpath(root.filePath(study));
        if (!file.isEmpty())
            Write(root.filePath(study + "/" + file), QStringLiteral("<p>Nytt i %1</p>").arg(study));
        TRecordingLog log;
        TfrmNews news(nullptr, &log);
        news.resize(600, 400);
        news.show();
        news.Prepare(nullptr, TAlign::alClient);
        TFakeStudy s;
        s.Id = studyId;
        s.Name = study;
        s.FolderRoot = root.path();
        news.AfterStudyChange(&s);
        QCOMPARE(news.lblHeader->text(), study + QStringLiteral(" Startside"));
        QCOMPARE(news.StudyHomePage(),
                 found ? root.filePath(study + "/" + file) : QStringLiteral("about:blank"));
        QCOMPARE(news.lblStudyName->text(), news.StudyHomePage());
        QTRY_COMPARE(BodyText(news.Viewer()), found ? QStringLiteral("Nytt i %1").arg(study) : QString());
    }

    // "Forrige" is off on the first page and on after a link was followed.
    void newsHistory()
    {
        QTemporaryDir root;
        Write(root.filePath(QStringLiteral("Skorm/rutiner.html")), QStringLiteral("<p>Rutiner</p>"));
        Write(root.filePath(QStringLiteral("Skorm/index.html")),
              QStringLiteral("<html><body style='margin:0'><a href='rutiner.html' style='display:block;"
                             "width:100%;height:400px'>Rutiner</a></body></html>"));
        TRecordingLog log;
        TfrmNews news(nullptr, &log);
        news.resize(600, 400);
        news.show();
        TFakeStudy s;
        s.Id = 3;
        s.Name = QStringLiteral("Skorm");
        s.FolderRoot = root.path();
        news.AfterStudyChange(&s);
        QTRY_COMPARE(BodyText(news.Viewer()), QStringLiteral("Rutiner"));
        QTest::qWait(200);
        QVERIFY(!news.actGoBack->isEnabled());
        QVERIFY(!news.actGoForward->isEnabled());
        ClickCentre(news.Viewer());
        QTRY_VERIFY(news.actGoBack->isEnabled());
        QTRY_COMPARE(news.Viewer()->CurrURL(),
                     QUrl::fromLocalFile(root.filePath("Skorm/rutiner.html")).toString());
        QVERIFY(log.Contains(QStringLiteral("Local file requested")));
        news.actGoBack->trigger();
        QTRY_VERIFY(news.actGoForward->isEnabled());
    }
};

int main(int argc, char** argv)
{
    TLocalScheme::Register();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestOverviewNews test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_web_overview_news.moc"
