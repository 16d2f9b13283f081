// Stored datapoints without a server: which writes reach the database (the
// same-value rule, unset against null, the lock), the encoding of the
// parameters, the threaded writes, the order of appended rows, the cursor
// with an event filter, finding a row by id, the null reads and the event
// list.

#include "CRF/CRF.ClinDatapoint.List.h"
#include "CRF/CRF.ClinEvent.h"
#include "LIB/Service/Ovrane.Variants.h"
#include "common/CannedSql.h"
#include "common/FormFixtures.h"

#include <QtTest>
#include <cmath>

namespace {

const QDateTime When(QDate(2024, 3, 5), QTime(10, 30));

// A stored row: event, row, item, the four values (QVariant() = NULL) and
// the lock.
QVariantList Row(int AEventNum, int ARowId, int AItemId, const QVariant& AQuantity, const QVariant& ADTVal,
                 const QVariant& AEnumVal, const QVariant& ATextVal, int ALocked = 0)
{
    return {AEventNum,
            100 + AEventNum,
            ARowId,
            AItemId,
            QStringLiteral("V%1").arg(AItemId),
            When,
            When,
            AQuantity,
            ADTVal,
            AEnumVal,
            ATextVal,
            ALocked,
            2};
}

// Loads each row into a new datapoint of the list.
void Fill(TClinDatapointList& AList, const QList<QVariantList>& ARows)
{
    TMemoryDataSet data;
    Rows(data, DatapointColumns, ARows);
    TClinDataPointFields fields;
    fields.FindFields(&data);
    for (; !data.Eof(); data.Next())
        AList.AppendLoaded(fields);
}

QList<int> RowIds(const TClinDatapointList& AList)
{
    QList<int> result;
    for (int i = 0; i < AList.Count(); ++i)
        result.append(AList.GetItem(i)->RowId());
    return result;
}

// Answers AddClinDatapoint with a row and keeps the parameters of the write.
struct TWrites
{
    TCannedSql Sql;
    QList<QVariantList> Params;
    TWrites()
    {
        Sql.OnQuery = [this](const QString&, const QVariantList& AParams, TMemoryDataSet& AData) {
            Params.append(AParams);
            Rows(AData,
                 {{QStringLiteral("RowId"), TFieldType::ftInteger},
                  {QStringLiteral("ChangeCount"), TFieldType::ftInteger},
                  {QStringLiteral("Locked"), TFieldType::ftInteger}},
                 {{77, 3, AParams.value(7).toInt()}});
        };
    }
};

QVariant Date(int AYear, int AMonth, int ADay)
{
    return QVariant::fromValue(EncodeDate(AYear, AMonth, ADay));
}

} // namespace

Q_DECLARE_METATYPE(QVariantList)

class TestClinDatapoint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A stored row (quantity 5, comment "x", open) given new values: only a
    // change of a value or of the lock is written.
    void update_writes_only_changes_data()
    {
        QTest::addColumn<QVariantList>("values"); // Quantity, DTVal, EnumVal, TextVal
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("written");
        const QVariant null = NullVariant();
        QTest::newRow("same values") << QVariantList{5.0, null, null, QStringLiteral("x")} << false << false;
        QTest::newRow("same number as an int")
            << QVariantList{5, null, null, QStringLiteral("x")} << false << false;
        QTest::newRow("only the lock") << QVariantList{5.0, null, null, QStringLiteral("x")} << true << true;
        QTest::newRow("another number")
            << QVariantList{5.5, null, null, QStringLiteral("x")} << false << true;
        QTest::newRow("number to null")
            << QVariantList{null, null, null, QStringLiteral("x")} << false << true;
        QTest::newRow("a date added")
            << QVariantList{5.0, Date(2024, 1, 2), null, QStringLiteral("x")} << false << true;
        QTest::newRow("an enum added") << QVariantList{5.0, null, 1, QStringLiteral("x")} << false << true;
        QTest::newRow("text differs in case")
            << QVariantList{5.0, null, null, QStringLiteral("X")} << false << true;
        QTest::newRow("text to empty") << QVariantList{5.0, null, null, QString()} << false << true;
        QTest::newRow("null as unset")
            << QVariantList{5.0, QVariant(), null, QStringLiteral("x")} << false << true;
    }
    void update_writes_only_changes()
    {
        QFETCH(QVariantList, values);
        QFETCH(bool, locked);
        QFETCH(bool, written);
        TWrites writes;
        TClinDatapointList list(&writes.Sql, TCRFRowType::rtStandard);
        Fill(list, {Row(4, 11, 7, 5.0, QVariant(), QVariant(), QStringLiteral("x"))});
        TClinDatapoint* row = list.GetItem(0);
        row->Update(9, 104, values[0], values[1], values[2], values[3], locked);
        QCOMPARE(writes.Params.size(), written ? 1 : 0);
        if (written) {
            QCOMPARE(row->RowId(), 77);
            QCOMPARE(row->ChangeCount(), 3);
            QCOMPARE(row->Locked(), locked);
            // The stored values are the new ones: the same write again is
            // not sent.
            row->Update(9, 104, values[0], values[1], values[2], values[3], locked);
            QCOMPARE(writes.Params.size(), 1);
        }
    }

    // A new row holds unset values: four nulls differ from them and are
    // written, as nulls; a second write of nulls is not.
    void new_row_written_with_nulls()
    {
        TWrites writes;
        TClinDatapointList list(&writes.Sql, TCRFRowType::rtStandard);
        IClinDatapoint* row = list.Append(12);
        row->Identify(0, 7, QStringLiteral("WEIGHT"), 12, EncodeDate(2024, 3, 5));
        QVERIFY(VarIsEmpty(row->QuantityValue()));
        QCOMPARE(row->ChangeCount(), -1);
        const QVariant null = NullVariant();
        row->Update(9, 104, null, null, null, null, false);
        QCOMPARE(writes.Params.size(), 1);
        const QVariantList p = writes.Params[0];
        QCOMPARE(p.size(), 8);
        QCOMPARE(p.mid(0, 3), (QVariantList{9, 104, 7}));
        for (int i = 3; i < 7; ++i)
            QVERIFY2(VarIsNull(p[i]), qPrintable(QString::number(i)));
        QCOMPARE(p[7], QVariant(0));
        QCOMPARE(row->EventId(), 104);
        row->Update(9, 104, null, null, null, null, false);
        QCOMPARE(writes.Params.size(), 1);
    }

    // Values reach the server in their column's kind; an unset value goes
    // as null; the lock as 1.
    void update_parameters()
    {
        TWrites writes;
        TClinDatapointList list(&writes.Sql, TCRFRowType::rtStandard);
        IClinDatapoint* row = list.Append(3);
        row->Identify(0, 8, QStringLiteral("SEEN"), 3, EncodeDate(2024, 3, 5));
        row->Update(1, 2, 3, Date(2024, 2, 29), 2.0, QStringLiteral("tekst"), true);
        const QVariantList p = writes.Params.value(0);
        QCOMPARE(p.value(3).typeId(), int(QMetaType::Double));
        QCOMPARE(p.value(4).value<TDateTime>(), EncodeDate(2024, 2, 29));
        QCOMPARE(p.value(5).typeId(), int(QMetaType::Int));
        QCOMPARE(p.value(6), QVariant(QStringLiteral("tekst")));
        QCOMPARE(p.value(7), QVariant(1));
        QCOMPARE(row->DTVal(), EncodeDate(2024, 2, 29));
        QCOMPARE(row->EnumVal(), 2);
    }

    void update_failures()
    {
        TCannedSql sql; // answers no row
        TClinDatapointList list(&sql, TCRFRowType::rtStandard);
        IClinDatapoint* row = list.Append(3);
        // No item: refused before anything is sent.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 row->Update(1, 2, 1.0, QVariant(), QVariant(), QVariant(), false));
        QVERIFY(sql.Statements.isEmpty());
        row->Identify(0, 8, QStringLiteral("SEEN"), 3, EncodeDate(2024, 3, 5));
        try {
            row->Update(1, 2, 1.0, QVariant(), QVariant(), QVariant(), false);
            QFAIL("an empty answer must raise");
        } catch (const EAssertionFailed& e) {
            QVERIFY2(e.Message().contains(QLatin1String("Update: AddClinData returned no dataset")),
                     qPrintable(e.Message()));
        }
        // The values were not taken: the same write is tried again.
        QVERIFY(VarIsEmpty(row->QuantityValue()));
        QCOMPARE(row->RowId(), 0);
    }

    void lock_row()
    {
        TCannedSql sql;
        TClinDatapointList list(&sql, TCRFRowType::rtStandard);
        Fill(list, {Row(4, 11, 7, 5.0, QVariant(), QVariant(), QVariant()),
                    Row(4, 12, 8, 5.0, QVariant(), QVariant(), QVariant(), 1)});
        list.GetItem(0)->Lock();
        QCOMPARE(sql.Statements, QStringList{QStringLiteral("EXEC dbo.UpdateClinDataLockRow :RowId [11]")});
        QVERIFY(list.GetItem(0)->Locked());
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, list.GetItem(0)->Lock());
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, list.GetItem(1)->Lock());
        IClinDatapoint* unsaved = list.Append(5);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, unsaved->Lock());
        QCOMPARE(sql.Statements.size(), 1);
    }

    // Threaded rows: a new one is added to its thread, a stored one
    // changed; a locked one refused; the event id plays no part.
    void threaded_rows()
    {
        TCannedSql sql;
        sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, {{QStringLiteral("RowId"), TFieldType::ftInteger}}, {{501}});
        };
        TClinDatapointList list(&sql, TCRFRowType::rtThreaded);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, list.Append(3));
        list.SetThreadId(6);
        IClinDatapoint* row = list.Append(3);
        QVERIFY(row->IsThreaded());
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, list.SetThreadId(7));
        QVERIFY_THROWS_EXCEPTION(Exception,
                                 row->Update(4, 0, 1.0, QVariant(), QVariant(), QVariant(), false));
        row->Identify(0, 8, QStringLiteral("DOSE"), 3, EncodeDate(2024, 3, 5));
        row->Update(4, 55, 1.0, QVariant(), QVariant(), QVariant(), false);
        QCOMPARE(row->RowId(), 501);
        row->Update(4, 55, 2.0, QVariant(), QVariant(), QVariant(), false);
        row->Update(4, 55, 2.0, QVariant(), QVariant(), QVariant(), false);
        row->Lock();
        try {
            row->Update(4, 55, 3.0, QVariant(), QVariant(), QVariant(), false);
            QFAIL("a locked threaded row must refuse a change");
        } catch (const Exception& e) {
            QVERIFY2(
                e.Message().contains(QLatin1String("Append not possible for ThreadId=6, ItemId=8, Locked=1")),
                qPrintable(e.Message()));
        }
        QCOMPARE(
            sql.Statements,
            (QStringList{QStringLiteral("EXEC dbo.AddClinThreadData :TouchId,:ThreadId,:ItemId,:Quantity,"
                                        ":DTVal,:EnumVal,:TextVal [4|6|8|1|||]"),
                         QStringLiteral("EXEC dbo.UpdateClinThreadData :RowId,:TouchId,:Quantity,:DTVal,"
                                        ":EnumVal,:TextVal [501|4|2|||]"),
                         QStringLiteral("EXEC dbo.UpdateClinThreadLockRow :RowId [501]")}));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TClinDatapointThreaded(&sql, 0));
    }

    // New rows go after the last row of their event or an earlier one.
    void append_order_data()
    {
        QTest::addColumn<int>("eventNo");
        QTest::addColumn<QList<int>>("order"); // row ids; 0 is the new row
        QTest::newRow("same event as a middle row") << 5 << QList<int>{1, 2, 3, 0, 4};
        QTest::newRow("before all") << 2 << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("between events") << 6 << QList<int>{1, 2, 3, 0, 4};
        QTest::newRow("same event as the last") << 7 << QList<int>{1, 2, 3, 4, 0};
        QTest::newRow("after all") << 9 << QList<int>{1, 2, 3, 4, 0};
    }
    void append_order()
    {
        QFETCH(int, eventNo);
        QFETCH(QList<int>, order);
        TCannedSql sql;
        TClinDatapointList list(&sql, TCRFRowType::rtStandard);
        Fill(list, {Row(3, 1, 7, 1.0, QVariant(), QVariant(), QVariant()),
                    Row(5, 2, 7, 1.0, QVariant(), QVariant(), QVariant()),
                    Row(5, 3, 8, 1.0, QVariant(), QVariant(), QVariant()),
                    Row(7, 4, 7, 1.0, QVariant(), QVariant(), QVariant())});
        list.Seek(3); // the cursor stays on its row
        IClinDatapoint* row = list.Append(eventNo);
        QCOMPARE(RowIds(list), order);
        QCOMPARE(row->EventNum(), eventNo);
        QCOMPARE(row->ItemId(), 0);
        QCOMPARE(list.Current()->RowId(), 4);
    }

    // The cursor with and without a filter on the list of events 3, 5, 5, 7.
    void cursor_with_filter_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QList<int>>("visited"); // row ids from First to EOF
        QTest::newRow("no filter") << 0 << QList<int>{1, 2, 3, 4};
        QTest::newRow("event 5") << 5 << QList<int>{2, 3};
        QTest::newRow("first event") << 3 << QList<int>{1};
        QTest::newRow("last event") << 7 << QList<int>{4};
        QTest::newRow("missing event between") << 4 << QList<int>{};
        QTest::newRow("missing event after") << 8 << QList<int>{};
    }
    void cursor_with_filter()
    {
        QFETCH(int, filter);
        QFETCH(QList<int>, visited);
        TCannedSql sql;
        TClinDatapointList list(&sql, TCRFRowType::rtStandard);
        Fill(list, {Row(3, 1, 7, 1.0, QVariant(), QVariant(), QVariant()),
                    Row(5, 2, 7, 1.0, QVariant(), QVariant(), QVariant()),
                    Row(5, 3, 8, 1.0, QVariant(), QVariant(), QVariant()),
                    Row(7, 4, 7, 1.0, QVariant(), QVariant(), QVariant())});
        list.SetFilter(filter);
        QCOMPARE(list.Filtered(), filter != 0);
        QList<int> seen;
        for (list.First(); !list.Eof(); list.Next())
            seen.append(list.Current()->RowId());
        QCOMPARE(seen, visited);
        QVERIFY(list.Current() == nullptr);
        list.Next(); // stays at the end
        QVERIFY(list.Eof());
        // Backwards from the end.
        QList<int> back;
        for (list.Prev(); !list.Bof(); list.Prev())
            back.prepend(list.Current()->RowId());
        QCOMPARE(back, visited);
        // Last ignores the filter.
        list.Last();
        QCOMPARE(list.Current()->RowId(), 4);
        list.ClearFilter();
        QVERIFY(!list.Filtered());
    }

    void try_find_row()
    {
        TCannedSql sql;
        TClinDatapointList list(&sql, TCRFRowType::rtStandard);
        Fill(list, {Row(3, 1, 7, 1.0, QVariant(), QVariant(), QVariant()),
                    Row(5, 2, 8, 1.0, QVariant(), QVariant(), QVariant())});
        IClinDatapoint* row = nullptr;
        QVERIFY(list.TryFindRow(2, 8, row));
        QCOMPARE(row->RowId(), 2);
        QVERIFY(!list.TryFindRow(9, 8, row));
        QVERIFY(row == nullptr);
        IClinDatapoint* unsaved = list.Append(6); // row id 0 is never found
        QVERIFY(unsaved);
        QVERIFY(!list.TryFindRow(0, 0, row));
        try {
            list.TryFindRow(2, 7, row);
            QFAIL("a row under another item must raise");
        } catch (const Exception& e) {
            QVERIFY2(e.Message().endsWith(QLatin1String("TryFindRow: Unexpected ItemId (7<>8) at RowId = 2")),
                     qPrintable(e.Message()));
        }
    }

    void person_and_clear()
    {
        TCannedSql sql;
        TClinDatapointList list(&sql, TCRFRowType::rtStandard);
        list.SetPersonId(4);
        Fill(list, {Row(3, 1, 7, 1.0, QVariant(), QVariant(), QVariant())});
        list.SetPersonId(4);
        QCOMPARE(list.Count(), 1);
        list.First();
        list.SetPersonId(5);
        QCOMPARE(list.Count(), 0);
        QVERIFY(list.Current() == nullptr);
        QCOMPARE(list.PersonId(), 5);
    }

    // The reads of a stored row: null numbers and dates are NaN, a null
    // enum -1; emptiness and the variant in the declared order.
    void reads_data()
    {
        QTest::addColumn<QVariantList>("row"); // Quantity, DTVal, EnumVal, TextVal
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QVariant>("asVariant");
        const QDateTime date(QDate(2023, 12, 24), QTime(0, 0));
        QTest::newRow("all null") << QVariantList{QVariant(), QVariant(), QVariant(), QVariant()} << true
                                  << QVariant();
        QTest::newRow("quantity -1") << QVariantList{-1.0, QVariant(), 2, QVariant()} << true << QVariant(2);
        QTest::newRow("quantity") << QVariantList{3.5, QVariant(), QVariant(), QVariant()} << false
                                  << QVariant(3.5);
        QTest::newRow("only an enum")
            << QVariantList{QVariant(), QVariant(), 2, QVariant()} << true << QVariant(2);
        QTest::newRow("only a text") << QVariantList{QVariant(), QVariant(), QVariant(), QStringLiteral("t")}
                                     << false << QVariant(QStringLiteral("t"));
        QTest::newRow("date over the rest") << QVariantList{3.5, date, 2, QStringLiteral("t")} << false
                                            << QVariant::fromValue(TDateTime::FromQDateTime(date));
    }
    void reads()
    {
        QFETCH(QVariantList, row);
        QFETCH(bool, empty);
        QFETCH(QVariant, asVariant);
        TCannedSql sql;
        TClinDatapointList list(&sql, TCRFRowType::rtStandard);
        Fill(list, {Row(3, 1, 7, row[0], row[1], row[2], row[3])});
        const TClinDatapoint* point = list.GetItem(0);
        QCOMPARE(point->IsEmpty(), empty);
        QCOMPARE(std::isnan(point->Quantity()), row[0].isNull());
        QCOMPARE(std::isnan(point->DTVal().Value), row[1].isNull());
        QCOMPARE(point->EnumVal(), row[2].isNull() ? -1 : row[2].toInt());
        QCOMPARE(point->TextVal(), row[3].toString());
        const QVariant value = point->AsVariant();
        if (asVariant.isValid())
            QVERIFY2(SameClinValue(value, asVariant), qPrintable(value.toString()));
        else
            QVERIFY(VarIsNull(value));
        // Published for macros.
        QVariant published;
        QVERIFY(const_cast<TClinDatapoint*>(point)->TryGetValue(QStringLiteral("enumval"), published));
        QCOMPARE(published.toInt(), point->EnumVal());
    }

    // The event of a datapoint is a child object made on request.
    void event_child()
    {
        TCannedSql sql;
        TClinDatapointList list(&sql, TCRFRowType::rtStandard);
        Fill(list, {Row(3, 1, 7, 1.0, QVariant(), QVariant(), QVariant())});
        TClinDatapoint* point = list.GetItem(0);
        QObject* event = nullptr;
        QVERIFY(!point->TryGetObject(QStringLiteral("Events"), event));
        QVERIFY(point->TryGetObject(QStringLiteral("EVENT"), event));
        QCOMPARE(event->property("EventNum").toInt(), 3);
        QCOMPARE(event->property("EventId").toInt(), 103);
        QCOMPARE(event->property("AsString").toString(), QStringLiteral("05.03.2024 10:30:00"));
        QStringList names;
        point->GetObjectNames(names);
        QCOMPARE(names, QStringList{QStringLiteral("Event")});
    }

    void event_list()
    {
        TClinEventList events;
        events.Add(1, 9, EncodeDate(2024, 1, 9));
        events.Add(2, 4, EncodeDate(2024, 1, 4));
        events.Add(3, 9, EncodeDate(2024, 1, 10)); // the same number again
        QCOMPARE(events.Count(), 2);
        events.Sort();
        QCOMPARE(events.Get_Event(0)->EventNum(), 4);
        QCOMPARE(events.Get_Event(1)->EventId(), 1);
        QVERIFY_THROWS_EXCEPTION(EListError, events.Get_Event(2));
        events.Clear();
        QCOMPARE(events.Count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestClinDatapoint)
#include "tst_clin_datapoint.moc"
