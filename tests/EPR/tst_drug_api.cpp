// The drug module's stored-procedure interface against a recording ISQL:
// the values each operation sends (start times adjusted, type letters, dose
// orders), every answer without a row, a refused detail update, the
// duplicate check's questions and answers (yes, no, cancel), the permission
// question (granted, refused, failing) and the type lists. After every
// failure the next query still opens: no operation leaves its query open.

#include "EPR/Drug/EPR.Drug.DataModule.h"

#include "LIB/Service/Ovrane.FormatSettings.h"
#include "common/DrugFixtures.h"

#include <QtTest>
#include <functional>

namespace {

// Today 10:30.
const TDateTime kNow = EncodeDateTime(2024, 6, 15, 10, 30, 0);
// What the canned server sends for "now less one second".
const QString kNowLessOne = QStringLiteral("2024-06-15T10:29:59.000");

class TWeek : public IWeeklyDosing
{
public:
    double GetDayDose(int ADay) override { return ADay + 0.5; }
    int GetDoseHour() override { return 9; }
};

// One column of answers ("Status", "Message" and the like) as the server
// sends them.
void Answer(TMemoryDataSet& AData, const TColumns& AColumns, const QList<QVariantList>& ARows)
{
    Rows(AData, AColumns, ARows);
}

struct TApiFixture
{
    TFixedClock Clock{kNow};
    TCannedSql Sql;
    TScriptedLog Log;
    TDrugAPI Api{nullptr, &Sql, &Log};
    // Answers every query with these rows, or raises when Fail is set.
    TColumns Columns;
    QList<QVariantList> Answers;
    QString Fail;
    TApiFixture() { AnswerCanned(); }
    void AnswerCanned()
    {
        Sql.OnQuery = [this](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            if (!Fail.isEmpty())
                throw EDatabaseError(Fail, QStringLiteral("42501"));
            Answer(AData, Columns, Answers);
        };
    }
    // The message shown to the user at ALevel.
    bool Shown(const QString& AText, TLogLevel ALevel) const
    {
        for (const TRecordingLog::TEntry& e : Log.Entries)
            if (e.Kind == QLatin1String("Add") && e.Level == ALevel && e.Text == AText)
                return true;
        return false;
    }
    // Messages shown to the user (above info level).
    int ShownCount() const
    {
        int count = 0;
        for (const TRecordingLog::TEntry& e : Log.Entries)
            count += e.Kind == QLatin1String("Add") && e.Level > TLogLevel::ltInfo;
        return count;
    }
    // Proves the last query was closed: another one opens without the
    // invariant failing.
    void CheckClosed()
    {
        AnswerCanned();
        Fail.clear();
        Columns = {{"TreatType", TFieldType::ftString}, {"PackType", TFieldType::ftString}};
        Answers = {};
        TTreatType t;
        TPackType p;
        QVERIFY(!Api.GetDrugTreatPackType(QStringLiteral("A"), QStringLiteral("B"), t, p));
        QVERIFY(!Log.Contains(QStringLiteral("Dataset not closed properly")));
    }
};

} // namespace

class TestDrugApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void adjustStartTime_data();
    void adjustStartTime();
    void valuesSent_data();
    void valuesSent();
    void noRowAnswers_data();
    void noRowAnswers();
    void failingQueries_data();
    void failingQueries();
    void refusedDetailUpdate();
    void typeSuggestions();
    void duplication_data();
    void duplication();
    void duplicationAskedTwice_data();
    void duplicationAskedTwice();
    void duplicationCancelled();
    void permission_data();
    void permission();
    void typeLists();
    void similarDrug_data();
    void similarDrug();
    void commandsPassErrors();
};

void TestDrugApi::adjustStartTime_data()
{
    QTest::addColumn<TDateTime>("startedAt");
    QTest::addColumn<QString>("sent");
    QTest::newRow("today 00:00:00") << EncodeDate(2024, 6, 15) << kNowLessOne;
    QTest::newRow("yesterday 00:00:00") << EncodeDate(2024, 6, 14) << "2024-06-14T00:00:00.000";
    QTest::newRow("today 08:00") << EncodeDateTime(2024, 6, 15, 8, 0, 0) << "2024-06-15T08:00:00.000";
    QTest::newRow("tomorrow 00:00:00") << EncodeDate(2024, 6, 16) << "2024-06-16T00:00:00.000";
}

void TestDrugApi::adjustStartTime()
{
    QFETCH(TDateTime, startedAt);
    QFETCH(QString, sent);
    TApiFixture f;
    f.Columns = {{"TreatId", TFieldType::ftInteger}};
    f.Answers = {{77}};
    QCOMPARE(f.Api.AddDrug(42, "N02BE01", "Paracet", "tablett", 500, "mg", 2, startedAt, 1, "Smerter", "1+0+1+0",
                           "ved behov", TTreatType::ttAsNeeded),
             77);
    QCOMPARE(f.Sql.Statements,
             QStringList{"EXEC dbo.AddDrug :PersonId,:ATC,:DrugName,:DrugForm,:Strength,:StrengthUnit,:Dose24hCount,"
                         ":StartAt,:StartUncertainty,:StartReason,:DoseCode,:RxText,:TreatType [42|N02BE01|Paracet|"
                         "tablett|500|mg|2|" + sent + "|1|Smerter|1+0+1+0|ved behov|B]"});
    QVERIFY(f.Log.Contains(QStringLiteral("TDrugAPI.AddDrug(42,N02BE01): TreatId = 77")));
    QVERIFY(f.Log.Contains(QStringLiteral("TDrugAPI.Successful(dbo.AddDrug)")));
    // The stop time is adjusted the same way.
    f.Sql.Statements.clear();
    f.Api.UpdateDrugStop(5, startedAt, 2, QStringLiteral("Ferdig"), 1);
    QCOMPARE(f.Sql.Statements, QStringList{"EXEC dbo.UpdateDrugStop :TreatId,:StopAt,:StopFuzzy,:StopReason,"
                                           ":SaveThisReason [5|" + sent + "|2|Ferdig|1]"});
}

void TestDrugApi::valuesSent_data()
{
    QTest::addColumn<std::function<void(TDrugAPI&)>>("call");
    QTest::addColumn<QString>("statement");
    QTest::newRow("restart") << std::function<void(TDrugAPI&)>([](TDrugAPI& A) { A.AddDrugByRestart(5); })
                             << "EXEC dbo.AddDrugByRestart :TreatId,:StartAt [5|" + kNowLessOne + "]";
    QTest::newRow("template")
        << std::function<void(TDrugAPI&)>([](TDrugAPI& A) { A.AddDrugFromTemplate(42, 3); })
        << "EXEC dbo.AddDrugFromTemplate :PersonId,:TemplateId,:StartAt [42|3|" + kNowLessOne + "]";
    QTest::newRow("strength")
        << std::function<void(TDrugAPI&)>([](TDrugAPI& A) { A.UpdateDrugStrength(5, 2.5, "mg", "Ny styrke"); })
        << "EXEC dbo.UpdateDrugStrengthUnit :TreatId, :NewStrength, :NewStrengthUnit, :InfoText, :ChangeAt "
           "[5|2.5|mg|Ny styrke|" + kNowLessOne + "]";
    QTest::newRow("pack type") << std::function<void(TDrugAPI&)>([](TDrugAPI& A) { A.UpdateDrugPackType(5, 'D'); })
                               << "EXEC dbo.UpdatePackType :TreatId,:PackType [5|D]";
    QTest::newRow("dosette")
        << std::function<void(TDrugAPI&)>([](TDrugAPI& A) { A.UpdateDrugDosette(5, 1, 0, 0.5, 2); })
        << "EXEC dbo.UpdateDrugTreatmentDosetteDetails :TreatId,:Dose08,:Dose13,:Dose18,:Dose21 [5|1|0|0.5|2]";
    QTest::newRow("multidose")
        << std::function<void(TDrugAPI&)>([](TDrugAPI& A) { A.UpdateDrugMultidose(5, 1, 2, 3, 4, 5, 6); })
        << "EXEC dbo.UpdateDrugTreatmentMultidoseDetails :TreatId,:Dose07,:Dose08,:Dose13,:Dose18,:Dose21,:Dose23 "
           "[5|1|2|3|4|5|6]";
    QTest::newRow("week") << std::function<void(TDrugAPI&)>([](TDrugAPI& A) {
        TWeek week;
        A.UpdateDrugWeek(5, &week);
    }) << "EXEC dbo.UpdateDrugTreatmentWeekDetails :TreatId,:DoseHour,:Monday,:Tuesday,:Wednesday,:Thursday,"
          ":Friday,:Saturday,:Sunday [5|9|0.5|1.5|2.5|3.5|4.5|5.5|6.5]";
    QTest::newRow("suggest dosing") << std::function<void(TDrugAPI&)>([](TDrugAPI& A) {
        TSixDoses doses{};
        A.SuggestDrugDosing("N02BE01", "1+1", TTreatType::ttWeekly, TPackType::pckMultidose, doses);
    }) << "EXEC dbo.SuggestDrugDosing :ATC,:DoseCode,:TreatType,:PackType [N02BE01|1+1|U|M]";
    QTest::newRow("reasons") << std::function<void(TDrugAPI&)>([](TDrugAPI& A) {
        QStringList items;
        A.GetReasonList("N02BE01", TReasonType::rtStop, items);
    }) << "EXEC dbo.GetDrugReasons :ATC,:ReasonType [N02BE01|2]";
    QTest::newRow("delete") << std::function<void(TDrugAPI&)>([](TDrugAPI& A) { A.DeleteDrug(5); })
                            << "EXEC dbo.DeleteDrug :TreatId [5]";
    QTest::newRow("delete template")
        << std::function<void(TDrugAPI&)>([](TDrugAPI& A) { A.DeleteDrugTemplate("Paracet 'fast'"); })
        << "EXEC dbo.DeleteDrugTemplate :FriendlyName [Paracet 'fast']";
    QTest::newRow("sign") << std::function<void(TDrugAPI&)>([](TDrugAPI& A) { A.SignTreatment(5); })
                          << "EXEC dbo.SignDrugTreatment :TreatId [5]";
    QTest::newRow("pause") << std::function<void(TDrugAPI&)>([](TDrugAPI& A) { A.UpdateDrugPause(5, 1); })
                           << "EXEC dbo.UpdateDrugPause :TreatId, :PauseStatus [5|1]";
}

void TestDrugApi::valuesSent()
{
    QFETCH(std::function<void(TDrugAPI&)>, call);
    QFETCH(QString, statement);
    TApiFixture f;
    f.Columns = {{"Status", TFieldType::ftInteger}, {"TreatId", TFieldType::ftInteger}};
    f.Answers = {{0, 9}};
    call(f.Api);
    QCOMPARE(f.Sql.Statements, QStringList{statement});
    f.CheckClosed();
}

Q_DECLARE_METATYPE(TLogLevel)

void TestDrugApi::noRowAnswers_data()
{
    // The operation's result as text ("raises" when it raised), the message
    // shown and its level.
    QTest::addColumn<std::function<QString(TDrugAPI&)>>("call");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<TLogLevel>("level");
    auto raises = [](std::function<void()> AOperation) {
        try {
            AOperation();
        } catch (const Exception&) {
            return QStringLiteral("raises");
        }
        return QStringLiteral("returns");
    };
    QTest::newRow("AddDrug") << std::function<QString(TDrugAPI&)>([](TDrugAPI& A) {
        return QString::number(A.AddDrug(42, "N02BE01", "P", "t", 1, "mg", 1, kNow, 0, "", "", "",
                                         TTreatType::ttRegular));
    }) << "-1" << "Kunne ikke registrere behandlingen!" << TLogLevel::ltWarning;
    QTest::newRow("AddDrugByRestart") << std::function<QString(TDrugAPI&)>([](TDrugAPI& A) {
        return QString::number(A.AddDrugByRestart(5));
    }) << "0" << "Kunne ikke starte opp igjen denne behandlingen!" << TLogLevel::ltWarning;
    QTest::newRow("AddDrugFromTemplate") << std::function<QString(TDrugAPI&)>([](TDrugAPI& A) {
        return QString::number(A.AddDrugFromTemplate(42, 3));
    }) << "-1" << "Kunne ikke registrere behandlingen!" << TLogLevel::ltWarning;
    QTest::newRow("UpdateDrugStrength") << std::function<QString(TDrugAPI&)>([](TDrugAPI& A) {
        return QString::number(A.UpdateDrugStrength(5, 2, "mg", ""));
    }) << "-1" << "Kunne ikke oppdatere styrke for behandlingen!" << TLogLevel::ltWarning;
    QTest::newRow("UpdateDrugPackType") << std::function<QString(TDrugAPI&)>([raises](TDrugAPI& A) {
        return raises([&] { A.UpdateDrugPackType(5, 'O'); });
    }) << "raises" << "Kunne ikke oppdatere pakketype!" << TLogLevel::ltError;
    QTest::newRow("UpdateDrugDosette") << std::function<QString(TDrugAPI&)>([raises](TDrugAPI& A) {
        return raises([&] { A.UpdateDrugDosette(5, 1, 1, 1, 1); });
    }) << "raises" << "Kunne ikke oppdatere dosettinformasjon!" << TLogLevel::ltError;
    QTest::newRow("UpdateDrugMultidose") << std::function<QString(TDrugAPI&)>([raises](TDrugAPI& A) {
        return raises([&] { A.UpdateDrugMultidose(5, 1, 1, 1, 1, 1, 1); });
    }) << "raises" << "Kunne ikke oppdatere multidose-data!" << TLogLevel::ltError;
    QTest::newRow("UpdateDrugWeek") << std::function<QString(TDrugAPI&)>([raises](TDrugAPI& A) {
        TWeek week;
        return raises([&] { A.UpdateDrugWeek(5, &week); });
    }) << "raises" << "Kunne ikke oppdatere ukedosering!" << TLogLevel::ltError;
    QTest::newRow("SuggestDrugDosing") << std::function<QString(TDrugAPI&)>([](TDrugAPI& A) {
        TSixDoses doses{7, 7, 7, 7, 7, 7};
        const bool suggested = A.SuggestDrugDosing("A", "B", TTreatType::ttRegular, TPackType::pckDosette, doses);
        return QString::number(suggested) + QString::number(doses[0]) + QString::number(doses[5]);
    }) << "077" << "" << TLogLevel::ltInfo;
    QTest::newRow("GetReasonList") << std::function<QString(TDrugAPI&)>([](TDrugAPI& A) {
        QStringList items{"old"};
        A.GetReasonList("A", TReasonType::rtStart, items);
        return items.join(",");
    }) << "" << "" << TLogLevel::ltInfo;
    QTest::newRow("GetDrugPermission") << std::function<QString(TDrugAPI&)>([](TDrugAPI& A) {
        QString message = QStringLiteral("old");
        return QString::number(A.GetDrugPermission(message)) + message;
    }) << "1" << "" << TLogLevel::ltInfo;
    QTest::newRow("CheckDuplication") << std::function<QString(TDrugAPI&)>([](TDrugAPI& A) {
        TTreatType t = TTreatType::ttCure;
        TPackType p = TPackType::pckDosette;
        const bool stopped = A.CheckDuplication(42, "N02BE01", "Paracet", 500, t, p);
        return QString::number(stopped) + QString::number(int(t)) + QString::number(int(p));
    }) << "022" << "" << TLogLevel::ltInfo;
}

void TestDrugApi::noRowAnswers()
{
    QFETCH(std::function<QString(TDrugAPI&)>, call);
    QFETCH(QString, result);
    QFETCH(QString, message);
    QFETCH(TLogLevel, level);
    TApiFixture f;
    f.Columns = DrugColumns(); // every column, no row
    QCOMPARE(call(f.Api), result);
    if (message.isEmpty())
        QCOMPARE(f.ShownCount(), 0);
    else
        QVERIFY2(f.Shown(message, level), qPrintable(f.Log.Lines().join("\n")));
    f.CheckClosed();
}

void TestDrugApi::failingQueries_data()
{
    QTest::addColumn<std::function<QString(TDrugAPI&)>>("call");
    QTest::addColumn<QString>("result");
    QTest::addColumn<TLogLevel>("level"); // of the database's message; ltInfo: not shown
    QTest::newRow("AddDrug") << std::function<QString(TDrugAPI&)>([](TDrugAPI& A) {
        return QString::number(A.AddDrug(42, "N02BE01", "P", "t", 1, "mg", 1, kNow, 0, "", "", "",
                                         TTreatType::ttRegular));
    }) << "-1" << TLogLevel::ltWarning;
    QTest::newRow("AddDrugByRestart") << std::function<QString(TDrugAPI&)>([](TDrugAPI& A) {
        return QString::number(A.AddDrugByRestart(5));
    }) << "0" << TLogLevel::ltWarning;
    QTest::newRow("UpdateDrugDosette") << std::function<QString(TDrugAPI&)>([](TDrugAPI& A) {
        try {
            A.UpdateDrugDosette(5, 1, 1, 1, 1);
        } catch (const EDatabaseError&) {
            return QStringLiteral("raises");
        }
        return QString();
    }) << "raises" << TLogLevel::ltError;
    QTest::newRow("GetDrugTreatPackType") << std::function<QString(TDrugAPI&)>([](TDrugAPI& A) {
        TTreatType t = TTreatType::ttCure;
        TPackType p = TPackType::pckDosette;
        const bool suggested = A.GetDrugTreatPackType("A", "B", t, p);
        return QString::number(suggested) + QString::number(int(t)) + QString::number(int(p));
    }) << "031" << TLogLevel::ltInfo;
    QTest::newRow("GetReasonList") << std::function<QString(TDrugAPI&)>([](TDrugAPI& A) {
        QStringList items{"old"};
        A.GetReasonList("A", TReasonType::rtStart, items);
        return items.join(",");
    }) << "" << TLogLevel::ltInfo;
}

void TestDrugApi::failingQueries()
{
    QFETCH(std::function<QString(TDrugAPI&)>, call);
    QFETCH(QString, result);
    QFETCH(TLogLevel, level);
    TApiFixture f;
    f.Fail = QStringLiteral("permission denied for drug changes");
    QCOMPARE(call(f.Api), result);
    QVERIFY(f.Log.Contains(QStringLiteral("): permission denied for drug changes"), QStringLiteral("SilentWarning")));
    QCOMPARE(f.Shown(f.Fail, level), level != TLogLevel::ltInfo);
    f.CheckClosed();
}

void TestDrugApi::refusedDetailUpdate()
{
    TApiFixture f;
    f.Columns = {{"Status", TFieldType::ftInteger}, {"Message", TFieldType::ftString}};
    f.Answers = {{-2, QStringLiteral("Behandlingen er seponert.")}};
    f.Api.UpdateDrugDosette(5, 1, 0, 0, 1); // does not raise
    QVERIFY(f.Shown(QStringLiteral("Behandlingen er seponert."), TLogLevel::ltWarning));
    QCOMPARE(f.Api.UpdateDrugPackType(5, 'M'), -2);
    // Status -1 and above is no refusal.
    f.Log.Clear();
    f.Answers = {{-1, QStringLiteral("ignored")}};
    QCOMPARE(f.Api.UpdateDrugPackType(5, 'M'), -1);
    QVERIFY(!f.Shown(QStringLiteral("ignored"), TLogLevel::ltWarning));
    f.CheckClosed();
}

void TestDrugApi::typeSuggestions()
{
    TApiFixture f;
    f.Columns = {{"TreatType", TFieldType::ftString}, {"PackType", TFieldType::ftString}};
    f.Answers = {{QStringLiteral("b"), QStringLiteral("Multi")}};
    TTreatType t = TTreatType::ttUndef;
    TPackType p = TPackType::pckUndef;
    QVERIFY(f.Api.GetDrugTreatPackType("N02BE01", "1+1", t, p));
    QCOMPARE(t, TTreatType::ttAsNeeded);
    QCOMPARE(p, TPackType::pckMultidose);
    f.Columns = {{"D1", TFieldType::ftFloat}, {"D2", TFieldType::ftFloat}, {"D3", TFieldType::ftFloat},
                 {"D4", TFieldType::ftFloat}, {"D5", TFieldType::ftFloat}, {"D6", TFieldType::ftFloat}};
    f.Answers = {{1.0, 0.0, 0.5, 0.0, 2.0, 0.25}};
    TSixDoses doses{};
    QVERIFY(f.Api.SuggestDrugDosing("N02BE01", "1+1", TTreatType::ttRegular, TPackType::pckMultidose, doses));
    QCOMPARE(doses, (TSixDoses{1.0, 0.0, 0.5, 0.0, 2.0, 0.25}));
    // A row of fewer than six columns is no suggestion and leaves the boxes alone.
    f.Columns = {{"D1", TFieldType::ftFloat}};
    f.Answers = {{9.0}};
    QVERIFY(!f.Api.SuggestDrugDosing("N02BE01", "1+1", TTreatType::ttRegular, TPackType::pckMultidose, doses));
    QCOMPARE(doses[0], 1.0);
    f.CheckClosed();
}

void TestDrugApi::duplication_data()
{
    QTest::addColumn<QString>("existingAtc");
    QTest::addColumn<double>("existingStrength");
    QTest::addColumn<QString>("newAtc");
    QTest::addColumn<double>("newStrength");
    QTest::addColumn<QString>("situation"); // "" when not asked
    QTest::addColumn<QString>("reason");
    QTest::newRow("similar") << "N02BE01" << 500.0 << "n02be05" << 500.0
                             << "Det finnes allerede en lignende behandling registert."
                             << "Erstattet med lignende behandling. Nytt 500";
    QTest::newRow("same") << "N02BE01" << 500.0 << "n02be01" << 500.0
                          << "Denne behandlingen er allerede registert."
                          << "Erstattet med samme behandling. Nytt 500";
    QTest::newRow("other strength") << "N02BE01" << 500.0 << "N02BE01" << 1000.0
                                    << "Tilsvarende behandling i annen styrke er alt registrert."
                                    << "Erstattet med ny styrke. Nytt 1000";
    QTest::newRow("new strength 0") << "N02BE01" << 500.0 << "N02BE01" << 0.0
                                    << "Tilsvarende behandling i annen styrke er alt registrert."
                                    << "Erstattet med ny styrke. Nytt";
    QTest::newRow("other group") << "N02BE01" << 500.0 << "N02BA01" << 500.0 << "" << "";
    QTest::newRow("short existing code") << "N02B" << 500.0 << "N02B" << 500.0 << "" << "";
}

void TestDrugApi::duplication()
{
    QFETCH(QString, existingAtc);
    QFETCH(double, existingStrength);
    QFETCH(QString, newAtc);
    QFETCH(double, newStrength);
    QFETCH(QString, situation);
    QFETCH(QString, reason);
    TApiFixture f;
    TDrugRow existing;
    existing.TreatId = 31;
    existing.ATC = existingAtc;
    existing.Strength = existingStrength;
    existing.StartAt = kNow - 30;
    existing.TreatType = QStringLiteral("U");
    existing.PackType = QStringLiteral("M");
    f.Sql.OnQuery = [&](const QString&, const QVariantList&, TMemoryDataSet& AData) { DrugRows(AData, {existing}); };
    f.Log.Answers = {mrYes};
    TTreatType t = TTreatType::ttRegular;
    TPackType p = TPackType::pckOriginal;
    const bool stopped = f.Api.CheckDuplication(42, newAtc, QStringLiteral("Nytt"), newStrength, t, p);
    QCOMPARE(f.Sql.Statements.first(), QStringLiteral("EXEC dbo.GetDrugs :PersonId,1 [42]"));
    if (situation.isEmpty()) {
        QVERIFY(!stopped);
        QCOMPARE(f.Log.Questions, QStringList());
        QCOMPARE(f.Sql.Statements.size(), 1);
        return;
    }
    QVERIFY(stopped);
    QCOMPARE(f.Log.Questions,
             QStringList{situation + "\\n\\nParacet tablett 500 mg (Smerter)\\n\\nVil du seponere den eksisterende "
                                     "behandlingen?"});
    QCOMPARE(f.Sql.Statements.mid(1),
             QStringList{"EXEC dbo.UpdateDrugStop :TreatId,:StopAt,:StopFuzzy,:StopReason,:SaveThisReason [31|" +
                         kNowLessOne + "|0|" + reason + "|1]"});
    QCOMPARE(t, TTreatType::ttWeekly);
    QCOMPARE(p, TPackType::pckMultidose);
}

void TestDrugApi::duplicationAskedTwice_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QList<int>>("stoppedIds");
    QTest::newRow("yes, yes") << QList<int>{mrYes, mrYes} << QList<int>{31, 32};
    QTest::newRow("no, yes") << QList<int>{mrNo, mrYes} << QList<int>{32};
    QTest::newRow("yes, no") << QList<int>{mrYes, mrNo} << QList<int>{31};
    QTest::newRow("no, no") << QList<int>{mrNo, mrNo} << QList<int>{};
}

void TestDrugApi::duplicationAskedTwice()
{
    QFETCH(QList<int>, answers);
    QFETCH(QList<int>, stoppedIds);
    TApiFixture f;
    TDrugRow first;
    first.TreatId = 31;
    first.StartAt = kNow - 30;
    first.TreatType = QStringLiteral("K");
    first.PackType = QStringLiteral("D");
    TDrugRow second = first;
    second.TreatId = 32;
    second.ATC = QStringLiteral("N02BE51");
    second.TreatType = QStringLiteral("B");
    second.PackType = QStringLiteral("M");
    TDrugRow ended = first; // no longer ongoing: never asked about
    ended.TreatId = 33;
    ended.StopAt = kNow - 1;
    f.Sql.OnQuery = [&](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        DrugRows(AData, {first, ended, second});
    };
    f.Log.Answers = answers;
    TTreatType t = TTreatType::ttRegular;
    TPackType p = TPackType::pckOriginal;
    const bool stopped = f.Api.CheckDuplication(42, QStringLiteral("N02BE01"), QStringLiteral("Nytt"), 0, t, p);
    QCOMPARE(f.Log.Questions.size(), 2);
    QList<int> stoppedSeen;
    for (const QString& s : f.Sql.Statements.mid(1))
        stoppedSeen << s.section(QLatin1Char('['), 1).section(QLatin1Char('|'), 0, 0).toInt();
    QCOMPARE(stoppedSeen, stoppedIds);
    QCOMPARE(stopped, !stoppedIds.isEmpty());
    // The outputs carry the types of the last one stopped.
    const TTreatType expectedT = stoppedIds.isEmpty() ? TTreatType::ttRegular
                                 : stoppedIds.last() == 32 ? TTreatType::ttAsNeeded
                                                           : TTreatType::ttCure;
    QCOMPARE(t, expectedT);
    f.CheckClosed();
}

void TestDrugApi::duplicationCancelled()
{
    TApiFixture f;
    TDrugRow existing;
    existing.StartAt = kNow - 30;
    f.Sql.OnQuery = [&](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        DrugRows(AData, {existing, existing});
    };
    f.Log.Answers = {mrCancel};
    TTreatType t = TTreatType::ttRegular;
    TPackType p = TPackType::pckOriginal;
    QVERIFY_THROWS_EXCEPTION(EAbort, f.Api.CheckDuplication(42, "N02BE01", "Nytt", 500, t, p));
    QCOMPARE(f.Log.Questions.size(), 1);
    QCOMPARE(f.Sql.Statements.size(), 1); // nothing stopped
    QCOMPARE(t, TTreatType::ttRegular);
    f.CheckClosed();
}

void TestDrugApi::permission_data()
{
    QTest::addColumn<QList<QVariantList>>("rows");
    QTest::addColumn<QString>("fail");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<QString>("message");
    QTest::newRow("no row") << QList<QVariantList>{} << "" << true << "";
    QTest::newRow("granted") << QList<QVariantList>{{true, QString()}} << "" << true << "";
    QTest::newRow("refused") << QList<QVariantList>{{false, QStringLiteral("Du har ikke rett til å endre legemidler.")}}
                             << "" << false << "Du har ikke rett til å endre legemidler.";
    QTest::newRow("failing question") << QList<QVariantList>{} << "connection lost" << false << "connection lost";
}

void TestDrugApi::permission()
{
    QFETCH(QList<QVariantList>, rows);
    QFETCH(QString, fail);
    QFETCH(bool, granted);
    QFETCH(QString, message);
    TApiFixture f;
    f.Columns = {{"CanModify", TFieldType::ftBoolean}, {"ErrorMessage", TFieldType::ftString}};
    f.Answers = rows;
    f.Fail = fail;
    QString answer = QStringLiteral("left over");
    QCOMPARE(f.Api.GetDrugPermission(answer), granted);
    QCOMPARE(answer, message);
    QCOMPARE(f.Sql.Statements, QStringList{"EXEC dbo.GetDrugPermission"});
    QCOMPARE(f.Log.Contains(QStringLiteral("TDrugAPI.GetDrugPermission: connection lost"),
                            QStringLiteral("SilentWarning")),
             !fail.isEmpty());
    f.CheckClosed();
}

void TestDrugApi::typeLists()
{
    TApiFixture f;
    f.Columns = {{"Code", TFieldType::ftString}, {"Name", TFieldType::ftString}};
    f.Answers = {{"F", "Fast"}, {"B", "Behov"}};
    QStringList items{"old"};
    QVERIFY(!f.Api.Usable());
    f.Api.GetTreatTypes(items);
    QCOMPARE(items, (QStringList{"F - Fast", "B - Behov"}));
    QVERIFY(f.Api.Usable());
    QCOMPARE(f.Sql.Statements.last(), QStringLiteral("EXEC dbo.GetMetaTreatTypes"));
    f.Fail = QStringLiteral("relation does not exist");
    f.Api.GetPackTypes(items);
    QCOMPARE(items, QStringList());
    QVERIFY(!f.Api.Usable());
    QCOMPARE(f.Sql.Statements.last(), QStringLiteral("EXEC dbo.GetMetaPackTypes"));
    QVERIFY(!f.Shown(f.Fail, TLogLevel::ltWarning));
    f.Fail.clear();
    f.Columns = {{"Code", TFieldType::ftString}, {"Name", TFieldType::ftString}};
    f.Answers = {{"D", "Dosett"}};
    f.Api.GetPackTypes(items);
    QCOMPARE(items, QStringList{"D - Dosett"});
    QVERIFY(f.Api.Usable());
    // A reason list is the first column of every row.
    f.Answers = {{"Smerter", "x"}, {"Feber", "y"}};
    f.Api.GetReasonList("N02BE01", TReasonType::rtStart, items);
    QCOMPARE(items, (QStringList{"Smerter", "Feber"}));
}

void TestDrugApi::similarDrug_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("similar");
    QTest::newRow("same fourth level") << "N02BE01" << "N02BE05" << true;
    QTest::newRow("case ignored") << "n02be01" << "N02BE05" << true;
    QTest::newRow("other fourth level") << "N02BE01" << "N02BA01" << false;
    QTest::newRow("first shorter than five") << "N02B" << "N02B" << false;
    QTest::newRow("second shorter") << "N02BE01" << "N02B" << false;
}

void TestDrugApi::similarDrug()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, similar);
    QCOMPARE(TDrugAPI::SimilarDrug(a, b), similar);
}

void TestDrugApi::commandsPassErrors()
{
    TApiFixture f;
    f.Sql.OnCommand = [](const QString&, const QVariantList&) {
        throw EDatabaseCommandFailed(QStringLiteral("permission denied"), QStringLiteral("42501"));
    };
    QVERIFY_THROWS_EXCEPTION(EDatabaseCommandFailed, f.Api.DeleteDrug(5));
    QVERIFY_THROWS_EXCEPTION(EDatabaseCommandFailed, f.Api.SignTreatment(5));
    QVERIFY_THROWS_EXCEPTION(EDatabaseCommandFailed, f.Api.UpdateDrugPause(5, 0));
    QVERIFY_THROWS_EXCEPTION(EDatabaseCommandFailed, f.Api.UpdateDrugStop(5, kNow, 0, "", 1));
    QVERIFY_THROWS_EXCEPTION(EDatabaseCommandFailed, f.Api.DeleteDrugTemplate("x"));
}

QTEST_GUILESS_MAIN(TestDrugApi)
#include "tst_drug_api.moc"
