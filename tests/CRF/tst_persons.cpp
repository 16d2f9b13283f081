// Persons and study cases without a server: the texts made of a person, the
// matching and merge rules of AddPerson, the failure rules of each write,
// the reload rules of a case, the pick lists, and the defaults of missing
// columns. The server side runs in tst_db_persons.

#include "CRF/CRF.Person.StudyCase.h"

#include "LIB/Service/Ovrane.Classes.Subject.h"
#include "common/CannedSql.h"
#include "common/FakeStudy.h"
#include "common/RecordingLog.h"

#include <QtTest>

namespace {
const TColumns PersonColumns = {{"PersonId", TFieldType::ftInteger}, {"NationalId", TFieldType::ftString},
                                {"DOB", TFieldType::ftDateTime},     {"GenderId", TFieldType::ftInteger},
                                {"FstName", TFieldType::ftString},   {"LstName", TFieldType::ftString},
                                {"Initials", TFieldType::ftString},  {"GSM", TFieldType::ftString}};

QVariant Date(int AYear, int AMonth, int ADay)
{
    return QDateTime(QDate(AYear, AMonth, ADay), QTime(0, 0));
}

// A case row as dbo.LoadStudyCase answers it.
QVariantList CaseRow(int APersonId, int AStatusId, int AGroupId = 3)
{
    return {APersonId,
            "14035120085",
            Date(1951, 3, 14),
            2,
            "Kari",
            "Nordmann",
            "KN",
            "",
            AGroupId,
            "Gruppe A",
            7,
            "Arbeidsted",
            11,
            "Lege",
            AStatusId,
            "Aktiv",
            1};
}
const TColumns CaseColumns =
    PersonColumns + TColumns{{"GroupId", TFieldType::ftInteger},     {"GroupName", TFieldType::ftString},
                             {"CenterId", TFieldType::ftInteger},    {"CenterName", TFieldType::ftString},
                             {"RelId", TFieldType::ftInteger},       {"RelName", TFieldType::ftString},
                             {"StatusId", TFieldType::ftInteger},    {"StatusText", TFieldType::ftString},
                             {"StatusActive", TFieldType::ftInteger}};

class TCountingListener : public IListener
{
public:
    int Count = 0;
    void AfterUpdate(QObject*) override { ++Count; }
};

// The statements a canned database ran that begin with APrefix.
QStringList Ran(const TCannedSql& ASql, const QString& APrefix)
{
    QStringList result;
    for (const QString& s : ASql.Statements)
        if (s.startsWith(APrefix))
            result.append(s);
    return result;
}
} // namespace

class TestPersons : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TCannedSql FSql;
    TFakeStudyContext FStudy;

    TOwned<TStudyCase> LoadedCase(const QVariantList& ARow, const TColumns& AColumns = PersonColumns)
    {
        FSql.OnQuery = [=](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, AColumns, {ARow});
        };
        auto result = MakeOwned<TStudyCase>(&FStudy, &FSql, &FLog);
        result->Retrieve(ARow.at(0).toInt());
        FSql.OnQuery = nullptr;
        FSql.Statements.clear();
        return result;
    }

private Q_SLOTS:
    void init()
    {
        FLog.Clear();
        FSql.Statements.clear();
        FSql.OnQuery = nullptr;
        FSql.OnCommand = nullptr;
        FStudy.FStudyId = 4;
        FStudy.FStudyName = QStringLiteral("Skorm");
    }
    void cleanup() { ResetClock(); }

    void textsOfAPerson_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("gender");
        QTest::addColumn<QString>("nationalId");
        QTest::addColumn<QString>("shortId");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("reverseName");
        QTest::addColumn<QString>("pronoun");
        QTest::addColumn<QString>("bestId");
        QTest::newRow("whole") << "Kari"
                               << "Nordmann" << 2 << "14035120085"
                               << "KN140351"
                               << "Kari Nordmann"
                               << "Nordmann, Kari"
                               << "hun"
                               << "14035120085";
        QTest::newRow("no first name") << ""
                                       << "Nordmann" << 1 << ""
                                       << "NN140351"
                                       << " Nordmann"
                                       << "Nordmann,"
                                       << "han"
                                       << "14.03.1951";
        QTest::newRow("one-letter last name") << "Ola"
                                              << "A" << 0 << ""
                                              << "NN140351"
                                              << "Ola A"
                                              << "A, Ola"
                                              << "vedkommende"
                                              << "14.03.1951";
        QTest::newRow("unknown gender id") << "Ola"
                                           << "Aas" << 9 << ""
                                           << "OA140351"
                                           << "Ola Aas"
                                           << "Aas, Ola"
                                           << "vedkommende"
                                           << "14.03.1951";
        QTest::newRow("blank inside") << "Ola "
                                      << "Aas" << 1 << ""
                                      << "OA140351"
                                      << "Ola Aas"
                                      << "Aas, Ola"
                                      << "han"
                                      << "14.03.1951";
    }
    void textsOfAPerson()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, gender);
        QFETCH(QString, nationalId);
        auto person = LoadedCase({12, nationalId, Date(1951, 3, 14), gender, first, last, "", ""});
        QTEST(person->ShortId(), "shortId");
        QTEST(person->FullName(), "fullName");
        QTEST(person->ReverseName(), "reverseName");
        QTEST(person->Pronoun(), "pronoun");
        QTEST(person->BestId(), "bestId");
        QTEST(person->property("Pronoun").toString(), "pronoun");
        QCOMPARE(person->PersonId(), 12);
        QCOMPARE(person->Id(), QStringLiteral("12"));
    }

    void ageCountsDaysOver365_25()
    {
        const TDateTime now = EncodeDateTime(2024, 6, 1, 12, 0, 0);
        SetClock([now] { return now; });
        auto person = LoadedCase({12, "", Date(1951, 3, 14), 2, "Kari", "Nordmann", "", ""});
        struct TCase
        {
            double Days;
            double Age;
            int YearsOld;
        };
        for (const TCase& c :
             {TCase{365.25, 1.0, 1}, TCase{365.25 * 2.5, 2.5, 2}, TCase{365.0, 365.0 / 365.25, 0}}) {
            person->SetDOB(now - c.Days);
            QCOMPARE(person->Age(), c.Age);
            QCOMPARE(person->YearsOld(), c.YearsOld);
        }
    }

    void listTexts()
    {
        auto withDate = LoadedCase(CaseRow(12, 5), CaseColumns);
        QCOMPARE(withDate->AsListbox(false),
                 QStringLiteral("12\t14.03.1951\tNordmann, Kari\tGruppe A\tAktiv"));
        QVariantList row = CaseRow(13, 5);
        row[2] = QVariant(); // no birth date
        row[9] = "";         // no group name
        row[15] = "";        // no status text
        auto withoutDate = LoadedCase(row, CaseColumns);
        QCOMPARE(withoutDate->AsListbox(false), QStringLiteral("13\t\tNordmann, Kari"));
        QCOMPARE(withoutDate->DOB(), TDateTime(0));
        // A plain person row.
        auto person = MakeOwned<TCRFPerson>(&FSql, &FLog);
        FSql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, PersonColumns,
                 {{8, "02116720119", Date(1967, 11, 2), 1, "Ola", "Skogvik", "OS", ""}});
        };
        person->SetPrimaryKey(8);
        person->Populate();
        QCOMPARE(person->AsListbox(false), QStringLiteral("02.11.1967\tSkogvik, Ola\t\t02116720119"));
        QCOMPARE(FSql.Statements.last(),
                 QStringLiteral("SELECT * FROM dbo.Person WHERE PersonId=:PersonId [8]"));
    }

    void missingColumnsGiveDefaults()
    {
        auto person = LoadedCase({21}, {{"PersonId", TFieldType::ftInteger}});
        QCOMPARE(person->PersonId(), 21);
        QCOMPARE(person->GenderId(), 0); // -1 read, kept as unknown
        QCOMPARE(person->CenterId(), -1);
        QCOMPARE(person->GroupId(), -1);
        QCOMPARE(person->RelId(), -1);
        QCOMPARE(person->StatusId(), -1);
        QCOMPARE(person->StatusActive(), -1);
        QCOMPARE(person->PrimaryKey(), 21);
        QVERIFY(!person->ValidRelation());
        QVERIFY(!person->ValidGroup());
        QCOMPARE(person->StudyId(), 4);

        // No row: the case cannot be loaded.
        auto empty = MakeOwned<TStudyCase>(&FStudy, &FSql, &FLog);
        FSql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, CaseColumns, {});
        };
        QVERIFY_THROWS_EXCEPTION(EDatasetEmpty, empty->Retrieve(99));
        QCOMPARE(FSql.Statements.last(), QStringLiteral("EXEC dbo.LoadStudyCase :StudyId,:PersonId [4|99]"));
    }

    void mapNationalId_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("expected");
        QTest::newRow("none") << QList<int>{} << 0;
        QTest::newRow("one") << QList<int>{17} << 17;
        QTest::newRow("two share it") << QList<int>{17, 18} << -2;
    }
    void mapNationalId()
    {
        QFETCH(QList<int>, keys);
        auto person = MakeOwned<TCRFPerson>(&FSql, &FLog);
        FSql.OnQuery = [=](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            QList<QVariantList> rows;
            for (int key : keys)
                rows.append(QVariantList{key});
            Rows(AData, {{"PersonId", TFieldType::ftInteger}}, rows);
        };
        QTEST(person->MapNationalId(QStringLiteral(" 14035120085 ")), "expected");
        // The value goes out as given, blanks and all.
        QCOMPARE(FSql.Statements,
                 QStringList{"SELECT PersonId FROM dbo.Person WHERE NationalId=:NationalId [ 14035120085 ]"});
        QCOMPARE(FLog.CountOf(QStringLiteral("TPerson.MapNationalId: RowCount=2")), keys.size() == 2 ? 1 : 0);
    }

    void mapNationalIdRefusesABlankId()
    {
        auto person = MakeOwned<TCRFPerson>(&FSql, &FLog);
        for (const QString& blank : {QString(), QStringLiteral("   ")}) {
            try {
                person->MapNationalId(blank);
                QFAIL("no exception");
            } catch (const Exception& E) {
                QCOMPARE(E.Message(), QStringLiteral("TPerson.MapNationalId: ANationalId is empty"));
            }
        }
        QVERIFY(FSql.Statements.isEmpty());
    }

    void addPersonMatchesWithoutMerging_data()
    {
        QTest::addColumn<QString>("nationalId"); // given
        QTest::addColumn<QList<int>>("byId");    // keys holding the given national id
        QTest::addColumn<int>("byName");         // key matching birth date and names (0: none)
        QTest::addColumn<QString>("storedId");   // national id stored on that match
        QTest::addColumn<int>("expected");       // key returned
        QTest::addColumn<QString>("update");     // the UpdatePerson call ("" for none)
        QTest::addColumn<bool>("added");
        QTest::addColumn<bool>("storedAsGiven"); // the match holds the given data already

        const QString upd =
            QStringLiteral("EXEC UpdatePerson :PersonId,:DOB,:GenderId,:FstName,:LstName,:NationalId");
        QTest::newRow("national id known")
            << "14035120085" << QList<int>{7} << 0 << "" << 7
            << upd + " [7|1951-03-14T00:00:00.000|2|Kari|Nordmann|14035120085]" << false << false;
        QTest::newRow("names match, stored id empty")
            << "14035120085" << QList<int>{} << 8 << "" << 8
            << upd + " [8|1951-03-14T00:00:00.000|2|Kari|Nordmann|14035120085]" << false << false;
        QTest::newRow("names match, other stored id: a new person")
            << "14035120085" << QList<int>{} << 8 << "23078220082" << 40 << "" << true << false;
        QTest::newRow("no id given keeps the stored one")
            << "" << QList<int>{} << 8 << "23078220082" << 8
            << upd + " [8|1951-03-14T00:00:00.000|2|Kari|Nordmann|23078220082]" << false << false;
        QTest::newRow("id shared by two, names match the same id")
            << "14035120085" << QList<int>{5, 6} << 6 << "14035120085" << 6
            << upd + " [6|1951-03-14T00:00:00.000|2|Kari|Nordmann|14035120085]" << false << false;
        QTest::newRow("national id known, data as stored: no write")
            << "14035120085" << QList<int>{7} << 0 << "" << 7 << "" << false << true;
        QTest::newRow("names match, data as stored: no write")
            << "14035120085" << QList<int>{} << 8 << "14035120085" << 8 << "" << false << true;
        QTest::newRow("nothing matches")
            << "14035120085" << QList<int>{} << 0 << "" << 40 << "" << true << false;
    }
    void addPersonMatchesWithoutMerging()
    {
        QFETCH(QList<int>, byId);
        QFETCH(int, byName);
        QFETCH(QString, storedId);
        QFETCH(QString, nationalId);
        QFETCH(QString, update);
        QFETCH(bool, added);
        QFETCH(bool, storedAsGiven);
        FSql.OnQuery = [=](const QString& ASQL, const QVariantList& AParams, TMemoryDataSet& AData) {
            const TColumns key = {{"PersonId", TFieldType::ftInteger}};
            if (ASQL.contains("DOB IS NOT DISTINCT FROM")) {
                Rows(AData, key,
                     storedAsGiven ? QList<QVariantList>{{AParams.value(0)}} : QList<QVariantList>{});
            } else if (ASQL.contains("WHERE NationalId=")) {
                QList<QVariantList> rows;
                for (int k : byId)
                    rows.append(QVariantList{k});
                Rows(AData, key, rows);
            } else if (ASQL.contains("WHERE DOB=")) {
                Rows(AData, key, byName ? QList<QVariantList>{{byName}} : QList<QVariantList>{});
            } else if (ASQL.startsWith("SELECT NationalId")) {
                Rows(AData, {{"NationalId", TFieldType::ftString}}, {{storedId}});
            } else if (ASQL.startsWith("EXEC dbo.AddPerson")) {
                Rows(AData, {{"PersonId", TFieldType::ftInteger}}, {{40}});
            }
        };
        auto person = MakeOwned<TCRFPerson>(&FSql, &FLog);
        QTEST(person->AddPerson(TDateTime::FromQDate(QDate(1951, 3, 14)), 2, QStringLiteral(" Kari "),
                                QStringLiteral("Nordmann "), nationalId),
              "expected");
        QCOMPARE(Ran(FSql, "EXEC UpdatePerson"), update.isEmpty() ? QStringList() : QStringList{update});
        QCOMPARE(Ran(FSql, "EXEC dbo.AddPerson").size(), added ? 1 : 0);
        if (added) {
            QCOMPARE(Ran(FSql, "EXEC dbo.AddPerson").first(),
                     "EXEC dbo.AddPerson :DOB, :FstName, :MidName, :LstName, :GenderId, :NationalId "
                     "[1951-03-14T00:00:00.000|Kari||Nordmann|2|" +
                         nationalId + "]");
            QCOMPARE(FLog.CountOf(QStringLiteral("TPerson.AddPerson: newPersonId=40"), "SilentSuccess"), 1);
        }
    }

    void addPersonFailureOrNoRowGivesZero()
    {
        auto person = MakeOwned<TCRFPerson>(&FSql, &FLog);
        bool fail = false;
        FSql.OnQuery = [&fail](const QString& ASQL, const QVariantList&, TMemoryDataSet& AData) {
            if (ASQL.startsWith("EXEC dbo.AddPerson") && fail)
                throw EDatabaseCommandFailed(QStringLiteral("Fødselsnummeret finnes allerede"));
            Rows(AData, {{"PersonId", TFieldType::ftInteger}}, {});
        };
        QCOMPARE(person->AddPerson(TDateTime(0), 0, "Ny", "Person", ""), 0);
        QCOMPARE(FLog.CountOf(QStringLiteral("TPerson.AddPerson: newPersonId=0")), 1);
        // An unknown birth date goes out as NULL.
        QVERIFY(Ran(FSql, "EXEC dbo.AddPerson").first().endsWith("[|Ny||Person|0|]"));
        fail = true;
        QCOMPARE(person->AddPerson(TDateTime(0), 0, "Ny", "Person", ""), 0);
        QCOMPARE(FLog.CountOf(QStringLiteral("Fødselsnummeret finnes allerede"), "Add"), 1);
    }

    void editsOfTheOwnPersonKeepValuesOnFailure()
    {
        auto person =
            LoadedCase({12, "14035120085", Date(1951, 3, 14), 2, "Kari", "Nordmann", "KN", "99887766"});
        TCountingListener listener;
        person->Attach(&listener);
        bool fail = true;
        FSql.OnCommand = [&fail](const QString&, const QVariantList&) {
            if (fail)
                throw EDatabaseCommandFailed(QStringLiteral("permission denied for function updateperson"));
        };
        auto other = MakeOwned<TCRFPerson>(nullptr, &FLog);
        other->SetFirstName(QStringLiteral("Karin"));
        other->SetLastName(QStringLiteral("Nordmann-Li"));
        other->SetGenderId(2);
        other->SetDOB(TDateTime::FromQDate(QDate(1951, 3, 15)));
        person->Update(other.get(), 0);
        QCOMPARE(person->FirstName(), QStringLiteral("Kari"));
        QCOMPARE(FLog.CountOf(
                     QStringLiteral("Endringer i personalia kunne ikke lagres.\\nMelding: permission denied"),
                     "Add"),
                 1);
        person->UpdateNationalId(QStringLiteral("23078220082"), 0);
        QCOMPARE(person->NationalId(), QStringLiteral("14035120085"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseCommandFailed, person->SetGSM(QStringLiteral("11223344")));
        QCOMPARE(person->GSM(), QStringLiteral("99887766"));

        fail = false;
        person->Update(other.get(), 0);
        QCOMPARE(person->FullName(), QStringLiteral("Karin Nordmann-Li"));
        QCOMPARE(person->DOB(), TDateTime::FromQDate(QDate(1951, 3, 15)));
        // The national id of the edit is the other person's (empty).
        QCOMPARE(person->NationalId(), QString());
        person->UpdateNationalId(QStringLiteral("23078220082"), 0);
        QCOMPARE(person->NationalId(), QStringLiteral("23078220082"));
        // Another person's edit leaves this one alone.
        person->UpdateNationalId(QStringLiteral("30054620027"), 77);
        QCOMPARE(person->NationalId(), QStringLiteral("23078220082"));
        person->SetGSM(QStringLiteral("11223344"));
        person->SetGSM(QStringLiteral("11223344")); // unchanged: no call
        QCOMPARE(person->GSM(), QStringLiteral("11223344"));
        QCOMPARE(Ran(FSql, "EXEC dbo.UpdatePersonGSM").size(), 2);
        // One notification per operation.
        QCOMPARE(listener.Count, 7);
        person->Detach(&listener);
    }

    void caseReloadRules()
    {
        auto kase = LoadedCase(CaseRow(12, 5), CaseColumns);
        int status = 5;
        FSql.OnQuery = [&status](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, CaseColumns, {CaseRow(12, status, 4)});
        };
        TCountingListener listener;
        kase->Attach(&listener);
        // The status it has: the statement runs, no reload.
        kase->SetStatusId(5);
        QCOMPARE(FSql.Statements,
                 QStringList{"EXEC dbo.UpdateCaseStatus :StudyId,:PersonId,:StatusId [4|12|5]"});
        QCOMPARE(listener.Count, 1);
        // Another status: saved, then reloaded.
        status = 6;
        kase->SetStatusId(6);
        QCOMPARE(Ran(FSql, "EXEC dbo.LoadStudyCase"),
                 QStringList{"EXEC dbo.LoadStudyCase :StudyId,:PersonId [4|12]"});
        QCOMPARE(kase->StatusId(), 6);
        QCOMPARE(listener.Count, 2);
        // Another person's status: no reload.
        FSql.Statements.clear();
        kase->SetStatus(7, 13);
        QCOMPARE(FSql.Statements,
                 QStringList{"EXEC dbo.UpdateCaseStatus :StudyId,:PersonId,:StatusId [4|13|7]"});
        // A group always reloads the own case.
        FSql.Statements.clear();
        kase->SetGroupId(4);
        QCOMPARE(FSql.Statements,
                 (QStringList{"EXEC dbo.UpdateCaseGroup :StudyId,:PersonId,:GroupId [4|12|4]",
                              "EXEC dbo.LoadStudyCase :StudyId,:PersonId [4|12]"}));
        QCOMPARE(kase->GroupId(), 4);
        QCOMPARE(listener.Count, 3);
        kase->Detach(&listener);
        // Key 0 clears instead of loading.
        FSql.Statements.clear();
        kase->Retrieve(0);
        QVERIFY(FSql.Statements.isEmpty());
        QCOMPARE(kase->PersonId(), 0);
        QCOMPARE(kase->StatusId(), 0);
        QCOMPARE(kase->GroupName(), QString());
    }

    void caseCommandsAndTheirFailures()
    {
        auto kase = MakeOwned<TStudyCase>(&FStudy, &FSql, &FLog);
        // Without a key nothing runs.
        QVERIFY(!kase->AddToStudy(4, 0));
        kase->Adopt(0);
        kase->Journalansvar(0);
        QVERIFY(FSql.Statements.isEmpty());

        QVERIFY(kase->AddToStudy(4, 12));
        kase->Adopt(12);
        kase->Journalansvar(12);
        kase->SetGroupRelation(4, 3, 2);
        kase->ClearRelations(12);
        QCOMPARE(FSql.Statements,
                 (QStringList{"EXEC dbo.AddStudCase :StudyId,:PersonId [4|12]",
                              "EXEC dbo.UpdateCaseAdopt :StudyId,:PersonId [4|12]",
                              "EXEC dbo.UpdateCaseJournalansvar :StudyId,:PersonId [4|12]",
                              "EXEC dbo.AddClinRelationToGroup :StudyId,:GroupId,:RelId [4|3|2]",
                              "EXEC dbo.ExpireRelation :PersonId [12]"}));

        FSql.OnCommand = [](const QString&, const QVariantList&) {
            throw EDatabaseCommandFailed(QStringLiteral("permission denied: ikke tilgang"));
        };
        QVERIFY(!kase->AddToStudy(4, 12));
        QVERIFY(FLog.Entries.last().Level == TLogLevel::ltInfo);
        kase->Adopt(12);
        QCOMPARE(
            FLog.Entries.last().Text,
            QStringLiteral(
                "Du kan ikke overta ansvar for pasienten.\\nFeilmelding: permission denied: ikke tilgang"));
        QVERIFY(FLog.Entries.last().Level == TLogLevel::ltWarning);
        kase->Journalansvar(12);
        QVERIFY(FLog.Entries.last().Text.startsWith(
            "Du kan ikke bli journalansvarlig for pasienten.\\nFeilmelding: "));
        QVERIFY_THROWS_EXCEPTION(EDatabaseCommandFailed, kase->SetGroupRelation(4, 3, 2));
        QVERIFY_THROWS_EXCEPTION(EDatabaseCommandFailed, kase->ClearRelations(12));
        QVERIFY_THROWS_EXCEPTION(EDatabaseCommandFailed, kase->SetStatus(1, 12));
    }

    void personIdLists()
    {
        auto kase = MakeOwned<TStudyCase>(&FStudy, &FSql, &FLog);
        FSql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, {{"personid", TFieldType::ftInteger}}, {{3}, {9}});
        };
        QStringList ids{"1"};
        kase->GetStudyPersonIds(ids);
        kase->GetMyPatientIds(ids);
        QCOMPARE(ids, (QStringList{"1", "3", "9", "3", "9"}));
        QCOMPARE(FSql.Statements, (QStringList{"SELECT PersonId FROM StudCase WHERE StudyId=:StudyId [4]",
                                               "EXEC dbo.GetCaseListMyRelations :StudyId [4]"}));
    }

    void pickListsOfGroupsAndStates()
    {
        TFakePickList pick;
        TGlobalPickListScope scope(&pick);
        pick.Answers = {3, 2};
        auto kase = MakeOwned<TStudyCase>(&FStudy, &FSql, &FLog);
        QCOMPARE(kase->SelectGroup(), 3);
        QCOMPARE(kase->SelectStatus(), 2);
        QCOMPARE(pick.Questions.size(), 2);
        const auto& group = pick.Questions.at(0);
        QCOMPARE(group.Query, QStringLiteral("EXEC dbo.GetStudyGroups :StudyId"));
        QCOMPARE(group.Params, QVariantList{4});
        QCOMPARE(group.Header, QStringLiteral("Lokal gruppe"));
        QCOMPARE(group.Text, QStringLiteral("Velg lokal gruppe fra listen"));
        QCOMPARE(group.EmptyMsg,
                 QStringLiteral("Det finnes ingen lokale grupper i \"Skorm\" på ditt arbeidssted."
                                "\\nNoter meldingen og kontakt systemansvarlig."));
        QVERIFY(group.AutoSelectSingle);
        QVERIFY(group.MissingLevel == TLogLevel::ltError);
        const auto& state = pick.Questions.at(1);
        QCOMPARE(state.Query, QStringLiteral("EXEC dbo.GetStudyStatus :StudyId"));
        QCOMPARE(state.Header, QStringLiteral("Status"));
        QCOMPARE(state.EmptyMsg, QStringLiteral("Ingen statuskoder er definert i protokollen \"Skorm\""
                                                "\\nNoter meldingen og kontakt systemansvarlig."));
        // Nothing is saved by either.
        QVERIFY(FSql.Statements.isEmpty());
        // Without a study context there is no group to choose.
        auto loose = MakeOwned<TStudyCase>(&FSql, &FLog);
        QCOMPARE(loose->SelectGroup(), -1);
        QCOMPARE(pick.Questions.size(), 2);
    }

    void studyIdOfAPersonWithoutContext()
    {
        auto person = MakeOwned<TCustomStudyPerson>(&FSql, &FLog);
        FSql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, PersonColumns, {{0}});
        };
        QCOMPARE(person->StudyId(), 0);
        person->SetStudyId(5); // from no study: no reload
        QVERIFY(FSql.Statements.isEmpty());
        person->SetStudyId(6); // from one study to another: reload
        QCOMPARE(FSql.Statements.size(), 1);
        QCOMPARE(person->StudyId(), 6);
        // With a context the study is the context's and cannot be set.
        auto kase = MakeOwned<TStudyCase>(&FStudy, &FSql, &FLog);
        QCOMPARE(kase->StudyId(), 4);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, kase->SetStudyId(9));
        QVERIFY(kase->property("StudyId").toInt() == 4);
    }
};

QTEST_GUILESS_MAIN(TestPersons)
#include "tst_persons.moc"
