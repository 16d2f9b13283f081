// The case list without a server: which case-list queries run (and how their
// values are bound) and which are refused, what a search text asks for, the
// rows that become cases, the reload after a study change, the position in
// the list, and the failures that must leave it empty. The server side runs
// in tst_db_case_list.

#include "CRF/CRF.Patient.List.h"

#include "CRF/CRF.Person.StudyCase.h"
#include "common/CannedSql.h"
#include "common/FakeStudy.h"
#include "common/RecordingLog.h"

#include <QtTest>

namespace {
const TColumns CaseListColumns = {{"PersonId", TFieldType::ftString},  {"NationalId", TFieldType::ftString},
                                  {"DOB", TFieldType::ftDateTime},     {"GenderId", TFieldType::ftInteger},
                                  {"FstName", TFieldType::ftString},   {"LstName", TFieldType::ftString},
                                  {"GroupName", TFieldType::ftString}, {"StatusText", TFieldType::ftString},
                                  {"FullName", TFieldType::ftString},  {"InfoText", TFieldType::ftString}};

QVariant Date(int AYear, int AMonth, int ADay)
{
    return QDateTime(QDate(AYear, AMonth, ADay), QTime(0, 0));
}

// Three cases of the study; the second person's key is not a number, so
// loading that row fails.
QList<QVariantList> ThreeRows()
{
    return {{"11", "14035120085", Date(1951, 3, 14), 2, "Kari", "Nordmann", "Diabetes", "Aktiv",
             "Nordmann, Kari", "Kontroll i mai"},
            {"x", "", Date(1960, 1, 1), 1, "Ola", "Feil", "", "", "Feil, Ola", ""},
            {"12", "", Date(1967, 11, 2), 1, "Ola", "Skogvik", "Hjerte", "Aktiv", "Skogvik, Ola Johan",
             QVariant()}};
}

class TFakeVariables : public IVariantDictionary
{
public:
    QHash<QString, QVariant> Values;
    bool TryGetValue(const QString& AName, QVariant& AValue) override
    {
        for (auto it = Values.cbegin(); it != Values.cend(); ++it)
            if (it.key().compare(AName, Qt::CaseInsensitive) == 0) {
                AValue = it.value();
                return true;
            }
        return false;
    }
};

class TCountingListener : public IListener
{
public:
    int Count = 0;
    void AfterUpdate(QObject*) override { ++Count; }
};
} // namespace

class TestPatientList : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TCannedSql FSql;
    TFakeStudyContext FStudy;
    TFakeVariables FVariables;
    QList<QVariantList> FRows;
    TColumns FColumns;

    TOwned<TPatientList> MakeList(IVariantDictionary* AVariables)
    {
        return MakeOwned<TPatientList>(&FStudy, AVariables, &FSql, &FLog);
    }
    TOwned<TPatientList> MakeList() { return MakeList(&FVariables); }

    // The level of the first log entry holding AText.
    TLogLevel LevelOf(const QString& AText) const
    {
        for (const TRecordingLog::TEntry& e : FLog.Entries)
            if (e.Text.contains(AText))
                return e.Level;
        return TLogLevel::ltDebug;
    }

    // Fills the list with the three cases.
    void Fill(TPatientList& AList)
    {
        AList.Update(QStringLiteral("EXEC dbo.GetCaseList :StudyId"));
        QCOMPARE(AList.Count(), 2);
        FSql.Statements.clear();
        FLog.Clear();
    }

private slots:
    void init()
    {
        FLog.Clear();
        FSql.Statements.clear();
        FSql.OnCommand = nullptr;
        FStudy.FStudyId = 7;
        FStudy.FStudyName = QStringLiteral("Skorm");
        FVariables.Values = {{"StudyId", 7}, {"UserId", 5}, {"Name", "x'); DELETE FROM dbo.Person; --"}};
        FRows = ThreeRows();
        FColumns = CaseListColumns;
        FSql.OnQuery = [this](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, FColumns, FRows);
        };
    }

    void acceptedCaseListQueries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("statement");
        QTest::newRow("default list") << "EXEC dbo.GetCaseList :StudyId"
                                      << "EXEC dbo.GetCaseList :StudyId [7]";
        QTest::newRow("study id as a number") << "EXEC dbo.GetCaseList 7"
                                              << "EXEC dbo.GetCaseList :Number [7]";
        QTest::newRow("no schema, no arguments, trailing blank") << "EXEC GetCaseListMyRelations "
                                                                 << "EXEC GetCaseListMyRelations";
        QTest::newRow("lower-case exec, blanks and tabs") << "  exec\tdbo.GetCaseList   :studyid  "
                                                          << "EXEC dbo.GetCaseList :studyid [7]";
        QTest::newRow("two markers") << "EXEC dbo.SomeList :StudyId,:UserId"
                                     << "EXEC dbo.SomeList :StudyId, :UserId [7|5]";
        QTest::newRow("a hostile value is bound")
            << "EXEC dbo.SomeList :StudyId , :Name"
            << "EXEC dbo.SomeList :StudyId, :Name [7|x'); DELETE FROM dbo.Person; --]";
        QTest::newRow("negative number") << "EXEC dbo.GetCaseList -1"
                                         << "EXEC dbo.GetCaseList :Number [-1]";
    }
    void acceptedCaseListQueries()
    {
        QFETCH(QString, query);
        QFETCH(QString, statement);
        TOwned<TPatientList> list = MakeList();
        list->Update(query);
        // In a read-only transaction, rolled back.
        QCOMPARE(FSql.Statements, (QStringList{"BEGIN TRANSACTION READ ONLY", statement, "ROLLBACK"}));
        QCOMPARE(list->Count(), 2);
    }

    void refusedCaseListQueries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("empty") << "";
        QTest::newRow("without EXEC") << "dbo.GetCaseList :StudyId";
        QTest::newRow("a SELECT") << "SELECT * FROM dbo.Person";
        QTest::newRow("a second statement") << "EXEC dbo.GetCaseList :StudyId; DELETE FROM dbo.Person";
        QTest::newRow("a comment") << "EXEC dbo.GetCaseList :StudyId -- all";
        QTest::newRow("a block comment") << "EXEC dbo.GetCaseList /* x */ 7";
        QTest::newRow("two numbers") << "EXEC dbo.GetCaseList 7, 8";
        QTest::newRow("number and marker") << "EXEC dbo.GetCaseList 7, :StudyId";
        QTest::newRow("markers without a comma") << "EXEC dbo.SomeList :StudyId :UserId";
        QTest::newRow("empty argument") << "EXEC dbo.SomeList :StudyId,";
        QTest::newRow("quoted text") << "EXEC dbo.GetCaseList '7'";
        QTest::newRow("parentheses") << "EXEC dbo.GetCaseList(7)";
        QTest::newRow("three-part name") << "EXEC db.dbo.GetCaseList 7";
        QTest::newRow("quoted name") << "EXEC \"dbo\".GetCaseList 7";
        QTest::newRow("EXECUTE") << "EXECUTE dbo.GetCaseList 7";
        QTest::newRow("a number that is no integer") << "EXEC dbo.GetCaseList 99999999999";
        QTest::newRow("a decimal number") << "EXEC dbo.GetCaseList 7.5";
        QTest::newRow("a marker that is no name") << "EXEC dbo.GetCaseList :7";
        QTest::newRow("a bare colon") << "EXEC dbo.GetCaseList :";
        QTest::newRow("a function call as argument") << "EXEC dbo.GetCaseList pg_sleep(10)";
    }
    void refusedCaseListQueries()
    {
        QFETCH(QString, query);
        TOwned<TPatientList> list = MakeList();
        Fill(*list);
        TCountingListener listener;
        list->Attach(&listener);
        list->Update(query);
        QVERIFY2(FSql.Statements.isEmpty(), qPrintable(FSql.Statements.join('\n')));
        QCOMPARE(list->Count(), 0);
        QCOMPARE(listener.Count, 1);
        QCOMPARE(FLog.CountOf(QStringLiteral("TPatientList.Update: Refused case-list query"), "Add"), 1);
        QCOMPARE(LevelOf(QStringLiteral("Refused case-list query")), TLogLevel::ltError);
        list->Detach(&listener);
    }

    void anUnknownParameterRaisesAndLeavesTheListEmpty()
    {
        TOwned<TPatientList> list = MakeList();
        Fill(*list);
        TCountingListener listener;
        list->Attach(&listener);
        try {
            list->Update(QStringLiteral("EXEC dbo.SomeList :StudyId, :Nobody"));
            QFAIL("no exception");
        } catch (const EArgumentException& E) {
            QCOMPARE(E.Message(),
                     QStringLiteral("TPatientList.Update: Unknown parameter :Nobody at position 1"));
        }
        QVERIFY(FSql.Statements.isEmpty());
        QCOMPARE(list->Count(), 0);
        QCOMPARE(listener.Count, 1);
        list->Detach(&listener);
    }

    void theVariableSupplierIsNeededOnlyForMarkers()
    {
        TOwned<TPatientList> list = MakeList(nullptr);
        list->Update(QStringLiteral("EXEC dbo.GetCaseList 7"));
        QCOMPARE(list->Count(), 2);
        QVERIFY_THROWS_EXCEPTION(EArgumentNilException,
                                 list->Update(QStringLiteral("EXEC dbo.GetCaseList :StudyId")));
        QCOMPARE(list->Count(), 0);
    }

    void noQueryWithoutAStudy_data()
    {
        QTest::addColumn<int>("studyId");
        QTest::newRow("study 0") << 0;
        QTest::newRow("negative") << -1;
    }
    void noQueryWithoutAStudy()
    {
        QFETCH(int, studyId);
        TOwned<TPatientList> list = MakeList();
        Fill(*list);
        FStudy.FStudyId = studyId;
        list->Update(QStringLiteral("EXEC dbo.GetCaseList :StudyId"));
        QVERIFY(FSql.Statements.isEmpty());
        QCOMPARE(list->Count(), 0);
    }

    void rowsBecomeCases()
    {
        TOwned<TPatientList> list = MakeList();
        list->Update(QStringLiteral("EXEC dbo.GetCaseList :StudyId"));
        // The row whose key is no number is skipped.
        QCOMPARE(list->Count(), 2);
        QCOMPARE(FLog.CountOf(QStringLiteral("TPatientList.LoadRows: row 2 skipped"), "SilentWarning"), 1);
        TStudyCase* kari = list->Get_Item(0);
        QCOMPARE(kari->PersonId(), 11);
        QCOMPARE(kari->LastName(), QStringLiteral("Nordmann"));
        QCOMPARE(kari->FirstName(), QStringLiteral("Kari"));
        QCOMPARE(kari->StudyId(), 7);
        // InfoText, when there is one, is the status shown.
        QCOMPARE(kari->StatusText(), QStringLiteral("Kontroll i mai"));
        TStudyCase* ola = list->Get_Item(1);
        // FullName "Last, First" decides the names.
        QCOMPARE(ola->FirstName(), QStringLiteral("Ola Johan"));
        QCOMPARE(ola->StatusText(), QString());
        QCOMPARE(list->Get_Person(1)->PersonId(), 12);
        QCOMPARE(list->StudyName(), QStringLiteral("Skorm"));
        QCOMPARE(list->property("Count").toInt(), 2);
        QCOMPARE(list->property("StudyName").toString(), QStringLiteral("Skorm"));
    }

    void aResultWithoutFullNameGivesAnEmptyList()
    {
        FColumns.removeIf([](const QPair<QString, TFieldType>& c) { return c.first == "FullName"; });
        for (QVariantList& row : FRows)
            row.removeAt(8);
        TOwned<TPatientList> list = MakeList();
        list->Update(QStringLiteral("EXEC dbo.GetCaseList :StudyId"));
        QCOMPARE(list->Count(), 0);
        QCOMPARE(FLog.CountOf(QStringLiteral("has no column FullName"), "Add"), 1);
        QCOMPARE(FSql.Statements.last(), QStringLiteral("ROLLBACK"));
    }

    void aFailingQueryIsPassedOnAfterTheRollback()
    {
        TOwned<TPatientList> list = MakeList();
        Fill(*list);
        FSql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet&) {
            throw EDatabaseError(QStringLiteral("cannot execute INSERT in a read-only transaction"), "25006");
        };
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, list->Update(QStringLiteral("EXEC dbo.SomeList :StudyId")));
        QCOMPARE(list->Count(), 0);
        QCOMPARE(FSql.Statements.last(), QStringLiteral("ROLLBACK"));
    }

    void aStudyChangeReloadsTheCases()
    {
        TOwned<TPatientList> list = MakeList();
        TCountingListener listener;
        list->Attach(&listener);
        list->AfterStudyChange(&FStudy);
        QCOMPARE(FSql.Statements, (QStringList{"BEGIN TRANSACTION READ ONLY",
                                               "EXEC dbo.GetCaseList :Number [7]", "ROLLBACK"}));
        QCOMPARE(list->Count(), 2);
        QCOMPARE(list->LastStudyId(), 7);
        // Listeners hear once per reload.
        QCOMPARE(listener.Count, 1);
        QVERIFY(FLog.Contains(QStringLiteral("AfterStudyChange(StudyId=7)"), "Enter"));
        QVERIFY(FLog.Contains(QStringLiteral("AfterStudyChange(StudyId=7)"), "Leave"));

        // A subject the list listens to reloads it as well.
        FSql.Statements.clear();
        list->AfterUpdate(nullptr);
        QCOMPARE(FSql.Statements.size(), 3);
        QCOMPARE(listener.Count, 2);

        // No study: empty, nothing asked.
        FSql.Statements.clear();
        FStudy.FStudyId = 0;
        list->AfterStudyChange(&FStudy);
        QVERIFY(FSql.Statements.isEmpty());
        QCOMPARE(list->Count(), 0);
        QCOMPARE(list->LastStudyId(), 0);
        QCOMPARE(listener.Count, 3);
        list->Detach(&listener);
    }

    void aFailingReloadIsLoggedAndLeavesTheListEmpty()
    {
        TOwned<TPatientList> list = MakeList();
        Fill(*list);
        FSql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet&) {
            throw EDatabaseError(QStringLiteral("permission denied: x er ikke bruker av databasen"), "42501");
        };
        TCountingListener listener;
        list->Attach(&listener);
        list->AfterStudyChange(&FStudy);
        QCOMPARE(list->Count(), 0);
        QCOMPARE(listener.Count, 1);
        QCOMPARE(FLog.CountOf(QStringLiteral("TPatientList.AfterStudyChange(StudyId=7): permission denied"),
                              "Add"),
                 1);
        QCOMPARE(LevelOf(QStringLiteral("permission denied")), TLogLevel::ltError);
        QCOMPARE(FSql.Statements.last(), QStringLiteral("ROLLBACK"));
        list->Detach(&listener);
    }

    void aSenderOfAnotherStudyIsAFault()
    {
        TOwned<TPatientList> list = MakeList();
        TFakeStudyContext other;
        other.FStudyId = 8;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, list->AfterStudyChange(&other));
        QVERIFY(FSql.Statements.isEmpty());
    }

    void positionInTheList()
    {
        TOwned<TPatientList> list = MakeList();
        IStudyCaseEnumerator* cases = list.get();
        QCOMPARE(cases->Current(), nullptr);
        QVERIFY(!cases->MoveNext());
        Fill(*list);
        QCOMPARE(list->ItemIndex(), -1);
        QCOMPARE(cases->Current(), nullptr);
        QVERIFY(!list->CanMovePrevious());
        QVERIFY(cases->MoveNext());
        QCOMPARE(cases->Current()->PersonId(), 11);
        // At position 0 MovePrevious stays.
        QVERIFY(!list->MovePrevious());
        QCOMPARE(list->ItemIndex(), 0);
        QVERIFY(cases->MoveNext());
        QVERIFY(!list->CanMoveNext());
        QVERIFY(!cases->MoveNext());
        QCOMPARE(list->ItemIndex(), 1);
        QVERIFY(list->MovePrevious());
        QCOMPARE(cases->Current()->PersonId(), 11);
        cases->Reset();
        QCOMPARE(list->ItemIndex(), -1);
        QCOMPARE(list->property("ItemIndex").toInt(), -1);

        int at = -5;
        QVERIFY(list->Find(12, at));
        QCOMPARE(at, 1);
        QVERIFY(!list->Find(99, at));
        QCOMPARE(at, list->Count());
        QVERIFY_THROWS_EXCEPTION(EListError, list->Get_Item(2));
        QVERIFY_THROWS_EXCEPTION(EListError, list->Get_Item(-1));

        // A reload starts before the first case again.
        QVERIFY(cases->MoveNext());
        list->Update(QStringLiteral("EXEC dbo.GetCaseList :StudyId"));
        QCOMPARE(list->ItemIndex(), -1);
    }

    void searchTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("statement");
        const QString byDOB = QStringLiteral("SELECT * FROM dbo.Person WHERE DOB=:DOB [%1]");
        const QString byName =
            QStringLiteral("SELECT * FROM dbo.Person WHERE lower(LstName) LIKE lower(:SearchFor) "
                           "OR NationalId=:NationalId [%1|%2]");
        const QString byId = QStringLiteral("SELECT * FROM dbo.Person WHERE PersonId=:PersonId [%1]");
        QTest::newRow("six digits: day, month, two-digit year")
            << "010315" << byDOB.arg("2015-03-01T00:00:00.000");
        QTest::newRow("national id with a dash after the birth date")
            << "140351-2008" << byDOB.arg("1951-03-14T00:00:00.000");
        QTest::newRow("a date with periods") << "14.03.1951" << byDOB.arg("1951-03-14T00:00:00.000");
        QTest::newRow("letters") << "Nord" << byName.arg("Nord%", "Nord");
        QTest::newRow("trimmed") << "  Nord " << byName.arg("Nord%", "Nord");
        QTest::newRow("pattern characters are literal")
            << "a%b_c\\d" << byName.arg("a\\%b\\_c\\\\d%", "a%b_c\\d");
        QTest::newRow("a lone percent") << "%" << byName.arg("\\%%", "%");
        QTest::newRow("a national id without dash")
            << "14035120085" << byName.arg("14035120085%", "14035120085");
        QTest::newRow("a national id that fits in an integer")
            << "02116720119" << byName.arg("02116720119%", "02116720119");
        QTest::newRow("ten digits are a person id") << "2116720119" << byId.arg("2116720119");
        QTest::newRow("zero is no person id") << "0" << byName.arg("0%", "0");
        QTest::newRow("a small whole number") << "42" << byId.arg("42");
        QTest::newRow("five digits: no date") << "12345" << byId.arg("12345");
        QTest::newRow("six digits that are no date") << "999999" << byId.arg("999999");
        QTest::newRow("a dash after the sixth character but no date")
            << "319999-1234" << byName.arg("319999-1234%", "319999-1234");
        QTest::newRow("blanks only") << "   " << QString();
        QTest::newRow("empty") << "" << QString();
    }
    void searchTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, statement);
        TOwned<TPatientList> list = MakeList();
        FColumns = {{"PersonId", TFieldType::ftInteger}, {"LstName", TFieldType::ftString}};
        FRows = {{3, "Nordmann"}};
        const int found = list->Search(text);
        if (statement.isEmpty()) {
            QVERIFY(FSql.Statements.isEmpty());
            QCOMPARE(found, 0);
        } else {
            QCOMPARE(FSql.Statements, QStringList{statement});
            QCOMPARE(found, 1);
            QCOMPARE(list->Get_Person(0)->LastName(), QStringLiteral("Nordmann"));
        }
    }

    void aFailingSearchGivesAnEmptyList()
    {
        TOwned<TPatientList> list = MakeList();
        Fill(*list);
        FSql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet&) {
            throw EDatabaseError(QStringLiteral("server closed the connection"));
        };
        QCOMPARE(list->Search(QStringLiteral("Nord")), 0);
        QCOMPARE(list->Count(), 0);
        QCOMPARE(
            FLog.CountOf(QStringLiteral("TPatientList.FindPeople(\"Nord\"): server closed the connection"),
                         "Add"),
            1);
        QCOMPARE(LevelOf(QStringLiteral("FindPeople")), TLogLevel::ltError);
    }

    void missingDependenciesAreRefused()
    {
        QVERIFY_THROWS_EXCEPTION(EArgumentNilException,
                                 MakeOwned<TPatientList>(&FStudy, &FVariables, nullptr, &FLog));
        QVERIFY_THROWS_EXCEPTION(EArgumentNilException,
                                 MakeOwned<TPatientList>(nullptr, &FVariables, &FSql, &FLog));
    }
};

QTEST_GUILESS_MAIN(TestPatientList)
#include "tst_patient_list.moc"
