// The study protocol and its loader against the test cluster: a change to
// a real study fills the form catalogue, the items and the answer lists; a
// change to study 0 empties them without a statement; single answer lists
// load on demand. Broken item rows use canned results.

#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Loader.Protocol.h"
#include "CRF/CRF.Meta.Enum.h"
#include "CRF/CRF.Meta.FormItem.h"
#include "CRF/CRF.Protocol.h"

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/CannedSql.h"
#include "common/MetaFormFixture.h"
#include "common/ProtocolSetup.h"
#include "common/RecordingLog.h"
#include "common/RecordingSql.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
// "VarName:type:unit:thread:answers" of every protocol item, by id; "-"
// for an item without answer list, nothing for an empty list.
QString Items(TCRFProtocol& AProtocol)
{
    QStringList lines;
    for (int i = 0; i < AProtocol.ItemCount(); ++i) {
        TCRFItem* item = AProtocol.GetItem(i);
        lines.append(QStringLiteral("%1:%2:%3:%4:%5")
                         .arg(item->VarName(), ItemTypeName(item->ItemType()), item->UnitStr())
                         .arg(item->ThreadTypeId())
                         .arg(!item->Enum()                ? QStringLiteral("-")
                              : item->Enum()->Count() == 0 ? QString()
                                                           : item->Enum()->AsText(true)));
    }
    return lines.join(QLatin1Char(';'));
}

const TColumns kItemColumns{{"ItemId", TFieldType::ftInteger},
                            {"VarName", TFieldType::ftString},
                            {"ItemType", TFieldType::ftInteger},
                            {"UnitStr", TFieldType::ftString},
                            {"ThreadTypeId", TFieldType::ftInteger}};
const TColumns kAnswerColumns{{"ItemId", TFieldType::ftInteger},
                              {"OrderNumber", TFieldType::ftInteger},
                              {"OptionText", TFieldType::ftString},
                              {"VerboseText", TFieldType::ftString}};
} // namespace

class TestDbProtocol : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDb;

    std::unique_ptr<TProtocolSetup> Setup(ISQL* ASql)
    {
        return std::make_unique<TProtocolSetup>(ASql, &FLog);
    }

private Q_SLOTS:
    void initTestCase()
    {
        MetaFormFixture::Install();
        FDb = std::make_unique<TSimpleDatabase>(&FLog);
        FDb->SetConnectionString(TestConnectionString());
        FDb->Connect();
    }
    void cleanupTestCase()
    {
        FDb.reset();
        MetaFormFixture::Remove();
    }
    void init() { FLog.Clear(); }

    // A study change fills catalogue and protocol from that study's forms
    // (and the forms of every study); a later change to study 0 empties
    // both without asking the database.
    void studyChange_data()
    {
        QTest::addColumn<bool>("otherStudy");
        QTest::addColumn<QString>("forms");
        QTest::addColumn<QString>("items");
        QTest::addColumn<int>("answers");
        QTest::newRow("first study")
            << false
            << "9401 QtMetaVisit Open;9402 QtMetaChecklist Open;9403 QtMetaThread Open;9404 QtMetaSingle "
               "Open;"
               "9406 QtMetaCommon Open;9407 QtMetaClosed Closed"
            << "QtM_Weight:QN:kg:0:-;QtM_Temp:QN:°C:3:-;QtM_Smoker:ORD::0:0,1,2Nei / Av og til / Daglig;"
               "QtM_Date:itDATE::0:-;QtM_Note:NAR::0:-;QtM_Before:QN::0:-;QtM_Check:itCHECKLIST::0:-;"
               "QtM_After:QN::0:-;QtM_Plain:QN::0:-;QtM_Own:QN::3:-;QtM_Foreign:QN::2:-;QtM_Late:QN::0:-;"
               "QtM_Lonely:ORD::0:0Bare ett;QtM_Common:QN::0:-;QtM_Old:QN::0:-"
            << 4;
        QTest::newRow("second study") << true << "9405 QtMetaOther Open;9406 QtMetaCommon Open"
                                      << "QtM_OtherOrd:ORD::0:0,1Nei / Ja;QtM_Common:QN::0:-" << 2;
    }
    void studyChange()
    {
        QFETCH(bool, otherStudy);
        QFETCH(QString, forms);
        QFETCH(QString, items);
        QFETCH(int, answers);
        TRecordingSql sql(FDb.get());
        auto s = Setup(&sql);
        const int studyId = otherStudy ? MetaFormFixture::StudyB() : MetaFormFixture::StudyA();
        s->ChangeStudy(studyId);
        QCOMPARE(FormListing(*s->Forms), forms);
        QCOMPARE(Items(*s->Protocol), items);
        QVERIFY2(
            FLog.Contains(QStringLiteral("TCRFProtocolLoader.LoadStudyItems: Found %1 MetaItems")
                              .arg(s->Protocol->ItemCount()),
                          "SilentSuccess") &&
                FLog.Contains(QStringLiteral("TCRFProtocolLoader.LoadStudyAnswers: Found %1 MetaItemAnswer")
                                  .arg(answers),
                              "SilentSuccess"),
            qPrintable(FLog.Lines().join('\n')));
        QCOMPARE(sql.Statements,
                 (QStringList{"EXEC dbo.GetMetaForms :StudyId", "EXEC dbo.GetStudyItems :StudyId",
                              "EXEC dbo.GetStudyAnswers :StudyId"}));

        sql.Statements.clear();
        s->ChangeStudy(0);
        QCOMPARE(s->Forms->Count(), 0);
        QCOMPARE(s->Protocol->ItemCount(), 0);
        QCOMPARE(s->Protocol->EnumCount(), 0);
        QCOMPARE(sql.Statements, QStringList());
    }

    void studyMismatchIsRefused()
    {
        auto s = Setup(FDb.get());
        s->Study.FStudyId = MetaFormFixture::StudyA();
        TFakeStudyContext other;
        other.FStudyId = MetaFormFixture::StudyB();
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, s->Loader->AfterStudyChange(&other));
    }

    // Look-ups after the first study was loaded.
    void lookups()
    {
        auto s = Setup(FDb.get());
        s->ChangeStudy(MetaFormFixture::StudyA());
        TCRFItem* item = nullptr;
        QVERIFY(s->Protocol->TryGetItem(QStringLiteral("94003"), item));
        QCOMPARE(item->VarName(), QStringLiteral("QtM_Smoker"));
        QVERIFY(s->Protocol->TryGetItem(QStringLiteral("QtM_Weight"), item));
        QCOMPARE(item->ItemId(), 94001);
        QVERIFY(!s->Protocol->TryGetItem(QStringLiteral("94041"), item));
        ICRFEnum* list = nullptr;
        QVERIFY(s->Protocol->TryGetEnum(94003, list));
        TCRFItem* smoker = nullptr;
        QVERIFY(s->Protocol->TryGetItem(94003, smoker));
        QCOMPARE(list, smoker->Enum());
        QVERIFY(!s->Protocol->TryGetEnum(94001, list));

        QObject* found = nullptr;
        QVERIFY(s->Protocol->TryGetObject(QStringLiteral("qtm_smoker"), found));
        QCOMPARE(found->property("ItemId").toInt(), 94003);
        QStringList names;
        s->Protocol->GetObjectNames(names);
        QCOMPARE(names.size(), s->Protocol->ItemCount());
        QCOMPARE(names.first(), QStringLiteral("94001"));
    }

    void enumCreation()
    {
        auto s = Setup(FDb.get());
        ICRFEnum* first = s->Protocol->GetOrCreateEnum(17);
        QCOMPARE(s->Protocol->GetOrCreateEnum(17), first);
        QVERIFY_THROWS_EXCEPTION(Exception, s->Protocol->CreateEnum(17));
        try {
            s->Protocol->CreateEnum(17);
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("TCRFProtocol.CreateEnum(17): Duplicate"));
        }
        s->Protocol->RemoveEnum(17);
        ICRFEnum* none = nullptr;
        QVERIFY(!s->Protocol->TryGetEnum(17, none));
        QVERIFY(s->Protocol->CreateEnum(17) != nullptr);
    }

    // A single list from the database: usable only with two options or more.
    void tryLoadEnum_data()
    {
        QTest::addColumn<int>("itemId");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<int>("count");
        QTest::newRow("two answers") << 94041 << true << 2;
        QTest::newRow("three answers stored out of order") << 94003 << true << 3;
        QTest::newRow("one answer") << 94031 << false << 1;
        QTest::newRow("no answer") << 94001 << false << 0;
    }
    void tryLoadEnum()
    {
        QFETCH(int, itemId);
        QFETCH(bool, usable);
        QFETCH(int, count);
        auto s = Setup(FDb.get());
        TCRFEnum list(itemId);
        QCOMPARE(s->Loader->TryLoadEnum(&list), usable);
        QCOMPARE(list.Count(), count);
    }

    // Canned item rows: a row the item refuses ends the item load and no
    // answers are read; a duplicate is logged and left out; answers of an
    // unknown or a number item are read and ignored.
    void brokenRows_data()
    {
        QTest::addColumn<QList<QVariantList>>("itemRows");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("answersRead");
        QTest::newRow("item id 0 of a number item")
            << QList<QVariantList>{{5, "A", 2, "", 0}, {0, "Null", 1, "", 0}, {6, "B", 1, "", 0}}
            << "A:ORD::0:"
            << "Item must have a positive ItemId" << false;
        QTest::newRow("header with id 0") << QList<QVariantList>{{0, "Head", 6, "", 0}, {5, "A", 2, "", 0}}
                                          << "Head:itH1::0:-;A:ORD::0:0,1Nei / Ja"
                                          << "Found 2 MetaItems" << true;
        QTest::newRow("a name held twice")
            << QList<QVariantList>{{5, "A", 2, "", 0}, {6, "a", 1, "", 0}, {7, "C", 1, "&deg;F", QVariant()}}
            << "A:ORD::0:0,1Nei / Ja;C:QN:°F:0:-"
            << "at newItem.ItemId=6" << true;
    }
    void brokenRows()
    {
        QFETCH(QList<QVariantList>, itemRows);
        QFETCH(QString, items);
        QFETCH(QString, logged);
        QFETCH(bool, answersRead);
        TCannedSql sql;
        sql.OnQuery = [&](const QString& ASQL, const QVariantList&, TMemoryDataSet& AData) {
            if (ASQL.contains(QLatin1String("GetStudyItems")))
                Rows(AData, kItemColumns, itemRows);
            else if (ASQL.contains(QLatin1String("GetStudyAnswers")))
                Rows(AData, kAnswerColumns,
                     {{4, 0, "x", ""},
                      {5, 0, "Nei", ""},
                      {5, 1, "Ja", ""},
                      {6, 0, "Tall", ""},
                      {99, 0, "Ukjent", ""}});
            else
                Rows(AData, {}, {});
        };
        auto s = Setup(&sql);
        s->ChangeStudy(3);
        QCOMPARE(Items(*s->Protocol), items);
        QVERIFY2(FLog.Contains(logged), qPrintable(FLog.Lines().join('\n')));
        QCOMPARE(sql.Statements.filter("GetStudyAnswers").size(), answersRead ? 1 : 0);
        QCOMPARE(FLog.Contains("Found 5 MetaItemAnswer", "SilentSuccess"), answersRead);
        QCOMPARE(FLog.Contains("The study has no forms", "SilentWarning"), true);
    }

    // The protocol answers the object tree for its items and forgets item
    // values and expressions when another person is opened.
    void personChange()
    {
        auto s = Setup(FDb.get());
        s->ChangeStudy(MetaFormFixture::StudyA());
        TCRFItem* item = nullptr;
        QVERIFY(s->Protocol->TryGetItem(94001, item));
        item->SetExpression(QStringLiteral("1+1"));
        item->SetAsDouble(81.5);
        struct TPerson : IPersonId
        {
            int Id = 0;
            int PersonId() const override { return Id; }
        } person;
        person.Id = 7;
        s->Protocol->AfterPersonOpen(&person);
        QCOMPARE(s->Protocol->ClientId(), 7);
        QCOMPARE(item->Expression(), QString());
        QCOMPARE(item->AsString(), QString());
        item->SetExpression(QStringLiteral("2"));
        s->Protocol->AfterPersonOpen(&person);
        QCOMPARE(item->Expression(), QStringLiteral("2"));
    }
};

QTEST_GUILESS_MAIN(TestDbProtocol)
#include "tst_db_protocol.moc"
