#pragma once
// Counts every heap allocation in a benchmark executable, so a benchmark can report allocations per
// frame or per step. Include it in exactly one file of each benchmark: it replaces malloc and its
// relatives for the whole process, so allocations that libraries make with malloc directly (Bullet,
// SDL, Mesa) count as well as every operator new, which ends in malloc.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

// GCC pairs the inlined malloc/free below with the operators they replace and warns of a mismatch that
// is not there: every new in the program ends in these mallocs.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {
inline std::atomic<uint64_t> gAllocations{0};
/// Allocations so far in this process, by malloc, calloc, realloc, the aligned forms and operator new.
inline uint64_t AllocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}
} // namespace bench

// glibc's own entry points; defining malloc in the executable interposes it for every shared library.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size) {
    ++bench::gAllocations;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    ++bench::gAllocations;
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    // Growing or moving a block is an allocation as far as a frame budget goes.
    ++bench::gAllocations;
    return __libc_realloc(p, size);
}
void free(void* p) {
    __libc_free(p);
}
void* memalign(std::size_t align, std::size_t size) {
    ++bench::gAllocations;
    return __libc_memalign(align, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) {
    ++bench::gAllocations;
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) {
    ++bench::gAllocations;
    void* p = __libc_memalign(align, size);
    if (!p) return 12; // ENOMEM
    *out = p;
    return 0;
}
}

// The operators end in the counted functions above, so they add no count of their own.
void* operator new(std::size_t size) {
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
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
