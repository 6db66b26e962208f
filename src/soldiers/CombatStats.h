#pragma once
// What the shooting did this level, for the state dump and for tests: shots fired, hits by the kind of
// thing hit, and the money that shooting paid. Cleared when a level loads.
#include <string>
#include <vector>

namespace engine {
class Component;
}

struct CombatStats {
    struct HitCount {
        std::string kind; ///< class name of what was hit ("StandartTarget", "Bricks")
        int count = 0;
    };
    static inline int shotsFired = 0;
    static inline std::vector<HitCount> hits;
    static inline float moneyPaid = 0.0f;

    static void Clear();
    /// Counts a projectile hit on `target`; a kind seen before costs no allocation.
    static void CountHit(const engine::Component& target);
    static int HitsOn(const std::string& kind);
    /// Pays `money` through the game manager and books it as paid by shooting.
    static void Pay(float money);
};
