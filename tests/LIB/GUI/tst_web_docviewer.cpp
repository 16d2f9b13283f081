// The document viewer on a live browser: which navigations reach
// BeforeNavigate (user clicks versus scripts, "about:" in any case,
// about:blank, links relative to a page from memory), what the pages may
// read (no local files; icons through the program's own scheme), loading
// text, temporary page files, element lookup and class change, scroll bars,
// printing to PDF, and the preview window.

#include "LIB/GUI/Ovrane.Html.ElementFinder.h"
#include "LIB/GUI/Ovrane.Html.LocalScheme.h"
#include "LIB/GUI/Ovrane.VclForm.HtmlPreview.h"
#include "LIB/GUI/Ovrane.VclFrame.DocViewer.h"
#include "common/GuiTestSupport.h"
#include "common/RecordingLog.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

class TestDocViewer : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

    struct TFixture
    {
        TRecordingLog Log;
        std::unique_ptr<TfrmDocViewer> Viewer;
        QStringList Reached;
        bool CancelAll = true;

        TFixture()
        {
            Viewer = std::make_unique<TfrmDocViewer>(nullptr, &Log);
            Viewer->resize(600, 400);
            Viewer->BeforeNavigate = [this](QObject*, QString& AURL, bool& ACancel) {
                Reached << AURL;
                ACancel = CancelAll;
            };
            Viewer->show();
        }
    };

    // Shows the text and waits until the page has loaded it.
    static bool Show(TfrmDocViewer& AViewer, const QString& AHtml)
    {
        bool loaded = false;
        const auto connection =
            QObject::connect(AViewer.Document(), &QWebEnginePage::loadFinished, [&](bool) {
                if (AViewer.LastFileName() == TfrmDocViewer::MemoryRequest)
                    loaded = true;
            });
        AViewer.Navigate(QStringList{AHtml});
        for (int i = 0; i < 400 && !loaded; ++i)
            QTest::qWait(25);
        QObject::disconnect(connection);
        return loaded;
    }
    static QString BodyText(TfrmDocViewer& AViewer)
    {
        return TElementFinder::RunScript(AViewer.Document(),
                                         QStringLiteral("document.body ? document.body.innerText : ''"))
            .toString()
            .trimmed();
    }
    // The image "i" of the page: loaded (or failed), and its width (0 when
    // it failed).
    static bool ImageLoaded(TfrmDocViewer& AViewer)
    {
        return TElementFinder::RunScript(AViewer.Document(),
                                         QStringLiteral("document.getElementById('i').complete"))
            .toBool();
    }
    static int ImageWidth(TfrmDocViewer& AViewer)
    {
        return TElementFinder::RunScript(AViewer.Document(),
                                         QStringLiteral("document.getElementById('i').naturalWidth"))
            .toInt();
    }
    // A real mouse click at the centre of the browser.
    static void UserClick(TfrmDocViewer& AViewer)
    {
        QWidget* target = AViewer.WebBrowser()->focusProxy();
        if (!target)
            target = AViewer.WebBrowser();
        const QPoint centre = target->rect().center();
        QTest::mouseMove(target, centre);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, centre);
    }
    static QString LinkPage(const QString& AHref)
    {
        return QStringLiteral(
                   "<html><body style='margin:0'><a id='l' href=\"%1\" style='display:block;width:100%;"
                   "height:400px;background:#cde'>link</a></body></html>")
            .arg(AHref.toHtmlEscaped());
    }

    QString WriteFile(const QString& AName, const QByteArray& AData)
    {
        const QString name = FDir.filePath(AName);
        QDir().mkpath(QFileInfo(name).path());
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(AData) != AData.size())
            qFatal("cannot write %s", qPrintable(name));
        return name;
    }
    QString WriteImage(const QString& AName, const QSize& ASize, const char* AFormat)
    {
        const QString name = FDir.filePath(AName);
        QDir().mkpath(QFileInfo(name).path());
        QImage image(ASize, QImage::Format_RGB32);
        image.fill(Qt::red);
        if (!image.save(name, AFormat))
            qFatal("cannot write %s", qPrintable(name));
        return name;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Icons come from "icons" only; the other files lie beside it.
        WriteImage(QStringLiteral("icons/icon.png"), QSize(7, 5), "PNG");
        WriteImage(QStringLiteral("icons/sub/small.bmp"), QSize(3, 2), "BMP");
        WriteImage(QStringLiteral("other/icon.png"), QSize(9, 9), "PNG");
        WriteImage(QStringLiteral("icons-other/icon.png"), QSize(9, 9), "PNG");
        WriteFile(QStringLiteral("icons/notes.txt"), "notes");
        WriteFile(QStringLiteral("icons/fake.png"), "not an image");
        WriteFile(QStringLiteral("settings.ini"), "[Login]\nPassword=secret\n");
        QVERIFY(QFile::link(FDir.filePath(QStringLiteral("other/icon.png")),
                            FDir.filePath(QStringLiteral("icons/link.png"))));
        TLocalScheme::SetAllowedFolders({FDir.filePath(QStringLiteral("icons"))});
    }

    void userClicks_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("reached");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("about command") << "about:AddForm=KLINIKK"
                                       << "AddForm=KLINIKK" << true;
        QTest::newRow("about in capitals") << "ABOUT:AddDx=ICD10:J45"
                                           << "AddDx=ICD10:J45" << true;
        QTest::newRow("file address unchanged") << "file:///tmp/no-such-page.html"
                                                << "file:///tmp/no-such-page.html" << true;
        // Commands of the chronological record are relative links.
        QTest::newRow("relative command") << "/Cmd?a=1"
                                          << "/Cmd?a=1" << true;
        QTest::newRow("double slash command") << "//AlertSnooze?AlertId=5&Delay=60"
                                              << "//AlertSnooze?AlertId=5&Delay=60" << true;
        QTest::newRow("relative without slash") << "AddForm=KLINIKK"
                                                << "AddForm=KLINIKK" << true;
        // A command nobody carried out leads nowhere, like an "about:" link.
        QTest::newRow("relative command not cancelled") << "/Cmd?a=1"
                                                        << "/Cmd?a=1" << false;
        QTest::newRow("about command not cancelled") << "about:AddForm=KLINIKK"
                                                     << "AddForm=KLINIKK" << false;
        QTest::newRow("about:blank passes") << "about:blank"
                                            << "" << true;
        QTest::newRow("web address navigates") << "http://127.0.0.1:9/page"
                                               << "" << true;
        QTest::newRow("place in the page") << "#l"
                                           << "" << true;
    }
    void userClicks()
    {
        QFETCH(QString, href);
        QFETCH(QString, reached);
        QFETCH(bool, cancel);
        TFixture f;
        f.CancelAll = cancel;
        QVERIFY(Show(*f.Viewer, LinkPage(href)));
        UserClick(*f.Viewer);
        if (reached.isEmpty()) {
            QTest::qWait(300);
            QCOMPARE(f.Reached, QStringList());
        } else {
            QTRY_COMPARE(f.Reached, QStringList{reached});
            // The page stays.
            QTest::qWait(cancel ? 0 : 500);
            QCOMPARE(BodyText(*f.Viewer), QStringLiteral("link"));
            QCOMPARE(f.Viewer->LastFileName(), TfrmDocViewer::MemoryRequest);
        }
    }

    void scriptsNeverFireCommands_data()
    {
        // Links whose navigation the browser offers to the page: a script's
        // navigation to "about:" anything but about:blank is blocked before
        // the page ever sees it, so such links cannot show what the page
        // does with a navigation.
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("script");
        // The navigation reaches the page, which refuses it.
        QTest::addColumn<bool>("refused");
        const QStringList hrefs{QStringLiteral("/Cmd?AddForm=X"),
                                QStringLiteral("file:///tmp/x.html?AddForm=X")};
        for (const QString& href : hrefs) {
            const char* kind = href.startsWith(QLatin1Char('/')) ? "command" : "file";
            const QString literal = TElementFinder::ScriptString(href);
            QTest::addRow("%s: location", kind)
                << href << QStringLiteral("location.href=%1;").arg(literal) << true;
            QTest::addRow("%s: anchor click", kind)
                << href << QStringLiteral("document.getElementById('l').click();") << true;
            QTest::addRow("%s: synthetic mouse event", kind)
                << href
                << QStringLiteral(
                       "document.getElementById('l').dispatchEvent(new MouseEvent('click',{bubbles:true}));")
                << true;
            // No window opens, so nothing navigates.
            QTest::addRow("%s: window.open", kind)
                << href << QStringLiteral("window.open(%1);").arg(literal) << false;
        }
    }
    void scriptsNeverFireCommands()
    {
        QFETCH(QString, href);
        QFETCH(QString, script);
        QFETCH(bool, refused);
        TFixture f;
        QVERIFY(Show(*f.Viewer, LinkPage(href)));
        QVariant ran;
        f.Viewer->Document()->runJavaScript(script + QStringLiteral(";true"),
                                            [&](const QVariant& AValue) { ran = AValue; });
        QTRY_COMPARE(ran, QVariant(true));
        const QString target = TLocalScheme::BaseUrl().resolved(QUrl(href)).toString();
        if (refused)
            QTRY_VERIFY2(f.Log.Contains(target + QStringLiteral(" refused"), QStringLiteral("SilentWarning")),
                         qPrintable(f.Log.Lines().join('\n')));
        else
            QTest::qWait(500);
        QCOMPARE(f.Reached, QStringList());
        QCOMPARE(BodyText(*f.Viewer), QStringLiteral("link"));
        // A user's click on the same link still arrives.
        UserClick(*f.Viewer);
        QTRY_COMPARE(f.Reached, QStringList{href});
    }

    void aboutBlankIsNotLogged()
    {
        TFixture f;
        QSignalSpy loaded(f.Viewer->Document(), &QWebEnginePage::loadFinished);
        f.Viewer->Clear();
        QTRY_VERIFY(!loaded.isEmpty());
        QCOMPARE(f.Viewer->LastFileName(), QStringLiteral("about:blank"));
        QVERIFY(f.Log.Contains(QStringLiteral("TfrmDocViewer.Navigate: about:blank")));
        QVERIFY2(!f.Log.Contains(QStringLiteral("DoDocumentComplete")), qPrintable(f.Log.Lines().join('\n')));
        QCOMPARE(f.Reached, QStringList());
    }

    void textFromMemory()
    {
        TFixture f;
        int completed = 0;
        f.Viewer->OnDocumentComplete = [&](QObject* ASender) {
            QCOMPARE(ASender, f.Viewer.get());
            ++completed;
        };
        f.Viewer->Navigate(QStringList{QStringLiteral("<p>first</p>")});
        QVERIFY(Show(*f.Viewer, QStringLiteral("<p>second</p>")));
        QCOMPARE(BodyText(*f.Viewer), QStringLiteral("second"));
        QVERIFY(f.Log.Contains(QStringLiteral("TfrmDocViewer.Navigate: (TStrings via TMemoryStream)")));
        QVERIFY(f.Log.Contains(QStringLiteral("LastFileName=(TStrings via TMemoryStream)")));
        QVERIFY(completed >= 1);
        QVERIFY(f.Viewer->TempFileNames().isEmpty());
    }

    void largeTextFromMemory()
    {
        // A long chronology: larger than the browser takes in one piece, yet
        // a page from memory like any other, with its icons and commands.
        TFixture f;
        const QString padding = QStringLiteral("<!--%1-->").arg(QString(2 * 1024 * 1024, QLatin1Char('x')));
        QVERIFY(Show(*f.Viewer, QStringLiteral("<body style='margin:0'><img id='i' src='%1/icons/icon.png'>%2"
                                               "<a href='/Cmd?a=1' style='display:block;height:400px'>"
                                               "Kronologi for Åse Ødegård</a></body>")
                                    .arg(FDir.path(), padding)));
        QCOMPARE(BodyText(*f.Viewer), QStringLiteral("Kronologi for Åse Ødegård"));
        QVERIFY2(!f.Viewer->CurrURL().startsWith(QStringLiteral("file:")), qPrintable(f.Viewer->CurrURL()));
        QVERIFY(f.Viewer->TempFileNames().isEmpty());
        QTRY_VERIFY(ImageLoaded(*f.Viewer));
        QCOMPARE(ImageWidth(*f.Viewer), 7);
        UserClick(*f.Viewer);
        QTRY_COMPARE(f.Reached, QStringList{QStringLiteral("/Cmd?a=1")});
        // Its address serves nothing to a script of the page.
        const QVariant read = TElementFinder::RunScript(
            f.Viewer->Document(),
            QStringLiteral(
                "(function(){try{var x=new XMLHttpRequest();x.open('GET',location.href,false);x.send();"
                "return 'read:'+x.responseText.length;}catch(e){return 'refused';}})()"));
        QCOMPARE(read.toString(), QStringLiteral("refused"));
    }

    void localFilesStayUnread_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::newRow("text from memory") << "memory";
        QTest::newRow("temporary page file") << "temporary";
        QTest::newRow("page file") << "file";
    }
    void localFilesStayUnread()
    {
        // A script of a page, whatever its source, cannot read the logs or
        // the settings.
        QFETCH(QString, shown);
        TFixture f;
        const QString html = QStringLiteral("<p>page</p>");
        if (shown == QLatin1String("memory")) {
            QVERIFY(Show(*f.Viewer, html));
        } else if (shown == QLatin1String("temporary")) {
            f.Viewer->SetUseTempFile(true);
            f.Viewer->Navigate(QStringList{html});
        } else {
            const QString page = WriteFile(QStringLiteral("page.html"), html.toUtf8());
            f.Viewer->Navigate(page);
        }
        QTRY_COMPARE(BodyText(*f.Viewer), QStringLiteral("page"));
        if (shown == QLatin1String("memory"))
            QVERIFY2(!f.Viewer->CurrURL().startsWith(QStringLiteral("file:")),
                     qPrintable(f.Viewer->CurrURL()));
        const QString secret = QUrl::fromLocalFile(FDir.filePath(QStringLiteral("settings.ini"))).toString();
        const QVariant read = TElementFinder::RunScript(
            f.Viewer->Document(),
            QStringLiteral("(function(){try{var x=new XMLHttpRequest();x.open('GET',%1,false);x.send();"
                           "return 'read:'+x.responseText;}catch(e){return 'refused';}})()")
                .arg(TElementFinder::ScriptString(secret)));
        QCOMPARE(read.toString(), QStringLiteral("refused"));
    }

    void recordIcons_data()
    {
        QTest::addColumn<QString>("src");
        QTest::addColumn<int>("width");
        QTest::newRow("full path in the icon folder") << "%1/icons/icon.png" << 7;
        QTest::newRow("subfolder of the icon folder") << "%1/icons/sub/small.bmp" << 3;
        QTest::newRow("file address") << "file://%1/icons/icon.png" << 0;
        QTest::newRow("outside the icon folder") << "%1/other/icon.png" << 0;
        QTest::newRow("out of the folder by dot segments") << "%1/icons/../other/icon.png" << 0;
        QTest::newRow("not an image") << "%1/icons/fake.png" << 0;
    }
    void recordIcons()
    {
        // Record pages show icons by their full path.
        QFETCH(QString, src);
        QFETCH(int, width);
        TFixture f;
        QVERIFY(Show(*f.Viewer, QStringLiteral("<img id='i' src=\"%1\">").arg(src.arg(FDir.path()))));
        QTRY_VERIFY(ImageLoaded(*f.Viewer));
        QCOMPARE(ImageWidth(*f.Viewer), width);
    }

    void webPagesGetNoIcons()
    {
        TFixture f;
        QSignalSpy loaded(f.Viewer->Document(), &QWebEnginePage::loadFinished);
        // A page from the web that knows where the icons lie.
        f.Viewer->Document()->setHtml(
            QStringLiteral("<img id='i' src='quenlar://local%1/icons/icon.png'>").arg(FDir.path()),
            QUrl(QStringLiteral("http://127.0.0.1:9/")));
        QTRY_VERIFY(!loaded.isEmpty());
        QTRY_VERIFY(ImageLoaded(*f.Viewer));
        QCOMPARE(ImageWidth(*f.Viewer), 0);
    }

    void allowedFiles_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("served");
        const QString icon = QStringLiteral("%1/icons/icon.png");
        QTest::newRow("image in the folder") << "quenlar://local%1/icons/icon.png" << icon;
        QTest::newRow("host in capitals") << "quenlar://LOCAL%1/icons/icon.png" << icon;
        QTest::newRow("image in a subfolder") << "quenlar://local%1/icons/sub/small.bmp"
                                              << "%1/icons/sub/small.bmp";
        QTest::newRow("dot segments inside the folder") << "quenlar://local%1/icons/sub/../icon.png" << icon;
        QTest::newRow("image outside") << "quenlar://local%1/other/icon.png"
                                       << "";
        QTest::newRow("dot segments out of the folder") << "quenlar://local%1/icons/../other/icon.png"
                                                        << "";
        QTest::newRow("encoded dot segments") << "quenlar://local%1/icons/%2E%2E/other/icon.png"
                                              << "";
        QTest::newRow("link out of the folder") << "quenlar://local%1/icons/link.png"
                                                << "";
        QTest::newRow("folder beginning with the folder's name") << "quenlar://local%1/icons-other/icon.png"
                                                                 << "";
        QTest::newRow("text file") << "quenlar://local%1/icons/notes.txt"
                                   << "";
        QTest::newRow("text named as an image") << "quenlar://local%1/icons/fake.png"
                                                << "";
        QTest::newRow("missing file") << "quenlar://local%1/icons/none.png"
                                      << "";
        QTest::newRow("the folder itself") << "quenlar://local%1/icons"
                                           << "";
        QTest::newRow("other host") << "quenlar://remote%1/icons/icon.png"
                                    << "";
        QTest::newRow("file address") << "file://%1/icons/icon.png"
                                      << "";
    }
    void allowedFiles()
    {
        QFETCH(QString, url);
        QFETCH(QString, served);
        const QString root = QFileInfo(FDir.path()).canonicalFilePath();
        QCOMPARE(TLocalScheme::AllowedFile(QUrl(url.arg(root))),
                 served.isEmpty() ? QString() : served.arg(root));
    }

    void temporaryFiles()
    {
        QStringList names;
        {
            TFixture f;
            f.Viewer->SetUseTempFile(true);
            f.Viewer->Navigate(QStringList{QStringLiteral("<p>one</p>")});
            f.Viewer->Navigate(QStringList{QStringLiteral("<p>two</p>")});
            names = f.Viewer->TempFileNames();
            QCOMPARE(names.size(), 2);
            QVERIFY(names[0] != names[1]);
            for (const QString& name : names) {
                QVERIFY(QFileInfo::exists(name));
                QVERIFY(QFileInfo(name).fileName().startsWith(QStringLiteral("TfrmDocViewer")));
                QCOMPARE(QFileInfo(name).permissions() &
                             (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                         QFile::Permissions());
            }
            QTRY_COMPARE(BodyText(*f.Viewer), QStringLiteral("two"));
            QCOMPARE(f.Viewer->LastFileName(), names[1]);
        }
        for (const QString& name : names)
            QVERIFY(!QFileInfo::exists(name));
    }

    void failedLoadStaysBlank()
    {
        TFixture f;
        QSignalSpy loaded(f.Viewer->Document(), &QWebEnginePage::loadFinished);
        f.Viewer->Navigate(FDir.filePath(QStringLiteral("missing.html")));
        QTRY_VERIFY(!loaded.isEmpty());
        QCOMPARE(loaded.first().first().toBool(), false);
        QVERIFY(f.Log.Contains(QStringLiteral("Could not load"), QStringLiteral("SilentWarning")));
        QCOMPARE(BodyText(*f.Viewer), QString());
    }

    void elementLookupAndClassChange()
    {
        TFixture f;
        QVERIFY(Show(*f.Viewer,
                     QStringLiteral("<div id='outer' style='display:none'><span id='inner'>x</span></div>"
                                    "<table><tr id='{A1B2}' class='old'><td>row</td></tr></table>"
                                    "<textarea id='t'>text</textarea><input id='i' value='v'>")));
        TElementFinder finder(&f.Log);
        QVERIFY(!finder.getElementById(QStringLiteral("inner")).Exists()); // no document yet
        finder.SetDocument(f.Viewer->Document());

        const THtmlElement row = finder.getElementById(QStringLiteral("{A1B2}"));
        QVERIFY(row.Exists());
        QCOMPARE(row.TagName(), QStringLiteral("TR"));
        QCOMPARE(finder.GetClassName(row), QStringLiteral("old"));
        QVERIFY(finder.SetClassName(row, QStringLiteral("TVmrRowEntryChanged")));
        QCOMPARE(TElementFinder::RunScript(f.Viewer->Document(),
                                           QStringLiteral("document.getElementById('{A1B2}').className"))
                     .toString(),
                 QStringLiteral("TVmrRowEntryChanged"));
        // A quote in the id cannot break out of the script.
        QVERIFY(!finder.getElementById(QStringLiteral("x');document.body.innerHTML='';('")).Exists());
        QVERIFY(finder.getElementById(QStringLiteral("t")).Exists());

        QVERIFY(finder.elementIsVisible(finder.getElementById(QStringLiteral("t"))));
        QVERIFY(!finder.elementIsVisible(finder.getElementById(QStringLiteral("inner"))));
        QVERIFY(!finder.elementIsVisible(THtmlElement()));
        finder.SetExceptionOnMissingTags(true);
        QVERIFY_THROWS_EXCEPTION(EHtmlTagNotFound, finder.elementIsVisible(THtmlElement()));

        QCOMPARE(finder.GetValue(finder.getTextArea(QStringLiteral("t"))), QStringLiteral("text"));
        QVERIFY(finder.SetValue(finder.getInput(QStringLiteral("i")), QStringLiteral("new")));
        QCOMPARE(finder.GetValue(finder.getInput(QStringLiteral("i"))), QStringLiteral("new"));
        try {
            finder.getTextArea(QStringLiteral("none"));
            QFAIL("no exception");
        } catch (const EHtmlTagNotFound& e) {
            QCOMPARE(e.Message(), QStringLiteral("TElementFinder.getTextArea(\"none\"): Not found"));
        }
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, finder.getInput(QStringLiteral("t")));

        QCOMPARE(finder.Color(0x0000FF), QStringLiteral("#FF0000"));
        QCOMPARE(finder.Color(0x563412), QStringLiteral("#123456"));
    }

    void historyAndHome()
    {
        TFixture f;
        int stateChanges = 0;
        f.Viewer->OnCommandStateChange = [&](QObject* ASender) {
            QCOMPARE(ASender, f.Viewer.get());
            ++stateChanges;
        };
        QStringList pages;
        for (const QString& name : {QStringLiteral("a.html"), QStringLiteral("b.html")}) {
            QFile file(FDir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<p>" + name.toLatin1() + "</p>");
            pages << file.fileName();
        }
        QVERIFY(!f.Viewer->CanGoBack());
        f.Viewer->Navigate(pages[0]);
        QTRY_COMPARE(BodyText(*f.Viewer), QStringLiteral("a.html"));
        f.Viewer->Navigate(pages[1]);
        QTRY_COMPARE(BodyText(*f.Viewer), QStringLiteral("b.html"));
        QTRY_VERIFY(f.Viewer->CanGoBack());
        QVERIFY(stateChanges >= 1);
        QVERIFY(f.Log.Contains(QStringLiteral("LastFileName=") + pages[1]));
        f.Viewer->GoBack();
        QTRY_COMPARE(BodyText(*f.Viewer), QStringLiteral("a.html"));
        QTRY_VERIFY(f.Viewer->CanGoFwd());

        int home = 0;
        f.Viewer->OnGoHome = [&](QObject*) { ++home; };
        f.Viewer->GoHome();
        QCOMPARE(home, 1);
    }

    void hideScrollbars()
    {
        TFixture f;
        f.Viewer->SetHideScrollbars(true);
        QVERIFY(Show(*f.Viewer, QStringLiteral("<p style='height:3000px'>long</p>")));
        QTRY_COMPARE(TElementFinder::RunScript(f.Viewer->Document(),
                                               QStringLiteral("document.body.style.overflowX + '/' + "
                                                              "document.body.style.overflowY"))
                         .toString(),
                     QStringLiteral("hidden/hidden"));
    }

    void printToPdf()
    {
        TFixture f;
        QVERIFY(Show(*f.Viewer, QStringLiteral("<body style='background:#fee'><h1>Utskrift</h1></body>")));
        const QString fileName = FDir.filePath(QStringLiteral("page.pdf"));
        QVERIFY(f.Viewer->PrintToPdf(fileName));
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        // A4: 595 by 842 points.
        static const QRegularExpression mediaBox(
            QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+(59[45][.\\d]*)\\s+(84[12][.\\d]*)"));
        QVERIFY2(mediaBox.match(QString::fromLatin1(pdf)).hasMatch(), pdf.left(2000).constData());
    }

    void preview()
    {
        QCOMPARE(TfrmPreview::PreferredSize(QSize(1280, 720)), QSize(800, 688));
        QCOMPARE(TfrmPreview::PreferredSize(QSize(640, 2000)), QSize(640, 1024));
        const QString page = FDir.filePath(QStringLiteral("preview.html"));
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<h1>Forh\xC3\xA5ndsvisning</h1>");
        file.close();
        TfrmPreview form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Forhåndsvisning"));
        QCOMPARE(form.CancelButton()->text(), QStringLiteral("Avbryt"));
        QTimer::singleShot(1500, form.OkButton(), [&form] {
            GrabToPng(&form, QStringLiteral("preview"));
            form.OkButton()->click();
        });
        QVERIFY(form.PreviewApproved(page));
        QCOMPARE(form.WebBrowser1()->url(), QUrl::fromLocalFile(page));
        QTimer::singleShot(300, form.CancelButton(), &QPushButton::click);
        QVERIFY(!form.PreviewApproved(page));
    }

    void grab()
    {
        TFixture f;
        QVERIFY(Show(*f.Viewer,
                     QStringLiteral("<h2 style='color:#595C63'>Kronologi</h2><table border=1>"
                                    "<tr><td>2026-03-04</td><td><a href='about:AddForm=X'>Nytt skjema</a>"
                                    "</td></tr></table>")));
        QTest::qWait(200);
        QVERIFY(QFileInfo::exists(GrabToPng(f.Viewer.get(), QStringLiteral("docviewer"))));
    }
};

int main(int argc, char** argv)
{
    TLocalScheme::Register();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestDocViewer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_docviewer.moc"
