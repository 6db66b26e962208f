#pragma once
// Turns the finger into movement: runs the player forward, moves the formation sideways by the swipe
// within x -1.6..1.6, starts the run on the first press, and hands the steering to the attacker when
// merging ends. On a desktop the steering keys and the gamepad's stick move the same object through
// the same limits while the run goes, and a tap key (Space, Enter, the pad's A) or a steering key
// counts as the press that starts the run.
#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>
#include <limits>

namespace engine {
class GameObject;
}

class SwaypeController : public engine::Component {
public:
    static constexpr float kNormalSpeed = 3.0f;
    static constexpr float kBoostSpeed = 6.0f;
    static constexpr float kSlowSpeed = 1.0f;
    static constexpr float kKnockBackSpeed = -4.0f;
    static constexpr float kSideLimit = 1.6f;

    /// What swipes move during the run: the formation holder.
    engine::Ref<engine::GameObject> hand;
    /// The attacker's seat; swipes move it after merging ends.
    engine::Ref<engine::GameObject> atacker;
    /// Forward speed, units per second.
    float speed = kNormalSpeed;
    /// Sideways distance per swipe unit.
    float sensivite = 0.1f;
    /// Swipe units per screen width.
    float dirMultiplier = 10.0f;
    /// The longest swipe vector, swipe units.
    float dirMaxMagnitude = std::numeric_limits<float>::infinity();
    /// Sideways speed with a steering key held or the stick at full tilt, units per second: the
    /// track's width in about 0.8 s, quick enough to dodge and slow enough to line up on a gate.
    float keySteerSpeed = 4.0f;

    glm::vec2 dir{0.0f};
    glm::vec2 deltaDir{0.0f};
    /// dirMultiplier / the screen width in pixels, kept for the width the window has now.
    float multiplier = 0.0f;
    glm::vec2 firstPos{0.0f};
    glm::vec2 dirOld{0.0f};
    bool isMove = false;
    bool isSwaypControl = false;
    /// The run has reached its end (a block or the chest, through StopPlayer): no press or key sets
    /// the player moving again until the next level's Initalize.
    bool isRunOver = false;
    engine::Ref<engine::GameObject> moveTransform;

    void Initalize();
    void SpeedUp() { speed = kBoostSpeed; }
    void SpeedDec() { speed = kSlowSpeed; }
    void NormalSpeed() { speed = kNormalSpeed; }
    /// Knocked backwards; normal speed again 0.6 s later on the real clock.
    void HitWall();
    /// Stops the run for good: the finale has begun, and a tap during it must not walk on.
    void StopPlayer() {
        isMove = false;
        isRunOver = true;
    }
    bool MoveControl() const { return isMove; }
    bool IsPointerOverUIObject() const;

    void MergeAreaArrivalFunc() { isMove = false; }
    void MergeEndFunc();

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("speed", speed);
        v.Field("sensivite", sensivite);
        v.Field("dirMultiplier", dirMultiplier);
        v.Field("dirMaxMagnitude", dirMaxMagnitude);
        v.Field("keySteerSpeed", keySteerSpeed);
    }

protected:
    /// Moves the steered object sideways within the track's limits (swipes, keys and stick alike).
    void SteerBy(float dx);
    /// Keeps `multiplier` for the present screen width; a swipe held across a change of width is let
    /// go, since its press point was measured in the old pixels.
    void FollowScreenWidth(int width);
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    int multiplierWidth_ = 0; // the screen width `multiplier` was computed for
};
