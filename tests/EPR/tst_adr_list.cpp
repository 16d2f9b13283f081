// Adverse drug reactions without a server: the scales' terms reloaded at
// each login (no duplicates after a second one, a duplicate id refused), a
// patient's reactions loaded from rows (missing columns, a row without a
// date, a failing reload leaving the list empty, the success line), short
// severity names, the texts at a certainty threshold and escaped, sorting
// by severity (stable), add with the answered ids, update with an unknown
// severity or a failing server, and removal that fails.

#include "EPR/ADR/EPR.ADR.Item.h"
#include "EPR/ADR/EPR.ADR.List.h"
#include "EPR/ADR/EPR.ADR.Severity.h"

#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "common/DrugFixtures.h"

#include <QtTest>

namespace {

using Sev = TADRSeverityClassification;
using Cer = TADRCertaintyClassification;
using Out = TADROutcomeClassification;

const TDateTime kNow = EncodeDateTime(2024, 6, 15, 12, 0, 0);

const QMap<int, QString> kSeverityNames{
    {1, "Lett/Mild"}, {2, "Moderat"}, {3, "Alvorlig/Sykehus"}, {4, "Livstruende"}, {5, "Død"}};
const QMap<int, QString> kCertaintyNames{
    {1, "Ingen"}, {2, "Usannsynlig"}, {3, "Mulig"}, {4, "Sannsynlig"}, {5, "Sikker"}};
const QMap<int, QString> kOutcomeNames{{1, "Helt restituert"}, {2, "I bedring"}, {3, "Varig skade"}};

// The three scales as the lookup tables answer them; ASeverityIds chooses
// the severity rows (a repeated id shows a duplicate).
void ScaleRows(const QString& ASQL, TMemoryDataSet& AData, const QList<int>& ASeverityIds = {1, 2, 3, 4})
{
    QList<QVariantList> rows;
    if (ASQL.contains(QLatin1String("MetaSeverity"))) {
        for (int id : ASeverityIds)
            rows << QVariantList{id, kSeverityNames.value(id), QStringLiteral("tekst %1").arg(id)};
        Rows(AData,
             {{"SevId", TFieldType::ftInteger},
              {"SevName", TFieldType::ftString},
              {"SevText", TFieldType::ftString}},
             rows);
    } else if (ASQL.contains(QLatin1String("MetaRelatedness"))) {
        for (auto it = kCertaintyNames.begin(); it != kCertaintyNames.end(); ++it)
            rows << QVariantList{it.key(), it.value(), QStringLiteral("forklaring")};
        Rows(AData,
             {{"RelId", TFieldType::ftInteger},
              {"RelName", TFieldType::ftString},
              {"RelText", TFieldType::ftString}},
             rows);
    } else if (ASQL.contains(QLatin1String("MetaResolution"))) {
        for (auto it = kOutcomeNames.begin(); it != kOutcomeNames.end(); ++it)
            rows << QVariantList{it.key(), it.value()};
        Rows(AData, {{"ResId", TFieldType::ftInteger}, {"ResDesc", TFieldType::ftString}}, rows);
    }
}

// A list over the canned server, logged in and with a patient's reactions
// loaded from ARows.
struct TWorld
{
    TCannedSql Sql;
    TRecordingLog Log;
    TOwned<TAdverseDrugReactionList> List;
    TDrugPatient Patient{42};
    QList<TReactionRow> Reactions;
    QVariant AnsweredId = 10;

    explicit TWorld(const QList<TReactionRow>& ARows = {}) : Reactions(ARows)
    {
        Sql.OnQuery = [this](const QString& ASQL, const QVariantList&, TMemoryDataSet& AData) {
            if (ASQL.startsWith(QLatin1String("SELECT")))
                ScaleRows(ASQL, AData);
            else if (ASQL.contains(QLatin1String("GetDrugReactions")))
                ReactionRows(AData, Reactions);
            else if (ASQL.contains(QLatin1String("AddDrugReaction")))
                Rows(AData, {{"DRId", TFieldType::ftInteger}}, {{AnsweredId}});
        };
        List = MakeOwned<TAdverseDrugReactionList>(QStringLiteral("DrugReactions"), &Sql, &Log);
        List->AfterLogin(nullptr);
        List->AfterPersonOpen(&Patient);
        Sql.Statements.clear();
    }

    QStringList Drugs() const
    {
        QStringList result;
        for (int i = 0; i < List->Count(); ++i)
            result << List->Get_Item(i)->DrugName();
        return result;
    }
};

std::unique_ptr<TADREntry> NewReaction(const QString& ADrugName, Sev ASeverity)
{
    auto entry = std::make_unique<TADREntry>(kNow);
    entry->SetDrugName(ADrugName);
    entry->SetATC(QStringLiteral("N02BE01"));
    entry->SetSeverity(ASeverity, kSeverityNames.value(int(ASeverity)));
    return entry;
}

} // namespace

class TestAdrList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shortSeverityName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("slash") << "Lett/Mild"
                               << "Lett";
        QTest::newRow("no slash") << "Moderat"
                                  << "Moderat";
        QTest::newRow("two slashes") << "A/B/C"
                                     << "A";
        QTest::newRow("leading slash") << "/Mild"
                                       << "/Mild";
        QTest::newRow("empty") << ""
                               << "";
    }

    void shortSeverityName()
    {
        QFETCH(QString, name);
        QFETCH(QString, shortName);
        TADREntry entry(kNow);
        entry.SetSeverity(Sev::sevMild, name);
        QCOMPARE(entry.ShortSeverityName(), shortName);
        QCOMPARE(entry.GetCode(), shortName);
        // A second name replaces the short one too.
        entry.SetSeverity(Sev::sevMild, QStringLiteral("Ny/navn"));
        QCOMPARE(entry.ShortSeverityName(), QStringLiteral("Ny"));
    }

    // Each login empties and refills the three scales; a repeated id is
    // refused.
    void scalesAfterLogin()
    {
        TWorld world;
        for (int login = 0; login < 2; ++login) {
            world.List->AfterLogin(nullptr);
            QCOMPARE(world.List->SeverityList()->Count(), 4);
            QCOMPARE(world.List->RelatednessList()->Count(), 5);
            QCOMPARE(world.List->ResolutionList()->Count(), 3);
        }
        QCOMPARE(world.Sql.Statements.mid(0, 3),
                 (QStringList{"SELECT SevId, SevName, SevText FROM dbo.MetaSeverity ORDER BY SevId",
                              "SELECT RelId, RelName, RelText FROM dbo.MetaRelatedness ORDER BY RelId",
                              "SELECT ResId, ResDesc FROM dbo.MetaResolution ORDER BY ResId"}));
        QCOMPARE(world.List->SeverityText(Sev::sevSevere), QStringLiteral("Alvorlig/Sykehus"));
        QCOMPARE(world.List->CertaintyName(Cer::cerPossible), QStringLiteral("Mulig"));
        QCOMPARE(world.List->OutcomeName(Out::outcomeRecovering), QStringLiteral("I bedring"));
        // Unknown values name nothing.
        QCOMPARE(world.List->SeverityText(Sev::sevDeath), QString());
        QCOMPARE(world.List->SeverityText(Sev::sevUndefined), QString());
        QCOMPARE(world.List->OutcomeName(Out::outcomeDeath), QString());
        // The terms' list lines.
        QCOMPARE(world.List->SeverityList()->Find(Sev::sevMild)->AsListbox(false),
                 QStringLiteral("1\tLett/Mild\ttekst 1"));
        QCOMPARE(world.List->ResolutionList()->Find(Out::outcomeHarmDone)->AsListbox(true),
                 QStringLiteral("3\tVarig skade\t"));

        world.Sql.OnQuery = [](const QString& ASQL, const QVariantList&, TMemoryDataSet& AData) {
            ScaleRows(ASQL, AData, {1, 2, 2});
        };
        // A scale that cannot be read is logged with the list's name; the
        // login goes on.
        world.List->AfterLogin(nullptr);
        QVERIFY(world.Log.Contains(QStringLiteral("TAdverseDrugReactionList.AfterLogin: Duplicates not allowed"),
                                   QStringLiteral("SilentError")));
    }

    // A patient's reactions in row order, every column read; the success
    // line counts them, also when there are none.
    void loadReactions()
    {
        TFixedClock clock(kNow);
        TWorld world({{7, "Penivar", 3, 4, 2, "Utslett & <kløe>"}, {8, "Glukovar", 1, 2, 1, "Kvalme"}});
        QCOMPARE(world.Drugs(), (QStringList{"Penivar", "Glukovar"}));
        TADREntry* first = world.List->Get_Item(0);
        QCOMPARE(first->AdrId(), 7);
        QCOMPARE(first->TimeStamp(), EncodeDateTime(2024, 5, 2, 11, 0, 0));
        QCOMPARE(first->Severity(), Sev::sevSevere);
        QCOMPARE(first->Certainty(), Cer::cerProbable);
        QCOMPARE(first->Outcome(), Out::outcomeRecovering);
        QCOMPARE(first->RiskScore(), 12);
        QCOMPARE(first->ATC(), QStringLiteral("J01CE02"));
        QCOMPARE(first->AsListbox(true), QStringLiteral("Alvorlig\tPenivar\t\tSannsynlig"));
        QCOMPARE(first->AsListbox(false), QStringLiteral("Alvorlig\tPenivar\tUtslett & <kløe>\tSannsynlig\t"
                                                         "Tidspunkt: 02.05.2024\tStatus nå: I bedring"));
        QCOMPARE(first->AsText(),
                 QStringLiteral("Penivar: Utslett & <kløe> (Alvorlig/Sykehus,Sannsynlig); "));
        QCOMPARE(first->AsSimpleHtml(),
                 QStringLiteral("<b>Penivar</b>: Utslett &amp; &lt;kløe&gt; (Alvorlig/Sykehus bivirkning, "
                                "Sannsynlig sammenheng); <b>Status</b>: I bedring"));
        QVERIFY(first->AsHtml().contains(QStringLiteral("<td class=\"TADREntry\"><b>Penivar</b>")));
        QVERIFY(first->AsString().endsWith(
            QStringLiteral("J01CE02\tPenivar\tUtslett & <kløe>\tAlvorlig/Sykehus\tSannsynlig")));
        QVERIFY(world.List->HasBitmaps());
        QVERIFY(world.Log.Contains(
            QStringLiteral("TAdverseDrugReactionList.AfterOpen(42): Added 2 items to list"),
            QStringLiteral("SilentSuccess")));

        TWorld none;
        QCOMPARE(none.List->Count(), 0);
        QVERIFY(none.Log.Contains(QStringLiteral("AfterOpen(42): Added 0 items to list"),
                                  QStringLiteral("SilentSuccess")));
    }

    // Missing columns read as -1 and ""; values outside a scale as not
    // classified; a row without its date fails the reload, which leaves the
    // list empty.
    void badRows()
    {
        TWorld world;
        world.Sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData,
                 {{"DrDate", TFieldType::ftDateTime},
                  {"DrugName", TFieldType::ftString},
                  {"SevId", TFieldType::ftInteger}},
                 {{QDateTime(QDate(2024, 1, 2), QTime(8, 0)), QStringLiteral("Penivar"), 9}});
        };
        world.List->ForceReload(nullptr);
        QCOMPARE(world.List->Count(), 1);
        TADREntry* entry = world.List->Get_Item(0);
        QCOMPARE(entry->AdrId(), -1);
        QCOMPARE(entry->RiskScore(), -1);
        QCOMPARE(entry->Severity(), Sev::sevUndefined);
        QCOMPARE(entry->Certainty(), Cer::cerUndefined);
        QCOMPARE(entry->Text(), QString());
        QCOMPARE(entry->ATC(), QString());

        world.Sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, {{"DrDate", TFieldType::ftDateTime}, {"DrugName", TFieldType::ftString}},
                 {{QDateTime(QDate(2024, 1, 2), QTime(8, 0)), QStringLiteral("Penivar")},
                  {QDateTime(QDate(2024, 1, 3), QTime(8, 0)), QStringLiteral("Glukovar")}});
        };
        world.List->ForceReload(nullptr);
        QCOMPARE(world.List->Count(), 2);
        // No date column: nothing of the half-read list is kept.
        world.Sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, {{"DrugName", TFieldType::ftString}}, {{QStringLiteral("Penivar")}});
        };
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, world.List->ForceReload(nullptr));
        QCOMPARE(world.List->Count(), 0);
        // A failing server likewise.
        world.Sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet&) {
            throw EDatabaseError(QStringLiteral("tilkoblingen brøt"));
        };
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, world.List->AfterPersonOpen(&world.Patient));
        QCOMPARE(world.List->Count(), 0);
    }

    // The text forms leave out reactions less certain than the threshold.
    void threshold()
    {
        TWorld world({{1, "Ingen", 1, 1},
                      {2, "Usannsynlig", 1, 2},
                      {3, "Mulig", 1, 3},
                      {4, "Sannsynlig", 1, 4},
                      {5, "Sikker", 1, 5},
                      {6, "Uklassifisert", 1, 0}});
        const auto drugsIn = [](const QString& AText) {
            QStringList drugs;
            for (const char* d : {"Ingen", "Usannsynlig", "Mulig", "Sannsynlig", "Sikker", "Uklassifisert"})
                if (AText.contains(QLatin1String(d) + QLatin1Char(':')) ||
                    AText.contains(QLatin1String(d) + QStringLiteral("</b>:")))
                    drugs << QLatin1String(d);
            return drugs;
        };
        QCOMPARE(drugsIn(world.List->AsText(Cer::cerPossible)),
                 (QStringList{"Mulig", "Sannsynlig", "Sikker"}));
        QCOMPARE(drugsIn(world.List->AsHtml(Cer::cerPossible)),
                 (QStringList{"Mulig", "Sannsynlig", "Sikker"}));
        QCOMPARE(drugsIn(world.List->AsText(Cer::cerUndefined)).size(), 6);
        QCOMPARE(drugsIn(world.List->AsHtml(Cer::cerUndefined)).size(), 6);
        QCOMPARE(world.List->AsText(Cer::cerCertain), QStringLiteral("Sikker: Utslett (Lett/Mild,Sikker); "));
    }

    // The answered DRId decides: an id below 1 is a failure that leaves the
    // item out of the list; the list is sorted either way.
    void tryAdd_data()
    {
        QTest::addColumn<QVariant>("answered");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("message");
        QTest::newRow("id 11") << QVariant(11) << true << "n/a";
        QTest::newRow("id 1") << QVariant(1) << true << "n/a";
        QTest::newRow("id 0") << QVariant(0) << false << "Failed to save ADR: 0";
        QTest::newRow("id -1") << QVariant(-1) << false << "Failed to save ADR: -1";
        QTest::newRow("id -5") << QVariant(-5) << false << "Failed to save ADR: -5";
        QTest::newRow("server refuses") << QVariant() << false << "permission denied";
    }

    void tryAdd()
    {
        QFETCH(QVariant, answered);
        QFETCH(bool, added);
        QFETCH(QString, message);
        TWorld world({{1, "Alvorlig", 3, 3}, {2, "Moderat", 2, 3}});
        world.Sql.Statements.clear();
        if (answered.isValid())
            world.AnsweredId = answered;
        else
            world.Sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet&) {
                throw EDatabaseError(QStringLiteral("permission denied: Yrket ditt (Pleier)"));
            };
        auto item = NewReaction(QStringLiteral("Lett"), Sev::sevMild);
        item->SetText(QStringLiteral("Kvalme"));
        item->SetCertainty(Cer::cerPossible, QStringLiteral("Mulig"));
        item->SetOutcome(Out::outcomeRecovering, QStringLiteral("I bedring"));
        QCOMPARE(world.List->TryAdd(item.get(), 17, 2), added);
        QVERIFY2(world.List->LastErrorMessage().contains(message),
                 qPrintable(world.List->LastErrorMessage()));
        QCOMPARE(world.Sql.Statements.size(), 1);
        QVERIFY(world.Sql.Statements.first().startsWith(QStringLiteral(
            "EXEC dbo.AddDrugReaction :PersonId,:TreatId,:DRDate,:DRFuzzy,:ATC,:DrugName,:DescText,"
            ":Severity,:Relation,:Resolved [42|17|")));
        QVERIFY2(world.Sql.Statements.first().endsWith(QStringLiteral("|2|N02BE01|Lett|Kvalme|1|3|2]")),
                 qPrintable(world.Sql.Statements.first()));
        if (added) {
            TADREntry* entry = item.release();
            QCOMPARE(entry->AdrId(), answered.toInt());
            // Mild before the moderate and severe ones held already.
            QCOMPARE(world.Drugs(), (QStringList{"Lett", "Moderat", "Alvorlig"}));
        } else {
            QVERIFY(world.Log.Contains(message, QStringLiteral("SilentWarning")));
            QCOMPARE(world.Drugs(), (QStringList{"Moderat", "Alvorlig"}));
        }
        // A later success forgets the message.
        world.Sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData, {{"DRId", TFieldType::ftInteger}}, {{99}});
        };
        QVERIFY(world.List->TryAdd(NewReaction(QStringLiteral("Ny"), Sev::sevDeath).release(), 0, 0));
        QCOMPARE(world.List->LastErrorMessage(), QStringLiteral("n/a"));
    }

    // Equal severities keep the order they had.
    void stableSort()
    {
        TWorld world(
            {{1, "A", 3}, {2, "B", 1}, {3, "C", 3}, {4, "D", 1}, {5, "E", 2}, {6, "F", 1}, {7, "G", 3}});
        world.List->Sort();
        QCOMPARE(world.Drugs(), (QStringList{"B", "D", "F", "E", "A", "C", "G"}));
        world.List->Sort();
        QCOMPARE(world.Drugs(), (QStringList{"B", "D", "F", "E", "A", "C", "G"}));
    }

    // An update stores the new values, then the reaction takes them with
    // their names (empty for a severity the scale lacks); a failing one
    // leaves it as it was.
    void tryUpdate()
    {
        TWorld world({{1, "Penivar", 2, 3, 1, "Utslett"}, {2, "Glukovar", 3, 3, 1, "Kvalme"}});
        TADREntry* entry = world.List->Get_Item(0);
        const TDateTime at = EncodeDateTime(2024, 6, 1, 9, 0, 0);
        QVERIFY(world.List->TryUpdate(entry, at, 1, QStringLiteral("Verre"), Sev::sevDeath, Cer::cerCertain,
                                      Out::outcomeHarmDone));
        QCOMPARE(world.List->LastErrorMessage(), QStringLiteral("n/a"));
        QVERIFY(world.Sql.Statements.first().startsWith(
            QStringLiteral("EXEC dbo.UpdateDrugReaction "
                           ":DRId,:DRDate,:DRFuzzy,:DescText,:Severity,:Relation,:Resolved [1|")));
        QVERIFY(world.Sql.Statements.first().endsWith(QStringLiteral("|1|Verre|5|5|3]")));
        QCOMPARE(entry->Severity(), Sev::sevDeath);
        QCOMPARE(entry->SeverityName(), QString());
        QCOMPARE(entry->ShortSeverityName(), QString());
        QCOMPARE(entry->CertaintyName(), QStringLiteral("Sikker"));
        QCOMPARE(entry->OutcomeName(), QStringLiteral("Varig skade"));
        QCOMPARE(entry->Text(), QStringLiteral("Verre"));
        QCOMPARE(entry->TimeStamp(), at);
        QCOMPARE(world.Drugs(), (QStringList{"Glukovar", "Penivar"}));

        world.Sql.OnCommand = [](const QString&, const QVariantList&) {
            throw EDatabaseError(QStringLiteral("Ugyldig alvorlighetsgrad (9)"));
        };
        QVERIFY(!world.List->TryUpdate(entry, kNow, 0, QStringLiteral("Bedre"), Sev::sevMild,
                                       Cer::cerUnlikely, Out::outcomeFullRecovery));
        QCOMPARE(world.List->LastErrorMessage(), QStringLiteral("Ugyldig alvorlighetsgrad (9)"));
        QCOMPARE(entry->Text(), QStringLiteral("Verre"));
        QCOMPARE(entry->Severity(), Sev::sevDeath);
        QCOMPARE(entry->TimeStamp(), at);
    }

    // A removal the server refuses keeps the reaction and tells the user.
    void remove()
    {
        TWorld world({{5, "Penivar"}, {6, "Glukovar"}});
        world.Sql.OnCommand = [](const QString&, const QVariantList&) {
            throw EDatabaseError(QStringLiteral("permission denied"));
        };
        world.List->Remove(world.List->Get_Item(0));
        QCOMPARE(world.Drugs(), (QStringList{"Penivar", "Glukovar"}));
        QVERIFY(world.Log.Entries.last().Level == TLogLevel::ltError);
        world.Sql.OnCommand = nullptr;
        world.List->Remove(world.List->Get_Item(0));
        QCOMPARE(world.Drugs(), QStringList{"Glukovar"});
        QCOMPARE(world.Sql.Statements.last(), QStringLiteral("EXEC dbo.DeleteDrugReaction :AdrId [5]"));
    }
};

QTEST_GUILESS_MAIN(TestAdrList)
#include "tst_adr_list.moc"
