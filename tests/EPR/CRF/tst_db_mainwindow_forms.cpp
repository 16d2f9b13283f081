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
const char* const kSeed[] = {
    "INSERT INTO dbo.Study (StudName) VALUES ('Skorm')",
    "INSERT INTO dbo.Profession (ProfName) VALUES ('Skjemalistetest')",
    "INSERT INTO dbo.StudyCenter (CenterName) VALUES ('Skjemalistetest')",
    "INSERT INTO dbo.Person (FstName, LstName, DOB) VALUES ('Bruker', 'Skjemalistetest', '1970-01-01'), "
    "('Kari', 'Skjemalistepasient', '1967-11-02')",
    "UPDATE dbo.UserList SET ProfId = (SELECT ProfId FROM dbo.Profession WHERE ProfName = "
    "'Skjemalistetest'), "
    "CenterId = (SELECT CenterId FROM dbo.StudyCenter WHERE CenterName = 'Skjemalistetest'), "
    "PersonId = (SELECT PersonId FROM dbo.Person WHERE LstName = 'Skjemalistetest') "
    "WHERE UserName = CAST(CAST(session_user AS text) AS citext)",
    "INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT s.StudyId, c.CenterId, 'Skjemaliste A' "
    "FROM dbo.Study s, dbo.StudyCenter c WHERE s.StudName = 'Skorm' AND c.CenterName = 'Skjemalistetest'",
    "INSERT INTO dbo.RelationType (RelName, RelEnabled) VALUES ('Skjemaliste-lege', true)",
    "INSERT INTO dbo.RelationTypeProfession (RelId, ProfId) SELECT r.RelId, p.ProfId FROM dbo.RelationType "
    "r, "
    "dbo.Profession p WHERE r.RelName = 'Skjemaliste-lege' AND p.ProfName = 'Skjemalistetest'",
    "INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId) SELECT g.StudyId, p.PersonId, g.GroupId "
    "FROM dbo.StudyGroup g, dbo.Person p WHERE g.GroupName = 'Skjemaliste A' AND p.LstName = "
    "'Skjemalistepasient'",
    "INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId) SELECT p.PersonId, u.UserId, r.RelId "
    "FROM dbo.Person p, dbo.UserList u, dbo.RelationType r WHERE p.LstName = 'Skjemalistepasient' "
    "AND u.UserName = CAST(CAST(session_user AS text) AS citext) AND r.RelName = 'Skjemaliste-lege'",
    "INSERT INTO dbo.MetaForm (FormId, StudyId, FormName, FormTitle) SELECT f.Id, s.StudyId, f.Name, f.Title "
    "FROM dbo.Study s, (VALUES (9661, 'QtSkjemalisteBT', 'Blodtrykk'), (9662, 'QtSkjemalisteAK', "
    "'Årskontroll')) f(Id, Name, Title) WHERE s.StudName = 'Skorm'",
    "INSERT INTO dbo.ClinEvent (StudyId, PersonId, EventTime, EventNum) SELECT g.StudyId, p.PersonId, t.At, "
    "dbo.EventNumOf(t.At, 1) FROM dbo.StudyGroup g, dbo.Person p, (VALUES (timestamp '2024-05-17 10:00'), "
    "(timestamp '2024-09-02 08:00')) t(At) WHERE g.GroupName = 'Skjemaliste A' AND p.LstName = "
    "'Skjemalistepasient'",
    "INSERT INTO dbo.ClinForm (EventId, StudyId, PersonId, FormId, CreatedBy) SELECT e.EventId, e.StudyId, "
    "e.PersonId, CASE WHEN e.EventTime < '2024-06-01' THEN 9662 ELSE 9661 END, u.UserId FROM dbo.ClinEvent e "
    "JOIN dbo.Person p ON p.PersonId = e.PersonId, dbo.UserList u WHERE p.LstName = 'Skjemalistepasient' "
    "AND u.UserName = CAST(CAST(session_user AS text) AS citext)",
};
const char* const kUnseed[] = {
    "DELETE FROM dbo.ClinObservation WHERE EventId IN (SELECT e.EventId FROM dbo.ClinEvent e JOIN dbo.Study "
    "s "
    "USING (StudyId) WHERE s.StudName = 'Skorm')",
    "DELETE FROM dbo.ClinTouch WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm')",
    "DELETE FROM dbo.ClinForm WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm')",
    "DELETE FROM dbo.ClinEvent WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm')",
    "DELETE FROM dbo.MetaForm WHERE FormId IN (9661, 9662)",
    "DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName IN "
    "('Skjemalistepasient', 'Skjemalistetest'))",
    "DELETE FROM dbo.CaseActivity WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm')",
    "DELETE FROM dbo.PopulationLog WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm')",
    "DELETE FROM dbo.UserStudySetting WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
    "'Skorm')",
    "DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm')",
    "UPDATE dbo.UserList SET ProfId = NULL, CenterId = NULL, PersonId = NULL WHERE UserName = "
    "CAST(CAST(session_user AS text) AS citext)",
    "DELETE FROM dbo.Person WHERE LstName IN ('Skjemalistepasient', 'Skjemalistetest')",
    "DELETE FROM dbo.RelationTypeProfession WHERE RelId IN (SELECT RelId FROM dbo.RelationType WHERE RelName "
    "= 'Skjemaliste-lege')",
    "DELETE FROM dbo.RelationType WHERE RelName = 'Skjemaliste-lege'",
    "DELETE FROM dbo.StudyGroup WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm')",
    "DELETE FROM dbo.StudySession WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm')",
    "DELETE FROM dbo.Study WHERE StudName = 'Skorm'",
    "DELETE FROM dbo.Profession WHERE ProfName = 'Skjemalistetest'",
    "DELETE FROM dbo.StudyCenter WHERE CenterName = 'Skjemalistetest'",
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
        for (const char* s : kUnseed)
            TestDatabaseExec(QString::fromUtf8(s));
        for (const char* s : kSeed)
            TestDatabaseExec(QString::fromUtf8(s));
    }
    void cleanupTestCase()
    {
        for (const char* s : kUnseed)
            TestDatabaseExec(QString::fromUtf8(s));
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
