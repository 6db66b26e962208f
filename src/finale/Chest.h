#pragma once
// A chest model on the chest platform: its lid swings open in 2 s, then the level is complete. Part
// way through, coins and gems burst out of it and fly to the counters, landing as the reward is paid.
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class AudioSource;
class GameObject;
} // namespace engine

class Chest : public engine::Component {
public:
    /// Seconds the lid takes to open.
    static constexpr float kOpenTime = 2.0f;
    /// Seconds into the opening when the treasure bursts out, and how much of it flies.
    static constexpr float kBurstDelay = 1.2f;
    static constexpr int kBurstCoins = 12;
    static constexpr int kBurstGems = 5;

    /// The lid; it turns open about its local x axis.
    engine::Ref<engine::GameObject> chestCover;
    engine::Ref<engine::AudioSource> openChestSound;

    void OpenChest();
    bool isOpening() const { return opening_; }

private:
    bool opening_ = false;
};
