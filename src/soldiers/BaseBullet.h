#pragma once
// Projectiles. Fired by a soldier, each flies along +z at 15 units a second whatever its rotation,
// spins its model, and switches itself off (back to its pool) once it has flown the shooter's range or
// when it touches something that can be hit: then it shows a hit effect, deals the shooter's power and
// shakes the camera. The shooter's weapon record is held by reference, so a fire gate taken while a
// projectile flies changes how far it goes and how hard it hits. Flight runs on the scaled clock and
// ignores the pause flag.
//
// A small family, kept together:
//   BaseBullet    the hit: effect, power dealt, camera shake, back to the pool
//   FlyingBullet  flight along +z to the shooter's range, with a spin of the model; its kinds differ
//                 only in the spin: Stone (end over end), ArrowBullet, RpgBullet, SpearBullet (rolls),
//                 StarWarBullet (none)
//   Bullet        moved and hidden by its template alone
#include "platform/Component.h"
#include "platform/Ref.h"
#include "soldiers/Fire.h"

#include <glm/glm.hpp>
#include <memory>

namespace engine {
class GameObject;
}

class BaseBullet : public engine::Component {
public:
    /// The shooter's record, the very object the soldier holds.
    std::shared_ptr<Fire> fireData;

    virtual void Shoot(std::shared_ptr<Fire> fire) = 0;

    void OnContactBegin(engine::Collider& other) override;
};

/// The kinds that fly: shared flight, each with its own spin of the model.
class FlyingBullet : public BaseBullet {
public:
    static constexpr float kSpeed = 15.0f; ///< units per second along +z

    /// In flight; false until fired.
    bool isShoot = false;
    /// The child carrying the visible model, spun in flight (not used by StarWarBullet).
    engine::Ref<engine::GameObject> rotateStone;
    /// World z at the moment of firing.
    float startPos = 0.0f;

    void Shoot(std::shared_ptr<Fire> fire) override;

protected:
    FlyingBullet(const glm::vec3& spinAxis, float spinDegreesPerSecond)
        : spinAxis_(spinAxis), spinSpeed_(spinDegreesPerSecond) {}
    void Update() override;

private:
    glm::vec3 spinAxis_;
    float spinSpeed_;
};

/// Tumbles end over end (stones, axes, hammers).
class Stone : public FlyingBullet {
public:
    Stone() : FlyingBullet({1.0f, 0.0f, 0.0f}, 800.0f) {}
};
/// Rolls about its flight axis (arrows, bolts, bullets).
class ArrowBullet : public FlyingBullet {
public:
    ArrowBullet() : FlyingBullet({0.0f, 0.0f, 1.0f}, -800.0f) {}
};
/// Rolls like an arrow (rockets).
class RpgBullet : public FlyingBullet {
public:
    RpgBullet() : FlyingBullet({0.0f, 0.0f, 1.0f}, -800.0f) {}
};
/// Rolls the other way (spears, bolts of lightning, tridents).
class SpearBullet : public FlyingBullet {
public:
    SpearBullet() : FlyingBullet({0.0f, 0.0f, 1.0f}, 800.0f) {}
};
/// Flies without spinning (laser bolts).
class StarWarBullet : public FlyingBullet {
public:
    StarWarBullet() : FlyingBullet({0.0f, 0.0f, 1.0f}, 0.0f) {}
};
/// Neither moved nor removed by its own code: whatever moves or hides it comes from its template.
class Bullet : public BaseBullet {
public:
    void Shoot(std::shared_ptr<Fire> fire) override { (void)fire; }
};
