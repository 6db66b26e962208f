#pragma once
// The scene's pool of short effects (the puff where a stack is lost or a target bursts, the sparks
// where a projectile strikes), reached as ParticleManager::Get(). A request shows the first idle copy of
// its kind at a point and hides it again after the pool's lifetime on the scaled clock; when every copy
// is busy a new one is made (hidden after exactly 2 s). Copies are never destroyed.
#include "core/GameTypes.h"
#include "core/SceneSingleton.h"
#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

struct PoolPreticele {
    /// Template name of the effect; its copies play when switched on.
    std::string fxPrefabs;
    /// Copies made so far, in creation order; a copy is idle while its own active flag is off.
    std::vector<engine::Ref<engine::GameObject>> fxList;
    /// Seconds a reused copy stays visible. Default 2.
    float fxLifeTime = 2.0f;
};

class ParticleManager : public engine::Component {
public:
    /// The effect pools in use; a failed assertion (naming the fix) when there are none.
    static ParticleManager& Get(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return InstalledOrFail(ins,
                               "no ParticleManager exists; the game scene's effects object installs it as it "
                               "wakes, so boot the game first, or call ParticleManager::Find() where there "
                               "may be none",
                               file, line);
    }
    /// The effect pools in use, or nullptr when no game scene holds them.
    static ParticleManager* Find() { return ins; }
    static constexpr float kFreshCopyLifeTime = 2.0f;

    /// One pool per PoolItems value, in enum order.
    std::vector<PoolPreticele> poolPreticelesList;
    /// Idle copies each pool holds after a level load. Default 8.
    int warmCount = 8;

    void SetParticle(PoolItems items, const glm::vec3& pos);
    /// Requests so far (for tests and the state dump).
    int requestCount() const { return requestCount_; }
    /// Tops every pool up to its warm count (switched off).
    void Warm();
    /// Idle copies the pool of `items` is topped up to at a load: `warmCount`, and for the puffs one
    /// for every stack the loaded level can field.
    int WarmCount(PoolItems items) const;
    void LevelLoadedFunc() { Warm(); }

protected:
    void Awake() override { ins = this; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override {
        if (ins == this) ins = nullptr;
    }

private:
    /// The instance in use: set as it wakes (a later one replaces an earlier), cleared as it goes.
    static inline ParticleManager* ins = nullptr;
    PoolPreticele* GetPoolParticle(PoolItems items);
    engine::GameObject* MakeCopy(PoolPreticele& pool, const glm::vec3& pos);
    void DelayVisiable(engine::GameObject& obj, float time);
    int requestCount_ = 0;
};
