#pragma once
// Timing for the benches: min / median / max of repeated runs, with an untimed step before each.

#include <windows.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace pixgrab::bench {

inline double NowMs() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / frequency;
}

struct Timing {
    double min = 0, median = 0, max = 0;
};

inline Timing Summary(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2], ms.back()};
}

inline double TimeOnce(const std::function<void()>& work) {
    const double start = NowMs();
    work();
    return NowMs() - start;
}

// Two things timed in turn, run after run, so a busy moment of a shared machine slows both alike;
// one untimed run of each first (libraries loaded, caches warm).
inline std::pair<Timing, Timing> TimeInTurn(int runs, const std::function<void()>& a, const std::function<void()>& b) {
    a();
    b();
    std::vector<double> ta, tb;
    for (int i = 0; i < runs; ++i) {
        ta.push_back(TimeOnce(a));
        tb.push_back(TimeOnce(b));
    }
    return {Summary(ta), Summary(tb)};
}

inline Timing TimeRuns(int runs, const std::function<void()>& work) {
    work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(TimeOnce(work));
    return Summary(times);
}

}  // namespace pixgrab::bench
