// Case list benchmark over a generated study of 100,000 cases: the default
// case list (TPatientList::Update of "EXEC dbo.GetCaseList :StudyId") and
// the free-text search by last-name prefix, by birth date and by person id,
// each next to bare libpq fetching the same rows with the same statement in
// the same run. A warm-up round, then the median of five rounds, the order
// alternating (BenchRounds.h). The figures are the ratios; the search times
// are set against the 50 ms budget of a keystroke, and the plan of each
// search shows which index it used.
//
// Then the case list frame: the 100,000 cases loaded (untimed) into the
// real TfrmCaseList offscreen, and a sequence of filter keystrokes, typing
// and deleting, each timed from the change of the filter edit to a finished
// synchronous repaint of the list. The baseline in the same run is the same
// texts in a QStringList filtered with a case-insensitive contains into a
// QStringListModel on a plain QListView of the same size (one row height,
// as the frame's list), repainted the same way. It prints the median and
// the worst keystroke of each (against the 50 ms budget) and the ratio.
//
// Run (Release build):
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENLAR_BENCH=ON -DQUENLAR_TESTS=OFF
//   cmake --build build/bench --target bench_caselist && build/bench/bench/bench_caselist
//
// Without arguments it starts a throwaway cluster of its own (BenchCluster.h);
// with QUENLAR_PGTEST_DIR it uses that cluster and adds the study
// "Benchkase" there, removing it again at the end.

#include "BenchCluster.h"
#include "BenchRounds.h"
#include "CRF/CRF.Patient.List.h"
#include "CRF/CRF.Person.StudyCase.h"
#include "EPR/CaseList/EPR.CaseList.GUI.Frame.h"
#include "EPR/CaseList/EPR.CaseList.GUI.Model.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>

namespace {
constexpr int kCases = 100000;
constexpr int kRounds = 5;
constexpr double kKeystrokeMs = 50.0;

class TBenchStudy : public IStudyContext
{
public:
    int FStudyId = 0;
    int StudyId() const override { return FStudyId; }
    QString StudyName() const override { return QStringLiteral("Benchkase"); }
    int Id() const override { return 0; }
    void SetStudyId(int AValue) override { FStudyId = AValue; }
    void IncrementUpdates() override {}
    void IncrementInserts() override {}
    void SetStudyName(const QString&) override {}
};

class TBenchVariables : public IVariantDictionary
{
public:
    int StudyId = 0;
    bool TryGetValue(const QString& AName, QVariant& AValue) override
    {
        if (AName.compare(QLatin1String("StudyId"), Qt::CaseInsensitive) != 0)
            return false;
        AValue = StudyId;
        return true;
    }
};

// The study: 100,000 persons with 50 last names each followed by a number
// below 1000, birth dates over 80 years, and a case each; nine in ten in the
// two groups of the user's work place, the rest at another one.
const char* const kGenerate[] = {
    "DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchkase')",
    "DELETE FROM dbo.StudyGroup WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
    "'Benchkase')",
    "DELETE FROM dbo.StudyStatus WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
    "'Benchkase')",
    "DELETE FROM dbo.UserStudySetting WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
    "'Benchkase')",
    "DELETE FROM dbo.Study WHERE StudName = 'Benchkase'",
    "UPDATE dbo.UserList SET CenterId = NULL WHERE CenterId IN (SELECT CenterId FROM dbo.StudyCenter WHERE "
    "CenterName LIKE 'Benchkase%')",
    "DELETE FROM dbo.StudyCenter WHERE CenterName LIKE 'Benchkase%'",
    "DELETE FROM dbo.Person WHERE Initials = 'BK'",
    "INSERT INTO dbo.Study (StudName) VALUES ('Benchkase')",
    "INSERT INTO dbo.StudyCenter (CenterName) VALUES ('Benchkase A'), ('Benchkase B')",
    "INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT s.StudyId, c.CenterId, c.CenterName || "
    "g "
    "FROM dbo.Study s, dbo.StudyCenter c, (VALUES (' 1'), (' 2')) v(g) WHERE s.StudName = 'Benchkase' AND "
    "c.CenterName LIKE 'Benchkase%'",
    "INSERT INTO dbo.StudyStatus (StudyId, StatusText) SELECT StudyId, 'Aktiv' FROM dbo.Study WHERE StudName "
    "= "
    "'Benchkase'",
    "INSERT INTO dbo.Person (NationalId, DOB, GenderId, FstName, LstName, Initials) "
    "SELECT 'BK' || lpad(CAST(g AS text), 9, '0'), timestamp '1930-01-01' + (g * 7919 % 29220) * interval '1 "
    "day', "
    "1 + g % 2, (ARRAY['Kari','Ola','Ingrid','Per','Sigrid','Nils','Astrid','Lars'])[1 + g % 8], "
    "(ARRAY['Berg','Dahl','Lie','Moe','Hansen','Olsen','Larsen','Nilsen','Bakke','Haugen','Strand','Eide',"
    "'Lund','Ruud','Vik','Holm','Aas','Hagen','Foss','Solberg','Dale','Brekke','Sæther','Ødegård','Åsland',"
    "'Nygård','Moen','Bråten','Lien','Tveit','Engen','Sandvik','Fjeld','Myhre','Aune','Lunde','Berge','"
    "Rønning',"
    "'Hauge','Sund','Vold','Nesse','Kvam','Tangen','Skog','Hovland','Gran','Stene','Rød','Hoel'])[1 + g % "
    "50] "
    "|| (g / 50 % 1000), 'BK' FROM generate_series(1, 100000) g",
    "INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId, StatusId) "
    "SELECT s.StudyId, p.PersonId, (SELECT GroupId FROM dbo.StudyGroup WHERE StudyId = s.StudyId AND "
    "GroupName = "
    "CASE WHEN p.PersonId % 10 = 0 THEN 'Benchkase B 1' WHEN p.PersonId % 2 = 0 THEN 'Benchkase A 2' ELSE "
    "'Benchkase A 1' END), t.StatusId "
    "FROM dbo.Study s JOIN dbo.StudyStatus t ON t.StudyId = s.StudyId, dbo.Person p "
    "WHERE s.StudName = 'Benchkase' AND p.Initials = 'BK'",
    "UPDATE dbo.UserList SET CenterId = (SELECT CenterId FROM dbo.StudyCenter WHERE CenterName = 'Benchkase "
    "A') "
    "WHERE UserName = CAST(session_user AS text)",
    "ANALYZE dbo.Person",
    "ANALYZE dbo.StudCase",
};

const char* const kCleanUp[] = {
    "UPDATE dbo.UserList SET CenterId = NULL WHERE UserName = CAST(session_user AS text)",
    "DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchkase')",
    "DELETE FROM dbo.StudyGroup WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
    "'Benchkase')",
    "DELETE FROM dbo.StudyStatus WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
    "'Benchkase')",
    "DELETE FROM dbo.Study WHERE StudName = 'Benchkase'",
    "DELETE FROM dbo.StudyCenter WHERE CenterName LIKE 'Benchkase%'",
    "DELETE FROM dbo.Person WHERE Initials = 'BK'",
};

// The keystrokes: each entry is the filter text after one key, typing and
// deleting.
QStringList Keystrokes()
{
    QStringList result;
    for (const QString& word : {QStringLiteral("sæther12"), QStringLiteral("ola"), QStringLiteral("1951")}) {
        for (int i = 1; i <= word.size(); ++i)
            result << word.left(i);
        for (int i = word.size() - 1; i >= 0; --i)
            result << word.left(i);
    }
    return result;
}

double Worst(const std::vector<qint64>& ATimes)
{
    return ATimes.empty() ? 0 : double(*std::max_element(ATimes.begin(), ATimes.end()));
}

// The filter of the case list frame against a plain string list, keystroke
// by keystroke; the list is loaded before, untimed.
void RunFilterBenchmark(TPatientList& AList, ISQL& ADatabase)
{
    TfrmCaseList frame(nullptr, &AList, nullptr, nullptr, &ADatabase, nullptr, nullptr, GlobalLog());
    GuiStyle()->RegisterClient(&frame);
    frame.resize(420, 800);
    frame.show();
    AList.Update(QStringLiteral("EXEC dbo.GetCaseList :StudyId"));
    QApplication::processEvents();

    QStringList texts;
    texts.reserve(frame.PatientModel()->rowCount());
    for (int i = 0; i < frame.PatientModel()->rowCount(); ++i)
        texts << frame.PatientModel()->TextAt(i);
    QStringListModel plainModel;
    QListView plain;
    plain.setUniformItemSizes(true);
    plain.setModel(&plainModel);
    plain.resize(frame.lbPatients->size());
    plain.show();
    QApplication::processEvents();

    const QStringList keys = Keystrokes();
    int shown = 0, plainShown = 0;
    std::vector<qint64> ours, theirs;
    auto typeOurs = [&](const QString& AText) {
        QElapsedTimer t;
        t.start();
        frame.edtPatFilter->setText(AText);
        frame.lbPatients->viewport()->repaint();
        const qint64 ns = t.nsecsElapsed();
        shown = frame.PatientModel()->rowCount();
        return ns;
    };
    auto typePlain = [&](const QString& AText) {
        QElapsedTimer t;
        t.start();
        const QString filter = AText.trimmed();
        QStringList filtered;
        for (const QString& line : texts)
            if (line.contains(filter, Qt::CaseInsensitive))
                filtered << line;
        plainModel.setStringList(filtered);
        plain.viewport()->repaint();
        const qint64 ns = t.nsecsElapsed();
        plainShown = int(filtered.size());
        return ns;
    };
    // A warm-up pass, then the counted passes, alternating which side types
    // first.
    for (const QString& key : keys) {
        typeOurs(key);
        typePlain(key);
    }
    std::vector<int> mismatches;
    for (int round = 0; round < kRounds; ++round)
        for (int k = 0; k < keys.size(); ++k) {
            if ((round + k) % 2 == 0) {
                ours.push_back(typeOurs(keys[k]));
                theirs.push_back(typePlain(keys[k]));
            } else {
                theirs.push_back(typePlain(keys[k]));
                ours.push_back(typeOurs(keys[k]));
            }
            if (shown != plainShown)
                mismatches.push_back(k);
            QApplication::processEvents();
        }
    std::printf("filter keystroke (%lld keys x %d rounds, %d cases, typing and deleting)\n",
                static_cast<long long>(keys.size()), kRounds, int(texts.size()));
    std::printf(
        "  TfrmCaseList            median %7.2f ms   worst %7.2f ms   (%.1f%% of the %.0f ms budget)\n",
        Median(ours) / 1e6, Worst(ours) / 1e6, 100.0 * Median(ours) / 1e6 / kKeystrokeMs, kKeystrokeMs);
    std::printf("  QStringList + QListView median %7.2f ms   worst %7.2f ms\n", Median(theirs) / 1e6,
                Worst(theirs) / 1e6);
    std::printf("  ratio (median)          %.2f\n", Median(theirs) > 0 ? Median(ours) / Median(theirs) : 0.0);
    if (!mismatches.empty())
        std::printf("  (lines shown differ at %d keystrokes)\n", int(mismatches.size()));
    GuiStyle()->UnregisterClient(&frame);
}

struct TSearch
{
    const char* What;
    QString Text;   // typed into the search
    QByteArray Sql; // what bare libpq runs
    QByteArrayList Params;
};

int RunBenchmark(const QMap<QString, QString>& AEnv)
{
    std::unique_ptr<PGconn, decltype(&PQfinish)> bare(PQconnectdb(BenchLibpqConnInfo(AEnv).constData()),
                                                      &PQfinish);
    if (PQstatus(bare.get()) != CONNECTION_OK) {
        std::fprintf(stderr, "bench_caselist: %s\n", PQerrorMessage(bare.get()));
        return 1;
    }
    auto exec = [&](const char* ASql) {
        PGresult* r = PQexec(bare.get(), ASql);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok)
            std::fprintf(stderr, "bench_caselist: %s\n%s", ASql, PQresultErrorMessage(r));
        PQclear(r);
        return ok;
    };
    std::printf("bench_caselist: generating a study of %d cases ...\n", kCases);
    for (const char* s : kGenerate)
        if (!exec(s))
            return 1;
    PGresult* id = PQexec(bare.get(), "SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchkase'");
    const QByteArray studyId = PQgetvalue(id, 0, 0);
    PQclear(id);

    TSimpleDatabase db(GlobalLog());
    db.SetConnectionString(BenchConnectionString(AEnv));
    db.Connect();
    TBenchStudy study;
    study.FStudyId = studyId.toInt();
    TBenchVariables variables;
    variables.StudyId = study.FStudyId;
    TOwned<TPatientList> list = MakeOwned<TPatientList>(&study, &variables, &db, GlobalLog());

    // Bare libpq reads every value of every row of the result.
    qint64 check = 0;
    auto bareRows = [&](const QByteArray& ASql, const QByteArrayList& AParams) {
        std::vector<const char*> values;
        for (const QByteArray& p : AParams)
            values.push_back(p.constData());
        PGresult* r = PQexecParams(bare.get(), ASql.constData(), int(values.size()), nullptr, values.data(),
                                   nullptr, nullptr, 0);
        const int rows = PQntuples(r), columns = PQnfields(r);
        for (int i = 0; i < rows; ++i)
            for (int c = 0; c < columns; ++c)
                check += PQgetlength(r, i, c);
        PQclear(r);
        return rows;
    };

    std::printf("bench_caselist: %d cases; a warm-up round, then the median of %d rounds, the order "
                "alternating\n",
                kCases, kRounds);

    int listed = 0, bareListed = 0;
    const TBenchPairTimes lists = RunAlternatingRounds(
        kRounds,
        [&] {
            list->Update(QStringLiteral("EXEC dbo.GetCaseList :StudyId"));
            listed = list->Count();
        },
        [&] { bareListed = bareRows("SELECT * FROM dbo.GetCaseList($1)", {studyId}); });
    std::printf("%-26s %7d rows  TPatientList %9.1f ms   bare libpq %9.1f ms   ratio %.2f\n",
                "case list (Update)", listed, Median(lists.A) / 1e6, Median(lists.B) / 1e6,
                Median(lists.A) / Median(lists.B));
    if (listed != bareListed)
        std::printf("  (rows differ: %d and %d)\n", listed, bareListed);

    PGresult* pid = PQexec(bare.get(), "SELECT min(PersonId) + 4711 FROM dbo.Person WHERE Initials = 'BK'");
    const QByteArray personId = PQgetvalue(pid, 0, 0);
    PQclear(pid);
    const QByteArray person = "SELECT * FROM dbo.Person WHERE ";
    const TSearch searches[] = {
        {"search by last-name prefix",
         QStringLiteral("sæther12"),
         person + "lower(LstName) LIKE lower($1) OR NationalId=$2",
         {"sæther12%", "sæther12"}},
        {"search by birth date", QStringLiteral("14.03.1951"), person + "DOB=$1", {"1951-03-14 00:00:00"}},
        {"search by person id", QString::fromLatin1(personId), person + "PersonId=$1", {personId}},
    };
    for (const TSearch& s : searches) {
        int found = 0, bareFound = 0;
        const TBenchPairTimes t = RunAlternatingRounds(
            kRounds, [&] { found = list->Search(s.Text); }, [&] { bareFound = bareRows(s.Sql, s.Params); });
        const double ours = Median(t.A) / 1e6, theirs = Median(t.B) / 1e6;
        std::printf(
            "%-26s %7d rows  TPatientList %9.3f ms   bare libpq %9.3f ms   ratio %.2f   %.1f%% of the "
            "%.0f ms keystroke budget\n",
            s.What, found, ours, theirs, theirs > 0 ? ours / theirs : 0.0, 100.0 * ours / kKeystrokeMs,
            kKeystrokeMs);
        if (found != bareFound)
            std::printf("  (rows differ: %d and %d)\n", found, bareFound);
        // The plan, with the values the search sends.
        QByteArray explain = "EXPLAIN " + s.Sql;
        std::vector<const char*> values;
        for (const QByteArray& p : s.Params)
            values.push_back(p.constData());
        PGresult* plan = PQexecParams(bare.get(), explain.constData(), int(values.size()), nullptr,
                                      values.data(), nullptr, nullptr, 0);
        for (int i = 0; i < PQntuples(plan); ++i)
            if (QByteArray(PQgetvalue(plan, i, 0)).contains("Scan"))
                std::printf("    %s\n", PQgetvalue(plan, i, 0));
        PQclear(plan);
    }
    std::printf("(checksum %lld)\n", static_cast<long long>(check));

    RunFilterBenchmark(*list, db);

    list.reset();
    db.Disconnect();
    for (const char* s : kCleanUp)
        exec(s);
    return 0;
}
} // namespace

// The offscreen platform warns at every window it shows that it cannot
// pass size hints on; the figures are what this program prints.
void QuietOffscreen(QtMsgType AType, const QMessageLogContext&, const QString& AMessage)
{
    if (AType == QtWarningMsg && AMessage.contains(QLatin1String("propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(AMessage));
}

int main(int argc, char** argv)
{
    qInstallMessageHandler(QuietOffscreen);
    // The frame is drawn offscreen unless a platform is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GlobalLog()->SetEnabled(false);
    return WithBenchCluster("bench_caselist", RunBenchmark);
}
