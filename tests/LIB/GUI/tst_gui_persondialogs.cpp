// The person dialog (live validation, status texts, the national id, the
// sex from the personal number, the answers read back) and the address
// dialog with its frame.

#include "LIB/GUI/Ovrane.VclForm.GeoAddress.h"
#include "LIB/GUI/Ovrane.VclForm.Person.h"
#include "LIB/GUI/Ovrane.VclFrame.GeoAddress.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Person.NationalIds.h"
#include "common/GuiTestSupport.h"
#include "common/ModalTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {
class TFakePerson : public IPersonReadOnly
{
public:
    int FPersonId = 0;
    QString FNationalId;
    TDateTime FDOB;
    QString FFirstName;
    QString FLastName;
    int FGenderId = 0;
    bool FGenderFails = false;

    int PersonId() const override { return FPersonId; }
    TSex Sex() const override { return GenderIdToSex(FGenderId); }
    QString NationalId() const override { return FNationalId; }
    TDateTime DOB() const override { return FDOB; }
    QString FirstName() const override { return FFirstName; }
    QString FullName() const override { return FFirstName + QLatin1Char(' ') + FLastName; }
    int GenderId() const override
    {
        if (FGenderFails)
            throw EConvertError(QStringLiteral("'x' is not a valid integer value"));
        return FGenderId;
    }
    QString LastName() const override { return FLastName; }
    QString VisualId() const override { return QString(); }
    QString ShortId() const override { return QString(); }
    bool Valid() const override { return true; }
};

class TFakeSite : public IGeoNamedSite
{
public:
    QString GetCity() const override { return QStringLiteral("Bergen"); }
    QString GetPostCode() const override { return QStringLiteral("5003"); }
    QString GetStreetAddress() const override { return QStringLiteral("Strandgaten 1"); }
    QString GetName() const override { return QStringLiteral("Haukeland"); }
};

// Runs AAction inside the person dialog once Add or Edit shows it, then
// closes it with OK (when enabled and asked for) or Cancel.
void InDialog(std::function<void(TfrmEditPerson*)> AAction, bool AClickOk = false)
{
    WhenModalShown([AAction, AClickOk](QWidget* AModal) {
        auto* form = qobject_cast<TfrmEditPerson*>(AModal);
        QVERIFY(form);
        AAction(form);
        if (AClickOk && form->btnOK->isEnabled())
            form->btnOK->click();
        else
            form->btnCancel->click();
    });
}

void Type(QLineEdit* AEdit, const QString& AText)
{
    AEdit->clear();
    QTest::keyClicks(AEdit, AText);
}

// A valid national id of 15.05.1980 for a man, and its personal number.
QString ManId()
{
    return TNorwegianNationalId::Generate(EncodeDate(1980, 5, 15), 1, 17);
}
} // namespace

class TestPersonDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneInstance()
    {
        TfrmEditPerson* form = EditPersonForm();
        QCOMPARE(EditPersonForm(), form);
        QVERIFY(dynamic_cast<IPersonEditor*>(form));
        QCOMPARE(form->EditMode(), TPersonEditMode::emNone);
    }

    void statusText_data()
    {
        QTest::addColumn<QString>("dob");
        QTest::addColumn<int>("sex");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("status");
        const QString pn = ManId().mid(6);
        const QString ok = QStringLiteral("Personalia er gyldige, godkjent for lagring.");
        QTest::newRow("all valid") << "15.05.1980" << 0 << "Kari"
                                   << "Nordmann" << pn << true << ok;
        QTest::newRow("no number, not required") << "15.05.1980" << 1 << "Kari"
                                                 << "Nordmann"
                                                 << "" << false << ok;
        QTest::newRow("no number, required") << "15.05.1980" << 1 << "Kari"
                                             << "Nordmann"
                                             << "" << true << "Fødselsnummeret er ugyldig.";
        QTest::newRow("wrong number, not required") << "15.05.1980" << 1 << "Kari"
                                                    << "Nordmann"
                                                    << "12345" << false << "Fødselsnummeret er ugyldig.";
        QTest::newRow("everything missing")
            << "" << -1 << ""
            << ""
            << "" << true
            << "Fødselsdato er ugyldig. Kjønn mangler. Navnet er ufullstendig. Fødselsnummeret er ugyldig.";
        QTest::newRow("unreadable date, blank last name")
            << "31.02.1980" << 0 << "Ola"
            << "  "
            << "" << false << "Fødselsdato er ugyldig. Navnet er ufullstendig.";
        QTest::newRow("date typed as six digits") << "150580" << 0 << "Ola"
                                                  << "Hansen" << pn << false << ok;
        QTest::newRow("sex missing") << "15.05.1980" << -1 << "Ola"
                                     << "Hansen"
                                     << "" << false << "Kjønn mangler.";
    }
    // Every field is checked while it is typed; OK follows the status.
    void statusText()
    {
        QFETCH(QString, dob);
        QFETCH(int, sex);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, number);
        QFETCH(bool, required);
        QFETCH(QString, status);
        QString seen;
        bool okEnabled = false;
        InDialog([&](TfrmEditPerson* form) {
            Type(form->edtDOB, dob);
            form->cbSex->setCurrentIndex(sex);
            Type(form->edtFirstName, first);
            Type(form->edtLastName, last);
            Type(form->edtPersonNumber, number);
            seen = form->lblStatus->text();
            okEnabled = form->btnOK->isEnabled();
            if (QByteArray(QTest::currentDataTag()) == "everything missing")
                GrabToPng(form, QStringLiteral("person-invalid"));
        });
        EditPersonForm()->Add(false, required);
        QCOMPARE(seen, status);
        QCOMPARE(okEnabled, status.startsWith(QStringLiteral("Personalia er gyldige")));
    }

    // The third digit of the personal number chooses the sex and locks the
    // list; back to two digits unlocks it.
    void sexFromPersonalNumber()
    {
        InDialog([](TfrmEditPerson* form) {
            QVERIFY(form->cbSex->isEnabled());
            Type(form->edtPersonNumber, QStringLiteral("124"));
            QCOMPARE(form->cbSex->currentText(), QStringLiteral("Kvinne"));
            QVERIFY(!form->cbSex->isEnabled());
            QCOMPARE(form->Sex(), TSex::sexFemale);
            QTest::keyClicks(form->edtPersonNumber, QStringLiteral("56"));
            QVERIFY(!form->cbSex->isEnabled());
            Type(form->edtPersonNumber, QStringLiteral("12"));
            QVERIFY(form->cbSex->isEnabled());
            Type(form->edtPersonNumber, QStringLiteral("137"));
            QCOMPARE(form->cbSex->currentText(), QStringLiteral("Mann"));
            QCOMPARE(form->GenderId(), 1);
        });
        EditPersonForm()->Add(false, false);
    }

    void nationalIdPanel()
    {
        const QString id = ManId();
        InDialog([&](TfrmEditPerson* form) {
            Type(form->edtDOB, QStringLiteral("15.05.1980"));
            // Nothing typed and none required: only the blank.
            QCOMPARE(form->lblNationalId->text(), QStringLiteral(" "));
            QCOMPARE(form->NationalId(), QString());
            Type(form->edtPersonNumber, id.mid(6));
            QCOMPARE(form->NationalId(), id);
            QCOMPARE(form->lblNationalId->text(), id.left(6) + QLatin1Char(' ') + id.mid(6));
            // The same digits as a D-number: day + 40.
            form->chkDNumber->setChecked(true);
            QVERIFY(form->NationalId().startsWith(QLatin1Char('5')));
            QCOMPARE(form->NationalId().mid(1), id.mid(1));
            QCOMPARE(form->lblNationalId->text(), QStringLiteral("Ugyldig"));
            QVERIFY(!form->btnOK->isEnabled());
            // Four digits form no 11-character id.
            form->chkDNumber->setChecked(false);
            Type(form->edtPersonNumber, id.mid(6, 4));
            QCOMPARE(form->NationalId(), QString());
        });
        EditPersonForm()->Add(false, false);
    }

    // The status line passes what Valid refuses: short names, future dates.
    void validIsStricter_data()
    {
        QTest::addColumn<QString>("dob");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("valid");
        QTest::newRow("valid") << "15.05.1980"
                               << "Ola" << true;
        QTest::newRow("one-letter first name") << "15.05.1980"
                                               << "O" << false;
        QTest::newRow("future birth date") << "15.05.2025"
                                           << "Ola" << false;
    }
    void validIsStricter()
    {
        QFETCH(QString, dob);
        QFETCH(QString, first);
        QFETCH(bool, valid);
        TFixedClock clock(EncodeDate(2025, 1, 10));
        bool okEnabled = false, answered = !valid;
        InDialog([&](TfrmEditPerson* form) {
            Type(form->edtDOB, dob);
            form->cbSex->setCurrentIndex(0);
            Type(form->edtFirstName, first);
            Type(form->edtLastName, QStringLiteral("Hansen"));
            okEnabled = form->btnOK->isEnabled();
            answered = form->Valid();
        });
        EditPersonForm()->Add(false, false);
        QVERIFY(okEnabled);
        QCOMPARE(answered, valid);
    }

    // A new person: empty fields, headers and OK caption, the answers after
    // OK, the birth date re-written when the field is left.
    void addPerson()
    {
        const QString id = ManId();
        TfrmEditPerson* form = EditPersonForm();
        InDialog(
            [&](TfrmEditPerson* f) {
                QCOMPARE(f->lblHeader->text(), QStringLiteral("Ny person"));
                QCOMPARE(f->btnOK->text(), QStringLiteral("Legg til"));
                QVERIFY(f->edtDOB->text().isEmpty());
                QCOMPARE(f->edtDOB->placeholderText(), QStringLiteral("dd.mm.yyyy"));
                QCOMPARE(f->focusWidget(), f->edtDOB);
                QCOMPARE(f->cbSex->currentIndex(), -1);
                QVERIFY(f->edtFirstName->text().isEmpty());
                QVERIFY(f->edtPersonNumber->text().isEmpty());
                QCOMPARE(f->ImageIndex(), 0);
                QTest::keyClicks(f->edtDOB, QStringLiteral("150580"));
                QTest::keyClick(f->edtDOB, Qt::Key_Return);
                QCOMPARE(f->focusWidget(), f->cbSex);
                QCOMPARE(f->edtDOB->text(), QStringLiteral("15.05.1980"));
                QTest::keyClicks(f->edtPersonNumber, id.mid(6));
                QTest::keyClicks(f->edtFirstName, QStringLiteral(" Ola "));
                QTest::keyClick(f->edtFirstName, Qt::Key_Return);
                QCOMPARE(f->focusWidget(), f->edtLastName);
                QTest::keyClicks(f->edtLastName, QStringLiteral("Nordmann"));
                QTest::keyClick(f->edtLastName, Qt::Key_Return);
                QCOMPARE(f->focusWidget(), f->btnOK);
                GrabToPng(f, QStringLiteral("person"));
            },
            true);
        QVERIFY(form->Add(false, true));
        QCOMPARE(form->PersonId(), 0);
        QCOMPARE(form->DOB(), EncodeDate(1980, 5, 15));
        QCOMPARE(form->FirstName(), QStringLiteral("Ola"));
        QCOMPARE(form->FullName(), QStringLiteral("Ola Nordmann"));
        QCOMPARE(form->NationalId(), id);
        QCOMPARE(form->Sex(), TSex::sexMale);
        QCOMPARE(form->VisualId(), id + QStringLiteral(" - Ola Nordmann"));
        QCOMPARE(form->ShortId(), QStringLiteral("0"));
        QCOMPARE(form->property("FirstName").toString(), QStringLiteral("Ola"));
        QCOMPARE(form->EditMode(), TPersonEditMode::emNone);

        InDialog([](TfrmEditPerson* f) {
            QCOMPARE(f->lblHeader->text(), QStringLiteral("Egne personalia"));
            QCOMPARE(f->ImageIndex(), 4);
            QVERIFY(f->edtFirstName->text().isEmpty());
        });
        QVERIFY(!form->Add(true, false));
    }

    void editPerson()
    {
        TFakePerson person;
        person.FPersonId = 42;
        person.FNationalId = TNorwegianNationalId::Generate(EncodeDate(1975, 2, 3), 2, 5);
        person.FDOB = EncodeDate(1975, 2, 3);
        person.FFirstName = QStringLiteral(" Kari ");
        person.FLastName = QStringLiteral("Nordmann");
        person.FGenderId = 2;
        TfrmEditPerson* form = EditPersonForm();
        InDialog(
            [&](TfrmEditPerson* f) {
                QCOMPARE(f->lblHeader->text(), QStringLiteral("Rediger personalia"));
                QCOMPARE(f->btnOK->text(), QStringLiteral("Lagre"));
                QCOMPARE(f->focusWidget(), f->edtFirstName);
                QCOMPARE(f->edtDOB->text(), QStringLiteral("03.02.1975"));
                QCOMPARE(f->edtFirstName->text(), QStringLiteral("Kari"));
                QCOMPARE(f->edtPersonNumber->text(), person.FNationalId.mid(6));
                QCOMPARE(f->cbSex->currentText(), QStringLiteral("Kvinne"));
                QVERIFY(!f->chkDNumber->isChecked());
                QCOMPARE(f->ImageIndex(), 3);
                QVERIFY(f->btnOK->isEnabled());
                Type(f->edtLastName, QStringLiteral("Hansen"));
            },
            true);
        QVERIFY(form->Edit(&person, false, true));
        QCOMPARE(form->PersonId(), 42);
        QCOMPARE(form->ShortId(), QStringLiteral("42"));
        QCOMPARE(form->LastName(), QStringLiteral("Hansen"));
        QCOMPARE(form->NationalId(), person.FNationalId);

        // A stored D-number ticks the box; an unreadable sex stays unset.
        TFakePerson dperson = person;
        dperson.FNationalId = QStringLiteral("43027512345");
        dperson.FGenderFails = true;
        dperson.FDOB = TDateTime();
        InDialog([](TfrmEditPerson* f) {
            QVERIFY(f->chkDNumber->isChecked());
            QCOMPARE(f->edtPersonNumber->text(), QStringLiteral("12345"));
            // The third digit of the personal number (3) decides: male.
            QCOMPARE(f->cbSex->currentIndex(), 0);
            QVERIFY(f->edtDOB->text().isEmpty());
            QCOMPARE(f->lblHeader->text(), QStringLiteral("Egne personalia"));
            QCOMPARE(f->ImageIndex(), 5);
        });
        QVERIFY(!form->Edit(&dperson, true, false));
    }

    void editWithoutSexKeepsItUnset()
    {
        TFakePerson person;
        person.FFirstName = QStringLiteral("Kim");
        person.FLastName = QStringLiteral("Berg");
        person.FDOB = EncodeDate(1990, 1, 1);
        person.FGenderFails = true;
        int index = 99;
        InDialog([&](TfrmEditPerson* f) { index = f->cbSex->currentIndex(); });
        EditPersonForm()->Edit(&person, false, false);
        QCOMPARE(index, -1);
        QCOMPARE(EditPersonForm()->VisualId(), QStringLiteral("01.01.1990 - Kim Berg"));
    }

    void showWithoutContextRaises()
    {
        TfrmEditPerson* form = EditPersonForm();
        try {
            form->show();
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(),
                     QStringLiteral("TfrmEditPerson.FormShow: Undefined context for EditPatient, use "
                                    "Add or Edit public procedures."));
        }
        QVERIFY(!form->isVisible());
    }

    void addressDialog()
    {
        TfrmEditAddress* form = EditAddressForm();
        QCOMPARE(EditAddressForm(), form);
        QCOMPARE(form->Title(), QStringLiteral("Adresse"));
        form->SetTitle(QStringLiteral("Sykehusets adresse"));
        QCOMPARE(form->pgcAddress->tabText(0), QStringLiteral("Adresse"));
        QCOMPARE(form->pgcAddress->tabText(1), QStringLiteral("Kart"));
        TFakeSite site;
        WhenModalShown([](QWidget* AModal) {
            auto* f = qobject_cast<TfrmEditAddress*>(AModal);
            QVERIFY(f);
            QCOMPARE(f->frameAddress->edtName->text(), QStringLiteral("Haukeland"));
            QCOMPARE(f->frameAddress->edtStreetAddress->text(), QStringLiteral("Strandgaten 1"));
            QCOMPARE(f->frameAddress->edtPostCode->text(), QStringLiteral("5003"));
            QCOMPARE(f->frameAddress->edtCity->text(), QStringLiteral("Bergen"));
            Type(f->frameAddress->edtStreetAddress, QStringLiteral("  Jonas Lies vei 65 "));
            Type(f->frameAddress->edtPostCode, QStringLiteral("5021999"));
            GrabToPng(f, QStringLiteral("address"));
            f->btnOK->click();
        });
        QVERIFY(form->Edit(&site));
        QCOMPARE(form->GeoLocation(), static_cast<IGeoNamedSite*>(&site));
        IGeoNamedSite* edited = form;
        QCOMPARE(edited->GetName(), QStringLiteral("Haukeland"));
        QCOMPARE(edited->GetStreetAddress(), QStringLiteral("Jonas Lies vei 65"));
        QCOMPARE(edited->GetPostCode(), QStringLiteral("50219")); // at most 5 characters
        QCOMPARE(edited->GetCity(), QStringLiteral("Bergen"));

        WhenModalShown([](QWidget* AModal) { qobject_cast<QDialog*>(AModal)->reject(); });
        QVERIFY(!form->Edit(&site));
    }

    void addressFrameInAParent()
    {
        QWidget parent;
        auto* frame = new TframeAddress();
        frame->Prepare(&parent, TAlign::alClient);
        QCOMPARE(frame->parentWidget(), &parent);
        frame->SetLocation(nullptr);
        QCOMPARE(frame->GetName(), QString());
    }
};

QTEST_MAIN(TestPersonDialogs)
#include "tst_gui_persondialogs.moc"
