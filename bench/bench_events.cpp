// The event bus: raising walks a shared snapshot of the handler list, so a raise allocates nothing
// however many handlers it calls. Reports heap allocations per raise (expected 0) and the time of a
// raise to 20 handlers.
#include "platform/Delegate.h"

#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

struct Listener {
    int hits = 0;
    void OnValue(int v) { hits += v; }
};

void BM_RaiseToTwentyHandlers(benchmark::State& state) {
    std::vector<Listener> listeners(20);
    engine::Delegate<int> event;
    for (auto& l : listeners)
        event.Attach<&Listener::OnValue>(&l);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        event.Raise(1);
        benchmark::ClobberMemory();
    }
    const uint64_t allocations = bench::AllocationCount() - before;
    state.counters["allocs_per_raise"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    for (auto& l : listeners)
        event.Detach<&Listener::OnValue>(&l);
}
BENCHMARK(BM_RaiseToTwentyHandlers);

} // namespace
