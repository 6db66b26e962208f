#include "core/MyGameData.h"

#include "core/GameTypes.h"
#include "core/SaveManager.h"

#include <limits>

namespace {
constexpr int kMaxInt = std::numeric_limits<int>::max();
constexpr float kMaxMoney = 1e30f; // any real balance is far below; keeps sums finite
/// The fire-rate and fire-range formulas reach their clamps long before this; income grows without
/// end, but no player buys a thousand steps.
constexpr int kMaxUpgradeLevel = 1000;
} // namespace

void PlayerData::CheckFields(engine::FieldChecks& c) {
    c.Range("moneyVal", moneyVal, 0.0f, kMaxMoney, 0.0f);
    c.Range("diamontVal", diamontVal, 0, kMaxInt, 0);
    c.Range("startSoliderLevel", startSoliderLevel, 0, kHighestTier,
            startSoliderLevel < 0 ? 0 : kHighestTier);
    c.Range("startSoliderLevelIndex", startSoliderLevelIndex, 0, 9, 0);
    c.Range("startSoliderCount", startSoliderCount, 0, kMaxInt, 1);
    c.Range("fireRateLevel", fireRateLevel, 0, kMaxUpgradeLevel, fireRateLevel < 0 ? 0 : kMaxUpgradeLevel);
    c.Range("fireRangeLevel", fireRangeLevel, 0, kMaxUpgradeLevel, fireRangeLevel < 0 ? 0 : kMaxUpgradeLevel);
    c.Range("inComeLevel", inComeLevel, 0, kMaxUpgradeLevel, inComeLevel < 0 ? 0 : kMaxUpgradeLevel);
    c.Range("openCastCount", openCastCount, 0, kMaxInt, 0);
    c.Range("hingScoreLocalPos", hingScoreLocalPos, -kMaxMoney, kMaxMoney, 0.0f);
    c.Range("boughtStartStacks", boughtStartStacks, 0, kMaxBoughtStartStacks,
            boughtStartStacks < 0 ? 0 : kMaxBoughtStartStacks);
}

void LevelData::CheckLevels(engine::FieldChecks& c, int shippedLevels) {
    // An earlier version may have shipped fewer levels; more than this build has would load nothing.
    if (shippedLevels > 0) c.Range("totalLevel", totalLevel, 1, shippedLevels, shippedLevels);
    // level == totalLevel is the normal state after finishing the last level: the next load wraps.
    c.Range("level", level, 0, totalLevel > 0 ? totalLevel : 0, 0);
    c.Range("realLevel", realLevel, 0, kMaxInt, 0);
    c.Range("playCount", playCount, 0, kMaxInt, 0);
}

void MyGameData::CheckFields(engine::FieldChecks& c) {
    c.Nested("playerData", playerData);
    engine::FieldChecks levels;
    levelData.CheckLevels(levels, shippedLevels);
    for (const auto& p : levels.problems())
        c.Report("levelData." + p.field, p.what);
}

void MyGameData::ResetData() {
    mainData.music = mainData.sound = mainData.vibration = true;
    playerData = PlayerData{};
    levelData.level = 0;
    levelData.realLevel = 0;
    levelData.playCount = 0;
    engine::App::Get().Service<engine::PrefsStore>().DeleteAll();
    SaveManager::SaveGameData(*this);
}

void MyGameData::Save() {
    SaveManager::SaveGameData(*this);
}
