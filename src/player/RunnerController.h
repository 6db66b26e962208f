#pragma once
// A physics-driven runner that a level may use in place of the swipe steering: it pushes one body
// forward at a constant velocity and slides a second body, the hand, sideways towards the x the
// finger's horizontal drag asks for. Nothing else in the game refers to it; it reads no phase flags
// and hears no events.
#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>

namespace engine {
class Camera;
class Rigidbody;
class Transform;
} // namespace engine

class RunnerController : public engine::Component {
public:
    /// Forward velocity of the runner body, units per second. Default 5.
    float playerSpeed = 5.0f;
    /// Gain on the drag distance and on the sideways correction. Default 5.
    float swipeSpeed = 5.0f;
    /// Bounds of the target x. Defaults 2.5 and -2.5.
    float maxXPosition = 2.5f;
    float minXPosition = -2.5f;
    /// The runner body, driven by velocity; found on the parent object when not set.
    engine::Ref<engine::Rigidbody> _rigidbody;
    /// The hand body, moved sideways by position; found on this object when not set. With this
    /// component on the hand, the correction measured against its own x closes on the target.
    engine::Ref<engine::Rigidbody> _rigidbodyHand;

    /// This object's world x at the last release; 0 until the first release.
    float _lastXPosition = 0.0f;
    glm::vec3 _firstTouchPosition{0.0f};
    glm::vec3 _lastTouchPosition{0.0f};
    glm::vec3 _touchDirection{0.0f};
    /// Only x is used: the sideways correction still to make.
    glm::vec3 _playerVelocity{0.0f};

    /// The pointer in viewport terms, the screen centre at x = 0 and its edges at about ±0.5.
    glm::vec3 GetInputPosition() const;

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("playerSpeed", playerSpeed);
        v.Field("swipeSpeed", swipeSpeed);
        v.Field("maxXPosition", maxXPosition);
        v.Field("minXPosition", minXPosition);
    }
    void CheckFields(engine::FieldChecks& c) override {
        c.Range("playerSpeed", playerSpeed, -100.0f, 100.0f, 5.0f);
        c.Range("swipeSpeed", swipeSpeed, 0.0f, 100.0f, 5.0f);
        c.Range("maxXPosition", maxXPosition, -1000.0f, 1000.0f, 2.5f);
        c.Range("minXPosition", minXPosition, -1000.0f, 1000.0f, -2.5f);
    }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void InputControl();
    void SlideMovement();
    void CharacterMovement();

    engine::Transform* _playerTransform = nullptr;
    engine::Ref<engine::Camera> _camera;
    /// The held pointer went down where this runner saw it (not on a widget).
    bool dragging_ = false;
};
