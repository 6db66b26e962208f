#pragma once
// What the shooting targets share: a value label, the punch of a hit that does not burst the target,
// the rewards they draw, and the order of a burst.
#include "platform/Ref.h"

#include <glm/glm.hpp>

namespace engine {
class Text;
class Transform;
class AudioSource;
} // namespace engine

namespace shooting {

/// A random whole number from 40 to 60 inclusive: what a burst target or a broken sandbag pays.
int BurstReward();
/// A random whole number from 4 to 6 inclusive: one of the two draws a gold-target hit pays.
int GoldReward();
/// The punch of a hit: to 1.1 (absolute) and back, 0.2 s each way, in-back.
void Punch(engine::Transform& target);
/// The label shows `value` as a value text ("12", "1.5K").
void ShowValue(const engine::Ref<engine::Text>& label, float value);
/// The puff where a target bursts: 1 above its position.
void BurstPuff(const glm::vec3& position);

} // namespace shooting
