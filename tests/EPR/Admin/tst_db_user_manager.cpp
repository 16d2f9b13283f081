// The user manager against the test cluster, logged in as a user
// administrator who may change memberships but not of db_owner: the grid
// and its filter counts, a role change the server refuses (the box goes
// back, the panel turns maroon), "Fjern medlem" of a login that is no listed
// user, the two confirmation texts of "Slett bruker", the HPR field (emptied
// stores 0, an invalid text writes nothing), and the logged-in user
// reloaded after its own profession changed.

#include "CRF/CRF.Context.ActiveUser.h"
#include "CRF/CRF.User.StudyUser.h"
#include "EPR/Admin/GUI/EPR.Admin.GUI.Form.UserManager.h"
#include "LIB/GUI/Ovrane.VclComp.ListView.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Database.RoleList.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Database.User.h"
#include "common/FakeStudy.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QtTest>

namespace {
const QString kPassword = QStringLiteral("Bruker-Test.42");
const QString kAdmin = QStringLiteral("qt_um_admin");
const QString kOwner = QStringLiteral("qt_um_owner");
const QString kPlain = QStringLiteral("qt_um_plain");
const QString kDomain = QStringLiteral("qt_um\\kari");
const QString kStranger = QStringLiteral("qt_um_stranger");

QString Ident(QString AName)
{
    return QLatin1Char('"') + AName.replace("\"", "\"\"") + QLatin1Char('"');
}
QString Mapped(const QString& ALogical)
{
    return TestDatabaseParams().Database + QLatin1Char('_') + ALogical;
}

void Cleanup()
{
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.UserList WHERE UserName LIKE 'qt\\_um%'"));
    for (const QString& name : {kAdmin, kOwner, kPlain, kDomain, kStranger})
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(Ident(name)));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.Person WHERE LstName = 'Brukertest'"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.Profession WHERE ProfName LIKE 'QtUm%'"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.StudyCenter WHERE CenterName LIKE 'QtUm%'"));
}

void CreateLogin(const QString& AName, const QStringList& ARoles, bool AListed,
                 const QString& AFirstName = {})
{
    TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(Ident(AName), kPassword));
    for (const QString& role : ARoles)
        TestDatabaseExec(QStringLiteral("GRANT %1 TO %2").arg(Ident(Mapped(role)), Ident(AName)));
    if (!AListed)
        return;
    QString person = QStringLiteral("NULL");
    if (!AFirstName.isEmpty())
        person =
            TestDatabaseValue(QStringLiteral("INSERT INTO dbo.Person (FstName, LstName, HPRNo) VALUES ('%1', "
                                             "'Brukertest', 123456) RETURNING PersonId")
                                  .arg(AFirstName));
    TestDatabaseExec(QStringLiteral("INSERT INTO dbo.UserList (UserName, PersonId) VALUES ('%1', %2)")
                         .arg(QString(AName).replace("'", "''"), person));
}

class TAnsweringLog : public TRecordingLog
{
public:
    bool Answer = false;
    bool AskYesNo(const QString& AText, TLogLevel ALevel, bool ACancelAllowed = false) override
    {
        TRecordingLog::AskYesNo(AText, ALevel, ACancelAllowed);
        return Answer;
    }
};

// The logged-in user, counting its reloads.
class TCountingUser : public TActiveUser
{
public:
    using TActiveUser::TActiveUser;
    int Reloads = 0;
    void Populate() override
    {
        ++Reloads;
        TActiveUser::Populate();
    }
};
} // namespace

class TestDbUserManager : public QObject
{
    Q_OBJECT

    TAnsweringLog FLog;
    TFakeStudyContext FStudy;
    std::unique_ptr<TSimpleDatabase> FDb;
    TOwned<TCountingUser> FMe;
    std::unique_ptr<TfrmUserManager> FForm;

    void Select(const QString& AUserName)
    {
        TDatabaseUserList* users = FForm->UserList();
        for (int i = 0; i < users->Count(); ++i)
            if (users->Users(i)->UserName() == AUserName) {
                QVERIFY(FForm->UserView()->TrySelectObject(users->Users(i)));
                FForm->OnUserClick();
                QCOMPARE(FForm->SelectedUser()->UserName(), AUserName);
                return;
            }
        QFAIL(qPrintable(QStringLiteral("user %1 not listed").arg(AUserName)));
    }
    QListWidgetItem* RoleItem(const QString& ARole) const
    {
        for (int i = 0; i < FForm->lbRoles->count(); ++i)
            if (FForm->lbRoles->item(i)->data(Qt::UserRole).toString() == ARole)
                return FForm->lbRoles->item(i);
        return nullptr;
    }
    QString HprOf(const QString& AFirstName) const
    {
        return TestDatabaseValue(
            QStringLiteral(
                "SELECT coalesce(HPRNo, 0) FROM dbo.Person WHERE LstName = 'Brukertest' AND FstName = '%1'")
                .arg(AFirstName));
    }

private Q_SLOTS:
    void initTestCase()
    {
        Cleanup();
        CreateLogin(kAdmin, {"public", "db_securityadmin", "db_accessadmin"}, true, QStringLiteral("Adam"));
        CreateLogin(kOwner, {"public", "db_owner"}, true, QStringLiteral("Olga"));
        CreateLogin(kPlain, {"public"}, true, QStringLiteral("Per"));
        CreateLogin(kDomain, {"public"}, true);
        CreateLogin(kStranger, {"public", "db_securityadmin"}, false);
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.Profession (ProfName) VALUES ('QtUmLege'), ('QtUmSykepleier')"));
        // The logged-in user has a profession and a work place, so that
        // loading it asks nothing.
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.StudyCenter (CenterName) VALUES ('QtUmCenter')"));
        TestDatabaseExec(QStringLiteral("UPDATE dbo.UserList SET ProfId = (SELECT ProfId FROM dbo.Profession "
                                        "WHERE ProfName = 'QtUmSykepleier'), "
                                        "CenterId = (SELECT CenterId FROM dbo.StudyCenter WHERE CenterName = "
                                        "'QtUmCenter') WHERE UserName = '%1'")
                             .arg(kAdmin));
        FStudy.FStudyName = QStringLiteral("QtUmStudie");
        FDb = TestConnectAs(&FLog, kAdmin, kPassword);
    }
    void cleanupTestCase()
    {
        FForm.reset();
        FMe.reset();
        FDb.reset();
        Cleanup();
    }
    void init()
    {
        FLog.Clear();
        FLog.Answer = false;
        FMe = MakeOwned<TCountingUser>(&FStudy, FDb.get(), &FLog);
        FMe->SetUserName(kAdmin);
        FMe->Reloads = 0;
        FForm = std::make_unique<TfrmUserManager>(nullptr, FMe.get(), nullptr, nullptr, FDb.get(), &FLog);
        FForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    }
    void cleanup()
    {
        FForm.reset();
        FMe.reset();
    }

    void gridAndFilterCounts()
    {
        const int all = FForm->UserList()->Count();
        QVERIFY(all >= 4);
        QCOMPARE(FForm->lblUserCount->text(), QStringLiteral("n = %1").arg(all));
        FForm->edtFilter->setText(QStringLiteral("qt_um_o"));
        QCOMPARE(FForm->lblUserCount->text(), QStringLiteral("n = 1 av %1").arg(all));
        QCOMPARE(FForm->panUserHeader->palette().color(QPalette::Window), QColor(0xFF, 0xA5, 0x00));
        FForm->edtFilter->clear();
        QCOMPARE(FForm->lblUserCount->text(), QStringLiteral("n = %1").arg(all));
    }

    // Styled, the headers "Brukere" and of the members keep the height of
    // their captions.
    void headerCaptionsShowWhole()
    {
        TGuiStyle style;
        FForm->UpdateStyle(&style);
        Select(kAdmin);
        FForm->lbRoles->setCurrentItem(RoleItem(QStringLiteral("db_securityadmin")));
        FForm->pgMain->setCurrentWidget(FForm->tbsMembers);
        QTest::qWait(10);
        for (QLabel* label :
             {FForm->lblUsers, FForm->lblUserCount, FForm->lblMembers, FForm->lblMemberCount}) {
            QVERIFY2(label->contentsRect().height() >= label->fontMetrics().height(),
                     qPrintable(QStringLiteral("%1: %2 < %3")
                                    .arg(label->objectName())
                                    .arg(label->contentsRect().height())
                                    .arg(label->fontMetrics().height())));
        }
    }

    // Dropping a member of db_owner is refused to a security administrator:
    // the box is checked again and the panel turns maroon; a role it may
    // change goes through and turns it green.
    void roleChanges()
    {
        Select(kOwner);
        QListWidgetItem* owner = RoleItem(QStringLiteral("db_owner"));
        QVERIFY(owner);
        QCOMPARE(owner->checkState(), Qt::Checked);
        owner->setCheckState(Qt::Unchecked);
        QCOMPARE(owner->checkState(), Qt::Checked);
        QCOMPARE(FForm->panMessage->palette().color(QPalette::Window), QColor(0x80, 0x00, 0x00));
        QCOMPARE(
            TestDatabaseValue(
                QStringLiteral("SELECT pg_has_role('%1', '%2', 'MEMBER')").arg(kOwner, Mapped("db_owner"))),
            QStringLiteral("t"));

        Select(kPlain);
        QListWidgetItem* ddl = RoleItem(QStringLiteral("db_ddladmin"));
        QVERIFY(ddl);
        ddl->setCheckState(Qt::Checked);
        QCOMPARE(FForm->panMessage->palette().color(QPalette::Window), QColor(Qt::darkGreen));
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT pg_has_role('%1', '%2', 'MEMBER')")
                                       .arg(kPlain, Mapped("db_ddladmin"))),
                 QStringLiteral("t"));
        ddl->setCheckState(Qt::Unchecked);
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT pg_has_role('%1', '%2', 'MEMBER')")
                                       .arg(kPlain, Mapped("db_ddladmin"))),
                 QStringLiteral("f"));
    }

    // Every role box shows the caption dbo.GetRoles gives it before any
    // box is clicked: the text area right of the box holds dark pixels.
    void roleBoxesShowTheirCaptions()
    {
        Select(kPlain);
        FForm->pgMain->setCurrentWidget(FForm->tbsRoles);
        QListWidget* list = FForm->lbRoles;
        QVERIFY(list->count() > 3);
        QCOMPARE(list->currentRow(), -1);
        QListWidgetItem* ddl = RoleItem(QStringLiteral("db_ddladmin"));
        QVERIFY(ddl);
        const QString caption = TestDatabaseValue(
            QStringLiteral("SELECT \"RoleCaption\" FROM dbo.GetRoles() WHERE \"RoleName\" = 'db_ddladmin'"));
        QVERIFY(!caption.isEmpty());
        QCOMPARE(ddl->text().section(QLatin1Char('\t'), 1, 1), caption);
        const QImage shot = list->viewport()->grab().toImage();
        const int box = list->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8;
        for (int i = 0; i < list->count(); ++i) {
            const QRect item = list->visualItemRect(list->item(i));
            if (item.bottom() >= shot.height())
                break;
            int dark = 0;
            for (int y = item.top(); y <= item.bottom(); ++y)
                for (int x = item.left() + box + 4; x < item.left() + item.width() / 2; ++x)
                    if (qGray(shot.pixel(x, y)) < 128)
                        ++dark;
            QVERIFY2(dark > 20, qPrintable(QStringLiteral("role %1 drawn without text").arg(i)));
        }
    }

    // A member that is no listed user stays in the role, with the warning.
    void strangerIsNotRemoved()
    {
        FForm->lbRoles->setCurrentItem(RoleItem(QStringLiteral("db_securityadmin")));
        QList<QListWidgetItem*> found = FForm->lbMembers->findItems(kStranger, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        FForm->lbMembers->setCurrentItem(found.first());
        FForm->actMemberRemove->trigger();
        QVERIFY2(FLog.Contains(
                     QStringLiteral("Du kan ikke fjerne [%1] fra rollen [db_securityadmin].").arg(kStranger)),
                 qPrintable(FLog.Lines().join('\n')));
        QCOMPARE(FForm->lbMembers->findItems(kStranger, Qt::MatchExactly).size(), 1);
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT pg_has_role('%1', '%2', 'MEMBER')")
                                       .arg(kStranger, Mapped("db_securityadmin"))),
                 QStringLiteral("t"));
    }

    // The two confirmation texts; "no" changes nothing.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("question");
        QTest::newRow("domain login")
            << kDomain
            << "Brukeren også fjernes bør også fjernes fra tilgangsgruppe,\\nog ikke bare "
               "deaktiveres her i databasen.\\n\\nEr du sikker på at du vil deaktivere "
               "denne brukeren?";
        QTest::newRow("database login")
            << kPlain
            << "Du ber om å deaktivere brukeren \"qt_um_plain\".\\nEventuelt tilhørende "
               "SQL Login blir ikke slettet.\\nEr du sikker på at du vil deaktivere "
               "denne brukeren?";
    }
    void deleteAsksFirst()
    {
        QFETCH(QString, user);
        QFETCH(QString, question);
        Select(user);
        const int before = FForm->UserList()->Count();
        FForm->actUserDelete->trigger();
        QVERIFY2(FLog.Contains(question, QStringLiteral("AskYesNo")), qPrintable(FLog.Lines().join('\n')));
        QCOMPARE(FForm->UserList()->Count(), before);
        QCOMPARE(TestDatabaseValue(
                     QStringLiteral("SELECT Active FROM dbo.UserList WHERE UserName = '%1'").arg(user)),
                 QStringLiteral("t"));
    }

    // An emptied HPR field stores 0; a text that is no number warns and
    // keeps the stored number.
    void hprField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("warned");
        QTest::newRow("new number") << "7654321"
                                    << "7654321" << false;
        QTest::newRow("emptied") << ""
                                 << "0" << false;
        QTest::newRow("not a number") << "12a45"
                                      << "123456" << true;
    }
    void hprField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, warned);
        TestDatabaseExec(
            QStringLiteral("UPDATE dbo.Person SET HPRNo = 123456 WHERE LstName = 'Brukertest' AND "
                           "FstName = 'Per'"));
        Select(kPlain);
        QCOMPARE(FForm->edtHPR->text(), QStringLiteral("123456"));
        FForm->edtHPR->setText(typed);
        FForm->SavePersonFields();
        QCOMPARE(HprOf(QStringLiteral("Per")), stored);
        QCOMPARE(FLog.Contains(QStringLiteral("HPR nummer er ugyldig og blir ikke lagret")), warned);
    }

    // "Gjenopprett bruker" names the selected user, asks first and gives
    // the login its access again under the same id; the mobile number typed
    // in the panel is stored when the panel is left.
    void recreateAndMobileNumber()
    {
        Select(kPlain);
        QCOMPARE(FForm->actUserRecreate->text(), QStringLiteral("Gjenopprett bruker \"qt_um_plain\""));
        FForm->actUserRecreate->trigger();
        QVERIFY(
            FLog.Contains(QStringLiteral("Vil du gjenopprette brukeren nå?"), QStringLiteral("AskYesNo")));
        QCOMPARE(FLog.CountOf(QStringLiteral("Gjenoppretting av qt_um_plain var vellykket!")), 0);
        FLog.Answer = true;
        FForm->actUserRecreate->trigger();
        QVERIFY2(FLog.Contains(QStringLiteral("Gjenoppretting av qt_um_plain var vellykket!")),
                 qPrintable(FLog.Lines().join('\n')));

        FForm->edtGSM->setText(QStringLiteral(" 91234567 "));
        FForm->SavePersonFields();
        QCOMPARE(TestDatabaseValue(QStringLiteral(
                     "SELECT GSM FROM dbo.Person WHERE LstName = 'Brukertest' AND FstName = 'Per'")),
                 QStringLiteral("91234567"));
    }

    // The own profession changed in the manager reloads the logged-in user
    // and the grid row; another user's change does not reload it.
    void ownProfessionReloadsTheUser()
    {
        TFakePickList pickList;
        TGlobalPickListScope scope(&pickList);
        const int lege =
            TestDatabaseValue(QStringLiteral("SELECT ProfId FROM dbo.Profession WHERE ProfName = 'QtUmLege'"))
                .toInt();
        const int sykepleier =
            TestDatabaseValue(
                QStringLiteral("SELECT ProfId FROM dbo.Profession WHERE ProfName = 'QtUmSykepleier'"))
                .toInt();
        Select(kPlain);
        pickList.Answers = {sykepleier};
        FForm->actUserProfession->trigger();
        QCOMPARE(FMe->Reloads, 0);
        Select(kAdmin);
        QVERIFY(FMe->UserId() > 0);
        QCOMPARE(FForm->SelectedUser()->UserId(), FMe->UserId());
        pickList.Answers = {lege};
        FForm->actUserProfession->trigger();
        QVERIFY2(FMe->Reloads == 1, qPrintable(FLog.Lines().join('\n')));
        QCOMPARE(FMe->Profession(), QStringLiteral("QtUmLege"));
        QCOMPARE(FForm->edtProfession->text(), QStringLiteral("QtUmLege"));
        auto* row = qobject_cast<TDatabaseUser*>(FForm->UserView()->SelectedObject());
        QVERIFY(row);
        QCOMPARE(row->ProfName(), QStringLiteral("QtUmLege"));
    }
};

QTEST_MAIN(TestDbUserManager)
#include "tst_db_user_manager.moc"
