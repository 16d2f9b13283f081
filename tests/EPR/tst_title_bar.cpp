// The title bar without the main window: whole years by the calendar (the
// 29th of February too), the birthday and missing national id lines, the
// closed patient, the icons beside the program with their fallback, and the
// link labels reaching the case list through the module catalog.

#include "CRF/CRF.Person.StudyCase.h"
#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "EPR/GUI/EPR.Titlebar.GUI.Frame.h"
#include "common/CannedSql.h"
#include "common/FakeActiveCase.h"
#include "common/FakeStudy.h"
#include "common/GuiTestSupport.h"
#include "common/RecordingLog.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const TColumns CaseColumns = {{"PersonId", TFieldType::ftInteger}, {"NationalId", TFieldType::ftString},
                              {"DOB", TFieldType::ftDateTime},     {"GenderId", TFieldType::ftInteger},
                              {"FstName", TFieldType::ftString},   {"LstName", TFieldType::ftString},
                              {"GroupId", TFieldType::ftInteger},  {"GroupName", TFieldType::ftString},
                              {"RelId", TFieldType::ftInteger},    {"RelName", TFieldType::ftString},
                              {"StatusId", TFieldType::ftInteger}, {"StatusText", TFieldType::ftString}};

class TCaseList : public QWidget, public IEprPatientList
{
public:
    QStringList Calls;
    void UpdateStyle(IGuiStyle*) override {}
    bool Usable() override { return true; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override { return QString(); }
    void Prepare(QWidget*, TAlign) override {}
    void ReloadData() override { Calls << QStringLiteral("ReloadData"); }
    void FocusHere() override {}
    void SetGroup(ICRFStudyCase*) override { Calls << QStringLiteral("SetGroup"); }
    void SetStatus(ICRFStudyCase*) override { Calls << QStringLiteral("SetStatus"); }
    void EditPerson(IPersonReadOnly* APerson) override
    {
        Calls << QStringLiteral("EditPerson %1").arg(APerson->PersonId());
    }
};

} // namespace

class TestTitleBar : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TCannedSql FSql;
    TFakeStudyContext FStudy;

    TOwned<TStudyCase> Case(const QString& ANationalId, const QDate& ADob,
                            const QString& AGroup = QStringLiteral("Gruppe A"),
                            const QString& AStatus = QStringLiteral("Aktiv"))
    {
        const QVariantList Row{7,      ANationalId, QDateTime(ADob, QTime(0, 0)), 2, "Kari", "Nordmann", 3,
                               AGroup, 1,           "Behandlende lege",           4, AStatus};
        FSql.OnQuery = [=](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, CaseColumns, {Row});
        };
        auto Result = MakeOwned<TStudyCase>(&FStudy, &FSql, &FLog);
        Result->Retrieve(7);
        FSql.OnQuery = nullptr;
        return Result;
    }

private Q_SLOTS:
    void init()
    {
        FStudy.FStudyId = 4;
        FLog.Clear();
    }
    void cleanup()
    {
        ResetClock();
        GlobalModuleCatalog().Clear();
        TfrmTeskHeader::SetIconFolder(QString());
    }

    void wholeYears_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("years");
        QTest::newRow("on the birthday") << QDate(1956, 3, 14) << QDate(2025, 3, 14) << 69;
        QTest::newRow("the day before") << QDate(1956, 3, 14) << QDate(2025, 3, 13) << 68;
        QTest::newRow("29 Feb, 28 Feb of a common year") << QDate(1960, 2, 29) << QDate(2023, 2, 28) << 62;
        QTest::newRow("29 Feb, 1 Mar of a common year") << QDate(1960, 2, 29) << QDate(2023, 3, 1) << 63;
        QTest::newRow("29 Feb, 29 Feb") << QDate(1960, 2, 29) << QDate(2024, 2, 29) << 64;
        QTest::newRow("born today") << QDate(2025, 1, 1) << QDate(2025, 1, 1) << 0;
    }
    void wholeYears()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, today);
        QFETCH(int, years);
        QCOMPARE(TfrmTeskHeader::WholeYears(TDateTime::FromQDate(birth), TDateTime::FromQDate(today)), years);
    }

    void infoLine_data()
    {
        QTest::addColumn<QString>("nationalId");
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("info");
        QTest::addColumn<bool>("cake");
        QTest::newRow("ordinary day")
            << "14035120085" << QDate(1951, 3, 14) << QDate(2025, 6, 1) << "" << false;
        QTest::newRow("birthday") << "14035120085" << QDate(1951, 3, 14) << QDate(2025, 3, 14)
                                  << "Gratulerer med dagen! Kari fyller 74 år i dag!" << true;
        QTest::newRow("29 February in a leap year")
            << "" << QDate(1960, 2, 29) << QDate(2024, 2, 29)
            << "Gratulerer med dagen! Kari fyller 64 år i dag!" << true;
        QTest::newRow("missing national id")
            << "" << QDate(1951, 3, 14) << QDate(2025, 6, 1)
            << "Fullt personnummer mangler.  Klikk på navnet over for å registrere dette!" << false;
    }
    void infoLine()
    {
        QFETCH(QString, nationalId);
        QFETCH(QDate, birth);
        QFETCH(QDate, today);
        QFETCH(QString, info);
        QFETCH(bool, cake);
        SetClock([today] { return TDateTime::FromQDate(today) + 0.5; });
        auto Patient = Case(nationalId, birth);
        QWidget Parent;
        TfrmTeskHeader Header(nullptr, &FLog, nullptr, nullptr);
        Header.Prepare(&Parent, TAlign::alTop);
        Header.AfterPersonOpen(Patient.get());
        QVERIFY(Header.panGroupStatus->isVisibleTo(&Header));
        QCOMPARE(Header.lblHeader->text(),
                 QStringLiteral("%1 (%2)")
                     .arg(Patient->VisualId())
                     .arg(TfrmTeskHeader::WholeYears(TDateTime::FromQDate(birth), Date())));
        QCOMPARE(Header.lblInfo->isVisibleTo(&Header), !info.isEmpty());
        if (!info.isEmpty())
            QCOMPARE(Header.lblInfo->text(), info);
        QCOMPARE(Header.imgBirthday->isVisibleTo(&Header), cake);
        QCOMPARE(Header.imgApp->isVisibleTo(&Header), !cake);
        QCOMPARE(Header.lblHeader->font().pointSize(), info.isEmpty() ? 16 : 14);
        QCOMPARE(Header.lblGroup->text(), QStringLiteral("Gruppe: Gruppe A"));
        QCOMPARE(Header.lblStatus->text(), QStringLiteral("Status: Aktiv"));
        QCOMPARE(Header.lblRole->text(), QStringLiteral("Min rolle: Behandlende lege"));
        if (cake) {
            Parent.resize(900, 90);
            GrabToPng(
                &Parent,
                QStringLiteral("titlebar-%1").arg(QString::fromLatin1(QTest::currentDataTag()).left(8)));
        }
    }

    void emptyGroupAndStatusAndClosedPatient()
    {
        auto Patient = Case(QStringLiteral("14035120085"), QDate(1951, 3, 14), QString(), QString());
        QApplication::setApplicationDisplayName(QStringLiteral("Quenlar"));
        TfrmTeskHeader Header(nullptr, &FLog, nullptr, nullptr);
        QCOMPARE(Header.lblHeader->text(), QStringLiteral("Quenlar"));
        QVERIFY(!Header.panGroupStatus->isVisibleTo(&Header));
        Header.AfterPersonOpen(Patient.get());
        QCOMPARE(Header.lblGroup->text(), QStringLiteral("(ingen gruppe)"));
        QCOMPARE(Header.lblStatus->text(), QStringLiteral("Sett status!"));
        Header.AfterPersonOpen(nullptr);
        QCOMPARE(Header.lblHeader->text(), QStringLiteral("Quenlar"));
        QVERIFY(!Header.panGroupStatus->isVisibleTo(&Header));
        QVERIFY(!Header.lblInfo->isVisibleTo(&Header));
    }

    void icons_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::newRow("exact name") << QStringList{"Lege Kvinne", "Lege"} << "Lege Kvinne" << 32;
        QTest::newRow("first word") << QStringList{"Lege"} << "Lege Kvinne" << 24;
        QTest::newRow("missing") << QStringList{"Sykepleier"} << "Lege Kvinne" << 0;
        QTest::newRow("not a picture") << QStringList{"!Lege"} << "Lege Mann" << 0;
    }
    void icons()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, name);
        QFETCH(int, width);
        QTemporaryDir Folder;
        QDir().mkpath(Folder.filePath(QStringLiteral("0000")));
        for (const QString& File : files) {
            const bool Broken = File.startsWith(QLatin1Char('!'));
            const QString Base = Broken ? File.mid(1) : File;
            const QString Path = Folder.filePath(QStringLiteral("0000/%1.ico").arg(Base));
            if (Broken) {
                QFile F(Path);
                QVERIFY(F.open(QIODevice::WriteOnly));
                F.write("no picture");
            } else {
                const int Size = Base.contains(QLatin1Char(' ')) ? 32 : 24;
                QImage Picture(Size, Size, QImage::Format_ARGB32);
                Picture.fill(Qt::blue);
                QVERIFY(Picture.save(Path, "ICO"));
            }
        }
        QLabel Image;
        Image.setFixedWidth(50);
        QCOMPARE(TfrmTeskHeader::LoadIcon(&Image, name, Folder.path() + QLatin1Char('/')), width > 0);
        QCOMPARE(Image.width(), width);
    }

    void labelClicks_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("group") << "lblGroup" << true << QStringList{"SetGroup", "ReloadData"};
        QTest::newRow("status") << "lblStatus" << true << QStringList{"SetStatus", "ReloadData"};
        QTest::newRow("name") << "lblHeader" << true << QStringList{"EditPerson 7", "ReloadData"};
        QTest::newRow("title without patient") << "lblHeader" << false << QStringList{"ReloadData"};
        QTest::newRow("user name") << "lblUsername" << true << QStringList{"ReloadData"};
    }
    void labelClicks()
    {
        QFETCH(QString, label);
        QFETCH(bool, open);
        QFETCH(QStringList, calls);
        auto Patient = Case(QStringLiteral("14035120085"), QDate(1951, 3, 14));
        TfrmTeskHeader Header(nullptr, &FLog, nullptr, nullptr);
        TCaseList List;
        if (open)
            Header.AfterPersonOpen(Patient.get());
        // Nothing happens while no case list is registered.
        Header.LabelClick(Header.findChild<QLabel*>(label));
        GlobalModuleCatalog().Add(&List, TEprViewerClass::cvCaseList);
        Header.LabelClick(Header.findChild<QLabel*>(label));
        QCOMPARE(List.Calls, calls);
        QCOMPARE(FLog.Contains(QStringLiteral("User clicked title of program")),
                 label == "lblHeader" && !open);
    }

    // The role label asks the open case for the user's relation; a case
    // that is not the open one is not asked.
    void roleLabelAsksForTheRelation()
    {
        TfrmTeskHeader Header(nullptr, &FLog, nullptr, nullptr);
        Header.LabelClick(Header.lblRole);
        auto Other = Case(QStringLiteral("14035120085"), QDate(1951, 3, 14));
        Header.AfterPersonOpen(Other.get());
        Header.LabelClick(Header.lblRole);
        auto Open = MakeOwned<TFakeActiveCase>(&FStudy, &FSql, &FLog);
        Open->FPersonId = 7;
        Header.AfterPersonOpen(Open.get());
        Header.LabelClick(Header.lblRole);
        QCOMPARE(Open->RelationUpdates, 1);
        QVERIFY(!Header.ShowButtons());
        Header.SetShowButtons(true);
        QVERIFY(Header.ShowButtons());
    }
};

QTEST_MAIN(TestTitleBar)
#include "tst_title_bar.moc"
