// Telling the listeners of a subject at the end of an update batch. The pass
// grows with the number of listeners, not faster: the time per listener
// stays about the same from 1,000 to 32,000 listeners. In the second series
// every tenth listener detaches a later one during the pass; each detach
// also moves the entries behind it, which shows in the larger counts.
//   bench_observers [largest count]   (default 32000)

#include "LIB/Service/Ovrane.Classes.Subject.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

class TBenchSubject : public TObservable
{
public:
    using TObservable::TObservable;
    void Change()
    {
        BeginUpdate();
        EndUpdate();
    }
};

class TBenchListener : public IListener
{
public:
    TBenchSubject* Subject = nullptr;
    IListener* DropLater = nullptr;
    int Told = 0;
    void AfterUpdate(QObject*) override
    {
        ++Told;
        if (DropLater)
            Subject->Detach(DropLater);
    }
};

void Run(ILog* ALog, int AListeners, bool ADetaching)
{
    auto subject = MakeOwned<TBenchSubject>(ALog);
    std::vector<TBenchListener> listeners(static_cast<size_t>(AListeners));
    for (int k = 0; k < AListeners; ++k) {
        listeners[size_t(k)].Subject = subject.get();
        if (ADetaching && k % 10 == 0 && k + 5 < AListeners)
            listeners[size_t(k)].DropLater = &listeners[size_t(k + 5)];
        subject->Attach(&listeners[size_t(k)]);
    }
    QElapsedTimer timer;
    timer.start();
    subject->Change();
    const double ms = timer.nsecsElapsed() / 1e6;
    subject->DetachAll();
    std::printf("%6d listeners%-22s %9.2f ms, %7.3f us per listener\n", AListeners,
                ADetaching ? ", every tenth detaching" : "", ms, 1000 * ms / AListeners);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int largest = argc > 1 ? std::atoi(argv[1]) : 32000;
    QTemporaryDir dir;
    // Without a LOGS folder the log works in memory; info entries are not
    // recorded, so the figures are those of the pass itself.
    TPlainTextLog log(dir.filePath(QStringLiteral("bench")), QStringLiteral("u"));
    log.SetThreshold(TLogLevel::ltWarning);
    for (const bool detaching : {false, true})
        for (int n = 1000; n <= largest; n *= 2)
            Run(&log, n, detaching);
    return 0;
}
