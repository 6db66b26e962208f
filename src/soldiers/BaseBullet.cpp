/*
 * Takes a projectile from launch to switch-off. Shoot arms it, Update moves it frame by frame
 * until its range is used up, and a contact with something hittable can end the flight sooner.
 * Both endings only deactivate the object, which PoolManager reads as idle.
 */
#include "soldiers/BaseBullet.h"

#include "core/MainGameManager.h"
#include "core/TrigInterfaces.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "soldiers/CombatStats.h"
#include "soldiers/ParticleManager.h"

#include <glm/gtc/quaternion.hpp>

void BaseBullet::OnContactBegin(engine::Collider& other) {
    auto* target = other.gameObject().GetComponent<ITrigEnterable>();
    if (!target) return; // scenery and volumes nothing can hit: fly on
    if (ParticleManager* fx = ParticleManager::Find())
        fx->SetParticle(PoolItems::HIT, transform().position());
    // The interface pointer is cast across to its component, because CountHit sorts hits by the
    // target's runtime class.
    if (auto* c = dynamic_cast<engine::Component*>(target)) CombatStats::CountHit(*c);
    target->Hit(fireData ? static_cast<float>(fireData->power) : 0.0f);
    if (MainGameManager* gm = MainGameManager::Find()) gm->SoftCamShake();
    gameObject().SetActive(false);
}

void FlyingBullet::Shoot(std::shared_ptr<Fire> fire) {
    fireData = std::move(fire);
    // Range is measured from here, so the projectile must be placed before this call.
    startPos = transform().position().z;
    isShoot = true;
}

void FlyingBullet::Update() {
    if (!isShoot) return;
    const float dt = engine::DeltaTime();
    engine::Transform& t = transform();
    t.SetPosition(t.position() + glm::vec3(0.0f, 0.0f, kSpeed * dt));
    if (spinSpeed_ != 0.0f) {
        if (engine::GameObject* model = rotateStone.Get()) {
            engine::Transform& m = model->transform();
            m.SetLocalRotation(m.localRotation() * glm::angleAxis(glm::radians(spinSpeed_ * dt), spinAxis_));
        }
    }
    // Without a record the reach is 0, so the first update ends the flight; a range of 9 lasts
    // about 0.6 s.
    const float reach = fireData ? fireData->range : 0.0f;
    if (t.position().z - startPos >= reach) {
        isShoot = false;
        gameObject().SetActive(false);
    }
}
