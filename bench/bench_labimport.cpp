// Lab imports into the own database, each measured against bare libpq
// sending the same statements with the same parameters in the same run.
//
// kith message: a KITH lab result message of 5,000 result items over ten
// years (120 lab codes, a tenth text results, a tenth deviating, some with a
// comparison) is loaded into the XML model, parsed and saved in one import
// run of the import base (TBaseLabCollector::ReadBaseLabs with the parser
// as its source step: the national id, the import context, 5,000
// dbo.AddLabData calls, the batch's errors and the context closed). The
// bare side sends the statements that run sent (kept by an ISQL in
// between). The person's results are removed before every run of either
// side, outside the timed part, so both store the same 5,000 new rows.
//
// hospital first run, hospital repeat run: see RunHospital below (the
// hospital record system's stand-in, 5,000 results over ten years).
//
// Run (Release build):
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENLAR_BENCH=ON -DQUENLAR_TESTS=OFF
//   cmake --build build/bench --target bench_labimport && build/bench/bench/bench_labimport
//
// Without arguments it starts a throwaway cluster of its own (BenchCluster.h);
// with QUENLAR_PGTEST_DIR it uses that cluster and adds the study
// "Benchimport" there, removing it again at the end.

#include "BenchCountingSql.h"
#include "BenchLibpq.h"
#include "BenchRounds.h"
#include "EPR/Lab/EPR.Lab.Collect.Base.h"
#include "EPR/Lab/EPR.Lab.Collect.Yarv.h"
#include "EPR/Lab/EPR.Lab.Parser.Kith.h"
#include "LIB/Service/Ovrane.Database.Dialect.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"
#include "LIB/Service/Ovrane.Xml.Document.h"

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <QDateTime>
#include <QElapsedTimer>
#include <QXmlStreamWriter>
#include <cstdio>
#include <libpq-fe.h>

namespace {
constexpr int kRounds = 9;
constexpr int kResults = 5000;

const char* const kCleanUp[] = {
    "UPDATE dbo.UserList SET CenterId = NULL, ProfId = NULL WHERE UserName = CAST(session_user AS text)",
    "DELETE FROM dbo.LabData WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchimport')",
    "DELETE FROM dbo.LabImportBatch WHERE ContextId IN (SELECT ContextId FROM dbo.LabImportContext WHERE "
    "PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchimport'))",
    "DELETE FROM dbo.LabImportContext WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchimport')",
    "DELETE FROM dbo.LabCode WHERE LabName LIKE 'Benchimport %'",
    "DELETE FROM dbo.Profession WHERE ProfName = 'Benchimport'",
    "DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchimport')",
    "DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchimport')",
    "DELETE FROM dbo.StudyGroup WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
    "'Benchimport')",
    "DELETE FROM dbo.Study WHERE StudName = 'Benchimport'",
    "DELETE FROM dbo.StudyCenter WHERE CenterName = 'Benchimport'",
    "DELETE FROM dbo.RelationType WHERE RelName = 'Benchimport'",
    "DELETE FROM dbo.Person WHERE LstName = 'Benchimport'",
};

// The imported patient, with a national id, in a group of the bench user's
// work place and with a relation to the user.
const char* const kGenerate[] = {
    "INSERT INTO dbo.Study (StudName) VALUES ('Benchimport')",
    "INSERT INTO dbo.StudyCenter (CenterName) VALUES ('Benchimport')",
    "INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT s.StudyId, c.CenterId, 'Benchimport 1' "
    "FROM dbo.Study s, dbo.StudyCenter c WHERE s.StudName = 'Benchimport' AND c.CenterName = 'Benchimport'",
    "INSERT INTO dbo.RelationType (RelName) VALUES ('Benchimport')",
    "INSERT INTO dbo.Person (FstName, LstName, DOB, NationalId) VALUES ('Import', 'Benchimport', '1950-01-01', "
    "'01015099034')",
    "INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId) SELECT s.StudyId, p.PersonId, g.GroupId "
    "FROM dbo.Study s JOIN dbo.StudyGroup g ON g.StudyId = s.StudyId, dbo.Person p "
    "WHERE s.StudName = 'Benchimport' AND p.LstName = 'Benchimport'",
    "INSERT INTO dbo.Profession (ProfName) VALUES ('Benchimport')",
    "UPDATE dbo.UserList SET CenterId = (SELECT CenterId FROM dbo.StudyCenter WHERE CenterName = "
    "'Benchimport'), ProfId = (SELECT ProfId FROM dbo.Profession WHERE ProfName = 'Benchimport') "
    "WHERE UserName = CAST(session_user AS text)",
    "INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId) SELECT p.PersonId, u.UserId, r.RelId "
    "FROM dbo.Person p, dbo.UserList u, dbo.RelationType r WHERE p.LstName = 'Benchimport' "
    "AND u.UserName = CAST(session_user AS text) AND r.RelName = 'Benchimport'",
};

// The message: one result every 17.5 hours from 2015 on.
QByteArray KithMessage()
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Message"));
    w.writeDefaultNamespace(QStringLiteral("http://www.kith.no/xmlstds/labsvar"));
    w.writeStartElement(QStringLiteral("ServReport"));
    w.writeStartElement(QStringLiteral("Patient"));
    const QDateTime first(QDate(2015, 1, 5), QTime(8, 0));
    for (int n = 0; n < kResults; ++n) {
        w.writeStartElement(QStringLiteral("ResultItem"));
        w.writeStartElement(QStringLiteral("Investigation"));
        w.writeEmptyElement(QStringLiteral("Id"));
        w.writeAttribute(QStringLiteral("V"), QStringLiteral("BI%1").arg(1 + n % 120));
        w.writeAttribute(QStringLiteral("S"), QStringLiteral("2.16.578.1.12.4.1.1.7280"));
        w.writeAttribute(QStringLiteral("DN"), QStringLiteral("Benchimport %1").arg(1 + n % 120));
        w.writeEndElement();
        if (n % 10 == 7) {
            w.writeStartElement(QStringLiteral("TextResult"));
            w.writeTextElement(QStringLiteral("TextResultValue"), n % 20 == 7 ? QStringLiteral("neg") : QStringLiteral("pos"));
            w.writeEndElement();
        } else {
            w.writeStartElement(QStringLiteral("NumResult"));
            if (n % 50 == 1) {
                w.writeEmptyElement(QStringLiteral("ArithmeticComp"));
                w.writeAttribute(QStringLiteral("V"), QStringLiteral("<"));
            }
            w.writeEmptyElement(QStringLiteral("NumResultValue"));
            w.writeAttribute(QStringLiteral("V"), QString::number(3 + (n * 37 % 500) / 10.0, 'f', 1));
            w.writeAttribute(QStringLiteral("U"), QStringLiteral("mmol/L"));
            w.writeEndElement();
        }
        if (n % 10 == 3) {
            w.writeEmptyElement(QStringLiteral("DevResultInd"));
            w.writeAttribute(QStringLiteral("V"), QStringLiteral("1"));
        }
        w.writeStartElement(QStringLiteral("RefInterval"));
        w.writeTextElement(QStringLiteral("Descr"), QStringLiteral("3,0 - 8,0"));
        w.writeEndElement();
        if (n % 100 == 5)
            w.writeTextElement(QStringLiteral("Comment"), QStringLiteral("Hemolytisk prøve."));
        w.writeEmptyElement(QStringLiteral("InvDate"));
        w.writeAttribute(QStringLiteral("V"), first.addSecs(qint64(n) * 63000).toString(Qt::ISODate));
        w.writeEndElement();
    }
    w.writeEndDocument();
    return xml;
}

// The statements of an import run sent through bare libpq, turned into
// PostgreSQL the way the program's connection turns them. Each run opens
// its own batch as the program does: the batch id that
// dbo.OpenImportContext gives goes into the statements after it in place
// of the recorded one. A null parameter is sent as NULL. Every failing
// statement is counted.
class TBareImport
{
public:
    explicit TBareImport(const QList<TCountingSql::TStatement>& AStatements)
    {
        for (const auto& s : AStatements) {
            TBare b;
            b.Text = ReplaceParameterMarkers(TranslateSql(s.Text)).Text.toUtf8();
            b.OpensContext = s.Text.contains(QLatin1String("OpenImportContext"));
            if (s.Text.contains(QLatin1String("AddLabData")))
                b.BatchParam = 9;
            else if (s.Text.contains(QLatin1String("UpdateBatchErrors")))
                b.BatchParam = 0;
            for (const QVariant& p : s.Params) {
                b.Null.append(p.isNull());
                b.Params.append(p.typeId() == QMetaType::fromType<TDateTime>().id()
                                    ? p.value<TDateTime>().ToQDateTime().toString(Qt::ISODateWithMs).toUtf8()
                                    : p.toString().toUtf8());
            }
            FStatements.append(b);
        }
    }

    void Run(PGconn* AConnection)
    {
        QByteArray batch;
        for (const TBare& b : FStatements) {
            std::vector<const char*> params;
            for (int i = 0; i < b.Params.size(); ++i)
                params.push_back(b.Null[i] ? nullptr
                                           : i == b.BatchParam && !batch.isEmpty() ? batch.constData()
                                                                                    : b.Params[i].constData());
            PGresult* r = PQexecParams(AConnection, b.Text.constData(), int(params.size()), nullptr, params.data(),
                                       nullptr, nullptr, 0);
            if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
                ++Failed;
            else if (b.OpensContext && PQntuples(r) > 0)
                batch = PQgetvalue(r, 0, PQfnumber(r, "\"BatchId\""));
            const int n = PQntuples(r), columns = PQnfields(r);
            for (int row = 0; row < n; ++row)
                for (int c = 0; c < columns; ++c)
                    Check += PQgetlength(r, row, c) + *PQgetvalue(r, row, c);
            PQclear(r);
        }
    }

    int Count() const { return int(FStatements.size()); }
    qint64 Check = 0;
    int Failed = 0;

private:
    struct TBare
    {
        QByteArray Text;
        QList<QByteArray> Params;
        QList<bool> Null;
        bool OpensContext = false;
        int BatchParam = -1;
    };
    QList<TBare> FStatements;
};

// The nanoseconds of ARun, after ABefore (untimed).
qint64 Timed(const std::function<void()>& ABefore, const std::function<void()>& ARun)
{
    ABefore();
    QElapsedTimer t;
    t.start();
    ARun();
    return t.nsecsElapsed();
}

int RunKithMessage(const TBenchLibpq& ABare, const QMap<QString, QString>& AEnv, int APersonId)
{
    int status = 0;
    const QByteArray message = KithMessage();
    TSimpleDatabase db(GlobalLog());
    db.SetConnectionString(BenchConnectionString(AEnv));
    db.Connect();
    TCountingSql sql(&db);
    TBaseLabCollector collector(nullptr, &sql, GlobalLog());
    TResultItemParser parser(&collector, nullptr, GlobalLog());
    collector.OnRead = [&](const QString&, TDateTime) {
        TXMLDocument doc;
        doc.LoadFromXML(message);
        parser.ExtractResultItems(APersonId, doc.DocumentElement());
        return true;
    };
    const QString context = QStringLiteral("Kessom.%1").arg(APersonId);
    const QByteArray clear = QStringLiteral("DELETE FROM dbo.LabData WHERE PersonId = %1").arg(APersonId).toUtf8();
    auto removeRows = [&] { ABare.Exec(clear.constData()); };
    auto ours = [&] {
        if (!collector.ReadBaseLabs(APersonId, context, nullptr) || !collector.Errors().isEmpty())
            std::fprintf(stderr, "bench_labimport: the import run was not clean\n");
    };

    removeRows();
    sql.Statements.clear();
    ours();
    TBareImport bareStatements(sql.Statements);
    const int stored = ABare.Value(
        QStringLiteral("SELECT count(*) FROM dbo.LabData WHERE PersonId = %1").arg(APersonId).toUtf8().constData());
    if (stored != kResults || parser.SuccessCount() != kResults) {
        std::fprintf(stderr, "bench_labimport: the message stored %d rows (%d saved) of %d\n", stored,
                     parser.SuccessCount(), kResults);
        status = 1;
    }
    auto bare = [&] { bareStatements.Run(ABare.Conn()); };

    std::printf("bench_labimport: a KITH message of %d result items (%lld bytes); a warm-up round, then the "
                "median of %d rounds, the order alternating, the rows removed before every run\n",
                kResults, static_cast<long long>(message.size()), kRounds);
    std::vector<qint64> a, b;
    removeRows();
    bare();
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            a.push_back(Timed(removeRows, ours));
            b.push_back(Timed(removeRows, bare));
        } else {
            b.push_back(Timed(removeRows, bare));
            a.push_back(Timed(removeRows, ours));
        }
    }
    const double oursMs = Median(a) / 1e6, bareMs = Median(b) / 1e6;
    std::printf("kith message                parse + save %d items %8.1f ms   bare libpq %8.1f ms   "
                "ratio %.2f\n",
                kResults, oursMs, bareMs, bareMs > 0 ? oursMs / bareMs : 0.0);
    std::printf("statements per run          %d  (checksum %lld)\n", bareStatements.Count(),
                static_cast<long long>(bareStatements.Check));
    if (bareStatements.Failed > 0) {
        std::fprintf(stderr, "bench_labimport: %d bare statements failed\n", bareStatements.Failed);
        status = 1;
    }
    removeRows();
    db.Disconnect();
    return status;
}

// hospital first run / hospital repeat run: the hospital record system's
// stand-in (a database of its own in the same cluster, read through a
// login of its own) holds 5,000 results of the patient over ten years;
// TYarvLabCollector::ReadLabs imports them: the person query, the patient
// selection, the lab query and, in the own database, the import context,
// 5,000 dbo.AddLabData calls and the batch closed. The bare side sends the
// same statements through libpq: the three to the stand-in (reading every
// field of every row) and those the run sent to the own database. Before
// every run of either side, outside the timed part, the first run has the
// patient's results removed; the repeat keeps them (every result already
// held) and has the context's last update cleared, so that both read the
// same ten years again.
class TBenchSettings : public IContextParameters
{
public:
    QHash<QString, QString> Values; // "section|key"
    TSettingsScope GetScope() const override { return TSettingsScope::ssInstall; }
    void SetScope(TSettingsScope) override {}
    bool ValueExists(TSettingsScope, const QString& S, const QString& K) override
    {
        return Values.contains(S + '|' + K);
    }
    bool ReadBool(TSettingsScope, const QString& S, const QString& K, bool D) override
    {
        return Values.contains(S + '|' + K) ? Values.value(S + '|' + K) != QLatin1String("0") : D;
    }
    int ReadInteger(TSettingsScope, const QString& S, const QString& K, int D) override
    {
        return Values.value(S + '|' + K, QString::number(D)).toInt();
    }
    double ReadFloat(TSettingsScope, const QString&, const QString&, double D) override { return D; }
    QString ReadString(TSettingsScope, const QString& S, const QString& K, const QString& D) override
    {
        return Values.value(S + '|' + K, D);
    }
    TDateTime ReadDate(TSettingsScope, const QString&, const QString&, TDateTime D) override { return D; }
};

const char kHospitalDb[] = "benchyarv";
const char kHospitalUser[] = "bench_yarv";
const char kHospitalPassword[] = "Bench;Yarv=1";

bool MakeHospitalStandin(const QMap<QString, QString>& AEnv, const TBenchLibpq& ABare, const QString& ANationalId)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* key : {"PGHOST", "PGPORT", "PGUSER"})
        env.insert(QLatin1String(key), AEnv.value(QLatin1String(key)));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {QStringLiteral(QUENLAR_SOURCE_DIR "/scripts/standin-db.sh"),
                                     QStringLiteral("yarv"), QLatin1String(kHospitalDb), QStringLiteral("fresh")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return false;
    ABare.Exec("DROP ROLE IF EXISTS bench_yarv");
    if (!ABare.Exec("CREATE ROLE bench_yarv LOGIN PASSWORD 'Bench;Yarv=1' IN ROLE standin_reader"))
        return false;
    QMap<QString, QString> hospitalEnv = AEnv;
    hospitalEnv.insert(QStringLiteral("PGDATABASE"), QLatin1String(kHospitalDb));
    const TBenchLibpq hospital(hospitalEnv, "bench_labimport");
    return hospital.Exec(QStringLiteral("INSERT INTO DlPersonData VALUES (4711, '%1')").arg(ANationalId).toUtf8()) &&
           hospital.Exec(
               "INSERT INTO LabResultStore (PersonId, TestTime, TestName, NumResult, ArithmeticComp, TextResult, "
               "AlertLevelId, ReferenceArea, sykehusid) SELECT 4711, timestamp '2015-01-05 08:00' + n * interval "
               "'17 hours 30 minutes', 'Benchimport ' || (1 + n % 120), CASE WHEN n % 10 = 7 THEN 999 ELSE "
               "round(CAST(3 + (n * 37 % 500) / 10.0 AS numeric), 1) END, CASE WHEN n % 50 = 1 THEN '<' END, "
               "CASE WHEN n % 10 = 7 THEN '<5' ELSE '' END, CASE WHEN n % 10 = 3 THEN 2 ELSE 0 END, '3,0 - 8,0', "
               "'SYK1' FROM generate_series(0, 4999) n") &&
           hospital.Exec("VACUUM ANALYZE LabResultStore");
}

// The hospital's three statements through bare libpq, every field read.
qint64 BareHospitalRead(PGconn* AConn, const QByteArray& ANationalId)
{
    qint64 check = 0;
    auto run = [&](const char* ASql, const QByteArray& AParam) {
        const char* params[] = {AParam.constData()};
        PGresult* r = PQexecParams(AConn, ASql, 1, nullptr, params, nullptr, nullptr, 0);
        const int n = PQntuples(r), columns = PQnfields(r);
        for (int row = 0; row < n; ++row)
            for (int c = 0; c < columns; ++c)
                check += PQgetlength(r, row, c) + *PQgetvalue(r, row, c);
        PQclear(r);
    };
    run("SELECT PersonId FROM DlPersonData WHERE FoedselsNr=$1", ANationalId);
    run("SELECT cpdssession.SetActivePatient($1)", QByteArrayLiteral("4711"));
    run("SELECT PersonId,TestTime AS LabDate,NumResult,ArithmeticComp,TextResult AS TxtResult,TestName AS "
        "LabName,AlertLevelId AS DevResult,ReferenceArea AS RefInterval FROM SlLabResult WHERE TestTime >= $1",
        QByteArrayLiteral("1990-01-01 00:00:00"));
    return check;
}

int RunHospital(const TBenchLibpq& ABare, const QMap<QString, QString>& AEnv, int APersonId,
                const QString& ANationalId)
{
    if (!MakeHospitalStandin(AEnv, ABare, ANationalId)) {
        std::fprintf(stderr, "bench_labimport: the hospital stand-in could not be made\n");
        return 1;
    }
    int status = 0;
    {
        TBenchSettings settings;
        settings.Values.insert(QStringLiteral("Yarv|Server"), QStringLiteral("%1:%2:%3").arg(
                                   AEnv.value(QStringLiteral("PGHOST")),
                                   AEnv.value(QStringLiteral("PGPORT"), QStringLiteral("5432")),
                                   QLatin1String(kHospitalDb)));
        settings.Values.insert(QStringLiteral("Yarv|tovrimsel.username"), THash::Encrypt(QLatin1String(kHospitalUser)));
        settings.Values.insert(QStringLiteral("Yarv|tovrimsel.password"),
                               THash::Encrypt(QLatin1String(kHospitalPassword)));
        TSimpleDatabase db(GlobalLog());
        db.SetConnectionString(BenchConnectionString(AEnv));
        db.Connect();
        TCountingSql sql(&db);
        TYarvLabCollector reader(nullptr, nullptr, &sql, &settings, GlobalLog());
        QMap<QString, QString> hospitalEnv = AEnv;
        hospitalEnv.insert(QStringLiteral("PGDATABASE"), QLatin1String(kHospitalDb));
        const TBenchLibpq hospital(hospitalEnv, "bench_labimport");
        const QByteArray nationalId = ANationalId.toUtf8();

        const QByteArray clearRows = QStringLiteral("DELETE FROM dbo.LabData WHERE PersonId = %1").arg(APersonId).toUtf8();
        const QByteArray clearContext =
            QStringLiteral("UPDATE dbo.LabImportContext SET LastUpdate = NULL WHERE PersonId = %1 OR ContextName = "
                           "'Yarv.%1'")
                .arg(APersonId)
                .toUtf8();
        const QByteArray countRows =
            QStringLiteral("SELECT count(*) FROM dbo.LabData WHERE PersonId = %1").arg(APersonId).toUtf8();
        for (const bool repeat : {false, true}) {
            auto before = [&] {
                if (!repeat)
                    ABare.Exec(clearRows.constData());
                ABare.Exec(clearContext.constData());
            };
            auto ours = [&] {
                if (!reader.ReadLabs(APersonId))
                    std::fprintf(stderr, "bench_labimport: the hospital run was not clean\n");
            };
            before();
            sql.Statements.clear();
            ours();
            TBareImport bareStatements(sql.Statements);
            const int stored = ABare.Value(countRows.constData());
            if (stored != kResults) {
                std::fprintf(stderr, "bench_labimport: the hospital run stored %d rows of %d\n", stored, kResults);
                status = 1;
            }
            qint64 check = 0;
            auto bareRun = [&] {
                check += BareHospitalRead(hospital.Conn(), nationalId);
                bareStatements.Run(ABare.Conn());
            };
            std::vector<qint64> a, b;
            before();
            bareRun();
            for (int round = 0; round < kRounds; ++round) {
                if (round % 2 == 0) {
                    a.push_back(Timed(before, ours));
                    b.push_back(Timed(before, bareRun));
                } else {
                    b.push_back(Timed(before, bareRun));
                    a.push_back(Timed(before, ours));
                }
            }
            const double oursMs = Median(a) / 1e6, bareMs = Median(b) / 1e6;
            std::printf("hospital %s run   reader %8.1f ms   bare libpq %8.1f ms   ratio %.2f\n",
                        repeat ? "repeat" : "first ", oursMs, bareMs, bareMs > 0 ? oursMs / bareMs : 0.0);
            std::printf("    (%d statements to the own database, 3 to the hospital; %d bare failures, checksum %lld)\n",
                        bareStatements.Count(), bareStatements.Failed, static_cast<long long>(check + bareStatements.Check));
            if (bareStatements.Failed > 0)
                status = 1;
        }
        db.Disconnect();
    }
    ABare.Exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(QLatin1String(kHospitalDb)).toUtf8().constData());
    ABare.Exec("DROP ROLE IF EXISTS bench_yarv");
    return status;
}

int RunBenchmark(const QMap<QString, QString>& AEnv)
{
    const TBenchLibpq bare(AEnv, "bench_labimport");
    if (!bare.Connected())
        return 1;
    for (const char* s : kCleanUp)
        bare.Exec(s);
    for (const char* s : kGenerate)
        if (!bare.Exec(s))
            return 1;
    const int person = bare.Value("SELECT PersonId FROM dbo.Person WHERE LstName = 'Benchimport'");
    int status = RunHospital(bare, AEnv, person, QStringLiteral("01015099034"));
    status |= RunKithMessage(bare, AEnv, person);
    for (const char* s : kCleanUp)
        bare.Exec(s);
    return status;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    GlobalLog()->SetEnabled(false);
    return WithBenchCluster("bench_labimport", RunBenchmark);
}
