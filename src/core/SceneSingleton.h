#pragma once
// The game's four managers (MainGameManager, MyGameDataManager, PoolManager, ParticleManager) are
// scene singletons, each kept in a static `ins` of its own class. Everyone else reaches them through
// two calls on the class:
// - Get(): the manager, or a failed assertion that names the start-up step that was missed, where a
//   missing manager is a broken start-up order (the game scene installs all four before any other of
//   its components runs);
// - Find(): the manager or nullptr, where having none is an ordinary case (a dump taken before the
//   first level, a component that outlives the game scene, a test that builds no game).
// `ins` is private to its class, so a raw dereference of a missing manager cannot come back unseen.
#include "platform/Assert.h"

#include <cstdlib>
#include <string_view>

/// `*instance`. When it is missing, reports `fix` as a failed assertion at `file`:`line` and aborts: a
/// game without its managers has nothing to fall back on. Each Get passes its caller's place, taken by
/// __builtin_FILE and __builtin_LINE as default arguments (GCC and clang both have them; clang 14
/// cannot make a std::source_location).
template <class T> T& InstalledOrFail(T* instance, std::string_view fix, const char* file, int line) {
    if (!instance) [[unlikely]] {
        engine::AssertFailed("ins != nullptr", fix, file, line);
        std::abort();
    }
    return *instance;
}
