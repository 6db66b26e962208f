/*
 * Lays up to 16 children along the recent path of their parent, using a ring of world points.
 * LateUpdate records a point at each interval and then puts each ball on the point of its age,
 * newest first; OnEnable empties the ring and hides the balls.
 */
#include "soldiers/SmokeTrail.h"

#include "platform/App.h"
#include "platform/GameObject.h"

#include <algorithm>

void SmokeTrail::OnEnable() {
    const auto& balls = transform().children();
    // Read once only: the code below sets these scales to zero, and a second reading would take
    // that as full size.
    if (!scalesTaken_) {
        for (size_t i = 0; i < balls.size() && i < kMaxBalls; ++i)
            baseScale_[i] = balls[i]->localScale();
        scalesTaken_ = true;
    }
    head_ = 0;
    filled_ = 0;
    sinceLast_ = 0.0f;
    for (size_t i = 0; i < balls.size() && i < kMaxBalls; ++i)
        balls[i]->SetLocalScale(glm::vec3(0.0f));
}

void SmokeTrail::LateUpdate() {
    const auto& balls = transform().children();
    const size_t count = std::min(balls.size(), kMaxBalls);
    if (count == 0) return;
    sinceLast_ += engine::DeltaTime();
    if (filled_ == 0 || sinceLast_ >= interval) {
        sinceLast_ = 0.0f;
        head_ = (head_ + 1) % count;
        points_[head_] = transform().position();
        filled_ = std::min(filled_ + 1, count);
    }
    for (size_t age = 0; age < count; ++age) {
        engine::Transform* ball = balls[age];
        if (age >= filled_) {
            ball->SetLocalScale(glm::vec3(0.0f));
            continue;
        }
        // Steps back from the newest point: with count 4 and head 1, age 2 gives (1 + 4 - 2) % 4 =
        // 3. Adding count keeps the unsigned difference from wrapping.
        const size_t slot = (head_ + count - age) % count;
        // Stays below 1: the last of 4 balls gets 0.75 and, with the default sizes, a scale factor
        // of about 0.58.
        const float u = static_cast<float>(age) / static_cast<float>(count);
        // Grows as it drifts up, then thins out at the tail.
        const float size = (startSize + (endSize - startSize) * u) * (1.0f - u * u);
        // World positions, written each frame, hold the balls in place while their parent flies
        // on.
        ball->SetPosition(points_[slot] + glm::vec3(0.0f, 0.25f * u, 0.0f));
        ball->SetLocalScale(baseScale_[age] * size);
    }
}
