#pragma once
// Counts every heap allocation made through operator new in a benchmark executable, so a benchmark
// can report allocations per frame or per step. Include it in exactly one file of each benchmark:
// it replaces the global allocation operators. Allocations a library makes with malloc directly
// (Bullet, Mesa) are not counted.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// GCC pairs the inlined malloc/free below with the operators they replace and warns of a mismatch that
// is not there: every new in the program ends in these mallocs.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {
inline std::atomic<uint64_t> gAllocations{0};
/// Allocations so far in this process.
inline uint64_t AllocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}
} // namespace bench

void* operator new(std::size_t size) {
    ++bench::gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    ++bench::gAllocations;
    const size_t a = static_cast<size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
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
