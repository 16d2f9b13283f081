// Page links: classification, splitting into command and parameters, the
// command mediator's dispatch and the print command's folder rule.

#include "LIB/Service/Ovrane.Classes.Command.h"
#include "LIB/Service/Ovrane.Classes.PrintHandler.h"
#include "LIB/Service/Ovrane.Utils.LinkParser.h"
#include "common/MacrosTestLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(TUrlClass)

namespace {

class TFakeHandler : public ICommandHandler
{
public:
    bool Answer = true;
    bool Raise = false;
    QStringList Calls;
    bool ExecuteCmd(const QString& ACommandText, const QStringList& AParams) override
    {
        Calls << ACommandText + QLatin1Char('|') + AParams.join(QLatin1Char('&'));
        if (Raise)
            throw EInvalidOperation(QStringLiteral("handler failed"));
        return Answer;
    }
};

class TFakePrinter : public IPrintHandler
{
public:
    QStringList Printed;
    bool PrintFile(const QString& AFileName) override
    {
        Printed << AFileName;
        return true;
    }
};

} // namespace

// A target without ICommandHandler that offers one command method.
class TCaseLike : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("CommandMethods", "UpdateRelation")
public:
    int Updates = 0;
    int Deletes = 0;
    Q_INVOKABLE void UpdateRelation() { ++Updates; }
    Q_INVOKABLE void DeleteEverything() { ++Deletes; }
};

class TestCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parseCommand_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("params");
        QTest::newRow("AddDx") << "file:///c/page.html/AddDx=3:K86"
                               << "AddDx" << QStringList{"ListId=3", "DxCode=K86"};
        QTest::newRow("adddx small letters") << "/x/adddx=12:T90"
                                             << "adddx" << QStringList{"ListId=12", "DxCode=T90"};
        QTest::newRow("AddDx without code") << "AddDx=7"
                                            << "AddDx" << QStringList{"ListId=7", "DxCode="};
        QTest::newRow("AddForm") << "about:blank/AddForm=Blodprøve"
                                 << "AddForm" << QStringList{"FormName=Blodprøve"};
        QTest::newRow("Print path") << "x/Print=/srv/rapporter/a b.pdf"
                                    << "Print" << QStringList{"FileName=/srv/rapporter/a b.pdf"};
        QTest::newRow("value ends at next =") << "AddForm=A=B"
                                              << "AddForm" << QStringList{"FormName=A"};
        QTest::newRow("slash form") << "//AlertSnooze?AlertId=5&Delay=7"
                                    << "AlertSnooze" << QStringList{"AlertId=5", "Delay=7"};
        QTest::newRow("slash form trimmed") << "// SelectForm ? ClinFormId=42 "
                                            << "SelectForm" << QStringList{"ClinFormId=42"};
        QTest::newRow("slash form no query") << "//ActiveCase"
                                             << "ActiveCase" << QStringList{};
        QTest::newRow("slash form question only") << "//ActiveCase?"
                                                  << "ActiveCase" << QStringList{};
        QTest::newRow("no command") << "/home/page.html"
                                    << "" << QStringList{};
        QTest::newRow("empty") << ""
                               << "" << QStringList{};
        QTest::newRow("http never a command") << "http://example.org/?Print=/etc/passwd"
                                              << "" << QStringList{};
        QTest::newRow("https never a command") << "HTTPS://example.org/AddForm=X"
                                               << "" << QStringList{};
    }
    void parseCommand()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QFETCH(QStringList, params);
        TLinkParser parser;
        QString gotName = QStringLiteral("stale");
        QStringList gotParams{QStringLiteral("stale=1")};
        parser.ParseCommand(url, gotName, gotParams);
        QCOMPARE(gotName, name);
        QCOMPARE(gotParams, params);
    }

    void classifyUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<TUrlClass>("expected");
        QTest::newRow("viewer output") << "about:TfrmDocViewer_1" << TUrlClass::urlReportOutput;
        QTest::newRow("viewer name at start is not output") << "TfrmDocViewer" << TUrlClass::urlUnknown;
        QTest::newRow("slash command") << "//AlertSnooze?AlertId=1" << TUrlClass::urlApplicationCommand;
        QTest::newRow("leading slash") << "/anything" << TUrlClass::urlApplicationCommand;
        QTest::newRow("command anywhere") << "file:x/adddx=1:A01" << TUrlClass::urlApplicationCommand;
        QTest::newRow("http with command text") << "http://h/Print=a.pdf" << TUrlClass::urlUnknown;
        QTest::newRow("https") << "https://h/x.html" << TUrlClass::urlUnknown;
        QTest::newRow("empty") << "" << TUrlClass::urlUnknown;
    }
    void classifyUrl()
    {
        QFETCH(QString, url);
        QFETCH(TUrlClass, expected);
        TLinkParser parser;
        QCOMPARE(parser.ClassifyUrl(url), expected);
    }

    // Only an address without a scheme, or with about: or file:, is a
    // command; any other scheme, in any letter case and after blanks, never.
    void schemes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("http with one slash") << "http:/h/AddDx=3:K86"
                                             << "";
        QTest::newRow("https without slashes") << "https:h/Print=/x"
                                               << "";
        QTest::newRow("ftp") << "ftp://h/Print=/x"
                             << "";
        QTest::newRow("mailto") << "mailto:a@b?body=AddDx=1:2"
                                << "";
        QTest::newRow("javascript") << "javascript:x('AddForm=1')"
                                    << "";
        QTest::newRow("javascript mixed case after blanks") << "  JavaScript:x('AddForm=1')"
                                                            << "";
        QTest::newRow("javascript split by a tab") << "java\tscript:x('AddForm=1')"
                                                   << "";
        QTest::newRow("data") << "data:text/html,AddForm=1"
                              << "";
        QTest::newRow("scheme with digits and signs") << "svn+ssh.2://h/Print=/x"
                                                      << "";
        QTest::newRow("file") << "file:///srv/side.html/AddForm=Blod"
                              << "AddForm";
        QTest::newRow("file in capitals") << "FILE:///srv/side.html/AddForm=Blod"
                                          << "AddForm";
        QTest::newRow("about") << "About:blank/AddDx=3:K86"
                               << "AddDx";
        QTest::newRow("no scheme") << "side.html/Print=/srv/a.pdf"
                                   << "Print";
        QTest::newRow("colon only in the value") << "AddDx=3:K86"
                                                 << "AddDx";
        QTest::newRow("slash form") << "//AlertSnooze?AlertId=1"
                                    << "AlertSnooze";
    }
    void schemes()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        TLinkParser parser;
        QCOMPARE(parser.ClassifyUrl(url) == TUrlClass::urlApplicationCommand, !name.isEmpty());
        QString gotName;
        QStringList params;
        parser.ParseCommand(url, gotName, params);
        QCOMPARE(gotName, name);
        QCOMPARE(params.isEmpty(), name.isEmpty());
    }

    // Files are looked at only for addresses that are not commands; the
    // temporary folder's absolute path begins with "/", so relative names
    // are used from inside it.
    void classifyFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("create");
        QTest::addColumn<TUrlClass>("expected");
        QTest::newRow("html capitals") << "MAL.HTML" << true << TUrlClass::urlReportTemplateFile;
        QTest::newRow("html") << "mal.html" << true << TUrlClass::urlReportTemplateFile;
        QTest::newRow("report in capitals") << "r.QRT" << true << TUrlClass::urlFastReport;
        QTest::newRow("report of another program") << "r.fr3" << true << TUrlClass::urlOther;
        QTest::newRow("pdf") << "r.PDF" << true << TUrlClass::urlPDF;
        QTest::newRow("other") << "r.txt" << true << TUrlClass::urlOther;
        QTest::newRow("missing") << "missing.html" << false << TUrlClass::urlUnknown;
    }
    void classifyFiles()
    {
        QFETCH(QString, file);
        QFETCH(bool, create);
        QFETCH(TUrlClass, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        if (create) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TLinkParser parser;
        const TUrlClass got = parser.ClassifyUrl(file);
        QDir::setCurrent(saved);
        QCOMPARE(got, expected);
    }

    void mediatorDispatchesIgnoringCase()
    {
        TMacrosTestLog log;
        auto mediator = MakeOwned<TCommandMediator>(&log);
        TFakeHandler events;
        mediator->RegisterHandler(QStringLiteral("AddForm"), &events);
        QVERIFY(mediator->ExecuteCmd(QStringLiteral("addform"), {QStringLiteral("FormName=Blod")}));
        QCOMPARE(events.Calls, QStringList{QStringLiteral("addform|FormName=Blod")});
        events.Answer = false;
        QVERIFY(!mediator->ExecuteCmd(QStringLiteral("ADDFORM"), {}));
        // every way out leaves the scope
        QCOMPARE(log.Texts("enter").size(), log.Texts("leave").size());
        QVERIFY(
            log.Texts("enter").first().contains(QStringLiteral("ExecuteCmd(\"addform\"): FormName=Blod")));
    }

    void mediatorKeepsFirstRegistration()
    {
        TMacrosTestLog log;
        auto mediator = MakeOwned<TCommandMediator>(&log);
        TFakeHandler first, second;
        mediator->RegisterHandler(QStringLiteral("Print"), &first);
        mediator->RegisterHandler(QStringLiteral("PRINT"), &second);
        QVERIFY(mediator->ExecuteCmd(QStringLiteral("Print"), {}));
        QCOMPARE(first.Calls.size(), 1);
        QCOMPARE(second.Calls.size(), 0);
        QCOMPARE(log.CountContaining(QStringLiteral("Command \"PRINT\" already handled by")), 1);
    }

    void mediatorUnknownAndFailingCommands()
    {
        TMacrosTestLog log;
        auto mediator = MakeOwned<TCommandMediator>(&log);
        QVERIFY(!mediator->ExecuteCmd(QStringLiteral("Nothing"),
                                      {QStringLiteral("A=1"), QStringLiteral("B=x y")}));
        QCOMPARE(log.Texts("silent-warning"),
                 QStringList{QStringLiteral(
                     "Ingen moduler tok ansvaret:\\nKommando: \"Nothing\"\\nParametre: \"A=1,\"B=x y\"\"")});
        TFakeHandler failing;
        failing.Raise = true;
        mediator->RegisterHandler(QStringLiteral("AddDx"), &failing);
        QVERIFY(!mediator->ExecuteCmd(QStringLiteral("AddDx"), {}));
        QCOMPARE(log.Texts("silent-error"), QStringList{QStringLiteral("handler failed")});
        QCOMPARE(log.Texts("enter").size(), log.Texts("leave").size());
    }

    void publishedMethodRouteOnlyListedMethods_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("updates");
        QTest::addColumn<int>("deletes");
        QTest::newRow("listed") << "UpdateRelation" << true << 1 << 0;
        QTest::newRow("listed other case") << "updaterelation" << true << 1 << 0;
        QTest::newRow("invokable but not listed") << "DeleteEverything" << false << 0 << 0;
        QTest::newRow("QObject slot") << "deleteLater" << false << 0 << 0;
        QTest::newRow("missing") << "" << false << 0 << 0;
    }
    void publishedMethodRouteOnlyListedMethods()
    {
        QFETCH(QString, method);
        QFETCH(bool, answer);
        QFETCH(int, updates);
        QFETCH(int, deletes);
        TMacrosTestLog log;
        auto mediator = MakeOwned<TCommandMediator>(&log);
        TCaseLike activeCase;
        mediator->RegisterHandler(QStringLiteral("ActiveCase"), &activeCase);
        QString name;
        QStringList params;
        TLinkParser().ParseCommand(QStringLiteral("//ActiveCase?Method=") + method, name, params);
        QCOMPARE(mediator->ExecuteCmd(name, params), answer);
        QCOMPARE(activeCase.Updates, updates);
        QCOMPARE(activeCase.Deletes, deletes);
    }

    void printOnlyInsideAllowedFolders()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("reports"));
        QDir(root.path()).mkpath(QStringLiteral("other"));
        const QString inside = root.path() + QStringLiteral("/reports/a.PDF");
        const QString outside = root.path() + QStringLiteral("/other/b.pdf");
        const QString sneaky = root.path() + QStringLiteral("/reports/../other/b.pdf");
        const QString prefix = root.path() + QStringLiteral("/reports2/c.pdf");
        QDir(root.path()).mkpath(QStringLiteral("reports2"));
        for (const QString& f : {inside, outside, prefix}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString link = root.path() + QStringLiteral("/reports/link.pdf");
        QVERIFY(QFile::link(outside, link));

        TMacrosTestLog log;
        auto mediator = MakeOwned<TCommandMediator>(&log);
        TPrintHandler printer(&log);
        printer.OnGetAllowedFolders = [&] { return QStringList{root.path() + QStringLiteral("/reports")}; };
        TFakePrinter pdf;
        printer.RegisterFileExtension(QStringLiteral(".pdf"), &pdf);
        printer.RegisterCommands(mediator.get());

        auto click = [&](const QString& AFile) {
            QString name;
            QStringList params;
            TLinkParser().ParseCommand(QStringLiteral("x/print=") + AFile, name, params);
            return mediator->ExecuteCmd(name, params);
        };
        QVERIFY(click(inside));
        // The printer gets the canonical path that was checked, not the name
        // as given, so a link swapped after the check prints nothing else.
        const QString canonical = QFileInfo(inside).canonicalFilePath();
        const QString inner = root.path() + QStringLiteral("/reports/inner.pdf");
        QVERIFY(QFile::link(inside, inner));
        QVERIFY(click(root.path() + QStringLiteral("/other/../reports/./a.PDF")));
        QVERIFY(click(inner));
        QVERIFY(!click(outside));
        QVERIFY(!click(sneaky));
        QVERIFY(!click(prefix));
        QVERIFY(!click(link));
        QVERIFY(!click(root.path() + QStringLiteral("/reports/missing.pdf")));
        QCOMPARE(pdf.Printed, (QStringList{canonical, canonical, canonical}));
    }

    void printFileByExtension_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("printed");
        QTest::newRow("pdf capitals") << "/t/A.PDF" << true;
        QTest::newRow("pdf") << "/t/a.pdf" << true;
        QTest::newRow("no printer") << "/t/a.txt" << false;
        QTest::newRow("no extension") << "/t/pdf" << false;
        QTest::newRow("null printer") << "/t/a.qrt" << false;
    }
    void printFileByExtension()
    {
        QFETCH(QString, file);
        QFETCH(bool, printed);
        TMacrosTestLog log;
        TPrintHandler printer(&log);
        TFakePrinter pdf;
        printer.RegisterFileExtension(QStringLiteral(".pdf"), &pdf);
        printer.RegisterFileExtension(QStringLiteral(".qrt"), nullptr);
        QCOMPARE(printer.PrintFile(file), printed);
        QCOMPARE(pdf.Printed.size(), printed ? 1 : 0);
    }

    void linksBecomeCommands_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("call");
        QTest::newRow("add form") << "file:///srv/side.html/AddForm=Blod" << true << "AddForm|FormName=Blod";
        QTest::newRow("snooze") << "//alertsnooze?AlertId=4&Delay=2" << true
                                << "alertsnooze|AlertId=4&Delay=2";
        QTest::newRow("unknown command navigates") << "//Nothing?x=1" << false << "";
        QTest::newRow("empty slash command") << "/" << false << "";
        QTest::newRow("web address navigates") << "https://example.org/AddForm=Blod" << false << "";
        QTest::newRow("page navigates") << "about:blank" << false << "";
    }
    void linksBecomeCommands()
    {
        QFETCH(QString, url);
        QFETCH(bool, cancel);
        QFETCH(QString, call);
        TMacrosTestLog log;
        auto mediator = MakeOwned<TCommandMediator>(&log);
        TFakeHandler forms, alerts;
        mediator->RegisterHandler(QStringLiteral("AddForm"), &forms);
        mediator->RegisterHandler(QStringLiteral("AlertSnooze"), &alerts);
        QCOMPARE(ExecuteLinkCommand(TLinkParser(), mediator.get(), url), cancel);
        QCOMPARE((forms.Calls + alerts.Calls).join(QLatin1Char(';')), call);
    }

    void printHandlerRefusesOtherCommands()
    {
        TMacrosTestLog log;
        auto mediator = MakeOwned<TCommandMediator>(&log);
        TPrintHandler printer(&log);
        mediator->RegisterHandler(QStringLiteral("AddForm"), static_cast<ICommandHandler*>(&printer));
        QVERIFY(!mediator->ExecuteCmd(QStringLiteral("AddForm"), {}));
        QCOMPARE(log.CountContaining(QStringLiteral("Print handler only supports Print command")), 1);
    }
};

QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
