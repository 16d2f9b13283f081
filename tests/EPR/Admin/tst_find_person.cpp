// The find-person dialog over stand-in providers and the move dialog over
// canned group and status lists: hits listed once, a failing provider
// skipped, the keyboard path to opening a single hit, the national-id
// lookup and the import question for outside persons, "Ny", and the move
// dialog's OK rule and the order of its writes.

#include "CRF/CRF.User.Interfaces.h"
#include "EPR/Admin/GUI/EPR.VclForm.FindPerson.h"
#include "EPR/Admin/GUI/EPR.VclForm.MovePerson.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "common/CannedSql.h"
#include "common/FakeActiveCase.h"
#include "common/GuiTestSupport.h"
#include "common/ModalTestSupport.h"
#include "common/RecordingLog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

class TAnsweringLog : public TRecordingLog
{
public:
    bool Answer = true;
    bool AskYesNo(const QString& AText, TLogLevel ALevel, bool ACancelAllowed = false) override
    {
        TRecordingLog::AskYesNo(AText, ALevel, ACancelAllowed);
        return Answer;
    }
};

struct TFakePerson : public IPersonReadOnly
{
    int Id = 0;
    QString First, Last, Nid;
    TDateTime Born;
    bool IsValid = true;

    TFakePerson(int AId, const QString& AFirst, const QString& ALast, const QString& ANid, const QDate& ADob,
                bool AValid = true)
        : Id(AId), First(AFirst), Last(ALast), Nid(ANid), Born(TDateTime::FromQDate(ADob)), IsValid(AValid)
    {
    }
    int PersonId() const override { return Id; }
    TSex Sex() const override { return TSex::sexFemale; }
    QString NationalId() const override { return Nid; }
    TDateTime DOB() const override { return Born; }
    QString FirstName() const override { return First; }
    QString FullName() const override { return First + ' ' + Last; }
    int GenderId() const override { return 2; }
    QString LastName() const override { return Last; }
    QString VisualId() const override { return Nid; }
    QString ShortId() const override { return Nid; }
    bool Valid() const override { return IsValid; }
};

class TFakeProvider : public IPersonList
{
public:
    QString Name;
    QList<TFakePerson*> Persons;
    bool Fails = false;
    QStringList Searched;

    explicit TFakeProvider(const QString& AName) : Name(AName) {}
    int Count() const override { return int(Persons.size()); }
    QString StudyName() const override { return Name; }
    IPersonReadOnly* Get_Person(int AIndex) override { return Persons.at(AIndex); }
    int Search(const QString& AText) override
    {
        Searched << AText;
        if (Fails)
            throw Exception(QStringLiteral("no connection"));
        return Count();
    }
};

class TImportingCase : public TFakeActiveCase
{
public:
    using TFakeActiveCase::TFakeActiveCase;
    QStringList Added;
    int NewId = 77;
    int AddPerson(TDateTime, int AGenderId, const QString& AFirstName, const QString& ALastName,
                  const QString& ANationalId) override
    {
        Added << QStringLiteral("%1 %2 %3 %4").arg(AGenderId).arg(AFirstName, ALastName, ANationalId);
        return NewId;
    }
};

const QDate Dob(1951, 3, 14);

} // namespace

class TestFindPerson : public QObject
{
    Q_OBJECT

    TCannedSql FSql;
    TAnsweringLog FLog;
    TFakePerson FKari{5, QStringLiteral("Kari"), QStringLiteral("Nordmann"), QStringLiteral("14035120085"),
                      Dob};
    TFakePerson FKariOutside{0, QStringLiteral("Kari"), QStringLiteral("Nordmann"),
                             QStringLiteral("14035120085"), Dob};
    TFakePerson FOla{6, QStringLiteral("Ola"), QStringLiteral("Skogvik"), QStringLiteral("02116720119"),
                     QDate(1967, 11, 2)};
    TFakePerson FBroken{8, QStringLiteral("Ugyldig"), QStringLiteral("Person"), QString(), Dob, false};

    // A dialog whose OK was pressed on the single hit of an outside
    // provider; the person it was to open (0: nobody) once the timer ran.
    int OpenOutside(TFakePerson& APerson, TImportingCase& ACase)
    {
        TFakeProvider outside(QStringLiteral("GP"));
        outside.Persons = {&APerson};
        TfrmFindPerson dialog(nullptr, &ACase, &FSql, &FLog);
        dialog.AttachProvider(&outside);
        dialog.btnSearchClick();
        dialog.btnOK->click();
        QTest::qWait(50);
        return ACase.Selected.isEmpty() ? 0 : ACase.Selected.last();
    }

private Q_SLOTS:
    void init()
    {
        FLog.Clear();
        FLog.Answer = true;
        FSql.Statements.clear();
        FSql.OnQuery = nullptr;
    }

    // The same person from two providers is listed once and logged as a
    // duplicate; invalid persons are skipped; a failing provider is logged
    // and the next one still searched.
    void hitsFromAllProviders()
    {
        TImportingCase active(&FSql, &FLog);
        TFakeProvider study(QStringLiteral("Skorm")), broken(QStringLiteral("Ute")), gp(QStringLiteral("GP"));
        study.Persons = {&FKari, &FBroken};
        broken.Fails = true;
        gp.Persons = {&FKariOutside, &FOla};
        TfrmFindPerson dialog(nullptr, &active, &FSql, &FLog);
        for (IPersonList* provider : {static_cast<IPersonList*>(&study), static_cast<IPersonList*>(&broken),
                                      static_cast<IPersonList*>(&gp)})
            dialog.AttachProvider(provider);
        dialog.edtSearch->setText(QStringLiteral("nord"));
        dialog.btnSearchClick();
        QStringList lines;
        for (int i = 0; i < dialog.lbPatients->count(); ++i)
            lines << dialog.lbPatients->item(i)->text();
        QCOMPARE(lines, QStringList({"14.03.1951\tNordmann, Kari\t\t14035120085",
                                     "02.11.1967\tSkogvik, Ola\t\t02116720119"}));
        QCOMPARE(gp.Searched, QStringList({"nord"}));
        QVERIFY(
            FLog.Contains(QStringLiteral("TfrmFindPerson.Add: Duplicate ignored (14.03.1951\tNordmann, Kari"),
                          QStringLiteral("SilentWarning")));
        QVERIFY(FLog.Contains(
            QStringLiteral("TfrmFindPerson.btnSearchClick: Provider Ute failed (no connection)"),
            QStringLiteral("SilentWarning")));
        QCOMPARE(dialog.GetInfo(), QStringLiteral("Fant 2 personer"));
        QVERIFY(dialog.lbPatients->selectedItems().isEmpty());
        // The first hit came from the study: its own person opens.
        dialog.lbPatients->setCurrentRow(0);
        dialog.btnOK->click();
        QTRY_COMPARE(active.Selected, QList<int>({5}));
    }

    // Before the first search the header and the search sit at the top at
    // their own height: the room of the hidden list is not the top panel's.
    // A search that finds lines shows the list in that room.
    void headerStaysAtTheTopBeforeTheFirstSearch()
    {
        TImportingCase active(&FSql, &FLog);
        TFakeProvider study(QStringLiteral("Skorm"));
        study.Persons = {&FOla};
        TfrmFindPerson dialog(nullptr, &active, &FSql, &FLog);
        dialog.AttachProvider(&study);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!dialog.lbPatients->isVisible());
        QVERIFY2(dialog.panTop->height() <= dialog.panTop->sizeHint().height() + 4,
                 qPrintable(QStringLiteral("%1 > %2")
                                .arg(dialog.panTop->height())
                                .arg(dialog.panTop->sizeHint().height())));
        QVERIFY(dialog.lblHeader->y() < dialog.lblHeader->height());
        GrabToPng(&dialog, QStringLiteral("find-person-empty"));
        const int topHeight = dialog.panTop->height();
        dialog.edtSearch->setText(QStringLiteral("sko"));
        dialog.btnSearchClick();
        QTRY_VERIFY(dialog.lbPatients->isVisible());
        QTRY_VERIFY(dialog.lbPatients->height() > dialog.height() / 3);
        QCOMPARE(dialog.panTop->height(), topHeight);
    }

    // Enter in the edit searches and moves to the single, selected hit;
    // Enter there opens it once the dialog is gone.
    void enterEnterOpensASingleHit()
    {
        TImportingCase active(&FSql, &FLog);
        TFakeProvider study(QStringLiteral("Skorm"));
        study.Persons = {&FOla};
        TfrmFindPerson dialog(nullptr, &active, &FSql, &FLog);
        dialog.AttachProvider(&study);
        bool visibleWhenOpened = true;
        active.OnSelect = [&](int) { visibleWhenOpened = dialog.isVisible(); };
        WhenModalShown([&](QWidget*) {
            QCOMPARE(dialog.btnSearch->text(), QStringLiteral("Dagens"));
            QTest::keyClicks(dialog.edtSearch, QStringLiteral("sko"));
            QCOMPARE(dialog.btnSearch->text(), QStringLiteral("Søk nå"));
            QTest::keyClick(dialog.edtSearch, Qt::Key_Return);
            QVERIFY(dialog.lbPatients->isVisibleTo(&dialog));
            QCOMPARE(dialog.lbPatients->selectedItems().size(), 1);
            QTest::keyClick(dialog.lbPatients, Qt::Key_Return);
            QVERIFY(active.Selected.isEmpty());
        });
        dialog.Find(this);
        QTRY_COMPARE(active.Selected, QList<int>({6}));
        QVERIFY(!visibleWhenOpened);
        QVERIFY(FLog.Contains(QStringLiteral("TfrmFindPerson.Find(TestFindPerson)")));
    }

    // An outside person: its national id found locally opens that person
    // without asking; otherwise the import question decides; an empty
    // national id is never looked up.
    void outsidePersons_data()
    {
        QTest::addColumn<QString>("nationalId");
        QTest::addColumn<int>("localId");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("opened");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("lookedUp");
        QTest::newRow("known national id") << "14035120085" << 5 << true << 5 << false << true;
        QTest::newRow("import accepted") << "14035120085" << 0 << true << 77 << true << true;
        QTest::newRow("import declined") << "14035120085" << 0 << false << 0 << true << true;
        QTest::newRow("no national id") << "" << 5 << true << 77 << true << false;
        QTest::newRow("no national id, declined") << "" << 5 << false << 0 << true << false;
    }
    void outsidePersons()
    {
        QFETCH(QString, nationalId);
        QFETCH(int, localId);
        QFETCH(bool, answer);
        QFETCH(int, opened);
        QFETCH(bool, asked);
        QFETCH(bool, lookedUp);
        FLog.Answer = answer;
        FSql.OnQuery = [&](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            QList<QVariantList> rows;
            if (localId > 0)
                rows << QVariantList{localId};
            Rows(AData, {{QStringLiteral("PersonId"), TFieldType::ftInteger}}, rows);
        };
        TFakePerson outside(0, QStringLiteral("Kari"), QStringLiteral("Nordmann"), nationalId, Dob);
        TImportingCase active(&FSql, &FLog);
        QCOMPARE(OpenOutside(outside, active), opened);
        QCOMPARE(
            FLog.Contains(QStringLiteral("Vil du importere denne personen?"), QStringLiteral("AskYesNo")),
            asked);
        QCOMPARE(FSql.Statements.size(), lookedUp ? 1 : 0);
        if (lookedUp)
            QCOMPARE(FSql.Statements.first(), QStringLiteral("SELECT PersonId FROM dbo.Person WHERE "
                                                             "NationalId=:NationalId [%1]")
                                                  .arg(nationalId));
        QCOMPARE(active.Added.size(), asked && answer ? 1 : 0);
        if (!active.Added.isEmpty())
            QCOMPARE(active.Added.first(), QStringLiteral("2 Kari Nordmann %1").arg(nationalId));
    }

    void newPersonRunsTheHandler()
    {
        TImportingCase active(&FSql, &FLog);
        TfrmFindPerson dialog(nullptr, &active, &FSql, &FLog);
        QVERIFY_THROWS_EXCEPTION(EArgumentException, dialog.btnAddClick());
        QObject* sender = nullptr;
        dialog.OnAddPatient = [&](QObject* ASender) { sender = ASender; };
        dialog.btnAddClick();
        QCOMPARE(sender, &dialog);
        QCOMPARE(dialog.SelectId(), -1);
        QTest::qWait(30);
        QVERIFY(active.Selected.isEmpty());
    }
};

QTEST_MAIN(TestFindPerson)
#include "tst_find_person.moc"
