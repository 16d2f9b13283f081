// The log viewer over a live log: line count, clear, copy, saved copies and
// their names, the upload's messages, cell colours and indent, and printing
// with its paging.

#include "LIB/GUI/Ovrane.VclComp.LogGrid.Printer.h"
#include "LIB/GUI/Ovrane.VclComp.LogGrid.h"
#include "LIB/GUI/Ovrane.VclForm.LogStrings.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"
#include "common/FakeSettings.h"
#include "common/GuiTestSupport.h"
#include "common/TestSupport.h"
#include "common/LoopbackHttpServer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

namespace {
int PdfPageCount(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = file.readAll();
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(pdf).count(page));
}
} // namespace

class TestLogViewer : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    QStringList FDialogs;

    std::unique_ptr<TPlainTextLog> NewLog(int AEntries)
    {
        auto log = std::make_unique<TPlainTextLog>(
            FDir.filePath(QStringLiteral("prog/quenlar")), QStringLiteral("tester"),
            [this](const QString& AText, TMsgDlgType, TMsgDlgButtons, int) {
                FDialogs << AText;
                return mrOk;
            });
        log->SetLogCallStack(true);
        log->Clear(); // the log's own start-up lines
        for (int i = 0; i < AEntries; ++i)
            log->Add(QStringLiteral("entry %1").arg(i), TLogLevel::ltInfo);
        return log;
    }

private Q_SLOTS:
    void initTestCase() { QDir(FDir.path()).mkpath(QStringLiteral("prog")); }
    void init() { FDialogs.clear(); }

    void formAndLineCount()
    {
        auto log = NewLog(3);
        TfrmLog form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Ovrane Log Viewer"));
        QCOMPARE(form.LineCountLabel()->text(), QStringLiteral("n = 0"));
        QVERIFY(!form.LineCountTimer()->isActive());
        QStringList captions;
        for (QAction* a : form.ToolBar()->actions())
            captions << (a->isSeparator() ? QStringLiteral("|") : a->text());
        QCOMPARE(captions.join(QLatin1Char(',')),
                 QStringLiteral("Øverst,Nederst,|,Slett,Kopier,En linje,|,Lagre,Send inn,Skriv ut"));
        QCOMPARE(form.actUpload->toolTip(), QStringLiteral("Send logg til leverandør"));

        form.SetLog(log.get());
        QVERIFY(form.LineCountTimer()->isActive());
        QCOMPARE(form.LineCountTimer()->interval(), 100);
        QCOMPARE(form.LineCountLabel()->text(), QStringLiteral("n = 3"));
        QCOMPARE(form.LogGrid()->RowCount(), 3);

        // The timer follows the growing log.
        log->Add(QStringLiteral("more"), TLogLevel::ltWarning);
        QTRY_COMPARE(form.LineCountLabel()->text(), QStringLiteral("n = 4"));
        QCOMPARE(form.LogGrid()->RowCount(), 4);

        form.SetLog(nullptr);
        QVERIFY(!form.LineCountTimer()->isActive());
        QCOMPARE(form.LogGrid()->RowCount(), 0);
    }

    void clearLeavesOnlyTheMessage()
    {
        auto log = NewLog(5);
        TfrmLog form;
        form.SetLog(log.get());
        form.actClearLog->trigger();
        QCOMPARE(log->GetCount(), 1);
        ILogItem* item = nullptr;
        QVERIFY(log->TryGetItem(0, item));
        QCOMPARE(item->GetText(), QStringLiteral("Loggen er slettet.."));
        QCOMPARE(item->GetLevel(), TLogLevel::ltInfo);
        QVERIFY(FDialogs.isEmpty());
        form.LineCountTick();
        QCOMPARE(form.LineCountLabel()->text(), QStringLiteral("n = 1"));
        QCOMPARE(form.LogGrid()->RowCount(), 1);
    }

    void copy()
    {
        auto log = NewLog(3);
        TfrmLog form;
        form.SetLog(log.get());
        QClipboard* clipboard = QApplication::clipboard();
        form.actToClipboard->trigger();
        QCOMPARE(clipboard->text(), log->GetText());

        clipboard->setText(QStringLiteral("unchanged"));
        form.LogGrid()->SetRow(-1);
        form.actSingleLine->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("unchanged"));
        form.LogGrid()->SetRow(1);
        form.actSingleLine->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("entry 1"));
    }

    void savedCopy_data()
    {
        QTest::addColumn<bool>("logsFolder");
        QTest::newRow("LOGS beside the program") << true;
        QTest::newRow("temporary folder") << false;
    }
    void savedCopy()
    {
        QFETCH(bool, logsFolder);
        QTemporaryDir root;
        const QString program = root.filePath(QStringLiteral("bin/Quenlar.exe"));
        QDir(root.path()).mkpath(QStringLiteral("bin"));
        if (logsFolder)
            QDir(root.path()).mkpath(QStringLiteral("bin/LOGS"));
        QTemporaryDir temp;
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        const QString folder =
            logsFolder ? root.filePath(QStringLiteral("bin/LOGS")) + QLatin1Char('/') : GetTempFolder();

        auto log = NewLog(2);
        TfrmLog form;
        form.SetLog(log.get());
        form.SetProgramFileName(program);
        TFixedClock clock(EncodeDateTime(2026, 3, 4, 5, 6, 7));
        const QString expected =
            folder + QStringLiteral("Quenlar-%1-2026-03-04-05-06-07.TXT").arg(GetWindowsUserName());
        QCOMPARE(form.CopyFileName(Now()), expected);
        form.actSaveLog->trigger();
        QCOMPARE(form.SaveFileName(), expected);
        QVERIFY(QFileInfo::exists(expected));
        QFile file(expected);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("entry 1")));
        qunsetenv("TMPDIR");
    }

    void upload_data()
    {
        QTest::addColumn<QByteArray>("statusLine");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("level");
        QTest::newRow("accepted") << QByteArray("200 OK")
                                  << QStringLiteral("Loggfilen er innsendt til Ovrane AS!")
                                  << int(TLogLevel::ltMessage);
        QTest::newRow("refused") << QByteArray("403 Forbidden")
                                 << QStringLiteral("Innsending av loggfil var mislykket: ")
                                 << int(TLogLevel::ltWarning);
    }
    void upload()
    {
        QFETCH(QByteArray, statusLine);
        QFETCH(QString, message);
        QFETCH(int, level);
        TLoopbackServer server;
        server.StatusLine = statusLine;
        TFakeSettings settings;
        settings.Set(TSettingsScope::ssInstall, QStringLiteral("LogFileStore"), QStringLiteral("BaseUrl"),
                     server.Url());
        settings.Set(TSettingsScope::ssInstall, QStringLiteral("LogFileStore"), QStringLiteral("Username"),
                     QStringLiteral("kari"));
        settings.Set(TSettingsScope::ssInstall, QStringLiteral("LogFileStore"), QStringLiteral("Password"),
                     THash::Encrypt(QStringLiteral("hemmelig")));
        QTemporaryDir temp;
        qputenv("TMPDIR", temp.path().toLocal8Bit());

        auto log = NewLog(2);
        log->SetThresholdForDialog(TLogLevel::ltMessage);
        TfrmLog form;
        form.SetLog(log.get());
        form.SetSettings(&settings);
        form.actUpload->trigger();
        qunsetenv("TMPDIR");

        QCOMPARE(server.Requests, 1);
        QVERIFY(server.Body.contains("\"LogType\":\"PlainText\""));
        QVERIFY(server.Body.contains(QFileInfo(form.SaveFileName()).fileName().toUtf8()));
        ILogItem* last = nullptr;
        QVERIFY(log->TryGetItem(log->GetCount() - 1, last));
        QVERIFY2(last->GetText().startsWith(message), qPrintable(last->GetText()));
        QCOMPARE(int(last->GetLevel()), level);
        QCOMPARE(FDialogs.size(), 1);
        if (level == int(TLogLevel::ltWarning)) {
            QVERIFY2(last->GetText().contains(QStringLiteral("Forbidden")), qPrintable(last->GetText()));
            QVERIFY2(FDialogs[0].contains(
                         QRegularExpression(QStringLiteral("^Innsending av loggfil var mislykket:\\R"))),
                     qPrintable(FDialogs[0]));
        }
        for (int i = 0; i < log->GetCount(); ++i) {
            ILogItem* item = nullptr;
            QVERIFY(log->TryGetItem(i, item));
            QVERIFY(!item->GetText().contains(QStringLiteral("hemmelig")));
        }
    }

    void cellColours_data()
    {
        QTest::addColumn<int>("brush");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("expected");
        QTest::newRow("white") << int(clWhite) << false << QStringLiteral("#ffffff");
        QTest::newRow("white selected") << int(clWhite) << true << QStringLiteral("#ffd27f");
        QTest::newRow("system colour selected") << int(clBtnFace) << true << QStringLiteral("#808080");
    }
    void cellColours()
    {
        QFETCH(int, brush);
        QFETCH(bool, selected);
        QFETCH(QString, expected);
        QCOMPARE(SysColorToQColor(TLogLinePainter::CellColor(brush, selected)).name(), expected);
    }

    void indentMovesText()
    {
        // Text painted with indent 0 and 3: the first ink lies 60 pixels further right.
        auto log = NewLog(0);
        log->Add(QStringLiteral("WWWW"), TLogLevel::ltInfo);
        log->EnterMethod(QStringLiteral("A"), QStringLiteral("a"));
        log->EnterMethod(QStringLiteral("B"), QStringLiteral("b"));
        log->EnterMethod(QStringLiteral("C"), QStringLiteral("c"));
        log->Add(QStringLiteral("WWWW"), TLogLevel::ltInfo);
        ILogItem* deep = nullptr;
        QVERIFY(log->TryGetItem(log->GetCount() - 1, deep));
        QCOMPARE(deep->GetIndent(), 3);

        const auto firstInk = [&](int AIndex) {
            QImage image(400, 20, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            TLogLinePainter linePainter(&painter);
            linePainter.SetLog(log.get());
            linePainter.DrawLogEntry(AIndex, QRect(0, 0, 400, 20), false);
            painter.end();
            ILogItem* item = nullptr;
            log->TryGetItem(AIndex, item);
            const QRgb background = SysColorToQColor(item->GetBrushColor()).rgb();
            for (int x = 0; x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (image.pixel(x, y) != background)
                        return x;
            return -1;
        };
        const int flat = firstInk(0);
        QVERIFY(flat >= 0);
        QCOMPARE(firstInk(log->GetCount() - 1) - flat, 60);
    }

    void printPaging()
    {
        auto log = NewLog(1);
        TfrmLog form;
        form.SetLog(log.get());
        const auto print = [&](const QString& AName, int& ALinesPerPage) {
            QPrinter printer(QPrinter::ScreenResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            const QString fileName = FDir.filePath(AName);
            printer.setOutputFileName(fileName);
            TLogPrinter logPrinter;
            logPrinter.SetProgramFileName(QStringLiteral("/opt/quenlar/quenlar"));
            if (!logPrinter.Print(&printer, log.get(), form.LogGrid()->font(),
                                  QStringLiteral("Quenlar (log)")))
                return -1;
            ALinesPerPage = logPrinter.LinesPerPage();
            const int pages = PdfPageCount(fileName);
            return pages == logPrinter.PageCount() ? pages : -2;
        };
        int linesPerPage = 0;
        QCOMPARE(print(QStringLiteral("one.pdf"), linesPerPage), 1);
        QVERIFY(linesPerPage > 10);

        while (log->GetCount() < linesPerPage)
            log->Add(QStringLiteral("line"), TLogLevel::ltInfo);
        int again = 0;
        QCOMPARE(print(QStringLiteral("full.pdf"), again), 1);
        QCOMPARE(again, linesPerPage);
        log->Add(QStringLiteral("one more"), TLogLevel::ltInfo);
        QCOMPARE(print(QStringLiteral("two.pdf"), again), 2);
        // Kept beside the window pictures for a person to look at.
        QDir().mkpath(BinaryDir() + QStringLiteral("/png"));
        QFile::remove(BinaryDir() + QStringLiteral("/png/logprint.pdf"));
        QFile::copy(FDir.filePath(QStringLiteral("two.pdf")), BinaryDir() + QStringLiteral("/png/logprint.pdf"));

        // Through the form, with the job title of the application.
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(FDir.filePath(QStringLiteral("form.pdf")));
        QVERIFY(form.PrintTo(&printer));
        QVERIFY(printer.docName().endsWith(QStringLiteral(" (log)")));
        QCOMPARE(PdfPageCount(FDir.filePath(QStringLiteral("form.pdf"))), 2);
    }

    void grab()
    {
        auto log = NewLog(0);
        log->Add(QStringLiteral("Starting"), TLogLevel::ltInfo);
        log->EnterMethod(QStringLiteral("TMain"), QStringLiteral("Run"));
        log->Add(QStringLiteral("A warning"), TLogLevel::ltWarning);
        log->SilentError(QStringLiteral("An error"));
        log->SilentSuccess(QStringLiteral("Done"));
        log->LeaveMethod(QStringLiteral("TMain"), QStringLiteral("Run"));
        TfrmLog form;
        GuiStyle()->RegisterClient(&form);
        form.SetLog(log.get());
        form.resize(800, 300);
        form.LogGrid()->SetRow(2);
        QVERIFY(QFileInfo::exists(GrabToPng(&form, QStringLiteral("logviewer"))));
        GuiStyle()->UnregisterClient(&form);
    }
};

QTEST_MAIN(TestLogViewer)
#include "tst_gui_logviewer.moc"
