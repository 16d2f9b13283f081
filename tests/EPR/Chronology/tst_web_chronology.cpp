// The chronological record on a live page: the page built from the
// template with the table of the period and the filter, the debounce that
// turns a burst of changes into one page, the edit counter, "/" links as
// commands, and the class of a changed row on the shown page.

#include "Comp.FormControl/VyrRangeControl.h"
#include "EPR/Chronology/GUI/EPR.Chronology.GUI.Frame.h"
#include "LIB/GUI/Ovrane.GUI.Delay.h"
#include "LIB/GUI/Ovrane.Html.ElementFinder.h"
#include "LIB/GUI/Ovrane.Html.LocalScheme.h"
#include "LIB/GUI/Ovrane.VclFrame.DocViewer.h"
#include "LIB/Service/Ovrane.Classes.Command.h"
#include "LIB/Service/Ovrane.Html.PageProducer.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "VMR/VMR.Container.h"
#include "common/FakePatient.h"
#include "common/RecordingLog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QtTest>

namespace {
class TRow : public TVmrStoredFragment, public IVmrFragmentRow
{
public:
    TRow(TDateTime ATimeStamp, const QString& ATitle)
        : TVmrStoredFragment(TEpjFragmentType::epjFragmentNote, ATimeStamp, TVmrDataSource::vmrCrfForm),
          Title(ATitle)
    {
    }
    QString AsHtml() override { return DateCellsHtml() + "<td>" + HtmlEscape(Title) + "</td>"; }
    QString Title;
};

class TRecordingHandler : public ICommandHandler
{
public:
    bool Handled = true;
    QStringList Commands;
    QList<QStringList> Params;
    bool ExecuteCmd(const QString& ACommandText, const QStringList& AParams) override
    {
        Commands << ACommandText;
        Params << AParams;
        return Handled;
    }
};

struct TFixture
{
    QTemporaryDir Dir;
    TRecordingLog Log;
    TVmr Vmr{&Log};
    TVmrObjectList List{"Notes", true};
    TPageProducer Producer;
    TRecordingHandler Handler;
    TFakePatient Patient;
    std::unique_ptr<TfrmVMR> Frame;
    QList<TRow*> Rows;
    int Pages = 0;

    TFixture()
    {
        Vmr.RegisterList(&List);
        Add(EncodeDateTime(2013, 3, 14, 9, 0, 0), QStringLiteral("Årskontroll 2013"));
        Add(EncodeDateTime(2015, 6, 2, 10, 0, 0), QStringLiteral("Blodtrykk høyt"));
        Add(EncodeDateTime(2015, 6, 20, 10, 0, 0), QStringLiteral("Insulin startet"));
        QFile file(Dir.filePath(QStringLiteral("VMR.html")));
        file.open(QIODevice::WriteOnly);
        file.write("<html><body><#VmrViewer .FilteredVmr></body></html>");
        file.close();
        Frame = std::make_unique<TfrmVMR>(nullptr, &Producer, &Vmr, &Handler, &Log);
        Frame->SetTemplateFile(file.fileName());
        Producer.OnHTMLTag = [this](QObject*, TTag, const QString& ATag, const QStringList& AParams,
                                    QString& AReplaceText) {
            if (ATag == QLatin1String("VmrViewer") && AParams.value(0) == QLatin1String(".FilteredVmr")) {
                ++Pages;
                Frame->TryGetString(QStringLiteral("FILTEREDVMR"), nullptr, AReplaceText);
            }
        };
        Frame->resize(700, 500);
        Frame->show();
    }
    ~TFixture()
    {
        Frame.reset();
        Vmr.RemoveAllObjectLists();
    }
    void Add(TDateTime ATime, const QString& ATitle)
    {
        Rows << new TRow(ATime, ATitle);
        List.Add(Rows.last());
    }
    void Open(int APersonId)
    {
        Patient.Id = APersonId;
        Frame->AfterPersonOpen(&Patient);
    }
    QString BodyText() const
    {
        return TElementFinder::RunScript(Frame->Viewer()->Document(),
                                         QStringLiteral("document.body ? document.body.innerText : ''"))
            .toString();
    }
    // Runs the debounce's timer by hand for AMs milliseconds.
    void Tick(unsigned AMs)
    {
        for (unsigned t = 0; t < AMs; t += TDelayedUpdate::TickInterval)
            Frame->Delay()->TimerTick();
    }
};
} // namespace

class TestChronology : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        SetClock([] { return EncodeDateTime(2020, 6, 15, 12, 0, 0); });
    }
    void cleanupTestCase() { ResetClock(); }

    // Opening a patient shows the whole record at once; another person id
    // of 0 shows an empty page.
    void openingShowsTheRecord()
    {
        TFixture f;
        f.Open(7);
        QCOMPARE(f.Frame->ClientId(), 7);
        QTRY_VERIFY(f.BodyText().contains(QStringLiteral("Insulin startet")));
        QVERIFY(f.BodyText().contains(QStringLiteral("Årskontroll 2013")));
        QCOMPARE(f.Frame->lblPeriod->text(), QStringLiteral("01.01.2013 - 31.12.2015"));
        QCOMPARE(f.Frame->lblUpdateStatus->text(), QStringLiteral("Uendret"));
        // Opening starts no delayed second page.
        QVERIFY(!f.Frame->Delay()->Active());
        f.Open(0);
        QTRY_COMPARE(f.BodyText().trimmed(), QString());
    }

    // Keystrokes and period changes within 500 ms of each other give one
    // page; it holds the rows of the period that match the filter.
    void burstGivesOnePage()
    {
        TFixture f;
        f.Open(7);
        const int pages = f.Pages;
        f.Frame->edtFilter->setText(QStringLiteral("i"));
        f.Tick(300);
        f.Frame->edtFilter->setText(QStringLiteral("ins"));
        f.Tick(300);
        f.Frame->RangeControl()->SetRange(EncodeDate(2015, 1, 1), EncodeDate(2016, 1, 1));
        f.Tick(480);
        QCOMPARE(f.Pages, pages);
        f.Tick(40);
        QCOMPARE(f.Pages, pages + 1);
        QTRY_VERIFY(f.BodyText().contains(QStringLiteral("startet")));
        QVERIFY(!f.BodyText().contains(QStringLiteral("Blodtrykk")));
        QVERIFY(!f.BodyText().contains(QStringLiteral("2013")));
        QCOMPARE(f.Frame->lblPeriod->text(), QStringLiteral("01.01.2015 - 31.12.2015"));
    }

    // A new period alone builds the table again, also after the same
    // patient was opened again.
    void periodAloneRebuilds()
    {
        TFixture f;
        f.Open(7);
        f.Open(7);
        QVERIFY(f.Frame->FilteredVmr().contains(QStringLiteral("Årskontroll")));
        f.Frame->RangeControl()->SetRange(EncodeDate(2015, 1, 1), EncodeDate(2016, 1, 1));
        QVERIFY(!f.Frame->FilteredVmr().contains(QStringLiteral("Årskontroll")));
        f.Frame->HandleRangeLabelClick(TTimelinePeriod::tpAll);
        QVERIFY(f.Frame->FilteredVmr().contains(QStringLiteral("Årskontroll")));
    }

    // Edits count until the next page; the new entry is on it.
    void editCounter()
    {
        TFixture f;
        f.Open(7);
        for (int i = 0; i < 3; ++i) {
            f.Add(EncodeDate(2016, 2, 1 + i), QStringLiteral("Ny lapp %1").arg(i));
            f.Frame->AfterEdit(&f.Patient);
        }
        QCOMPARE(f.Frame->EditCount(), 3);
        QCOMPARE(f.Frame->lblUpdateStatus->text(), QStringLiteral("Endringer: 3"));
        QCOMPARE(f.Frame->lblUpdateStatus->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(f.Frame->panHeader->palette().color(QPalette::Window), QColor(Qt::yellow));
        // The timeline grew to the new entries' year.
        QCOMPARE(YearOf(f.Frame->RangeControl()->MaxX()), 2016);
        QVERIFY(f.Frame->Delay()->Active());
        f.Tick(TfrmVMR::UpdateDelay);
        QCOMPARE(f.Frame->EditCount(), 0);
        QCOMPARE(f.Frame->lblUpdateStatus->text(), QStringLiteral("Uendret"));
        QTRY_VERIFY(f.BodyText().contains(QStringLiteral("Ny lapp 2")));
    }

    // "/" links are commands: the name before "?" without its slashes, the
    // parameters split at "&" only; the page stays exactly when the command
    // was carried out. Other links navigate.
    void linkCommands_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("AddForm with two pairs") << "/AddForm?FormName=KLINIKK&Event=2" << true << "AddForm"
                                                << QStringList{"FormName=KLINIKK", "Event=2"} << true;
        QTest::newRow("not carried out")
            << "/AddForm?FormName=KLINIKK" << false << "AddForm" << QStringList{"FormName=KLINIKK"} << false;
        QTest::newRow("no question mark") << "//Refresh" << true << "Refresh" << QStringList() << true;
        QTest::newRow("only & splits")
            << "/Note?a=1;b=2&c=x y" << true << "Note" << QStringList{"a=1;b=2", "c=x y"} << true;
        QTest::newRow("web address") << "https://example.org/x?a=1" << true << "" << QStringList() << false;
        QTest::newRow("relative without slash") << "AddForm?a=1" << true << "" << QStringList() << false;
    }
    void linkCommands()
    {
        QFETCH(QString, url);
        QFETCH(bool, handled);
        QFETCH(QString, command);
        QFETCH(QStringList, params);
        QFETCH(bool, cancel);
        TFixture f;
        f.Handler.Handled = handled;
        bool cancelled = false;
        QString address = url;
        f.Frame->Viewer()->BeforeNavigate(f.Frame->Viewer(), address, cancelled);
        QCOMPARE(cancelled, cancel);
        QCOMPARE(f.Handler.Commands, command.isEmpty() ? QStringList() : QStringList{command});
        if (!command.isEmpty())
            QCOMPARE(f.Handler.Params.first(), params);
        QVERIFY(f.Log.Contains(QStringLiteral("BeforeNavigate: ") + url));
    }

    // Without a command handler a "/" link navigates.
    void linkWithoutHandler()
    {
        TRecordingLog log;
        TVmr vmr(&log);
        TPageProducer producer;
        TfrmVMR frame(nullptr, &producer, &vmr, nullptr, &log);
        bool cancelled = false;
        QString address = QStringLiteral("/AddForm?a=1");
        frame.Viewer()->BeforeNavigate(frame.Viewer(), address, cancelled);
        QVERIFY(!cancelled);
    }

    // A row that reports a change is marked on the shown page; a row no
    // longer shown is logged, never fatal.
    void changedRowOnThePage()
    {
        TFixture f;
        f.Open(7);
        TRow* row = f.Rows[1];
        const QString script =
            QStringLiteral("(function(){var e=document.getElementById(%1);return e?e.className:'none';})()")
                .arg(TElementFinder::ScriptString(row->GUIDString()));
        QTRY_COMPARE(TElementFinder::RunScript(f.Frame->Viewer()->Document(), script).toString(),
                     QStringLiteral("TVmrRowEntry"));
        QTRY_VERIFY(f.Frame->Viewer()->Document() != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(
            (row->TriggerChange(),
             TElementFinder::RunScript(f.Frame->Viewer()->Document(), script).toString() ==
                 TfrmVMR::ChangedRowClass),
            10000);
        // A period without the row: the row is gone from the page.
        f.Frame->RangeControl()->SetRange(EncodeDate(2013, 1, 1), EncodeDate(2014, 1, 1));
        f.Frame->ForceUpdate();
        QTRY_VERIFY(!f.BodyText().contains(QStringLiteral("Blodtrykk")));
        f.Log.Clear();
        QTRY_VERIFY_WITH_TIMEOUT((row->TriggerChange(), f.Log.Contains(QStringLiteral("MarkChangedRow"),
                                                                       QStringLiteral("SilentWarning"))),
                                 10000);
    }

    // The published properties read through the object tree's rules.
    void publishedProperties()
    {
        TFixture f;
        f.Open(7);
        QCOMPARE(f.Frame->property("TemplateFile").toString(), f.Frame->TemplateFile());
        QVERIFY(f.Frame->property("FilteredVmr").toString().contains(QStringLiteral("TVmrHtmlStrings")));
        QString value;
        QVERIFY(!f.Frame->TryGetString(QStringLiteral("Unknown"), nullptr, value));
        QCOMPARE(f.Frame->FriendlyName(), QStringLiteral("Kronologi"));
    }
};

int main(int argc, char** argv)
{
    TLocalScheme::Register();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestChronology test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_web_chronology.moc"
