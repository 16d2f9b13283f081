// The application log writes and flushes every entry to disk at once. This
// measures what an entry costs, in memory only and with the file, from one
// thread and from four.
//   bench_log [entries]   (default 10000)

#include "LIB/Service/Ovrane.Logging.PlainText.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

void Run(const char* ACaption, bool AWithFile, int AThreads, int AEntries)
{
    QTemporaryDir dir;
    if (AWithFile)
        QDir().mkpath(dir.filePath(QStringLiteral("LOGS")));
    TPlainTextLog log(dir.filePath(QStringLiteral("bench")), QStringLiteral("u"));
    const int perThread = AEntries / AThreads;
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < AThreads; ++t) {
        threads.emplace_back(QThread::create([&log, perThread, t] {
            for (int i = 0; i < perThread; ++i)
                log.Add(QStringLiteral(
                            "SELECT * FROM dbo.Person WHERE PersonId = :PersonId -- thread %1 entry %2")
                            .arg(t)
                            .arg(i),
                        TLogLevel::ltInfo);
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%-28s %d entries, %d thread(s): %8.1f ms, %7.4f ms per entry\n", ACaption,
                perThread * AThreads, AThreads, ms, ms / (perThread * AThreads));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 10000;
    Run("memory only", false, 1, entries);
    Run("file, flushed per line", true, 1, entries);
    Run("file, flushed per line", true, 4, entries);
    return 0;
}
