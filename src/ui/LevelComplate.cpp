/*
 * Settles a finished level in one pass: ComplateLevelFunc, attached to an EventManager event while
 * enabled, works out the reward and stars, pays, advances the level counters and saves. Update
 * afterwards only animates the reward labels through ShowCount, so nothing paid depends on the
 * animation running to its end.
 */
#include "ui/LevelComplate.h"

#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "core/Level.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "finale/EndPlatformManager.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/NumberFormat.h"
#include "platform/PublisherSdk.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr glm::vec4 kLitStar{1.0f, 0.82f, 0.2f, 1.0f};
constexpr glm::vec4 kDimStar{0.8f, 0.8f, 0.86f, 1.0f};
} // namespace

void LevelComplate::OnEnable() {
    EventManager::ComplateLevel.Attach<&LevelComplate::ComplateLevelFunc>(this);
}

void LevelComplate::OnDisable() {
    EventManager::ComplateLevel.Detach<&LevelComplate::ComplateLevelFunc>(this);
}

int LevelComplate::GetChestDiamonCount() const {
    const int n = MyGameDataManager::Get().playerData->openCastCount;
    if (n <= 0) return 4;
    if (n == 1) return 5;
    return 6;
}

float LevelComplate::GetChestMoneyCount() const {
    const int n = std::clamp(MyGameDataManager::Get().playerData->openCastCount, 0, 7);
    return 1000.0f * static_cast<float>(n + 1);
}

int LevelComplate::StarsFor(bool chest, int row, int rows) {
    if (chest) return 3;
    // A missing level or platform arrives here as row -1 of 0 and still earns one star.
    if (rows <= 1 || row < 0) return 1;
    // Doubling the row avoids a fractional middle: of 5 rows, row 2 gives 4 >= 4 and two stars; of
    // 4 rows, row 1 gives 2 >= 3, false, and one star.
    return 2 * std::clamp(row, 0, rows - 1) >= rows - 1 ? 2 : 1;
}

void LevelComplate::ComplateLevelFunc(bool obj) {
    if (engine::GameObject* p = panel.Get()) p->SetActive(true);
    // Set before AddMoney below, because MoneyUI counts a gain up only while this flag is set and
    // otherwise jumps to the total.
    GameStatus::LevelEnd(true);
    MyGameDataManager& data = MyGameDataManager::Get();
    int d = 1;
    // Without a chest the reward is one diamond and money by income level: level 3 pays 3 x 25 +
    // 50 = 125.
    float m = static_cast<float>(data.playerData->inComeLevel) * 25.0f + 50.0f;
    if (obj) {
        d = GetChestDiamonCount();
        m = GetChestMoneyCount();
    }
    lastMoney_ = m;
    lastDiamonds_ = d;
    lastWasChest_ = obj;
    {
        const Level* level = MainGameManager::Get().level.Get();
        const EndPlatformManager* platform = level ? level->endPlatformManager.Get() : nullptr;
        lastStars_ =
            StarsFor(obj, platform ? platform->reachedRow() : -1, platform ? platform->rowCount() : 0);
    }
    for (size_t i = 0; i < stars.size(); ++i) {
        if (engine::Text* star = stars[i].Get())
            star->color = static_cast<int>(i) < lastStars_ ? kLitStar : kDimStar;
    }
    totalMoney_ += m;
    totalDiamonds_ += d;
    ++levelsCompleted_;
    if (engine::Text* t = diamontText.Get()) t->SetText(std::to_string(d));
    if (engine::Text* t = moneyText.Get()) t->SetText(engine::FormatGeneral(m));
    MainGameManager::Get().AddMoney(m);
    MainGameManager::Get().DiamondAdd(d);
    LevelData& level = *data.levelData;
    // Reported before the increments, so the publisher gets the index of the level just finished,
    // not the next one's.
    engine::App::Get().Service<engine::PublisherSdk>().LevelCompleted(level.realLevel, "");
    ++level.level;
    ++level.realLevel;
    // Once this leaves 0, LevelStartUpgradePanel shows itself on level load.
    ++level.playCount;
    // Written now: a finished level must survive a crash or a killed process.
    data.SaveNow();
    PlaySfx(completeSound);
    countUp_ = 0.0f;
    ShowCount(0.0f);
}

// Halfway through the time, f is 1 - 0.5 x 0.5 = 0.75, so a reward of 1000 already reads 750.
void LevelComplate::ShowCount(float fraction) {
    // Ease out: the numbers race up and settle on the amounts paid.
    const float f = 1.0f - (1.0f - fraction) * (1.0f - fraction);
    if (engine::Text* t = moneyText.Get()) t->SetText(engine::FormatGeneral(std::round(lastMoney_ * f)));
    if (engine::Text* t = diamontText.Get())
        t->SetText(std::to_string(static_cast<int>(std::lround(static_cast<float>(lastDiamonds_) * f))));
}

void LevelComplate::Update() {
    if (countUp_ < 0.0f) return;
    countUp_ += engine::DeltaTime();
    if (countUp_ >= kCountUpTime) {
        // The last frame usually overshoots the time, so the count ends on a fraction of exactly
        // 1, and the negative value idles Update until the next level ends.
        countUp_ = -1.0f;
        ShowCount(1.0f);
        return;
    }
    ShowCount(countUp_ / kCountUpTime);
}

void LevelComplate::NextButton() {
    // The counters moved on when the level ended, so handlers already find the next level as the
    // current one.
    EventManager::NextLevel.Raise();
    if (engine::GameObject* p = panel.Get()) p->SetActive(false);
}
