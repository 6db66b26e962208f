#pragma once
// Walls across the track that shooting takes down, counting hits, not damage. A brick wall sheds four
// bricks a hit and opens after ten; a plank barrier sheds its six planks over four hits. Shed pieces
// become physics bodies pushed towards the player, tumble and are gone a moment later. The first stack
// contact with a standing wall bounces the player back; a later one closes the fire gate it guards.
//
// A small family, kept together:
//   BreakableWall  the hits, the shed pieces and the bounce every wall shares
//   Bricks         four bricks a hit, open after ten
//   Planks         six planks over four hits
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"

#include <string>
#include <vector>

class FireGate;
namespace engine {
class Rigidbody;
class AudioSource;
} // namespace engine

class BreakableWall : public engine::Component, public ITrigEnterable, public IStackTrigable {
public:
    /// The fire gate this wall guards; found by `fireGateName` (an object in the same level) when not
    /// set, else the nearest fire gate within 12 units beyond the wall.
    engine::Ref<FireGate> fireGate;
    std::string fireGateName;
    /// Projectile hits so far.
    int hitCount = 0;
    /// Stack contacts so far.
    int playerHit = 0;
    /// The loose pieces in the order they fall; held in place (kinematic) until shed.
    std::vector<engine::Ref<engine::Rigidbody>> bricks;
    engine::Ref<engine::AudioSource> hitSound;

    /// Pieces shed so far (for the state dump).
    int ShedCount() const { return shed_; }
    bool IsOpen() const;

    void InTrig(TriggerResult* triggerResult) override { (void)triggerResult; }
    void InTrig(SoliderStackResult& triggerResult) override;

    void Reflect(engine::FieldVisitor& v) override { v.Field("fireGateName", fireGateName); }

protected:
    void Start() override;
    /// Pushes piece `index` free with `force` along -z; it is destroyed `lifeTime` seconds later.
    void Release(size_t index, float force, float lifeTime, bool gravity);
    void CloseVolume();

private:
    int shed_ = 0;
};

/// Four bricks a hit; the tenth hit opens the wall.
class Bricks : public BreakableWall {
public:
    static constexpr int kBricksPerHit = 4;
    static constexpr int kHitsToOpen = 10;
    void Hit(float val) override;
};

/// Six planks over four hits.
class Planks : public BreakableWall {
public:
    void Hit(float val) override;
};
