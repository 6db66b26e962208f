#include "content/CampaignProgress.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// The skilled bot's median over five seeds after each number of completed levels, from a new
// game (scripts/balance --progress writes these rows from its runs). A retuned campaign changes
// them; rows a few levels off still give a trial the right order of upgrades.
// money, diamonds, start-tier steps, fire rate, range, income, chests
constexpr CampaignProgress kMeasured[] = {
#include "content/CampaignProgressTable.inc"
};
constexpr int kRows = static_cast<int>(sizeof(kMeasured) / sizeof(kMeasured[0]));
// Past the table the progress grows at its pace over this many last rows.
constexpr int kPaceRows = 10;
// The save holds upgrade levels up to 1000; chests are counted far beyond what any row count needs.
constexpr int kMostUpgradeLevels = 1000;
constexpr int kMostChests = 1'000'000;

int Grown(int last, int earlier, int beyond, int most) {
    const double pace = static_cast<double>(last - earlier) / kPaceRows;
    return static_cast<int>(std::min<double>(most, std::max(0.0, last + pace * beyond)));
}

} // namespace

CampaignProgress SkilledProgressAt(int levelsCompleted) {
    levelsCompleted = std::max(levelsCompleted, 0);
    if (levelsCompleted < kRows) return kMeasured[levelsCompleted];
    const CampaignProgress& last = kMeasured[kRows - 1];
    const CampaignProgress& earlier = kMeasured[std::max(0, kRows - 1 - kPaceRows)];
    const int beyond = levelsCompleted - (kRows - 1);
    CampaignProgress p;
    // Money is spent as it comes in, so the balance in hand stays about where it was.
    p.money = last.money;
    p.diamonds = last.diamonds;
    // The start tier tops out at 15 tiers of ten steps each.
    p.startTierSteps = Grown(last.startTierSteps, earlier.startTierSteps, beyond, 150);
    p.fireRateLevel = Grown(last.fireRateLevel, earlier.fireRateLevel, beyond, kMostUpgradeLevels);
    p.fireRangeLevel = Grown(last.fireRangeLevel, earlier.fireRangeLevel, beyond, kMostUpgradeLevels);
    p.inComeLevel = Grown(last.inComeLevel, earlier.inComeLevel, beyond, kMostUpgradeLevels);
    p.chestsOpened = Grown(last.chestsOpened, earlier.chestsOpened, beyond, kMostChests);
    return p;
}

void PlaceAtLevel(MyGameData& data, int levelsCompleted) {
    const CampaignProgress p = SkilledProgressAt(levelsCompleted);
    PlayerData& player = data.playerData;
    player.moneyVal = p.money;
    player.diamontVal = p.diamonds;
    player.startSoliderLevel = p.startTierSteps / 10;
    player.startSoliderLevelIndex = p.startTierSteps % 10;
    player.fireRateLevel = p.fireRateLevel;
    player.fireRangeLevel = p.fireRangeLevel;
    player.inComeLevel = p.inComeLevel;
    player.openCastCount = p.chestsOpened;
    LevelData& level = data.levelData;
    level.realLevel = levelsCompleted;
    level.playCount = levelsCompleted;
    level.level = level.totalLevel > 0 ? levelsCompleted % level.totalLevel : 0;
}
