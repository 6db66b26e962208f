#pragma once
// What the shooting did this level, for the state dump and for tests: shots fired, hits by the kind of
// thing hit, and the money that shooting paid. Cleared when a level loads.
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {
class Component;
}

struct CombatStats {
    struct HitCount {
        /// The class of what was hit; kept as its type during play, so a hit never builds a name.
        const std::type_info* type = nullptr;
        int count = 0;
        /// Its class name ("StandartTarget", "Bricks"), for the state dump and tests.
        const std::string& kind() const;
    };
    static inline int shotsFired = 0;
    static inline std::vector<HitCount> hits;
    static inline float moneyPaid = 0.0f;

    /// Zeroes the counts as a level loads; the kinds met so far stay listed (at 0), as the dump shows.
    static void Clear();
    /// Back to a fresh process: no shots, no money, no kinds listed (the list keeps its room). Part of
    /// GameLoader::ResetProcessState.
    static void Reset();
    /// Counts a projectile hit on `target`; a kind seen before costs no allocation.
    static void CountHit(const engine::Component& target);
    static int HitsOn(const std::string& kind);
    /// Pays `money` through the game manager and books it as paid by shooting.
    static void Pay(float money);
};
