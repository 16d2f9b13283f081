// The problem list with its readers and its narrator over a canned
// database: opening a person (id 0 reads nothing; a failing reader is
// logged and the next still reads; the type descriptions, "(ukjent)" for an
// unknown type); the code-list map and types read at login; adding
// (unmapped list, an id already listed, no row from the database); delete,
// status and debut changes with a failing debut update; indications;
// finding by code pattern; suggestions from a code pattern; the HTML lines;
// and the narration, plain, HTML and RTF, with and without LineBreak.

#include "EPR/Problem/EPR.Problem.List.h"
#include "EPR/Problem/EPR.Problem.Narrator.h"
#include "EPR/Problem/EPR.Problem.Reader.Quenlar.h"
#include "EPR/Problem/EPR.Problem.Suggestion.h"

#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Utils.Params.h"
#include "common/CannedSql.h"
#include "common/DrugFixtures.h"
#include "common/RecordingLog.h"

#include <QtTest>

namespace {

const TDateTime kNow = EncodeDateTime(2024, 6, 15, 12, 0, 0);

const TColumns kProblemColumns = {
    {QStringLiteral("ProbId"), TFieldType::ftInteger},     {QStringLiteral("ProbCode"), TFieldType::ftString},
    {QStringLiteral("ProbName"), TFieldType::ftString},    {QStringLiteral("CreatedAt"), TFieldType::ftDateTime},
    {QStringLiteral("ProbSummary"), TFieldType::ftString}, {QStringLiteral("DxSystem"), TFieldType::ftInteger},
    {QStringLiteral("ProbDebut"), TFieldType::ftDateTime}, {QStringLiteral("Priority"), TFieldType::ftInteger},
    {QStringLiteral("ProbType"), TFieldType::ftString},    {QStringLiteral("FamilyStatus"), TFieldType::ftString},
};

struct TProblemRow
{
    int Id;
    QString Code, Name, Type;
    int System = 4;
    QString Summary;
    QVariant Debut;
};

QVariantList RowValues(const TProblemRow& ARow)
{
    return {ARow.Id,      ARow.Code,  ARow.Name, QDateTime(QDate(2024, 1, 10), QTime(8, 0)),
            ARow.Summary, ARow.System, ARow.Debut, 0,
            ARow.Type,    QString()};
}

// A reader of fixed rows, or one that fails.
class TFixedReader : public TCustomProblemReader
{
public:
    TFixedReader(TCannedSql* ASql, QList<TProblemRow> ARows, bool AFails = false)
        : TCustomProblemReader(ASql, nullptr), FSql(ASql), FRows(std::move(ARows)), FFails(AFails)
    {
    }
    int Calls = 0;

protected:
    TDataSet* GetDataset(int APersonId) override
    {
        ++Calls;
        if (FFails)
            throw Exception(QStringLiteral("tjeneren svarer ikke"));
        FSql->OnQuery = [this](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            QList<QVariantList> rows;
            for (const TProblemRow& row : FRows)
                rows.append(RowValues(row));
            Rows(AData, kProblemColumns, rows);
        };
        return FSql->FastQuery(QStringLiteral("rows of person %1").arg(APersonId));
    }

private:
    TCannedSql* FSql;
    QList<TProblemRow> FRows;
    bool FFails;
};

class TCountingListener : public IListener
{
public:
    int Count = 0;
    void AfterUpdate(QObject*) override { ++Count; }
};

// A list logged in over the canned database: list ids 1 (ICPC) and 4
// (ICD-10) mapped; types A, C, P, X, N and ?.
struct TWorld
{
    TFixedClock Clock{kNow};
    TCannedSql Sql;
    TRecordingLog Log;
    TDrugPatient Patient{7};
    TOwned<TClinProblemList> List;
    TCountingListener Listener;

    TWorld()
    {
        List = MakeOwned<TClinProblemList>(QStringLiteral("ProblemList"), &Sql, &Log);
        Sql.OnQuery = [](const QString& AText, const QVariantList&, TMemoryDataSet& AData) {
            if (AText.contains(QLatin1String("MetaNomList")))
                Rows(AData, {{QStringLiteral("ListId"), TFieldType::ftInteger},
                             {QStringLiteral("DxSystem"), TFieldType::ftInteger}},
                     {{1, 1}, {4, 4}, {9, 99}});
            else
                Rows(AData, {{QStringLiteral("probtype"), TFieldType::ftString},
                             {QStringLiteral("probactive"), TFieldType::ftInteger},
                             {QStringLiteral("probdesc"), TFieldType::ftString}},
                     {{"A", 1, "Aktuelt problem"}, {"C", 1, "Kronisk"}, {"P", 0, "Tidligere, av betydning"},
                      {"X", 0, "Tidligere sykdom"}, {"N", 0, "Avkreftet"}, {"?", 1, "Mistanke"}});
        };
        List->AfterLogin(nullptr);
        Sql.Statements.clear();
        List->Attach(&Listener);
    }

    // Opens the patient with these rows from one reader.
    void Open(const QList<TProblemRow>& ARows)
    {
        auto reader = std::make_unique<TFixedReader>(&Sql, ARows);
        List->AddReader(reader.get());
        Readers.push_back(std::move(reader));
        List->AfterPersonOpen(&Patient);
        Sql.Statements.clear();
        Listener.Count = 0;
    }

    // Answers every later query with these rows of two columns.
    void Answer(const QStringList& AColumns, const QList<QVariantList>& ARows)
    {
        Sql.OnQuery = [AColumns, ARows](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            TColumns columns;
            for (const QString& c : AColumns)
                columns.append({c, TFieldType::ftString});
            Rows(AData, columns, ARows);
        };
    }

    QString Codes() const
    {
        QStringList codes;
        for (int i = 0; i < List->Count(); ++i)
            codes << List->Get_Item(i)->DxCode();
        return codes.join(QLatin1Char(','));
    }

    std::vector<std::unique_ptr<TFixedReader>> Readers;
};

const QList<TProblemRow> kKari = {
    {11, QStringLiteral("E119"), QStringLiteral("Diabetes type 2"), QStringLiteral("C")},
    {12, QStringLiteral("E780"), QStringLiteral("Hyperkolesterolemi"), QStringLiteral("A"), 4, QString(),
     QDateTime(QDate(2019, 3, 1), QTime(0, 0))},
    {13, QStringLiteral("K21"), QStringLiteral("Refluks & <sure> oppstøt"), QStringLiteral("X"), 4,
     QStringLiteral("Bedre etter vektnedgang!! ")},
    {14, QStringLiteral("T90"), QStringLiteral("Diabetes"), QStringLiteral("A"), 1},
    {15, QStringLiteral("M17"), QStringLiteral("Kneartrose"), QStringLiteral("Z"), 4, QStringLiteral("Høyre kne"),
     QDateTime(QDate(2015, 6, 30), QTime(0, 0))},
};

} // namespace

class TestProblemList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loginReadsMapAndTypes()
    {
        TWorld world;
        QVERIFY(world.List->DxSystemOfList(1) == TDxSystem::dxcICPC);
        QVERIFY(world.List->DxSystemOfList(4) == TDxSystem::dxcICD10);
        QVERIFY(world.List->DxSystemOfList(9) == TDxSystem::dxcNone);
        QVERIFY(world.List->DxSystemOfList(2) == TDxSystem::dxcNone);
        world.List->MapList(2, TDxSystem::dxcICD9);
        QVERIFY(world.List->DxSystemOfList(2) == TDxSystem::dxcICD9);
        TObjectStrings types;
        world.List->PopulateTypes(types);
        QCOMPARE(types.size(), 6);
        QCOMPARE(types.first().first, QStringLiteral("? - Mistanke"));
        QCOMPARE(world.List->GetDisplayName(), QStringLiteral("ProblemList"));
    }

    void openingReadsEveryReaderOnce()
    {
        TWorld world;
        world.Open(kKari);
        QCOMPARE(world.Codes(), QStringLiteral("E119,E780,K21,T90,M17"));
        QCOMPARE(world.List->Get_Item(0)->ProbDesc(), QStringLiteral("Kronisk"));
        // A type the table lacks.
        QCOMPARE(world.List->Get_Item(4)->ProbDesc(), QStringLiteral("(ukjent)"));
        QVERIFY(world.Log.Contains(QStringLiteral("TClinProblemList.AfterOpen: Reader[0] Added 5"), "SilentSuccess"));
        QVERIFY(world.Log.Contains(QStringLiteral("TClinProblemList.AfterOpen: Readers=1, List=5, Added=5"),
                                   "SilentSuccess"));

        // The same reader attached twice reads once; another patient empties
        // the list and the suggestions, and the listeners hear once.
        world.List->AddReader(world.Readers.front().get());
        QCOMPARE(world.List->ReaderCount(), 1);
        world.List->Suggestions()->Add(new TSuggestedProblem(TDxSystem::dxcICD10, QStringLiteral("I10"),
                                                             QStringLiteral("Hypertensjon"), 4));
        TDrugPatient other{8};
        world.Listener.Count = 0;
        world.List->AfterPersonOpen(&other);
        QCOMPARE(world.Readers.front()->Calls, 2);
        QCOMPARE(world.List->Count(), 5);
        QVERIFY(!world.List->HasSuggestions());
        QCOMPARE(world.Listener.Count, 1);
    }

    void personZeroReadsNothing()
    {
        TWorld world;
        world.Open(kKari);
        world.List->Suggestions()->Add(new TSuggestedProblem(TDxSystem::dxcICD10, QStringLiteral("I10"),
                                                             QStringLiteral("Hypertensjon"), 4));
        TDrugPatient nobody{0};
        world.List->AfterPersonOpen(&nobody);
        QCOMPARE(world.List->Count(), 0);
        QVERIFY(!world.List->HasSuggestions());
        QCOMPARE(world.Readers.front()->Calls, 1);
    }

    void failingReaderIsSkipped()
    {
        TWorld world;
        TFixedReader failing(&world.Sql, {}, true);
        TFixedReader good(&world.Sql, {kKari.at(0), kKari.at(1)});
        world.List->AddReader(&failing);
        world.List->AddReader(&good);
        world.List->AfterPersonOpen(&world.Patient);
        QCOMPARE(world.Codes(), QStringLiteral("E119,E780"));
        QCOMPARE(world.Log.CountOf(QStringLiteral("Failed"), "SilentError"), 1);
        QVERIFY(world.Log.Contains(QStringLiteral("Reader[0] Failed: tjeneren svarer ikke"), "SilentError"));
        QVERIFY(world.Log.Contains(QStringLiteral("Reader[1] Added 2"), "SilentSuccess"));
        QCOMPARE(world.Log.CountOf(QStringLiteral(" Added "), "SilentSuccess"), 1);
        QVERIFY(world.Log.Contains(QStringLiteral("Readers=2, List=2, Added=2"), "SilentSuccess"));
    }

    void readerThroughTheOwnDatabase()
    {
        TWorld world;
        TQuenlarProblemReader reader(&world.Sql, &world.Log);
        world.Sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, kProblemColumns, {RowValues(kKari.at(0))});
        };
        QCOMPARE(reader.ReadProblems(7, world.List.get()), 1);
        QCOMPARE(world.Sql.Statements, QStringList{QStringLiteral("EXEC dbo.GetClinProblems :PersonId [7]")});
        QCOMPARE(world.List->Get_Item(0)->GetProbId(), 11);
        // A row that does not load leaves nothing behind.
        world.Sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, {{QStringLiteral("ProbId"), TFieldType::ftInteger}}, {{5}});
        };
        QVERIFY_THROWS_EXCEPTION(Exception, reader.ReadProblems(7, world.List.get()));
        QCOMPARE(world.List->Count(), 1);
    }

    void addingProblems()
    {
        TWorld world;
        world.Open(kKari);
        // A new id: a new active problem of the list's code system.
        world.Answer({QStringLiteral("ProbId")}, {{21}});
        QCOMPARE(world.List->AddProblem(QStringLiteral("I10"), QStringLiteral("Hypertensjon"), 4), 21);
        QCOMPARE(world.Sql.Statements.last(),
                 QStringLiteral("EXEC dbo.AddClinProblem :PersonId, :ProbCode, :ListId [7|I10|4]"));
        TClinProblem* added = nullptr;
        QVERIFY(world.List->TryFindProblem(21, added));
        QCOMPARE(added->GetProbType(), QLatin1Char('A'));
        QVERIFY(added->DxSystem() == TDxSystem::dxcICD10);
        QCOMPARE(added->ProbDesc(), QStringLiteral("Aktuelt problem"));
        QCOMPARE(added->TimeStamp(), kNow);
        QCOMPARE(world.Listener.Count, 1);
        // A list id not mapped: no code system.
        world.Answer({QStringLiteral("ProbId")}, {{22}});
        world.List->AddProblem(QStringLiteral("X1"), QStringLiteral("Egen"), 77);
        QVERIFY(world.List->TryFindProblem(22, added));
        QVERIFY(added->DxSystem() == TDxSystem::dxcNone);
        // An id already listed: answered, nothing added.
        const int count = world.List->Count();
        world.Answer({QStringLiteral("ProbId")}, {{11}});
        QCOMPARE(world.List->AddProblem(QStringLiteral("E119"), QStringLiteral("Diabetes"), 4), 11);
        QCOMPARE(world.List->Count(), count);
        // No row, or a NULL id: the error, the list unchanged.
        for (const QList<QVariantList>& rows : {QList<QVariantList>{}, QList<QVariantList>{{QVariant()}}}) {
            world.Answer({QStringLiteral("ProbId")}, rows);
            try {
                world.List->AddProblem(QStringLiteral("J45"), QStringLiteral("Astma"), 4);
                QFAIL("no error");
            } catch (const Exception& E) {
                QCOMPARE(E.Message(), QStringLiteral("Databasen returnerte ikke en problemkode.\\nKontakt brukerstøtte."));
            }
            QCOMPARE(world.List->Count(), count);
        }
        // A refusal of the server goes to the caller; the list stays.
        world.Sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet&) {
            throw Exception(QStringLiteral("permission denied: ingen tilgang"));
        };
        QVERIFY_THROWS_EXCEPTION(Exception, world.List->AddProblem(QStringLiteral("J45"), QStringLiteral("Astma"), 4));
        QCOMPARE(world.List->Count(), count);
        // Without an open person it is a programming error.
        TWorld closed;
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                                 closed.List->AddProblem(QStringLiteral("J45"), QStringLiteral("Astma"), 4));
    }

    void changingAndDeleting()
    {
        TWorld world;
        world.Open(kKari);
        TClinProblem* problem = world.List->Get_Item(1); // E780, debut March 2019
        world.List->UpdateStatus(problem, QStringLiteral("Statin fra 2020"), QLatin1Char('?'),
                                 EncodeDateTime(2019, 3, 1, 15, 0, 0));
        // The same day: no debut call.
        QCOMPARE(world.Sql.Statements,
                 QStringList{QStringLiteral("EXEC dbo.UpdateClinProblemSummary :ProbId, :ProbSummary, :ProbType "
                                            "[12|Statin fra 2020|?]")});
        QVERIFY(problem->Tentative());
        QCOMPARE(problem->ProbDesc(), QStringLiteral("Mistanke"));
        QCOMPARE(world.Listener.Count, 1);

        world.Sql.Statements.clear();
        world.List->UpdateStatus(problem, QString(), QLatin1Char('X'), EncodeDate(2018, 6, 30));
        QCOMPARE(world.Sql.Statements.last(),
                 QStringLiteral("EXEC dbo.UpdateClinProblemDebut :ProbId, :ProbDebut [12|2018-06-30T00:00:00.000]"));
        QCOMPARE(problem->GetProbDebutText(), QStringLiteral("2018"));

        // A failing debut update: a warning; summary and type changed, the
        // debut kept.
        world.Sql.OnCommand = [](const QString& AText, const QVariantList&) {
            if (AText.contains(QLatin1String("Debut")))
                throw Exception(QStringLiteral("Debut kunne ikke lagres"));
        };
        world.List->UpdateStatus(problem, QStringLiteral("Ny"), QLatin1Char('C'), TDateTime());
        QCOMPARE(problem->ProbSummary(), QStringLiteral("Ny"));
        QCOMPARE(problem->GetProbType(), QLatin1Char('C'));
        QCOMPARE(problem->ProbDebut(), EncodeDate(2018, 6, 30));
        QVERIFY(world.Log.Contains(QStringLiteral("Debut kunne ikke lagres"), "Add"));
        // A failing summary update changes nothing and goes on.
        world.Sql.OnCommand = [](const QString&, const QVariantList&) {
            throw Exception(QStringLiteral("permission denied"));
        };
        QVERIFY_THROWS_EXCEPTION(Exception, world.List->UpdateStatus(problem, QStringLiteral("Borte"),
                                                                     QLatin1Char('N'), TDateTime()));
        QCOMPARE(problem->ProbSummary(), QStringLiteral("Ny"));
        QVERIFY_THROWS_EXCEPTION(Exception, world.List->Delete(problem));
        QCOMPARE(world.List->Count(), 5);

        world.Sql.OnCommand = nullptr;
        world.Sql.Statements.clear();
        world.List->Delete(problem);
        QCOMPARE(world.Sql.Statements, QStringList{QStringLiteral("EXEC dbo.DeleteClinProblem :ProblemId [12]")});
        QCOMPARE(world.Codes(), QStringLiteral("E119,K21,T90,M17"));

        world.Sql.Statements.clear();
        world.List->AddIndication(11, 301);
        world.List->RemoveIndication(11, 301);
        QCOMPARE(world.Sql.Statements,
                 (QStringList{QStringLiteral("EXEC dbo.UpdateClinIndication :ProbId,:TreatId,:Checked [11|301|1]"),
                              QStringLiteral("EXEC dbo.UpdateClinIndication :ProbId,:TreatId,:Checked [11|301|0]")}));
    }

    void findingByCodePattern()
    {
        TWorld world;
        world.Open({{1, QStringLiteral("E119"), QStringLiteral("ICPC-kodet"), QStringLiteral("A"), 1},
                    {2, QStringLiteral("E119"), QStringLiteral("Diabetes"), QStringLiteral("A"), 4},
                    {3, QStringLiteral("E110"), QStringLiteral("Diabetes med koma"), QStringLiteral("A"), 4},
                    {4, QStringLiteral("E1"), QStringLiteral("Kort"), QStringLiteral("A"), 4}});
        const struct
        {
            const char* Pattern;
            TDxSystem System;
            int Id; // 0: none
        } cases[] = {
            {"E11", TDxSystem::dxcICD10, 2}, {"E11", TDxSystem::dxcICPC, 1}, {"^E11$", TDxSystem::dxcICD10, 2},
            {"^E110$", TDxSystem::dxcICD10, 3}, {"e11", TDxSystem::dxcICD10, 0}, {"^E1$", TDxSystem::dxcICD10, 0},
            {"E11", TDxSystem::dxcICD9, 0}, {"E1[", TDxSystem::dxcICD10, 0},
        };
        for (const auto& c : cases) {
            IProblemListEntry* entry = reinterpret_cast<IProblemListEntry*>(1);
            const bool found = world.List->TryFindProblem(QString::fromLatin1(c.Pattern), c.System, entry);
            QVERIFY2(found == (c.Id != 0), c.Pattern);
            if (c.Id)
                QCOMPARE(dynamic_cast<IClinProblem*>(entry)->GetProbId(), c.Id);
            else
                QVERIFY2(entry == nullptr, c.Pattern);
        }
        QVERIFY(world.Log.Contains(QStringLiteral("E1["), "SilentWarning"));
    }

    void suggestionsFromACodePattern()
    {
        TWorld world;
        world.Open({});
        world.Answer({QStringLiteral("ItemCode"), QStringLiteral("ItemName")},
                     {{"E11", "Diabetes type 2"}, {"E119", "Diabetes type 2 uten komplikasjoner"},
                      {"E110", "Diabetes type 2 med koma"}});
        TCountingListener suggestionListener;
        world.List->Suggestions()->Attach(&suggestionListener);
        world.List->AddSuggestion(QStringLiteral("E11$"), TDxSystem::dxcICD10, 4, QStringLiteral("Metformin"));
        QCOMPARE(world.Sql.Statements.last(), QStringLiteral("EXEC dbo.GetNomMatch :MatchStr, :ListId [E11|4]"));
        QCOMPARE(world.List->Suggestions()->Count(), 1);
        QCOMPARE(world.List->Suggestions()->Item(0)->ProbCode(), QStringLiteral("E11"));
        QCOMPARE(world.List->Suggestions()->Item(0)->Reason(), QStringLiteral("Metformin"));
        QCOMPARE(suggestionListener.Count, 1);
        QCOMPARE(world.Listener.Count, 1);

        world.List->AddSuggestion(QStringLiteral("E11."), TDxSystem::dxcICD10, 6, QStringLiteral("HbA1c 8,1"));
        QCOMPARE(world.Sql.Statements.last(), QStringLiteral("EXEC dbo.GetNomMatch :MatchStr, :ListId [E11%|6]"));
        QCOMPARE(world.List->Suggestions()->Count(), 3);
        QCOMPARE(world.List->Suggestions()->Item(2)->ListId(), 6);
        QVERIFY(world.List->HasSuggestions());

        // A pattern that does not compile: no query, a silent warning.
        const int statements = int(world.Sql.Statements.size());
        world.List->AddSuggestion(QStringLiteral("E1(1"), TDxSystem::dxcICD10, 4, QStringLiteral("x"));
        QCOMPARE(int(world.Sql.Statements.size()), statements);
        QVERIFY(world.Log.Contains(QStringLiteral("E1(1"), "SilentWarning"));
        world.List->ClearSuggestions();
        QVERIFY(!world.List->HasSuggestions());
        world.List->Suggestions()->Detach(&suggestionListener);
    }

    void searchAndFavourites()
    {
        TWorld world;
        world.Answer({QStringLiteral("ItemCode"), QStringLiteral("ItemName")}, {{"I10", "Hypertensjon"}});
        QStringList hits{QStringLiteral("gammel")};
        world.List->Search(QStringLiteral("I10"), hits, 4);
        QCOMPARE(hits, (QStringList{QStringLiteral("gammel"), QStringLiteral("I10\tHypertensjon\tHypertensjon")}));
        world.List->PopulateFavorites(hits, QStringLiteral("%s - %s"), 4);
        QCOMPARE(hits, QStringList{QStringLiteral("I10 - Hypertensjon")});
        QCOMPARE(world.Sql.Statements.last(), QStringLiteral("EXEC dbo.GetPopularListItems :ListId [4]"));
    }

    void htmlLines()
    {
        TWorld world;
        world.Open(kKari);
        QStringList lines{QStringLiteral("før")};
        world.List->AsHtml(lines, TProbSelect::psPast, TProbFormat::ftFastReport);
        QCOMPARE(lines, (QStringList{QStringLiteral("før"),
                                     QStringLiteral("<b>K21</b> Refluks &amp; &lt;sure&gt; oppstøt: <i>Bedre etter "
                                                    "vektnedgang!! </i>")}));
        lines.clear();
        world.List->AsHtml(lines, TProbSelect::psCurrent, TProbFormat::ftLetter);
        QCOMPARE(lines.size(), 4);
        TWorld empty;
        empty.Open({});
        lines.clear();
        empty.List->AsHtml(lines, TProbSelect::psAll, TProbFormat::ftLetter);
        QVERIFY(lines.isEmpty());
    }

    void narration_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("text");
        // Active: E119 (C), E780 (A, debut March 2019), T90 (A), M17 is of an
        // unknown type "Z" and so neither active nor previous.
        QTest::newRow("plain current") << "Current" << ""
                                       << "E11.9 Diabetes type 2; E78.0 Hyperkolesterolemi (mars 2019); T90 Diabetes; ";
        QTest::newRow("plain past") << "past" << ""
                                    << "K21 Refluks & <sure> oppstøt. Bedre etter vektnedgang; ";
        QTest::newRow("HTML past") << "Past" << "Output=HTML"
                                   << "<b>K21</b> Refluks &amp; &lt;sure&gt; oppstøt. Bedre etter vektnedgang; ";
        QTest::newRow("HTML current, line breaks")
            << "CURRENT" << "Output=HTML LineBreak"
            << "<b>E11.9</b> Diabetes type 2; <br><b>E78.0</b> Hyperkolesterolemi (mars 2019); <br><b>T90</b> "
               "Diabetes; <br>";
        QTest::newRow("RTF past, line break")
            << "Past" << "Output=RTF LineBreak"
            << "{\\b K21\\b0} Refluks & <sure> oppstøt. Bedre etter vektnedgang; {\\par}";
        QTest::newRow("RTF past") << "Past" << "Output=RTF"
                                  << "{\\b K21\\b0} Refluks & <sure> oppstøt. Bedre etter vektnedgang; ";
    }

    void narration()
    {
        QFETCH(QString, name);
        QFETCH(QString, params);
        QFETCH(QString, text);
        TWorld world;
        world.Open(kKari);
        TProblemNarrator narrator(world.List.get(), &world.Log);
        TParamList list(params);
        QString value = QStringLiteral("stale");
        QVERIFY(narrator.TryGetString(name, &list, value));
        QCOMPARE(value, text);
        QCOMPARE(narrator.LineBreak(), params.contains(QLatin1String("LineBreak")));
    }

    void narrationEdges()
    {
        TWorld world;
        world.Open({{1, QStringLiteral("I10"), QStringLiteral("Hypertensjon"), QStringLiteral("A")}});
        TProblemNarrator narrator(world.List.get(), &world.Log);
        TParamList none{QString()};
        QString value;
        QVERIFY(narrator.TryGetString(QStringLiteral("Current"), &none, value));
        QVERIFY(value.endsWith(QStringLiteral("; ")));
        QVERIFY(narrator.TryGetString(QStringLiteral("Past"), &none, value));
        QCOMPARE(value, QString());
        // An unknown name: false and an empty value.
        value = QStringLiteral("stale");
        QVERIFY(!narrator.TryGetString(QStringLiteral("Future"), &none, value));
        QCOMPARE(value, QString());
        // The KITH items of the ongoing problems only.
        TWorld kari;
        kari.Open(kKari);
        TProblemNarrator kithNarrator(kari.List.get(), &kari.Log);
        QVERIFY(kithNarrator.TryGetString(QStringLiteral("AsKithXml"), &none, value));
        QCOMPARE(value.count(QStringLiteral("<InfItem>")), 4);
        QVERIFY(!value.contains(QStringLiteral("K21")));
        QVERIFY(value.contains(QStringLiteral("S=\"2.16.578.1.12.4.1.1.7160\"")));
    }
};

QTEST_GUILESS_MAIN(TestProblemList)
#include "tst_problem_list.moc"
