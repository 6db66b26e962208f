#pragma once
// The level-complete panel. When a level ends it pays the reward (the chest's, or the end target's
// with the income upgrade), tells the publisher, advances the level counters and saves at once, so a
// crash after the panel appears loses nothing. The reward labels count up to the amounts paid.
#include "platform/Component.h"
#include "platform/Ref.h"

#include <array>

namespace engine {
class AudioSource;
class GameObject;
class Text;
} // namespace engine

class LevelComplate : public engine::Component {
public:
    /// Seconds the reward labels take to count up.
    static constexpr float kCountUpTime = 0.9f;

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> diamontText;
    engine::Ref<engine::Text> moneyText;
    /// Played when the panel shows.
    engine::Ref<engine::AudioSource> completeSound;
    /// The panel's three stars, left to right; earned ones are lit, the others dimmed.
    std::array<engine::Ref<engine::Text>, 3> stars;

    /// Stars for an ending: 3 at the chest; at a block, 2 from the middle row on (of `rows`,
    /// row 0 nearest the merge table), 1 before it.
    static int StarsFor(bool chest, int row, int rows);
    /// Stars shown for the last completed level.
    int lastStars() const { return lastStars_; }

    void ComplateLevelFunc(bool obj);
    /// Diamonds for a chest by chests opened: 4, 5, then 6.
    int GetChestDiamonCount() const;
    /// Money for a chest by chests opened: 1000 per chest plus 1000, at most 8000.
    float GetChestMoneyCount() const;
    /// The next-level button: loads the level now current, then hides the panel.
    void NextButton();

    /// Levels completed in this process, and the last reward paid (for the state summary).
    int levelsCompleted() const { return levelsCompleted_; }
    float lastMoneyReward() const { return lastMoney_; }
    int lastDiamondReward() const { return lastDiamonds_; }
    float totalMoneyRewards() const { return totalMoney_; }
    int totalDiamondRewards() const { return totalDiamonds_; }
    bool lastWasChest() const { return lastWasChest_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ShowCount(float fraction);
    int levelsCompleted_ = 0;
    float lastMoney_ = 0.0f;
    int lastDiamonds_ = 0;
    float totalMoney_ = 0.0f;
    int totalDiamonds_ = 0;
    bool lastWasChest_ = false;
    int lastStars_ = 0;
    float countUp_ = -1.0f; // seconds into the count-up; negative when not counting
};
