#pragma once
// Counts every heap allocation made in a benchmark executable, through operator new or the C
// allocator (malloc, calloc, realloc, aligned_alloc, posix_memalign: what Bullet, Mesa and C code
// use), so a benchmark can report allocations per frame or per step. Include it in exactly one file
// of each benchmark: it replaces the global allocation operators and the C allocator's entry points.
// Under AddressSanitizer, which owns the C allocator, only operator new is counted.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// GCC pairs the inlined malloc/free below with the operators they replace and warns of a mismatch that
// is not there: every new in the program ends in these mallocs.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {
inline std::atomic<uint64_t> gAllocations{0};
}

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
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t n, std::size_t size) noexcept {
    ++bench::gAllocations;
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t size) noexcept {
    ++bench::gAllocations;
    return __libc_realloc(p, size);
}
extern "C" void* aligned_alloc(std::size_t align, std::size_t size) noexcept {
    ++bench::gAllocations;
    return __libc_memalign(align, size);
}
extern "C" int posix_memalign(void** out, std::size_t align, std::size_t size) noexcept {
    ++bench::gAllocations;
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
} // namespace bench

void* operator new(std::size_t size) {
    ++bench::gAllocations;
    if (void* p = LR_BENCH_RAW_MALLOC(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    ++bench::gAllocations;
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
