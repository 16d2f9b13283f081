// The forms list in the main window against the real database: after the
// login a patient opens with her forms in the list, the first one shown and
// published as "ClinForm"; another row, or a page's "SelectForm" link,
// publishes that one; a favourite form is added and shown; closing the
// patient withdraws it.

#include "CRF/CRF.ClinForm.List.h"
#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "EPR/CRF/GUI/EPR.CRF.GUI.Frame.ClinForms.h"
#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "EPR/GUI/Trov.VclFrame.Layout.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Quenlar.Startup.h"
#include "LIB/GUI/Ovrane.VclComp.ListView.h"
#include "LIB/GUI/Ovrane.VclForm.ListSelect.h"
#include "LIB/Service/Ovrane.Classes.Command.h"
#include "common/MainWindowSeed.h"
#include "common/ModalTestSupport.h"
#include "common/ProgramFolder.h"
#include "common/TestDatabase.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The profile's study; the login's user with a profession, a work place
// and a person; one patient at that work place related to the user, with
// two forms the user filled in on two days. Taken away after the tests.
const TMainWindowSeed kSeed{
    QStringLiteral("Skjemalistetest"),
    QStringLiteral("Skjemaliste"),
    QStringLiteral("Skjemalistepasient"),
    QStringLiteral("(FstName, LstName, DOB) VALUES ('Kari', 'Skjemalistepasient', '1967-11-02')"),
    {
        QStringLiteral(
            "INSERT INTO dbo.MetaForm (FormId, StudyId, FormName, FormTitle) SELECT f.Id, s.StudyId, f.Name, "
            "f.Title FROM dbo.Study s, (VALUES (9661, 'QtSkjemalisteBT', 'Blodtrykk'), (9662, 'QtSkjemalisteAK', "
            "'Årskontroll')) f(Id, Name, Title) WHERE s.StudName = 'Skorm'"),
        QStringLiteral(
            "INSERT INTO dbo.ClinEvent (StudyId, PersonId, EventTime, EventNum) SELECT g.StudyId, p.PersonId, t.At, "
            "dbo.EventNumOf(t.At, 1) FROM dbo.StudyGroup g, dbo.Person p, (VALUES (timestamp '2024-05-17 10:00'), "
            "(timestamp '2024-09-02 08:00')) t(At) WHERE g.GroupName = 'Skjemaliste A' AND p.LstName = "
            "'Skjemalistepasient'"),
        QStringLiteral(
            "INSERT INTO dbo.ClinForm (EventId, StudyId, PersonId, FormId, CreatedBy) SELECT e.EventId, e.StudyId, "
            "e.PersonId, CASE WHEN e.EventTime < '2024-06-01' THEN 9662 ELSE 9661 END, u.UserId FROM dbo.ClinEvent e "
            "JOIN dbo.Person p ON p.PersonId = e.PersonId, dbo.UserList u WHERE p.LstName = 'Skjemalistepasient' "
            "AND u.UserName = CAST(CAST(session_user AS text) AS citext)"),
    },
    {QStringLiteral("DELETE FROM dbo.MetaForm WHERE FormId IN (9661, 9662)")},
};

QObject* Published(TCRFSimpleContext* AContext)
{
    QObject* found = nullptr;
    return AContext->TryGetObject(QStringLiteral("ClinForm"), found) ? found : nullptr;
}

} // namespace

class TestMainWindowForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        kSeed.Seed();
    }
    void cleanupTestCase()
    {
        kSeed.Unseed();
    }

    void openPatientListsAndPublishesHerForms()
    {
        TProgramFolder folder;
        WriteUdl(folder.UdlFile(), TestConnectionString());
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(folder.Environment()));
        ShowAndWait(form.get());
        QCOMPARE(form->StartupSequence()->CurrentStage(), TApplicationStage::asRunningSmoothly);
        TCRFSimpleContext* context = form->Context();
        TfrmEvents* events = form->EventsFrame();
        QVERIFY(events);
        QCOMPARE(GlobalModuleCatalog().GetViewer(TEprViewerClass::cvEvent), static_cast<QWidget*>(events));
        QVERIFY(form->Layout()->panEvents->isAncestorOf(events));
        QCOMPARE(events->lblCount->text(), QStringLiteral("n = 0"));
        QVERIFY(!Published(context));

        const int kari = TestDatabaseValue(QStringLiteral("SELECT PersonId FROM dbo.Person WHERE LstName = "
                                                          "'Skjemalistepasient'"))
                             .toInt();
        QVERIFY(context->ActiveCase()->Select(kari));
        QCOMPARE(events->lblCount->text(), QStringLiteral("n = 2"));
        QCOMPARE(events->tabFilter->tabText(1), QStringLiteral("Skjemalistetest"));
        TObjectListView* view = events->ListView();
        QCOMPARE(view->Count(), 2);
        // Newest first; the first form is shown as the patient opens.
        auto* newest = qobject_cast<TClinForm*>(view->ObjectAt(0));
        auto* older = qobject_cast<TClinForm*>(view->ObjectAt(1));
        QVERIFY(newest && older);
        QCOMPARE(newest->FormTitle(), QStringLiteral("Blodtrykk"));
        QCOMPARE(older->FormTitle(), QStringLiteral("Årskontroll"));
        QCOMPARE(Published(context), static_cast<QObject*>(newest));
        QCOMPARE(form->ClinForms()->SelectedClinForm(), static_cast<ICRFClinForm*>(newest));

        // A click on the other row.
        view->scrollTo(view->model()->index(1, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(1, 1)).center());
        QCOMPARE(Published(context), static_cast<QObject*>(older));

        // A page's link back to the newest form, through the command mediator.
        QVERIFY(form->CommandMediator()->ExecuteCmd(
            QStringLiteral("SelectForm"), {QStringLiteral("ClinFormId=%1").arg(newest->ClinFormId())}));
        QCOMPARE(Published(context), static_cast<QObject*>(newest));
        QVERIFY(!form->CommandMediator()->ExecuteCmd(QStringLiteral("SelectForm"),
                                                     {QStringLiteral("ClinFormId=x")}));
        QCOMPARE(Published(context), static_cast<QObject*>(newest));

        // "Favoritt": the pick list of the forms the user has added, most
        // used first; the one chosen is added now and shown.
        const QList<int> before{newest->ClinFormId(), older->ClinFormId()};
        QStringList offered;
        WhenModalShown([&offered](QWidget* AModal) {
            auto* pick = qobject_cast<TfrmSelect*>(AModal);
            QVERIFY(pick);
            offered = pick->Items();
            pick->lbItems->setCurrentRow(
                int(offered.indexOf(QRegularExpression(QStringLiteral("^9661\\t.*")))));
            pick->btnOK->click();
        });
        events->actMyFavorites->trigger();
        QCOMPARE(offered.size(), 2);
        QVERIFY2(offered.join(QLatin1Char('|')).contains(QStringLiteral("9661\tBlodtrykk\t1")),
                 qPrintable(offered.join(QLatin1Char('|'))));
        QCOMPARE(events->lblCount->text(), QStringLiteral("n = 3"));
        auto* added = qobject_cast<TClinForm*>(Published(context));
        QVERIFY(added);
        QCOMPARE(added->FormId(), 9661);
        QVERIFY(!before.contains(added->ClinFormId()));

        context->ActiveCase()->Select(0);
        QVERIFY(!Published(context));
        QCOMPARE(events->lblCount->text(), QStringLiteral("n = 0"));
        form->close();
        form.reset();
    }
};

QTEST_MAIN(TestMainWindowForms)
#include "tst_db_mainwindow_forms.moc"
