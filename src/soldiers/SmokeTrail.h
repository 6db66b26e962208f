#pragma once
// A trail of smoke balls behind a flying object: every child is one ball, laid at the points the object
// passed most recently, the oldest largest and fading (shrinking) away. Restarts at the object's place
// each time it is switched on; nothing is created while it runs.
#include "platform/Component.h"

#include <array>
#include <glm/glm.hpp>

class SmokeTrail : public engine::Component {
public:
    /// Seconds between two balls. Default 0.035.
    float interval = 0.035f;
    /// Size of the newest ball and of the oldest, as multiples of the children's authored scale.
    float startSize = 0.5f;
    float endSize = 1.6f;

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    static constexpr size_t kMaxBalls = 16;
    std::array<glm::vec3, kMaxBalls> points_{};
    std::array<glm::vec3, kMaxBalls> baseScale_{};
    size_t head_ = 0;
    size_t filled_ = 0;
    float sinceLast_ = 0.0f;
    bool scalesTaken_ = false;
};
