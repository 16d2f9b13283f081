// The document viewer on a live browser: which navigations reach
// BeforeNavigate (user clicks versus scripts, "about:" in any case,
// about:blank), loading text, temporary page files, element lookup and class
// change, scroll bars, printing to PDF, and the preview window.

#include "LIB/GUI/Ovrane.Html.ElementFinder.h"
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

private Q_SLOTS:
    void userClicks_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("reached");
        QTest::newRow("about command") << "about:AddForm=KLINIKK"
                                       << "AddForm=KLINIKK";
        QTest::newRow("about in capitals") << "ABOUT:AddDx=ICD10:J45"
                                           << "AddDx=ICD10:J45";
        QTest::newRow("file address unchanged") << "file:///tmp/no-such-page.html"
                                                << "file:///tmp/no-such-page.html";
        QTest::newRow("about:blank passes") << "about:blank"
                                            << "";
        QTest::newRow("web address navigates") << "http://127.0.0.1:9/page"
                                               << "";
    }
    void userClicks()
    {
        QFETCH(QString, href);
        QFETCH(QString, reached);
        TFixture f;
        QVERIFY(Show(*f.Viewer, LinkPage(href)));
        UserClick(*f.Viewer);
        if (reached.isEmpty()) {
            QTest::qWait(300);
            QCOMPARE(f.Reached, QStringList());
        } else {
            QTRY_COMPARE(f.Reached, QStringList{reached});
            // Cancelled: the page stays.
            QCOMPARE(BodyText(*f.Viewer), QStringLiteral("link"));
        }
    }

    void scriptsNeverFireCommands_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("script");
        const QStringList hrefs{QStringLiteral("about:AddForm=X"),
                                QStringLiteral("file:///tmp/x.html?AddForm=X")};
        for (const QString& href : hrefs) {
            const QString kind = href.section(QLatin1Char(':'), 0, 0);
            QTest::addRow("%s: location", qPrintable(kind)) << href << QStringLiteral("location.href=%1;");
            QTest::addRow("%s: anchor click", qPrintable(kind))
                << href << QStringLiteral("document.getElementById('l').click();");
            QTest::addRow("%s: window.open", qPrintable(kind)) << href << QStringLiteral("window.open(%1);");
            QTest::addRow("%s: synthetic mouse event", qPrintable(kind))
                << href
                << QStringLiteral(
                       "document.getElementById('l').dispatchEvent(new MouseEvent('click',{bubbles:true}));");
        }
    }
    void scriptsNeverFireCommands()
    {
        QFETCH(QString, href);
        QFETCH(QString, script);
        TFixture f;
        QVERIFY(Show(*f.Viewer, LinkPage(href)));
        QVariant ran;
        f.Viewer->Document()->runJavaScript(script.arg(TElementFinder::ScriptString(href)) +
                                                QStringLiteral(";true"),
                                            [&](const QVariant& AValue) { ran = AValue; });
        QTRY_COMPARE(ran, QVariant(true));
        QTest::qWait(500);
        QCOMPARE(f.Reached, QStringList());
        // A user's click on the same link still arrives.
        if (href.startsWith(QStringLiteral("about:"))) {
            QVERIFY(Show(*f.Viewer, LinkPage(href)));
            UserClick(*f.Viewer);
            QTRY_COMPARE(f.Reached, QStringList{QStringLiteral("AddForm=X")});
        }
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

    void localImagesInTextFromMemory()
    {
        // Record pages show icons from the study folder by their full path.
        const QString icon = FDir.filePath(QStringLiteral("icon.png"));
        QImage image(7, 5, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(icon));
        TFixture f;
        QVERIFY(Show(*f.Viewer,
                     QStringLiteral("<img id='i' src='%1'>").arg(QUrl::fromLocalFile(icon).toString())));
        QTRY_COMPARE(TElementFinder::RunScript(f.Viewer->Document(),
                                               QStringLiteral("document.getElementById('i').naturalWidth"))
                         .toInt(),
                     7);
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
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestDocViewer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_docviewer.moc"
