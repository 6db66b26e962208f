#pragma once
// Coins and gems that burst out of where a reward appears (the opened chest) and fly to the money
// and diamond counters at the top of the screen, arriving as the reward is paid, so the counters
// start counting up as the first of them land. Drawn over everything, touching nothing.
#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class GameObject;
class Image;
} // namespace engine

class RewardBurst : public engine::Component {
public:
    /// Seconds from the burst to the first arrivals at the counters, and the last ones after them.
    static constexpr float kSpread = 0.35f;

    /// Icons in the pool, hidden while idle.
    std::vector<engine::Ref<engine::Image>> coins;
    std::vector<engine::Ref<engine::Image>> gems;
    /// Where each kind flies.
    engine::Ref<engine::GameObject> moneyCounter;
    engine::Ref<engine::GameObject> diamondCounter;

    /// Sends up to `coinCount` coins and `gemCount` gems from `screenFrom` (pixels, origin bottom left)
    /// to their counters, the first arriving `arriveIn` seconds from now. Icons still flying are
    /// taken over; a burst with no counters to fly to does nothing.
    void Burst(const glm::vec2& screenFrom, int coinCount, int gemCount, float arriveIn);
    /// Icons flying now.
    int flying() const;

    /// The game's burst, or nullptr when the scene has none.
    static RewardBurst* Find();

private:
    void Send(engine::Image& icon, const glm::vec2& from, const engine::GameObject& to, int index, int count,
              float arriveIn);
};
