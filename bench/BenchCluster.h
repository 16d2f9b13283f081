#pragma once
// The PostgreSQL cluster of a database benchmark: a throwaway cluster
// started with scripts/pgtest.sh in a temporary folder and removed
// afterwards, or, when QUENLAR_PGTEST_DIR names a folder that
// scripts/pgtest.sh started, that running cluster.

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <functional>

inline QString BenchPgTestScript()
{
    return QStringLiteral(QUENLAR_SOURCE_DIR "/scripts/pgtest.sh");
}

inline bool RunBenchPgTest(const QString& ACommand, const QString& ADir)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("bash"), {BenchPgTestScript(), ACommand, ADir});
    p.waitForFinished(300000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// PGHOST, PGPORT, PGDATABASE and PGUSER of a cluster folder.
inline QMap<QString, QString> ReadBenchPgEnv(const QString& ADir)
{
    QMap<QString, QString> result;
    QFile f(ADir + QStringLiteral("/pgtest.env"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq > 0)
                result.insert(line.left(eq), line.mid(eq + 1));
        }
    }
    return result;
}

// The libpq connection string of the cluster (peer authentication).
inline QByteArray BenchLibpqConnInfo(const QMap<QString, QString>& AEnv)
{
    return QStringLiteral("host='%1' port=%2 dbname='%3' user='%4'")
        .arg(AEnv.value(QStringLiteral("PGHOST")),
             AEnv.value(QStringLiteral("PGPORT"), QStringLiteral("5432")),
             AEnv.value(QStringLiteral("PGDATABASE")), AEnv.value(QStringLiteral("PGUSER")))
        .toUtf8();
}

// The program's connection string of the cluster.
inline QString BenchConnectionString(const QMap<QString, QString>& AEnv)
{
    return QStringLiteral("Data Source=%1;Initial Catalog=%2;Integrated Security=SSPI")
        .arg(AEnv.value(QStringLiteral("PGHOST")), AEnv.value(QStringLiteral("PGDATABASE")));
}

// Runs ABenchmark with the environment of the cluster; its result, or 1
// when no cluster could be started.
inline int WithBenchCluster(const char* AName,
                            const std::function<int(const QMap<QString, QString>&)>& ABenchmark)
{
    const QString given = qEnvironmentVariable("QUENLAR_PGTEST_DIR");
    if (!given.isEmpty())
        return ABenchmark(ReadBenchPgEnv(given));
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/qbench-XXXXXX"));
    if (!dir.isValid() || !RunBenchPgTest(QStringLiteral("start"), dir.path())) {
        std::fprintf(stderr, "%s: could not start a cluster with %s\n", AName,
                     qPrintable(BenchPgTestScript()));
        return 1;
    }
    const int result = ABenchmark(ReadBenchPgEnv(dir.path()));
    RunBenchPgTest(QStringLiteral("stop"), dir.path());
    return result;
}
