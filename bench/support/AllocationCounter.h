#pragma once
// Counts every heap allocation made in a benchmark executable, through operator new or the C
// allocator (malloc, calloc, realloc, aligned_alloc, posix_memalign: what Bullet, Mesa and C code
// use), so a benchmark can report allocations per frame or per step, in all or on its own thread. Include it
// in exactly one file of each benchmark: it replaces the global allocation operators and the C allocator's
// entry points. Under AddressSanitizer, which owns the C allocator, only operator new is counted.
//
// Finding an allocation: with LR_ALLOC_TRACE=N in the environment, the first N allocations made while
// a benchmark has armed tracing (bench::TraceAllocations(true), e.g. around its warm frames) print a
// backtrace to stderr. The frames are raw addresses; turn them into names with
//   addr2line -f -C -i -e ./build/release/bench_level <addresses>
// or group them by call site with scripts/alloc-trace-names.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// GCC pairs the inlined malloc/free below with the operators they replace and warns of a mismatch that
// is not there: every new in the program ends in these mallocs.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {
inline std::atomic<uint64_t> gAllocations{0};
/// This thread's share of gAllocations: a frame's own, without what a helper thread (the save's
/// writer) allocates meanwhile.
inline thread_local uint64_t gThreadAllocations = 0;
void NoteAllocation(std::size_t size);
} // namespace bench

#include <execinfo.h>
#include <unistd.h>

namespace bench {
namespace detail {
inline thread_local bool gTraceArmed = false; // per thread: a helper thread's allocations are not the frame's
inline long gTraceLeft = -1;                  // -1: LR_ALLOC_TRACE not read yet
inline thread_local bool gInTrace = false;
inline void WriteText(const char* text) {
    size_t n = 0;
    while (text[n])
        ++n;
    if (write(2, text, n) < 0) return;
}
inline void WriteNumber(uint64_t v) {
    char buf[24];
    int i = 23;
    buf[i] = 0;
    do {
        buf[--i] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && i > 0);
    WriteText(buf + i);
}
} // namespace detail

/// Arms (or disarms) the LR_ALLOC_TRACE backtraces; allocations outside an armed stretch never print.
inline void TraceAllocations(bool armed) {
    detail::gTraceArmed = armed;
}

/// Called by every counted allocation; prints a backtrace while armed and LR_ALLOC_TRACE allows.
inline void NoteAllocation(std::size_t size) {
    using namespace detail;
    ++gThreadAllocations;
    if (!gTraceArmed || gInTrace || gTraceLeft == 0) return;
    gInTrace = true; // backtrace() may allocate the first time it loads the unwinder
    if (gTraceLeft < 0) {
        const char* env = getenv("LR_ALLOC_TRACE");
        gTraceLeft = env ? strtol(env, nullptr, 10) : 0;
        if (gTraceLeft < 0) gTraceLeft = 0;
    }
    if (gTraceLeft > 0) {
        --gTraceLeft;
        void* frames[48];
        const int n = backtrace(frames, 48);
        WriteText("--- allocation of ");
        WriteNumber(size);
        WriteText(" bytes in a traced frame\n");
        backtrace_symbols_fd(frames, n, 2);
    }
    gInTrace = false;
}
} // namespace bench

#if defined(__SANITIZE_ADDRESS__)
#define LR_BENCH_RAW_MALLOC std::malloc
#define LR_BENCH_RAW_ALIGNED std::aligned_alloc
#else
// glibc's own entry points: the replacements below count, then hand over to them.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* __libc_memalign(std::size_t, std::size_t);
#define LR_BENCH_RAW_MALLOC __libc_malloc
#define LR_BENCH_RAW_ALIGNED __libc_memalign
extern "C" void* malloc(std::size_t size) noexcept {
    ++bench::gAllocations;
    bench::NoteAllocation(size);
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t n, std::size_t size) noexcept {
    ++bench::gAllocations;
    bench::NoteAllocation(n * size);
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t size) noexcept {
    ++bench::gAllocations;
    bench::NoteAllocation(size);
    return __libc_realloc(p, size);
}
extern "C" void* aligned_alloc(std::size_t align, std::size_t size) noexcept {
    ++bench::gAllocations;
    bench::NoteAllocation(size);
    return __libc_memalign(align, size);
}
extern "C" int posix_memalign(void** out, std::size_t align, std::size_t size) noexcept {
    ++bench::gAllocations;
    bench::NoteAllocation(size);
    void* p = __libc_memalign(align, size);
    if (!p) return 12; // ENOMEM
    *out = p;
    return 0;
}
#endif

namespace bench {
/// Allocations so far in this process.
inline uint64_t AllocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}
/// Allocations so far on the calling thread.
inline uint64_t ThreadAllocationCount() {
    return gThreadAllocations;
}
} // namespace bench

void* operator new(std::size_t size) {
    ++bench::gAllocations;
    bench::NoteAllocation(size);
    if (void* p = LR_BENCH_RAW_MALLOC(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    ++bench::gAllocations;
    bench::NoteAllocation(size);
    const size_t a = static_cast<size_t>(align);
    if (void* p = LR_BENCH_RAW_ALIGNED(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
