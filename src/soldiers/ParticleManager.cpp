#include "soldiers/ParticleManager.h"

void ParticleManager::SetParticle(PoolItems item, const glm::vec3& position) {
    (void)item;
    (void)position;
    ++requestCount_;
}
