// The reminder panel offscreen, over a reminder list whose statements are
// answered by canned rows: the page built from the template, the viewer's
// navigation event driven directly (snooze links run, ordinary links
// navigate, nothing is intercepted without a command handler), the level
// actions, the rule filter with "Merk alle typer påminnelser", and the
// add-reminder dialog.

#include "EPR/CDSS/EPR.CDSS.List.h"
#include "EPR/CDSS/GUI/EPR.CDSS.GUI.Form.AddAlert.h"
#include "EPR/CDSS/GUI/EPR.CDSS.GUI.Frame.h"
#include "LIB/GUI/Ovrane.Html.LocalScheme.h"
#include "LIB/GUI/Ovrane.VclFrame.DocViewer.h"
#include "LIB/Service/Ovrane.Classes.Command.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "common/CannedSql.h"
#include "common/FakeStudy.h"
#include "common/ModalTestSupport.h"
#include "common/RecordingLog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
class TPatient : public IPersonId
{
public:
    int PersonId() const override { return 42; }
};

struct TRow
{
    int Id;
    int Level;
    QString Class;
};

// A list over canned statements: the rule groups 501 ("^BT") and 502
// ("^ROYK"), and the reminders given.
struct TFixture
{
    TRecordingLog Log;
    TCannedSql Sql;
    TFakeStudyContext Study;
    TPatient Patient;
    QList<TRow> Reminders;
    int NextId = 90;
    TOwned<TAlertList> List;
    TOwned<TCommandMediator> Mediator;
    std::unique_ptr<TfrmAlertBrowser> Frame;

    explicit TFixture(bool AWithHandler = true)
    {
        Study.FStudyId = 3;
        Sql.OnQuery = [this](const QString& AText, const QVariantList& AParams, TMemoryDataSet& AData) {
            if (AText.contains(QLatin1String("GetStudyRules"))) {
                Rows(AData,
                     {{QStringLiteral("RuleId"), TFieldType::ftInteger}, {QStringLiteral("Title"), TFieldType::ftString},
                      {QStringLiteral("RuleClass"), TFieldType::ftString}},
                     {{501, QStringLiteral("Blodtrykk"), QStringLiteral("^BT")},
                      {502, QStringLiteral("Røyking"), QStringLiteral("^ROYK")}});
            } else if (AText.contains(QLatin1String("GetAlertsByPerson"))) {
                QList<QVariantList> rows;
                for (const TRow& r : Reminders)
                    rows.append({r.Id, QStringLiteral("Header %1").arg(r.Id), QStringLiteral("Melding %1").arg(r.Id),
                                 r.Level, r.Class, QStringLiteral("F"), QDateTime(QDate(2020, 1, 1), QTime(0, 0)),
                                 QString()});
                Rows(AData,
                     {{QStringLiteral("AlertId"), TFieldType::ftInteger},
                      {QStringLiteral("AlertHeader"), TFieldType::ftString},
                      {QStringLiteral("AlertMessage"), TFieldType::ftString},
                      {QStringLiteral("AlertLevel"), TFieldType::ftInteger},
                      {QStringLiteral("AlertClass"), TFieldType::ftString},
                      {QStringLiteral("AlertFacet"), TFieldType::ftString},
                      {QStringLiteral("HideUntil"), TFieldType::ftDateTime},
                      {QStringLiteral("AlertButtons"), TFieldType::ftString}},
                     rows);
            } else if (AText.contains(QLatin1String("AddAlert"))) {
                Rows(AData, {{QStringLiteral("AlertId"), TFieldType::ftInteger}}, {{NextId++}});
            }
            Q_UNUSED(AParams);
        };
        Reminders = {{11, 3, QStringLiteral("BT.HOY")},
                     {12, 2, QStringLiteral("ROYK.DAGLIG")},
                     {13, 1, QStringLiteral("ROYK.AV")},
                     {14, 4, QStringLiteral("BT.KRITISK")}};
        List = MakeOwned<TAlertList>(nullptr, nullptr, &Sql, &Log);
        List->SetStudyContext(&Study);
        Mediator = MakeOwned<TCommandMediator>(&Log);
        List->RegisterCommands(Mediator.get());
        Frame = std::make_unique<TfrmAlertBrowser>(nullptr, List.get(), AWithHandler ? Mediator.get() : nullptr, &Sql,
                                                   &Log);
        Frame->SetTemplateFolder(QStringLiteral(QUENLAR_SOURCE_DIR "/src/EPR/Resources/0000"));
        Frame->resize(600, 500);
        Frame->Prepare(nullptr, TAlign::alClient);
        List->AfterStudyChange(&Study);
        Frame->AfterStudyChange(&Study);
        List->AfterPersonOpen(&Patient);
    }
    ~TFixture()
    {
        Frame.reset();
        List.reset();
    }
    bool Listed(int AId) const
    {
        return Frame->PageText().contains(QStringLiteral("<b>Header %1</b>").arg(AId));
    }
};
} // namespace

class TestAlertBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Every test clicks at 15:00.
        SetClock([] { return EncodeDateTime(2026, 5, 20, 15, 0, 0); });
    }
    void cleanupTestCase() { ResetClock(); }

    // The page is the template with the list's table; the controls follow
    // the list.
    void pageAndControls()
    {
        TFixture f;
        QCOMPARE(f.Frame->FriendlyName(), QStringLiteral("Påminnelser"));
        QCOMPARE(f.Frame->pgMain->tabText(0), QStringLiteral("Meldinger"));
        QCOMPARE(f.Frame->pgMain->tabText(1), QStringLiteral("Innstillinger"));
        QVERIFY(f.Frame->PageText().contains(QStringLiteral("<table cellspacing=\"0\" class=\"TAlertList\">")));
        QVERIFY(!f.Frame->PageText().contains(QStringLiteral("<#AlertList>")));
        QVERIFY(f.Listed(14) && f.Listed(11) && f.Listed(12) && !f.Listed(13));
        QVERIFY(f.Frame->actSetLevelWarning->isChecked());
        QVERIFY(!f.Frame->actSetLevelInfo->isChecked() && !f.Frame->actSetLevelStop->isChecked());
        QVERIFY(!f.Frame->cbShowAll->isChecked());
        f.Frame->cbShowAll->click();
        QVERIFY(f.List->ShowAll());
        QVERIFY(f.Listed(13));
        // "Innstillinger" lists the groups, "Manuell" included, sorted.
        QCOMPARE(f.Frame->cbFilter->count(), 3);
        QCOMPARE(f.Frame->cbFilter->item(0)->text(), QStringLiteral("0100\tManuell\t"));
        QCOMPARE(f.Frame->cbFilter->item(1)->text(), QStringLiteral("0501\tBlodtrykk\t"));
        QCOMPARE(f.Frame->cbFilter->item(2)->checkState(), Qt::Checked);
    }

    // "7d" in a row cancels the navigation, stores the snooze and repaints
    // without the row; an ordinary link navigates.
    void snoozeLink()
    {
        TFixture f;
        QVERIFY(f.Listed(11));
        QString url = QStringLiteral("//AlertSnooze?AlertId=11&Delay=7");
        bool cancel = false;
        f.Frame->DocViewer()->BeforeNavigate(f.Frame.get(), url, cancel);
        QVERIFY(cancel);
        QVERIFY2(f.Sql.Statements.last().startsWith(QStringLiteral("EXEC dbo.UpdateAlertResponse :AlertId,:HideUntil [11|")),
                 qPrintable(f.Sql.Statements.last()));
        QVERIFY(!f.Listed(11));
        QVERIFY(f.Listed(12));
        QCOMPARE(f.List->Alert(1)->HideUntil(), EncodeDate(2026, 5, 27));
        QVERIFY(f.Log.Contains(QStringLiteral("TfrmAlertBrowser.BeforeNavigate: //AlertSnooze?AlertId=11&Delay=7")));

        const int statements = f.Sql.Statements.size();
        for (const QString& link : {QStringLiteral("https://www.example.org/retningslinje"),
                                    QStringLiteral("//AlertSnooze?AlertId=x&Delay=7")}) {
            url = link;
            cancel = false;
            f.Frame->DocViewer()->BeforeNavigate(f.Frame.get(), url, cancel);
            QVERIFY2(!cancel, qPrintable(link));
        }
        QCOMPARE(f.Sql.Statements.size(), statements);
    }

    // Without a command handler the viewer's links are never intercepted.
    void noHandler()
    {
        TFixture f(false);
        QVERIFY(!f.Frame->DocViewer()->BeforeNavigate);
    }

    // "Nivå: Stopp" lists only levels 3 and 4 and is shown checked.
    void levelActions()
    {
        TFixture f;
        f.Frame->actSetLevelStop->trigger();
        QCOMPARE(f.List->Cutoff(), 3);
        QVERIFY(f.Listed(14) && f.Listed(11) && !f.Listed(12) && !f.Listed(13));
        QVERIFY(f.Frame->actSetLevelStop->isChecked());
        QVERIFY(!f.Frame->actSetLevelWarning->isChecked() && !f.Frame->actSetLevelInfo->isChecked());
        // Clicking the level in force again leaves it checked.
        f.Frame->actSetLevelStop->trigger();
        QVERIFY(f.Frame->actSetLevelStop->isChecked());
        f.Frame->actSetLevelInfo->trigger();
        QVERIFY(f.Listed(13));
    }

    // "Merk alle typer påminnelser" off hides every group; level 4 stays.
    // On again, everything comes back.
    void markAll()
    {
        TFixture f;
        f.Frame->cbFilter->setCurrentRow(1);
        f.Frame->cbActivateAll->click();
        QVERIFY(!f.Frame->cbActivateAll->isChecked());
        for (int i = 0; i < f.Frame->cbFilter->count(); ++i)
            QCOMPARE(f.Frame->cbFilter->item(i)->checkState(), Qt::Unchecked);
        QCOMPARE(f.List->RuleFilter().ExcludeList(), QStringLiteral("100,501,502"));
        QVERIFY(f.Listed(14) && !f.Listed(11) && !f.Listed(12));
        QCOMPARE(f.Frame->cbFilter->currentRow(), 1);
        f.Frame->cbActivateAll->click();
        QCOMPARE(f.List->RuleFilter().ExcludeList(), QString());
        QVERIFY(f.Listed(11) && f.Listed(12));
        // One group by its own check box.
        f.Frame->cbFilter->item(2)->setCheckState(Qt::Unchecked);
        QCOMPARE(f.List->RuleFilter().ExcludeList(), QStringLiteral("502"));
        QVERIFY(!f.List->Groups()->Classes().value(502)->Checked());
        QVERIFY(!f.Listed(12));
    }

    // The dialog opens on tomorrow; "Rødt" stores level 3; the message is
    // typed as text and stored as HTML. Cancel stores nothing.
    void addReminder()
    {
        TFixture f;
        WhenModalShown([](QWidget* AModal) {
            auto* dialog = qobject_cast<TfrmAddAlert*>(AModal);
            QVERIFY(dialog);
            QCOMPARE(dialog->dtpHideUntil->date(), QDate(2026, 5, 21));
            QCOMPARE(dialog->cbAlertLevel->currentText(), QStringLiteral("Gult"));
            dialog->edtHeader->setText(QStringLiteral("Ring <pasienten>"));
            dialog->memMessage->setPlainText(QStringLiteral("Linje 1\nLinje 2"));
            dialog->cbAlertLevel->setCurrentIndex(2);
            QCOMPARE(dialog->GetLevel(), 3);
            dialog->btnOk->click();
        });
        f.Frame->actAddAlert->trigger();
        const QString added = f.Sql.Statements.last();
        QVERIFY2(added.startsWith(QStringLiteral("EXEC dbo.AddAlert :StudyId,:PersonId,:Level,:Class,:Facet,:Header,"
                                                 ":Message,:HideUntil [3|42|3|MAN#")),
                 qPrintable(added));
        QVERIFY2(added.contains(QStringLiteral("|Undefined|Ring <pasienten>|Linje 1<br>Linje 2|")), qPrintable(added));
        // Hidden until tomorrow: listed with all reminders only.
        QVERIFY(!f.Frame->PageText().contains(QStringLiteral("Ring &lt;pasienten&gt;")));
        f.Frame->cbShowAll->click();
        QVERIFY(f.Frame->PageText().contains(QStringLiteral("<b>Ring &lt;pasienten&gt;</b><br>Linje 1<br>Linje 2")));

        const int statements = f.Sql.Statements.size();
        WhenModalShown([](QWidget* AModal) {
            auto* dialog = qobject_cast<TfrmAddAlert*>(AModal);
            // The last input is kept.
            QCOMPARE(dialog->edtHeader->text(), QStringLiteral("Ring <pasienten>"));
            dialog->btnCancel->click();
        });
        f.Frame->actAddAlert->trigger();
        QCOMPARE(f.Sql.Statements.size(), statements);
    }

    // "Oppdater" has the server run the rules and loads again; a refused
    // reload is shown, not swallowed.
    void forceReload()
    {
        TFixture f;
        f.Reminders.append({15, 3, QStringLiteral("BT.NY")});
        f.Frame->actForceReload->trigger();
        QVERIFY(f.Sql.Statements.contains(QStringLiteral("EXEC dbo.UpdateDSSAlerts :StudyId,:PersonId [3|42]")));
        QVERIFY(f.Listed(15));
        f.Sql.OnCommand = [](const QString&, const QVariantList&) {
            throw Exception(QStringLiteral("permission denied: test"));
        };
        f.Log.Clear();
        f.Frame->actForceReload->trigger();
        QVERIFY(f.Log.Contains(QStringLiteral("permission denied: test"), QStringLiteral("Add")));
    }

    // A template that cannot be read fails before anything is shown; the
    // viewer keeps its page.
    void missingTemplate()
    {
        TFixture f;
        const QString before = f.Frame->PageText();
        QTemporaryDir empty;
        f.Frame->SetTemplateFolder(empty.path());
        QCOMPARE(f.Frame->TemplateFolder(), empty.path() + QLatin1Char('/'));
        QVERIFY_THROWS_EXCEPTION(std::exception, f.Frame->ShowList());
        QCOMPARE(f.Frame->PageText(), before);
    }
};

int main(int argc, char** argv)
{
    TLocalScheme::Register();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestAlertBrowser test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_web_alert_browser.moc"
