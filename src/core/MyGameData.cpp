#include "core/MyGameData.h"

#include "core/GameTypes.h"
#include "core/SaveManager.h"
#include "finale/EndPlatformManager.h"
#include "platform/Assert.h"
#include "ui/LevelStartSoliderLevel.h"

#include <algorithm>
#include <limits>

namespace {
constexpr int kMaxInt = std::numeric_limits<int>::max();
constexpr float kMaxMoney = 1e30f; // any real balance is far below; keeps sums finite
/// The fire-rate and fire-range formulas reach their clamps long before this; income grows without
/// end, but no player buys a thousand steps.
constexpr int kMaxUpgradeLevel = 1000;
/// Counters that grow by one a level (diamonds: a few a level) stay this far below INT_MAX, so no
/// run from a loaded value can overflow them: a billion levels is thirty years at one a second.
constexpr int kMaxCount = 1'000'000'000;
/// The ten steps bought at start tier DEVIL raise the start tier one past it; stacks clamp it back.
constexpr int kHighestStartTier = LevelStartSoliderLevel::kTierCap;

/// What the end platform reads: an entry per chest count up to the last, and at most this many rows,
/// four times the longest shipped platform (each row is three blocks built at the level load).
constexpr size_t kRowCountEntries = EndPlatformManager::kLastRowCountIndex + 1;
constexpr int kMaxEndRows = 32;
/// Projectile damage, and the shown power of a stack: a roster's sum and its merge total stay far
/// below INT_MAX.
constexpr int kMaxPower = 1'000'000;
constexpr int kMaxShownPower = 10'000'000;
/// Hit points of an end target: positive, or the block would break before it is hit.
constexpr int kMaxTargetValue = 1'000'000'000;

/// Why the game cannot play with `table`, or empty when it can.
std::string TableFault(const std::vector<int>& table, size_t needed, int lo, int hi) {
    if (table.size() < needed)
        return "has " + std::to_string(table.size()) + (table.size() == 1 ? " entry" : " entries") +
               "; the game reads " + std::to_string(needed);
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] < lo || table[i] > hi)
            return "entry " + std::to_string(i) + " is " + std::to_string(table[i]) + ", outside " +
                   std::to_string(lo) + " to " + std::to_string(hi);
    return {};
}

/// `table` replaced by `shipped` when the game cannot play with it, said with the table's name.
void CheckTable(engine::FieldChecks& c, const char* name, std::vector<int>& table,
                const std::vector<int>& shipped, size_t needed, int lo, int hi) {
    const std::string fault = TableFault(table, needed, lo, hi);
    if (fault.empty()) return;
    const bool shippedSound = TableFault(shipped, needed, lo, hi).empty();
    LR_ASSERT(shippedSound, "the shipped GeneralData tables must pass their own checks; fix them in "
                            "MakeAuthoredGameData, which also sets MyGameData::shippedTables");
    if (!shippedSound) return;
    c.Report(name, fault + "; the game's own table is used");
    table = shipped;
}

int LargestEntry(const std::vector<int>& table) {
    return table.empty() ? 0 : *std::max_element(table.begin(), table.end());
}
} // namespace

void PlayerData::CheckFields(engine::FieldChecks& c) {
    c.Range("moneyVal", moneyVal, 0.0f, kMaxMoney, 0.0f);
    c.Range("diamontVal", diamontVal, 0, kMaxCount, diamontVal < 0 ? 0 : kMaxCount);
    c.Range("startSoliderLevel", startSoliderLevel, 0, kHighestStartTier,
            startSoliderLevel < 0 ? 0 : kHighestStartTier);
    c.Range("startSoliderLevelIndex", startSoliderLevelIndex, 0, 9, 0);
    c.Range("startSoliderCount", startSoliderCount, 0, kMaxInt, 1);
    c.Range("fireRateLevel", fireRateLevel, 0, kMaxUpgradeLevel, fireRateLevel < 0 ? 0 : kMaxUpgradeLevel);
    c.Range("fireRangeLevel", fireRangeLevel, 0, kMaxUpgradeLevel, fireRangeLevel < 0 ? 0 : kMaxUpgradeLevel);
    c.Range("inComeLevel", inComeLevel, 0, kMaxUpgradeLevel, inComeLevel < 0 ? 0 : kMaxUpgradeLevel);
    c.Range("openCastCount", openCastCount, 0, kMaxCount, openCastCount < 0 ? 0 : kMaxCount);
    c.Range("hingScoreLocalPos", hingScoreLocalPos, -kMaxMoney, kMaxMoney, 0.0f);
    c.Range("boughtStartStacks", boughtStartStacks, 0, kMaxBoughtStartStacks,
            boughtStartStacks < 0 ? 0 : kMaxBoughtStartStacks);
}

void LevelData::CheckLevels(engine::FieldChecks& c, int shippedLevels) {
    // An earlier version may have shipped fewer levels; more than this build has would load nothing.
    if (shippedLevels > 0) c.Range("totalLevel", totalLevel, 1, shippedLevels, shippedLevels);
    // level == totalLevel is the normal state after finishing the last level: the next load wraps.
    c.Range("level", level, 0, totalLevel > 0 ? totalLevel : 0, 0);
    c.Range("realLevel", realLevel, 0, kMaxCount, realLevel < 0 ? 0 : kMaxCount);
    c.Range("playCount", playCount, 0, kMaxCount, playCount < 0 ? 0 : kMaxCount);
}

void GeneralData::CheckTables(engine::FieldChecks& c, const GeneralData& shipped) {
    CheckTable(c, "powerValue", powerValue, shipped.powerValue, kTierCount, 1, kMaxPower);
    CheckTable(c, "powerUIValue", powerUIValue, shipped.powerUIValue, kTierCount, 0, kMaxShownPower);
    // powerMergeLevel is stored only: nothing reads it.
    CheckTable(c, "endTargetCount", endTargetCount, shipped.endTargetCount, kRowCountEntries, 0, kMaxEndRows);
    // Rows that neither the stored nor the game's own target values cover: the count table is at fault.
    const auto rows = [this] { return static_cast<size_t>(LargestEntry(endTargetCount)); };
    if (endTargetValue.size() < rows() && shipped.endTargetValue.size() < rows()) {
        c.Report("endTargetCount", "asks for " + std::to_string(rows()) +
                                       " rows, more than endTargetValue has; the game's own table is used");
        endTargetCount = shipped.endTargetCount;
    }
    CheckTable(c, "endTargetValue", endTargetValue, shipped.endTargetValue, rows(), 1, kMaxTargetValue);
}

void MyGameData::CheckFields(engine::FieldChecks& c) {
    c.Nested("playerData", playerData);
    engine::FieldChecks levels;
    levelData.CheckLevels(levels, shippedLevels);
    for (const auto& p : levels.problems())
        c.Report("levelData." + p.field, p.what);
    engine::FieldChecks tables;
    generalData.CheckTables(tables, shippedTables);
    for (const auto& p : tables.problems())
        c.Report("generalData." + p.field, p.what);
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
