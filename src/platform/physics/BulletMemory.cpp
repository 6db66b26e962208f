#include "platform/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstdlib>
#include <new>

namespace engine::physics {

namespace {

uint64_t gFresh = 0;

#if !defined(__SANITIZE_ADDRESS__)
bool gInstalled = false;
// Every block starts with this header; the caller's memory follows it, 16-byte aligned as malloc's.
struct Header {
    uint32_t magic;
    uint32_t sizeClass;
    uint64_t pad;
};
static_assert(sizeof(Header) == 16);
constexpr uint32_t kMagic = 0x42756c6cu;
constexpr uint32_t kUnpooled = ~0u;

// Classes: 16-byte steps to 256, then powers of two to 16 KiB. Larger blocks (pair arrays of a big
// scene) go straight to the C allocator: they are resized rarely.
constexpr size_t kSteps = 16;
constexpr size_t kMaxPooled = 16384;
constexpr size_t kClassCount = kSteps + 6;

size_t ClassOf(size_t size) {
    if (size <= 256) return size == 0 ? 0 : (size - 1) / 16;
    size_t c = kSteps, block = 512;
    while (block < size) {
        block *= 2;
        ++c;
    }
    return c;
}

size_t BlockSize(size_t sizeClass) {
    return sizeClass < kSteps ? (sizeClass + 1) * 16 : size_t{512} << (sizeClass - kSteps);
}

// Blocks of each class kept spare after a level's load: what a level's busiest moment (the end
// platform's blocks bursting into pieces, each a new body with its broadphase nodes, manifolds and
// collision algorithms) takes beyond what the load itself left free.
// By class: 16-byte steps to 256 bytes, then 512 bytes to 16 KiB. About 210 KiB in all.
constexpr std::array<uint32_t, kClassCount> kSpare = {4, 4, 8, 8, 192, 16, 192, 8, 8, 24, 4,
                                                      4, 4, 4, 4, 4,   96, 24,  4, 4, 2,  2};

struct FreeBlock {
    FreeBlock* next;
};

std::array<FreeBlock*, kClassCount> gFree{};
std::array<uint32_t, kClassCount> gFreeCount{};

void* Fresh(size_t c) {
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + BlockSize(c)));
    if (!h) return nullptr;
    ++gFresh;
    *h = {kMagic, static_cast<uint32_t>(c), 0};
    return h + 1;
}

void* Allocate(size_t size) {
    if (size > kMaxPooled) {
        auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (!h) return nullptr;
        *h = {kMagic, kUnpooled, 0};
        return h + 1;
    }
    const size_t c = ClassOf(size);
    if (FreeBlock* f = gFree[c]) {
        gFree[c] = f->next;
        --gFreeCount[c];
        return f;
    }
    return Fresh(c);
}

void Free(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (h->magic != kMagic) {
        std::free(p); // made by Bullet's own default allocator before ours was installed
        return;
    }
    if (h->sizeClass == kUnpooled) {
        std::free(h);
        return;
    }
    auto* f = static_cast<FreeBlock*>(p);
    f->next = gFree[h->sizeClass];
    gFree[h->sizeClass] = f;
    ++gFreeCount[h->sizeClass];
}
#endif

} // namespace

void InstallBulletMemory() {
#if !defined(__SANITIZE_ADDRESS__)
    static const bool installed = [] {
        btAlignedAllocSetCustom(&Allocate, &Free);
        gInstalled = true;
        return true;
    }();
    (void)installed;
#endif
}

void KeepSpareBulletBlocks() {
#if !defined(__SANITIZE_ADDRESS__)
    if (!gInstalled) return; // blocks nobody would take
    for (size_t c = 0; c < kClassCount; ++c) {
        while (gFreeCount[c] < kSpare[c]) {
            void* block = Fresh(c);
            if (!block) return; // out of memory: Bullet takes what it needs when it needs it
            Free(block);
        }
    }
#endif
}

uint64_t BulletMemoryFreshBlocks() {
    return gFresh;
}

} // namespace engine::physics
