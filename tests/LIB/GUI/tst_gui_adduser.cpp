// The add-user dialog: domain accounts, the password rule, the user name
// typed with a slash, the call of the database and the messages after it.

#include "LIB/GUI/Ovrane.VclForm.AddUser.h"
#include "common/GuiTestSupport.h"
#include "common/ModalTestSupport.h"
#include "common/RecordingLog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
class TFakeAddUser : public IDatabaseAddUser
{
public:
    QStringList Calls;
    bool Fail = false;
    void AddUser(const QString& AUserName, const QString& APassword) override
    {
        Calls << AUserName + QLatin1Char('|') + APassword;
        if (Fail)
            throw EDatabaseError(QStringLiteral("role \"kari\" already exists"), QStringLiteral("42710"));
    }
};

const QString kFormHint = QStringLiteral("Brukernavn skal ha formen  \"domene\\bruker\" de fleste steder.");
const QString kNoPassword = QStringLiteral("Det er ikke nødvendig å skrive passord for denne brukeren.");
} // namespace

class TestAddUser : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TFakeAddUser FDatabase;
    std::unique_ptr<TfrmAddUser> FForm;

private Q_SLOTS:
    void init()
    {
        FLog.Clear();
        FDatabase.Calls.clear();
        FDatabase.Fail = false;
        FForm = std::make_unique<TfrmAddUser>(nullptr, &FDatabase, &FLog);
    }
    void cleanup() { FForm.reset(); }

    void rules_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("why");
        QTest::newRow("same passwords") << "kari"
                                        << "Hemmelig1"
                                        << "Hemmelig1" << true << kFormHint << "";
        QTest::newRow("passwords differ")
            << "kari"
            << "Hemmelig1"
            << "Hemmelig2" << false << kFormHint << "Passordet og bekreftelsen er ulike.";
        QTest::newRow("no password") << "kari"
                                     << ""
                                     << "" << false << kFormHint << "Skriv passordet.";
        QTest::newRow("no user name") << ""
                                      << "Hemmelig1"
                                      << "Hemmelig1" << false << kFormHint << "Skriv brukernavnet.";
        QTest::newRow("domain account needs none") << "SYKEHUS\\kari"
                                                   << ""
                                                   << "" << true << kNoPassword << "";
    }
    void rules()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(bool, enabled);
        QFETCH(QString, info);
        QFETCH(QString, why);
        bool seenEnabled = !enabled;
        QString seenInfo, seenWhy;
        WhenModalShown([&](QWidget* AModal) {
            auto* form = qobject_cast<TfrmAddUser*>(AModal);
            QVERIFY(form);
            QTest::keyClicks(form->edtUsername, user);
            QTest::keyClicks(form->edtPassword, password);
            QTest::keyClicks(form->edtConfirm, confirm);
            seenEnabled = form->btnOK->isEnabled();
            seenInfo = form->lblInfo->text();
            seenWhy = form->lblStatus->text();
            form->reject();
        });
        FForm->AddUser(nullptr);
        QCOMPARE(seenEnabled, enabled);
        QCOMPARE(seenInfo, info);
        QCOMPARE(seenWhy, why);
        QVERIFY(!FForm->Added());
        QVERIFY(FDatabase.Calls.isEmpty());
    }

    // domain/user becomes domain\user: the password fields are emptied and
    // locked, and the user is added without a password.
    void domainAccountTypedWithASlash()
    {
        WhenModalShown([](QWidget* AModal) {
            auto* form = qobject_cast<TfrmAddUser*>(AModal);
            QVERIFY(form);
            QCOMPARE(form->lblHeader->text(), QStringLiteral("Ny bruker"));
            QCOMPARE(form->edtUsername->placeholderText(), QStringLiteral("(ny)"));
            QCOMPARE(form->focusWidget(), form->edtUsername);
            QTest::keyClicks(form->edtPassword, QStringLiteral("glemt"));
            QTest::keyClicks(form->edtUsername, QStringLiteral("SYKEHUS/kari"));
            QCOMPARE(form->edtUsername->text(), QStringLiteral("SYKEHUS\\kari"));
            QVERIFY(!form->edtPassword->isEnabled());
            QVERIFY(!form->edtConfirm->isEnabled());
            QCOMPARE(form->edtPassword->text(), QString());
            GrabToPng(form, QStringLiteral("adduser"));
            QTest::keyClick(form->edtUsername, Qt::Key_Return); // the password is locked: stays
            form->btnOK->click();
        });
        FForm->AddUser(nullptr);
        QVERIFY(FForm->Added());
        QCOMPARE(FDatabase.Calls, QStringList({"SYKEHUS\\kari|"}));
        QCOMPARE(FForm->Username(), QStringLiteral("SYKEHUS\\kari"));
        QCOMPARE(FForm->Password(), QString());
        QCOMPARE(FLog.Entries.size(), 1);
        QCOMPARE(FLog.Entries.first().Level, TLogLevel::ltMessage);
        QCOMPARE(
            FLog.Entries.first().Text,
            QStringLiteral("Brukeren er lagt til i programmet.\\nInnmelding i tilgangsgruppe må\\nbestilles "
                           "hos Helpdesk/Brukerstøtte."));
    }

    // Enter walks from the name to the password and the confirmation, and
    // there clicks OK; the values are trimmed.
    void ordinaryUserWithTheKeyboard()
    {
        WhenModalShown([](QWidget* AModal) {
            auto* form = qobject_cast<TfrmAddUser*>(AModal);
            QVERIFY(form);
            QTest::keyClicks(form->edtUsername, QStringLiteral(" kari "));
            QTest::keyClick(form->edtUsername, Qt::Key_Return);
            QCOMPARE(form->focusWidget(), form->edtPassword);
            QTest::keyClicks(form->edtPassword, QStringLiteral("Hemmelig1 "));
            QTest::keyClick(form->edtPassword, Qt::Key_Return);
            QCOMPARE(form->focusWidget(), form->edtConfirm);
            QTest::keyClicks(form->edtConfirm, QStringLiteral("Hemmelig1"));
            QTest::keyClick(form->edtConfirm, Qt::Key_Return); // differs by the blank: stays
            QVERIFY(form->isVisible());
            QTest::keyClicks(form->edtConfirm, QStringLiteral(" "));
            QTest::keyClick(form->edtConfirm, Qt::Key_Return);
            if (form->isVisible())
                form->reject();
        });
        FForm->AddUser(nullptr);
        QVERIFY(FForm->Added());
        QCOMPARE(FDatabase.Calls, QStringList({"kari|Hemmelig1"}));
        QCOMPARE(FLog.Entries.size(), 1);
        QCOMPARE(FLog.Entries.first().Text, QStringLiteral("Brukeren er lagt til i programmet."));
    }

    // A refusal of the database is a warning with its message; the dialog
    // closes and Added answers false. The password never reaches the log.
    void failureIsAWarning()
    {
        FDatabase.Fail = true;
        WhenModalShown([](QWidget* AModal) {
            auto* form = qobject_cast<TfrmAddUser*>(AModal);
            QVERIFY(form);
            QTest::keyClicks(form->edtUsername, QStringLiteral("kari"));
            QTest::keyClicks(form->edtPassword, QStringLiteral("Hemmelig1"));
            QTest::keyClicks(form->edtConfirm, QStringLiteral("Hemmelig1"));
            form->btnOK->click();
        });
        FForm->AddUser(nullptr);
        QVERIFY(!FForm->isVisible());
        QVERIFY(!FForm->Added());
        QCOMPARE(FLog.Entries.size(), 1);
        QCOMPARE(FLog.Entries.first().Level, TLogLevel::ltWarning);
        QCOMPARE(FLog.Entries.first().Text, QStringLiteral("role \"kari\" already exists"));
        QVERIFY(!FLog.Contains(QStringLiteral("Hemmelig1")));
    }

    void missingDatabaseIsAWarning()
    {
        TfrmAddUser form(nullptr, nullptr, &FLog);
        WhenModalShown([](QWidget* AModal) {
            auto* f = qobject_cast<TfrmAddUser*>(AModal);
            QVERIFY(f);
            QTest::keyClicks(f->edtUsername, QStringLiteral("kari"));
            QTest::keyClicks(f->edtPassword, QStringLiteral("x"));
            QTest::keyClicks(f->edtConfirm, QStringLiteral("x"));
            f->btnOK->click();
        });
        form.AddUser(nullptr);
        QVERIFY(!form.Added());
        QCOMPARE(FLog.Entries.size(), 1);
        QCOMPARE(FLog.Entries.first().Level, TLogLevel::ltWarning);
        QVERIFY(FLog.Entries.first().Text.contains(QStringLiteral("IDatabaseAddUser is unassigned")));
    }

    // Each opening starts empty.
    void reopenedEmpty()
    {
        WhenModalShown([](QWidget* AModal) {
            auto* form = qobject_cast<TfrmAddUser*>(AModal);
            QTest::keyClicks(form->edtUsername, QStringLiteral("ola"));
            QTest::keyClicks(form->edtPassword, QStringLiteral("abc"));
            form->reject();
        });
        FForm->AddUser(nullptr);
        WhenModalShown([](QWidget* AModal) {
            auto* form = qobject_cast<TfrmAddUser*>(AModal);
            QCOMPARE(form->edtUsername->text(), QString());
            QCOMPARE(form->edtPassword->text(), QString());
            QVERIFY(form->edtPassword->isEnabled());
            form->reject();
        });
        FForm->AddUser(nullptr);
    }
};

QTEST_MAIN(TestAddUser)
#include "tst_gui_adduser.moc"
