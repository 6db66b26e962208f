#pragma once
// Shows short effects (puffs, hits) at a point. The pooled effect meshes come with the combat effects;
// until then the manager records the requests so that the game's calls already have their place.
#include "core/GameTypes.h"
#include "platform/Component.h"

#include <glm/glm.hpp>

class ParticleManager : public engine::Component {
public:
    static inline ParticleManager* ins = nullptr;

    void SetParticle(PoolItems item, const glm::vec3& position);
    /// Requests so far (for tests and the state dump).
    int requestCount() const { return requestCount_; }

protected:
    void Awake() override { ins = this; }
    void OnDestroy() override {
        if (ins == this) ins = nullptr;
    }

private:
    int requestCount_ = 0;
};
