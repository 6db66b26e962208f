#pragma once
// Smoke runs: with LR_BENCH_SMOKE=1 (the tests of label bench-smoke set it) every benchmark runs briefly,
// on a small scene, to show that it still runs and reports no error. Its figures prove nothing.
#include <cstdlib>
#include <cstring>

namespace bench {

inline bool SmokeRun() {
    static const bool smoke = [] {
        const char* value = std::getenv("LR_BENCH_SMOKE");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return smoke;
}

/// `full` in a real run and `smoke` in a smoke run: for the sizes, iterations and times a benchmark
/// registers.
template <class T> T FullOrSmoke(T full, T smoke) {
    return SmokeRun() ? smoke : full;
}

} // namespace bench
