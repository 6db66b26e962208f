#include "soldiers/PoolManager.h"

#include "core/EventManager.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/PhysicsWorld.h"
#include "soldiers/BaseBullet.h"
#include "soldiers/CombatStats.h"
#include "soldiers/SoliderStackResult.h"

#include <algorithm>

#include <limits>

void PoolManager::OnEnable() {
    EventManager::LevelLoaded.Attach<&PoolManager::LevelLoadedFunc>(this);
}

void PoolManager::OnDisable() {
    EventManager::LevelLoaded.Detach<&PoolManager::LevelLoadedFunc>(this);
}

void PoolManager::LevelLoadedFunc() {
    CombatStats::Clear();
    warming_ = true;
}

void PoolManager::KeepPhysicsSpares() {
    // After the copies: each registered its collider and body once, which takes from what is kept.
    engine::physics::KeepSpareBulletBlocks();
    // The end platform's blocks burst into pieces whose colliders and bodies first register then.
    constexpr size_t kSparePhysicsRecords = 64;
    engine::App::Get().Service<engine::PhysicsWorld>().KeepSpareRecords(kSparePhysicsRecords);
}

// A type outside the list gets the first pool, so null means only that the list is empty.
PoolCell* PoolManager::GetPoolCell(POOL_TYPE items) {
    if (poolCellList.empty()) return nullptr;
    const int i = static_cast<int>(items);
    return &poolCellList[i >= 0 && i < static_cast<int>(poolCellList.size()) ? static_cast<size_t>(i) : 0];
}

engine::GameObject* PoolManager::MakeCopy(PoolCell& cell) {
    engine::Resources::Placement at;
    at.parent = &transform();
    engine::GameObject* copy = engine::App::Get().Service<engine::Resources>().Instantiate(cell.prefabs, at);
    // Warm counts on this list growing by one for each copy made.
    if (copy) cell.itemList.emplace_back(copy);
    return copy;
}

engine::GameObject* PoolManager::GetPoolItem(POOL_TYPE items) {
    PoolCell* cell = GetPoolCell(items);
    if (!cell) {
        engine::Warning("PoolManager has no projectile pools; the shot is dropped");
        return nullptr;
    }
    for (const auto& ref : cell->itemList) {
        engine::GameObject* o = ref.Get();
        if (o && !o->activeSelf()) {
            // Switched on before the caller has placed it, so for a moment it is active where it
            // was last left.
            o->SetActive(true);
            return o;
        }
    }
    engine::GameObject* copy = MakeCopy(*cell);
    if (copy) copy->SetActive(true);
    return copy;
}

const std::string& PoolManager::CratePoolItem(POOL_TYPE items) {
    // The method returns a reference, so the empty fallback must outlive the call.
    static const std::string none;
    PoolCell* cell = GetPoolCell(items);
    return cell ? cell->prefabs : none;
}

void PoolManager::Update() {
    // Each copy is switched on and off once (its physics registered and dropped): a few a frame keep the
    // frames after a load smooth, and the pools are warm well before the first fight.
    constexpr int kCopiesPerFrame = 6;
    if (warming_) WarmStep(kCopiesPerFrame);
}

void PoolManager::Warm() {
    WarmStep(std::numeric_limits<int>::max());
}

int PoolManager::WarmCount() const {
    // A level's fight has one shooter, the attacker, whose pool is known only once the merge table
    // has made it: every pool holds what one soldier firing as fast and as far as a weapon can
    // keeps in flight at once, plus the copy a shot may take in the frame another one lands.
    constexpr float kFlightFrames = SoliderStackResult::kLongestFireRange / FlyingBullet::kSpeed * 60.0f;
    constexpr int kMostInFlight =
        static_cast<int>(kFlightFrames / SoliderStackResult::kFastestFireRate + 0.999f) + 2;
    return std::max(warmCount, kMostInFlight);
}

int PoolManager::WarmStep(int most) {
    int made = 0;
    const int want = WarmCount();
    for (PoolCell& cell : poolCellList) {
        while (static_cast<int>(cell.itemList.size()) < want) {
            if (made >= most) return made;
            engine::GameObject* copy = MakeCopy(cell);
            if (!copy) break; // no such template: said by Instantiate, once for this load
            copy->SetActive(false);
            ++made;
        }
    }
    warming_ = false;
    KeepPhysicsSpares();
    return made;
}
