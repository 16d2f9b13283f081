#pragma once
// Rounds of a benchmark that compares two ways of doing the same work.
// A first, uncounted round warms both up (connection caches, the server's
// plan and catalogue caches, the CPU caches); the counted rounds then
// alternate which side runs first, so neither always runs cold or always
// after the other; each side's figure is the median of its rounds, which
// one disturbed round does not move.

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

struct TBenchPairTimes
{
    std::vector<qint64> A; // nanoseconds of each counted round of side A
    std::vector<qint64> B;
};

// One warm-up round (A, then B), then ARounds counted rounds: A first in
// the even ones, B first in the odd ones. ABeforeA, when given, runs before
// every run of A, outside its time (undoing what the last run left, say).
inline TBenchPairTimes RunAlternatingRounds(int ARounds, const std::function<void()>& A,
                                            const std::function<void()>& B,
                                            const std::function<void()>& ABeforeA = nullptr)
{
    auto timed = [](const std::function<void()>& ARun, const std::function<void()>& ABefore) {
        if (ABefore)
            ABefore();
        QElapsedTimer t;
        t.start();
        ARun();
        return t.nsecsElapsed();
    };
    if (ABeforeA)
        ABeforeA();
    A();
    B();
    TBenchPairTimes result;
    for (int round = 0; round < ARounds; ++round) {
        if (round % 2 == 0) {
            result.A.push_back(timed(A, ABeforeA));
            result.B.push_back(timed(B, nullptr));
        } else {
            result.B.push_back(timed(B, nullptr));
            result.A.push_back(timed(A, ABeforeA));
        }
    }
    return result;
}

// The median (the mean of the two middle values for an even count); 0 for none.
inline double Median(std::vector<qint64> AValues)
{
    if (AValues.empty())
        return 0;
    std::sort(AValues.begin(), AValues.end());
    const size_t mid = AValues.size() / 2;
    return AValues.size() % 2 ? double(AValues[mid]) : (double(AValues[mid - 1]) + double(AValues[mid])) / 2;
}
