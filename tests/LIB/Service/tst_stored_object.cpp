// Stored list items over rows held in memory: typed readers and their
// defaults, Load, list texts, Match, Clear and the permission-problem path.

#include "LIB/Service/Ovrane.Classes.Subject.Stored.h"
#include "LIB/Service/Ovrane.Variants.h"
#include "common/MacrosTestLog.h"

#include <QtTest>

namespace {
class TRecipientProbe : public TStoredListItem
{
    Q_OBJECT
public:
    using TStoredListItem::TStoredListItem;
};

class TCountingListener : public IListener
{
public:
    int Count = 0;
    void AfterUpdate(QObject*) override { ++Count; }
};

using TColumns = QList<QPair<QString, TFieldType>>;

std::unique_ptr<TMemoryDataSet> OneRow(const TColumns& AColumns, const QVariantList& AValues)
{
    auto ds = std::make_unique<TMemoryDataSet>();
    ds->Define(AColumns);
    ds->AppendRow(AValues);
    return ds;
}
} // namespace

class TestStoredObject : public QObject
{
    Q_OBJECT

    TMacrosTestLog FLog;

private Q_SLOTS:
    void init() { FLog.Entries.clear(); }

    void loadKeyAndLastUpdate_data()
    {
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<bool>("withPK");
        QTest::addColumn<bool>("withLastUpdate");
        QTest::addColumn<int>("pk");
        QTest::addColumn<double>("lastUpdate");
        const QDateTime stamp(QDate(2024, 6, 9), QTime(12, 0));
        const double stampValue = TDateTime::FromQDateTime(stamp).Value;
        QTest::newRow("both") << QVariantList{12, stamp} << true << true << 12 << stampValue;
        QTest::newRow("no LastUpdate column gives 0") << QVariantList{12} << true << false << 12 << 0.0;
        QTest::newRow("no PK column gives -1") << QVariantList{stamp} << false << true << -1 << stampValue;
        QTest::newRow("null PK gives -1")
            << QVariantList{NullVariant(), stamp} << true << true << -1 << stampValue;
        QTest::newRow("null LastUpdate gives 0")
            << QVariantList{3, NullVariant()} << true << true << 3 << 0.0;
    }
    void loadKeyAndLastUpdate()
    {
        QFETCH(QVariantList, row);
        QFETCH(bool, withPK);
        QFETCH(bool, withLastUpdate);
        QFETCH(int, pk);
        QFETCH(double, lastUpdate);
        TColumns columns;
        if (withPK)
            columns.append({"pk", TFieldType::ftInteger}); // any letter case
        if (withLastUpdate)
            columns.append({"LASTUPDATE", TFieldType::ftDateTime});
        auto ds = OneRow(columns, row);
        auto item = MakeOwned<TRecipientProbe>(nullptr, &FLog);
        item->Load(ds.get());
        QCOMPARE(item->PrimaryKey(), pk);
        QCOMPARE(item->LastUpdate().Value, lastUpdate);
        QCOMPARE(item->Dataset(), ds.get());
        QCOMPARE(item->property("PK").toInt(), pk);
    }

    void typedReaders()
    {
        auto ds = OneRow({{"S", TFieldType::ftString},
                          {"B", TFieldType::ftBoolean},
                          {"NB", TFieldType::ftBoolean},
                          {"I", TFieldType::ftInteger},
                          {"NI", TFieldType::ftInteger},
                          {"D", TFieldType::ftDateTime},
                          {"ND", TFieldType::ftDateTime}},
                         {"tekst", true, NullVariant(), 7, NullVariant(),
                          QDateTime(QDate(2000, 1, 2), QTime(0, 0)), NullVariant()});
        auto item = MakeOwned<TRecipientProbe>(nullptr, &FLog);
        QCOMPARE(item->ReadString(ds.get(), "s", "x"), QStringLiteral("tekst"));
        QCOMPARE(item->ReadString(ds.get(), "missing", "x"), QStringLiteral("x"));
        QCOMPARE(item->ReadBool(ds.get(), "b", false), true);
        QCOMPARE(item->ReadBool(ds.get(), "nb", true), false); // null reads as false
        QCOMPARE(item->ReadBool(ds.get(), "missing", true), true);
        QCOMPARE(item->ReadInteger(ds.get(), "i", -5), 7);
        QCOMPARE(item->ReadInteger(ds.get(), "ni", -5), -5); // null gives the default
        QCOMPARE(item->ReadInteger(ds.get(), "missing", -5), -5);
        QCOMPARE(item->ReadDateTime(ds.get(), "d", TDateTime(9)), EncodeDate(2000, 1, 2));
        QCOMPARE(item->ReadDateTime(ds.get(), "nd", TDateTime(9)), TDateTime(0)); // null reads as 0
        QCOMPARE(item->ReadDateTime(ds.get(), "missing", TDateTime(9)), TDateTime(9));
        // The shortcuts read the remembered set.
        QCOMPARE(item->Dataset(), ds.get());
        QCOMPARE(item->ReadFieldString("missing"), QString());
        QCOMPARE(item->ReadFieldBool("missing"), false);
        QCOMPARE(item->ReadFieldDateTime("missing"), TDateTime(0));
        QCOMPARE(item->ReadFieldInteger("missing"), -1);
        QCOMPARE(item->ReadFieldInteger("I"), 7);
    }

    void emptySetRaises()
    {
        auto item = MakeOwned<TRecipientProbe>(nullptr, &FLog);
        try {
            item->ReadString(nullptr, "S", "");
            QFAIL("no exception");
        } catch (const EDatasetEmpty& E) {
            QCOMPARE(E.Message(), QStringLiteral("Datasettet er tomt (TRecipientProbe)"));
        }
        QVERIFY_THROWS_EXCEPTION(EDatasetEmpty, item->ReadFieldInteger("PK")); // nothing remembered yet
        auto ds = OneRow({{"PK", TFieldType::ftInteger}}, {1});
        ds->Next(); // past the only row
        QVERIFY_THROWS_EXCEPTION(EDatasetEmpty, item->Load(ds.get()));
        QVERIFY(!ds->Active()); // the finished set was closed
        TMemoryDataSet empty;
        empty.Define({{"PK", TFieldType::ftInteger}});
        QVERIFY_THROWS_EXCEPTION(EDatasetEmpty, item->ReadInteger(&empty, "PK", 0));
    }

    void listTexts()
    {
        auto item = MakeOwned<TRecipientProbe>(nullptr, &FLog);
        item->SetPrimaryKey(12);
        QCOMPARE(item->AsListbox(true), QStringLiteral("12\tTRecipientProbe\t\t4"));
        QCOMPARE(item->AsListbox(false), item->AsListbox(true));
        QCOMPARE(item->GetCode(), QStringLiteral("12"));
        QCOMPARE(item->UniqueKey(), QStringLiteral("12"));
        QCOMPARE(item->GetValue(), QStringLiteral("4"));
        QVERIFY(item->IsCurrent());
        QCOMPARE(item->TableName(), QStringLiteral("ORM.RecipientProbe"));
        QCOMPARE(item->KeyName(), QStringLiteral("PK"));
    }

    void match_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("matches");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("class name, other case") << "recipientPROBE" << true;
        QTest::newRow("key") << "12" << true;
        QTest::newRow("other") << "Pasient" << false;
    }
    void match()
    {
        QFETCH(QString, filter);
        QFETCH(bool, matches);
        auto item = MakeOwned<TRecipientProbe>(nullptr, &FLog);
        item->SetPrimaryKey(12);
        QCOMPARE(item->Match(filter), matches);
    }

    void clearNotifiesOnce()
    {
        auto item = MakeOwned<TRecipientProbe>(nullptr, &FLog);
        TCountingListener listener;
        item->Attach(&listener);
        item->SetPrimaryKey(5);
        item->SetLastUpdate(TDateTime(100));
        item->Clear();
        QCOMPARE(item->PrimaryKey(), 0);
        QCOMPARE(item->LastUpdate(), TDateTime(0));
        QCOMPARE(listener.Count, 1);
        item->BeginUpdate();
        item->Clear();
        QCOMPARE(listener.Count, 1);
        item->EndUpdate();
        QCOMPARE(listener.Count, 2);
        item->Detach(&listener);
    }

    void withoutDatabase()
    {
        auto item = MakeOwned<TRecipientProbe>(nullptr, &FLog);
        try {
            item->GetSQL();
            QFAIL("no exception");
        } catch (const EDatabaseError& E) {
            QCOMPARE(E.Message(), QStringLiteral("TRecipientProbe.SQL: Not assigned"));
        }
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, item->Populate());
    }

    void permissionProblemIsShownAsAnError()
    {
        auto item = MakeOwned<TRecipientProbe>(nullptr, &FLog);
        item->ReportPermissionProblem(EDatabaseError(QStringLiteral("permission denied for table x")),
                                      QStringLiteral("Informasjon om yrke kunne ikke oppdateres:\\n%s"));
        bool found = false;
        for (const auto& e : FLog.Entries)
            if (e.Level == TLogLevel::ltError &&
                e.Text == QStringLiteral(
                              "Informasjon om yrke kunne ikke oppdateres:\\npermission denied for table x"))
                found = true;
        QVERIFY2(found, qPrintable(FLog.Dump()));
    }

    void pickListMustBeAssigned()
    {
        auto item = MakeOwned<TRecipientProbe>(nullptr, &FLog);
        SetGlobalPickList(nullptr);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, item->GetPickList());
    }
};

QTEST_GUILESS_MAIN(TestStoredObject)
#include "tst_stored_object.moc"
