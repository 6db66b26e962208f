/*
 * Pushes one body forward at a constant speed while a held drag slides another sideways. Update
 * turns the pointer into a target x and stores the distance still to go in _playerVelocity.x;
 * FixedUpdate spends that distance in physics steps. InputControl must run before SlideMovement,
 * so that the correction uses this frame's drag.
 */
#include "player/RunnerController.h"

#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

#include <algorithm>

void RunnerController::Awake() {
    // The usual rig: this component on the hand, under the runner body that carries it forward.
    if (!_rigidbodyHand) _rigidbodyHand = gameObject().GetComponent<engine::Rigidbody>();
    if (!_rigidbody) {
        if (engine::Transform* up = transform().parent())
            _rigidbody = up->gameObject().GetComponent<engine::Rigidbody>();
    }
    // std::clamp in SlideMovement is undefined when the lower bound is above the upper one, so the
    // bounds are put in order here.
    if (minXPosition > maxXPosition) {
        engine::Warning("'" + gameObject().name + "': RunnerController minXPosition is above maxXPosition; " +
                        "the two are swapped");
        std::swap(minXPosition, maxXPosition);
    }
}

void RunnerController::Start() {
    _camera = engine::Camera::main();
    _playerTransform = &transform();
}

glm::vec3 RunnerController::GetInputPosition() const {
    const engine::Input& input = engine::App::Get().input();
    const glm::vec2 p = input.mousePosition();
    glm::vec3 viewport;
    if (engine::Camera* cam = _camera.Get()) {
        const glm::vec3 camPos = cam->transform().position();
        const float z = _playerTransform ? _playerTransform->position().z - camPos.z : 0.0f;
        viewport = cam->ScreenToViewportPoint({p.x + camPos.x, p.y, z});
    } else {
        // At least 1 on each axis, so a window without a size does not divide by zero.
        const glm::vec2 size(static_cast<float>(std::max(1, input.screenWidth())),
                             static_cast<float>(std::max(1, input.screenHeight())));
        viewport = glm::vec3(p / size, 0.0f);
    }
    // Without a camera, pixel 810 of 1080 gives 0.75, and so 0.25 right of the centre.
    return viewport - glm::vec3(0.5f);
}

void RunnerController::InputControl() {
    const engine::Input& input = engine::App::Get().input();
    // A press the interface used never reaches us: held, it is no drag, or it would be measured
    // from a stale first touch.
    if (input.GetMouseButtonUp(0)) dragging_ = false;
    if (input.GetMouseButtonDown(0)) dragging_ = true;
    if (input.GetMouseButton(0) && dragging_) {
        if (input.GetMouseButtonDown(0)) _firstTouchPosition = GetInputPosition();
        _lastTouchPosition = GetInputPosition();
        // A drag from the centre to 0.25 with swipeSpeed 5 asks for 1.25 units to the right.
        _touchDirection = (_lastTouchPosition - _firstTouchPosition) * swipeSpeed;
    } else if (input.GetMouseButtonUp(0)) {
        _firstTouchPosition = _lastTouchPosition = _touchDirection = glm::vec3(0.0f);
        // The next drag is measured from where the object rests now, so a new press does not pull
        // it back.
        _lastXPosition = transform().position().x;
    }
}

void RunnerController::SlideMovement() {
    const engine::Input& input = engine::App::Get().input();
    if (input.GetMouseButton(0) && dragging_ && _playerTransform) {
        // The target is clamped, not the correction: from x 2 a drag of 1.25 asks for 3.25, is
        // held to 2.5, and leaves 0.5 to go.
        _playerVelocity.x = std::clamp(_lastXPosition + _touchDirection.x, minXPosition, maxXPosition) -
                            _playerTransform->position().x;
    } else {
        _playerVelocity.x = 0.0f;
    }
}

void RunnerController::Update() {
    InputControl();
    SlideMovement();
}

void RunnerController::FixedUpdate() {
    CharacterMovement();
}

void RunnerController::CharacterMovement() {
    // Writes the whole vector, so sideways or vertical speed the body has picked up is dropped at
    // every step.
    if (engine::Rigidbody* body = _rigidbody.Get()) body->SetVelocity({0.0f, 0.0f, playerSpeed});
    if (engine::Rigidbody* hand = _rigidbodyHand.Get()) {
        const float step = engine::App::Get().time().fixedDeltaTime;
        // Covers a share of the gap per step: 0.5 to go, gain 5 and a 0.02 s step move the hand
        // 0.05.
        hand->MovePosition(hand->transform().position() +
                           glm::vec3(_playerVelocity.x * swipeSpeed * step, 0.0f, 0.0f));
    }
}
