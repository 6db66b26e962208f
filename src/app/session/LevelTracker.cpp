/*
 * Turns per-tick polling of the game into one record per level. Observe compares the current level
 * with the one it last saw; a change closes the old record and starts a new one, and later calls
 * add money, upgrade and roster changes to it by differencing against stored baselines. A record
 * stays open after its end panel appears, so late changes still land in it, and is written out
 * when the next level starts or Finish is called. Refused loads get rows of their own.
 */
#include "app/session/LevelTracker.h"

#include "app/HudLookup.h"
#include "core/GameStatus.h"
#include "core/Level.h"
#include "core/LevelLoader.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "player/MainPlayer.h"
#include "player/TriggerResult.h"
#include "soldiers/SoliderStack.h"
#include "ui/LevelComplate.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// Reads the digits at the end of a name: "Track_012" gives 12. Returns -1 for an empty name, no
// trailing digits or more than six, which keeps std::stoi within int range.
int TemplateNumber(const std::string& name) {
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    if (digits == name.size() || name.size() - digits > 6) return -1;
    return std::stoi(name.substr(digits));
}

} // namespace

// Catches up with the loader's running refusal count, adding one row per refusal not yet seen.
void LevelTracker::NoteRefusals(engine::App& app) {
    const LevelLoader* loader = app.world().FindObjectOfType<LevelLoader>(true);
    if (!loader || loader->refusedLoads() == refusalsSeen_) return;
    const MyGameDataManager* data = MyGameDataManager::Find();
    for (; refusalsSeen_ < loader->refusedLoads(); ++refusalsSeen_) {
        // Only the last load's name is known; loads are one a level, so that is the one in between.
        LevelRecord r;
        r.shownLevel = data ? data->levelData->realLevel + 1 : 0;
        r.templateId = TemplateNumber(loader->refusedTemplate());
        r.outcome = "refused";
        r.player = player_;
        ++ended_;
        ++refused_;
        lastRefused_ = true;
        if (sink_) sink_->Write(r);
        if (closed_.size() >= kKeptRows) closed_.erase(closed_.begin());
        closed_.push_back(std::move(r));
    }
}

void LevelTracker::StartLevel(engine::App& app) {
    // Closing comes first, so the finished level's row precedes any refusal rows and current_ is
    // not overwritten unsaved.
    Close();
    NoteRefusals(app);
    MainGameManager& gm = MainGameManager::Get(); // a level has just loaded, so the game is up
    level_ = engine::Ref<Level>(gm.level.Get());
    LevelRecord r;
    const MyGameDataManager* data = MyGameDataManager::Find();
    r.shownLevel = data ? data->levelData->realLevel + 1 : 0;
    r.player = player_;
    if (LevelLoader* loader = app.world().FindObjectOfType<LevelLoader>(true)) {
        r.templateId = TemplateNumber(loader->loadedTemplate());
        if (loader->madeCandidate() >= 0) r.track = TrackHashText(loader->trackHash());
    }
    current_ = r;
    ended_current_ = false;
    sawTable_ = false;
    runStart_ = -1.0f;
    // Stacks already present are the baseline, so they are not logged as AddStack.
    const TriggerResult* roster = gm.player ? gm.player->triggerResult.Get() : nullptr;
    rosterBeforeRun_ = roster ? roster->soliderStacks.size() : 0;
}

// A level left before an end panel was seen is dropped without a row.
void LevelTracker::Close() {
    if (!current_ || !ended_current_) {
        current_.reset();
        return;
    }
    if (sink_) sink_->Write(*current_);
    if (closed_.size() >= kKeptRows) closed_.erase(closed_.begin());
    // The move comes after the sink has written, since it empties the record.
    closed_.push_back(std::move(*current_));
    current_.reset();
}

void LevelTracker::Finish() {
    Close();
}

float LevelTracker::SecondsSinceEnd(engine::App& app) const {
    if (!ended_current_) return -1.0f;
    return app.time().time - endTime_;
}

void LevelTracker::Observe(engine::App& app) {
    MainGameManager* gm = MainGameManager::Find();
    MyGameDataManager* data = MyGameDataManager::Find();
    if (!gm || !data || !gm->level.Get()) return;
    const PlayerData& pd = *data->playerData;
    // Folds level and index into one rising number: level 2, index 3 gives 23.
    const int tierSteps = pd.startSoliderLevel * 10 + pd.startSoliderLevelIndex;
    if (gm->level.Get() != level_.Get()) {
        StartLevel(app);
        // Baselines restart here, so the first pass over a new level records no change.
        money_ = pd.moneyVal;
        diamonds_ = pd.diamontVal;
        tierSteps_ = tierSteps;
        rate_ = pd.fireRateLevel;
        range_ = pd.fireRangeLevel;
        income_ = pd.inComeLevel;
    }
    LevelRecord& r = *current_;

    // Money and diamonds: every rise is earned, every fall is spent.
    if (pd.moneyVal > money_) r.moneyEarned += pd.moneyVal - money_;
    if (pd.moneyVal < money_) r.moneySpent += money_ - pd.moneyVal;
    if (pd.diamontVal > diamonds_) r.diamondsEarned += pd.diamontVal - diamonds_;
    if (pd.diamontVal < diamonds_) r.diamondsSpent += diamonds_ - pd.diamontVal;
    // Moving the baseline each call counts a change once: 100, 150, 120 gives 50 earned and 30
    // spent.
    money_ = pd.moneyVal;
    diamonds_ = pd.diamontVal;
    for (; tierSteps_ < tierSteps; ++tierSteps_)
        r.upgrades.push_back("StartTier");
    for (; rate_ < pd.fireRateLevel; ++rate_)
        r.upgrades.push_back("FireRate");
    for (; range_ < pd.fireRangeLevel; ++range_)
        r.upgrades.push_back("Range");
    for (; income_ < pd.inComeLevel; ++income_)
        r.upgrades.push_back("Income");
    // The loops only climb; these assignments also follow a value that fell, so a later rise is
    // counted from there.
    tierSteps_ = tierSteps;
    rate_ = pd.fireRateLevel;
    range_ = pd.fireRangeLevel;
    income_ = pd.inComeLevel;

    MainPlayer* player = gm->player.Get();
    const TriggerResult* roster = player ? player->triggerResult.Get() : nullptr;
    if (!GameStatus::LevelStart()) {
        // Before the run only a purchase adds stacks.
        const size_t now = roster ? roster->soliderStacks.size() : 0;
        for (; rosterBeforeRun_ < now; ++rosterBeforeRun_)
            r.upgrades.push_back("AddStack");
        rosterBeforeRun_ = now;
    } else if (runStart_ < 0.0f) {
        runStart_ = app.time().time;
    }
    // Overwritten on each call until the merge area is first seen, so the last power before it
    // remains.
    if (GameStatus::LevelStart() && !GameStatus::MergeArea() && !sawTable_ && roster)
        r.tablePower = roster->localPower;
    if (GameStatus::MergeArea()) sawTable_ = true;
    if (const SoliderStack* attacker = player ? player->atackerSolider.Get() : nullptr)
        r.attackerTier = static_cast<int>(attacker->type);

    // Everything above still runs after the end; only the outcome and time are fixed once.
    if (ended_current_) return;
    const bool complete = hud_.Shown(app, "LevelCompletePanel");
    const bool retry = hud_.Shown(app, "RetryPanel");
    if (!complete && !retry) return;
    ended_current_ = true;
    ++ended_;
    lastRefused_ = false;
    endTime_ = app.time().time;
    // Zero when no running state was observed before the panel.
    r.seconds = runStart_ >= 0.0f ? endTime_ - runStart_ : 0.0f;
    // Retry wins if both panels are showing.
    if (retry) {
        r.outcome = "failed";
    } else if (const LevelComplate* lc = app.world().FindObjectOfType<LevelComplate>(true)) {
        r.outcome = lc->lastWasChest() ? "chest" : "block";
    } else {
        r.outcome = "completed";
    }
}
