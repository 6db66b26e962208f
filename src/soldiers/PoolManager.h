#pragma once
// The projectile pools, one per POOL_TYPE in enum order, reached as PoolManager::Get(). Copies are made
// from each pool's template under the manager, switched off when idle and never destroyed, so firing
// allocates nothing once the pools are warm. Pools are warmed in the frames after a level loads, a few
// copies a frame, so the load itself does not wait for them; a shot fired before then gets a new copy.
#include "core/GameTypes.h"
#include "core/SceneSingleton.h"
#include "platform/Component.h"
#include "platform/Ref.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

struct PoolCell {
    /// Label only; pools are found by their place in the list.
    POOL_TYPE type = POOL_TYPE::STONE;
    /// Template name of the projectile copied for this pool.
    std::string prefabs;
    /// Copies made so far, in creation order; a copy is idle while its own active flag is off.
    std::vector<engine::Ref<engine::GameObject>> itemList;
};

class PoolManager : public engine::Component {
public:
    /// The pools in use; a failed assertion (naming the fix) when there are none.
    static PoolManager& Get(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return InstalledOrFail(ins,
                               "no PoolManager exists; the game scene's pool object installs it as it wakes, "
                               "so boot the game first, or call PoolManager::Find() where there may be none",
                               file, line);
    }
    /// The pools in use, or nullptr when no game scene holds them.
    static PoolManager* Find() { return ins; }

    std::vector<PoolCell> poolCellList;
    /// Idle copies each pool holds after a level load at least. Default 6.
    int warmCount = 6;
    /// Copies each pool is filled to after a load: `warmCount`, or what one soldier firing at the
    /// fastest rate and the longest range keeps in flight, whichever is more.
    int WarmCount() const;

    /// A switched-on copy from the pool of `items`: the first idle one, or a new one at the end.
    engine::GameObject* GetPoolItem(POOL_TYPE items);
    /// The pool's template name itself; no copy is made.
    const std::string& CratePoolItem(POOL_TYPE items);
    /// Tops every pool up to WarmCount copies (switched off), all at once.
    void Warm();
    /// Makes at most `most` of the copies still missing, pool by pool; answers how many it made.
    int WarmStep(int most);
    /// Copies still to be made after the last load.
    bool Warming() const { return warming_; }
    void LevelLoadedFunc();

protected:
    void Awake() override { ins = this; }
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override {
        if (ins == this) ins = nullptr;
    }

private:
    /// The instance in use: set as it wakes (a later one replaces an earlier), cleared as it goes.
    static inline PoolManager* ins = nullptr;
    PoolCell* GetPoolCell(POOL_TYPE items);
    engine::GameObject* MakeCopy(PoolCell& cell);
    /// Room kept in the physics facility for the level's first new colliders and bodies, once warm.
    void KeepPhysicsSpares();
    bool warming_ = false;
};
