#include "app/bot/Autoplay.h"

#include "core/GameStatus.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "player/MainPlayer.h"
#include "player/SwaypeController.h"
#include "player/TriggerResult.h"
#include "soldiers/SoliderStack.h"

#include <algorithm>
#include <cmath>

namespace {

Autoplay* gActive = nullptr;

// A player's rhythm: a look at a new panel, the gap between two purchases, how long a finger rests
// on a button, and how often the plan is looked at again while running (seconds, from..to).
constexpr float kPanelPauseMin = 0.6f, kPanelPauseMax = 1.2f;
constexpr float kBuyPauseMin = 0.3f, kBuyPauseMax = 0.6f;
constexpr float kTapMin = 0.06f, kTapMax = 0.11f;
constexpr float kRunReactionMin = 0.12f, kRunReactionMax = 0.3f;
constexpr float kReplanMin = 0.05f, kReplanMax = 0.15f;
constexpr float kAimJitter = 0.04f; // world units either side of the plan's target
constexpr float kDeadZone = 0.02f;  // closer than this to the target the finger rests
// Keeps a share of the money and a diamond in hand, as a careful player does.
constexpr float kMoneyReserveShare = 0.2f;
constexpr float kDiamondReserve = 1.0f;
// Beyond these, buying more helps little.
constexpr int kUsefulStacks = 10;
constexpr int kUsefulRateLevels = 28; // the cadence reaches its fastest
constexpr int kUsefulRangeLevels = 60;
// The fastest shot period a weapon has, whatever its tier and upgrades.
constexpr float kFastestRate = 10.0f;
// What a level ending at a block pays besides the income bonus, and how many free stacks a careful
// run gathers before the table: the yardsticks the skilled player weighs upgrades by.
constexpr float kTypicalLevelPay = 700.0f;
constexpr float kTypicalStacksCollected = 6.0f;

// The casual player's rhythm: a slower first touch, a glance at the track a few times a second, and a
// finger that rests once roughly in place (its mind is CasualMind's).
constexpr float kCasualFirstTouchMin = 0.3f, kCasualFirstTouchMax = 0.8f;
constexpr float kCasualReplanMin = 0.2f, kCasualReplanMax = 0.45f;
constexpr float kCasualDeadZone = 0.08f;

/// The seed of a kind's stream of slips: its own, so that kinds never share draws.
uint64_t SlipSeed(uint64_t seed, PlayerKind kind) {
    return seed ^ (0xC2B2AE3D27D4EB4Full * (static_cast<uint64_t>(kind) + 1));
}

enum Upgrade { START_TIER, ADD_STACK, FIRE_RATE, RANGE, INCOME };
constexpr const char* kButtons[] = {"StartTierButton", "AddStackButton", "FireRateButton", "RangeButton",
                                    "IncomeButton"};

// Room for the longest action text ("pressed " and a button's name), so setting it never allocates.
constexpr size_t kActionRoom = 64;
constexpr size_t kOffersRoom = 8;

} // namespace

Autoplay::Autoplay(uint64_t seed, PlayerKind kind)
    : kind_(kind), random_(seed), casual_(SlipSeed(seed, kind)),
      planner_(std::make_unique<SteeringPlanner>()) {
    gActive = this;
    lastAction_.reserve(kActionRoom);
    offers_.reserve(kOffersRoom);
    offerKinds_.reserve(kOffersRoom);
    plan_.path.reserve(SteeringPlanner::kRows);
    AutoplayTrack::Reserve(snap_);
    AutoplayTrack::Reserve(plannedSnap_);
    completePanel_ = hud_.SlotOf("LevelCompletePanel");
    retryPanel_ = hud_.SlotOf("RetryPanel");
    settingsPanel_ = hud_.SlotOf("SettingsPanel");
    tapToPlay_ = hud_.SlotOf("TapToPlay");
}

Autoplay::~Autoplay() {
    if (gActive == this) gActive = nullptr;
}

Autoplay* Autoplay::Active() {
    return gActive;
}

const char* Autoplay::SituationName(Situation s) {
    switch (s) {
    case Situation::WAIT:
        return "wait";
    case Situation::READY:
        return "ready";
    case Situation::RUN:
        return "run";
    case Situation::FROZEN:
        return "frozen";
    case Situation::PAUSED:
        return "paused";
    case Situation::COMPLETE:
        return "complete";
    case Situation::RETRY:
        return "retry";
    }
    return "?";
}

engine::Json Autoplay::State() const {
    return {{"kind", PlayerKindName(kind_)},
            {"situation", SituationName(situation_)},
            {"targetX", engine::FloatForJson(plan_.targetX)},
            {"aim", plan_.aim},
            {"score", engine::FloatForJson(plan_.score)},
            {"lastAction", lastAction_},
            {"fingerDown", held_ || tapping_},
            {"finger", {engine::FloatForJson(finger_.x), engine::FloatForJson(finger_.y)}},
            {"presses", presses_},
            {"trackObjects", track_.size()},
            {"trackWalks", track_.rebuilds()},
            {"plans", plans_},
            {"wrongGates", casual_.wrongGates()},
            {"misjudgedLanes", casual_.misjudged()},
            {"bought",
             {{"StartTier", bought_[START_TIER]},
              {"AddStack", bought_[ADD_STACK]},
              {"FireRate", bought_[FIRE_RATE]},
              {"Range", bought_[RANGE]},
              {"Income", bought_[INCOME]}}}};
}

TrackSnapshot Autoplay::ReadTrack(engine::App& app, bool withTrack) {
    AutoplayTrack fresh;
    TrackSnapshot snap;
    fresh.Read(app, snap, withTrack);
    return snap;
}

const TrackSnapshot& Autoplay::ReadTrackKept(engine::App& app, bool withTrack) {
    track_.Read(app, snap_, withTrack);
    return snap_;
}

bool Autoplay::ButtonReady(engine::App& app, const char* name) {
    engine::GameObject* o = hud_.Find(app, name);
    if (!o || !o->activeInHierarchy()) return false;
    const engine::Button* b = o->GetComponent<engine::Button>();
    return b && b->interactable();
}

Autoplay::Situation Autoplay::Classify(engine::App& app) {
    if (hud_.Shown(app, completePanel_)) return Situation::COMPLETE;
    if (hud_.Shown(app, retryPanel_)) return Situation::RETRY;
    if (GameStatus::GamePause() || hud_.Shown(app, settingsPanel_)) return Situation::PAUSED;
    if (!GameStatus::LevelStart()) return hud_.Shown(app, tapToPlay_) ? Situation::READY : Situation::WAIT;
    if (GameStatus::MergeArea() || GameStatus::LevelEnd()) return Situation::FROZEN;
    return Situation::RUN;
}

void Autoplay::Enter(Situation s, float now) {
    situation_ = s;
    doneWithPanel_ = false;
    switch (s) {
    case Situation::READY:
        stacksBoughtThisShowing_ = 0;
        actAt_ = now + random_.Range(kPanelPauseMin, kPanelPauseMax);
        break;
    case Situation::COMPLETE:
    case Situation::RETRY:
        actAt_ = now + random_.Range(kPanelPauseMin, kPanelPauseMax);
        break;
    case Situation::RUN:
        actAt_ = kind_ == PlayerKind::CASUAL ? now + random_.Range(kCasualFirstTouchMin, kCasualFirstTouchMax)
                                             : now + random_.Range(kRunReactionMin, kRunReactionMax);
        planned_ = false; // a run after a panel or the merge starts on a track the plan never saw
        casualStarted_ = false;
        break;
    default:
        break;
    }
}

void Autoplay::Push(engine::App& app, int kind, glm::vec2 at) {
    const auto k = static_cast<engine::PointerEvent::Kind>(kind);
    app.input().Push(engine::PointerEvent{k, at});
    finger_ = at;
    if (k == engine::PointerEvent::Kind::DOWN) ++presses_;
}

bool Autoplay::Tap(engine::App& app, const char* button, float now) {
    engine::GameObject* o = hud_.Find(app, button);
    auto* ui = app.FindService<engine::UiSystem>();
    if (!o || !ui || !o->activeInHierarchy()) return false;
    glm::vec2 at = ui->ScreenCenter(*o);
    at += glm::vec2(random_.Range(-3.0f, 3.0f), random_.Range(-3.0f, 3.0f));
    Push(app, static_cast<int>(engine::PointerEvent::Kind::DOWN), at);
    tapping_ = true;
    liftAt_ = now + random_.Range(kTapMin, kTapMax);
    lastAction_.assign("pressed ").append(button);
    return true;
}

bool Autoplay::SkipUpgrade(std::string_view name) {
    for (int i = START_TIER; i <= INCOME; ++i) {
        if (name == kUpgradeNames[static_cast<size_t>(i)]) {
            skipped_[i] = true;
            return true;
        }
    }
    return false;
}

void Autoplay::Shop(engine::App& app, bool diamonds, float now) {
    MyGameDataManager* data = MyGameDataManager::Find();
    if (!data) return;
    const PlayerData& pd = *data->playerData;
    offers_.clear();
    offerKinds_.clear();
    auto offer = [&](int kind, float price, bool useful, float worth) {
        offers_.push_back({kButtons[kind], price, !skipped_[kind] && ButtonReady(app, kButtons[kind]), useful,
                           bought_[kind], worth});
        offerKinds_.push_back(kind);
    };
    const MainPlayer* player = MainGameManager::FindPlayer();
    float balance = 0.0f, reserve = 0.0f;
    if (diamonds) {
        balance = static_cast<float>(pd.diamontVal);
        reserve = kDiamondReserve;
        // Each worth is the share one more level adds: to the shots a second, to the time a target
        // is under fire, to a level's pay. A strong attacker already fires at the fastest cadence,
        // so its rate upgrades are worth nothing and range and income take over.
        const SoliderStack* attacker = player ? player->atackerSolider.Get() : nullptr;
        const float tier = attacker ? static_cast<float>(attacker->type) : 0.0f;
        const float rate =
            std::max(kFastestRate, 60.0f - 2.5f * static_cast<float>(pd.fireRateLevel) - 5.0f * tier);
        const float rateWorth = (rate - std::max(kFastestRate, rate - 2.5f)) / rate;
        const float range = 9.0f + 0.25f * static_cast<float>(pd.fireRangeLevel) + 0.75f * tier;
        offer(FIRE_RATE, static_cast<float>(pd.fireRateLevel + 1),
              pd.fireRateLevel < kUsefulRateLevels && rateWorth > 0.0f, rateWorth);
        offer(RANGE, static_cast<float>(pd.fireRangeLevel + 1), pd.fireRangeLevel < kUsefulRangeLevels,
              0.25f / range);
        offer(INCOME, static_cast<float>(pd.inComeLevel + 1), true,
              25.0f / (kTypicalLevelPay + 25.0f * static_cast<float>(pd.inComeLevel)));
    } else {
        balance = pd.moneyVal;
        reserve = std::floor(balance * kMoneyReserveShare);
        const TriggerResult* roster = player ? player->triggerResult.Get() : nullptr;
        const int stacks = roster ? static_cast<int>(roster->soliderStacks.size()) : 0;
        // In tiers of the attacker: a start-tier step is a tenth of a tier on every stack, and one
        // more stack at the table adds log2((n + 1) / n) to what n stacks merge into.
        const float atTable = static_cast<float>(stacks) + kTypicalStacksCollected;
        const float tierPrice =
            static_cast<float>((pd.startSoliderLevel + 1) * 100 * (pd.startSoliderLevelIndex + 1));
        offer(START_TIER, tierPrice, pd.startSoliderLevel < 15, 0.1f);
        offer(ADD_STACK, static_cast<float>((stacksBoughtThisShowing_ + 1) * 100), stacks < kUsefulStacks,
              std::log2((atTable + 1.0f) / atTable));
    }
    const int choice = kind_ == PlayerKind::CASUAL ? casual_.Choose(offers_, balance)
                                                   : ChooseUpgrade(offers_, balance, reserve);
    if (choice < 0) {
        doneWithPanel_ = diamonds;
        if (!diamonds) {
            // Nothing more worth buying: start the run with a press off the panel.
            FingerDown(app, "tap to play");
        }
        return;
    }
    const int kind = offerKinds_[static_cast<size_t>(choice)];
    if (Tap(app, kButtons[kind], now)) {
        ++bought_[kind];
        if (kind == ADD_STACK) ++stacksBoughtThisShowing_;
    }
    actAt_ = now + random_.Range(kBuyPauseMin, kBuyPauseMax);
}

void Autoplay::FingerDown(engine::App& app, const char* action) {
    const glm::vec2 at = SteerPoint(app);
    Push(app, static_cast<int>(engine::PointerEvent::Kind::DOWN), at);
    held_ = true;
    pressedAt_ = at;
    lastAction_ = action;
}

glm::vec2 Autoplay::SteerPoint(engine::App& app) const {
    const float w = static_cast<float>(app.input().screenWidth());
    const float h = static_cast<float>(app.input().screenHeight());
    auto* ui = app.FindService<engine::UiSystem>();
    for (float y : {0.3f, 0.45f, 0.2f, 0.6f}) {
        const glm::vec2 at{w * 0.5f, h * y};
        if (!ui || !ui->IsPointerOverUi(at)) return at;
    }
    return {w * 0.5f, h * 0.3f};
}

void Autoplay::Steer(engine::App& app, float now) {
    MainGameManager* gm = MainGameManager::Find();
    SwaypeController* steering = gm && gm->player ? gm->player->swaypeController.Get() : nullptr;
    if (!steering) return;
    if (!held_) {
        if (now < actAt_) return;
        FingerDown(app, "finger down");
        return;
    }
    // Between looks the finger follows the last search's values from wherever the formation is: the
    // track is read at a look alone, and searched again only when it changed in a way that moves the
    // values (or the formation ran on towards the search's horizon).
    const bool casual = kind_ == PlayerKind::CASUAL;
    const bool look = now >= replanAt_ || (casual && !casualStarted_);
    const TrackSnapshot& snap = ReadTrackKept(app, look);
    if (look) {
        if (!planned_ || NeedsNewPlan(plannedSnap_, snap) ||
            !planner_->Follow(snap.x, snap.z, plan_.targetX)) {
            planner_->Plan(snap, plan_);
            plannedSnap_ = snap;
            planned_ = true;
            ++plans_;
        }
        if (casual) {
            if (!casualStarted_) casual_.Start(snap.x, now);
            casualStarted_ = true;
            casual_.Look(snap, plan_, now);
            replanAt_ = now + random_.Range(kCasualReplanMin, kCasualReplanMax);
        } else {
            jitter_ = random_.Range(-kAimJitter, kAimJitter);
            replanAt_ = now + random_.Range(kReplanMin, kReplanMax);
        }
    } else if (planned_ && !casual) {
        // Only the skilled player follows the plan's values between its looks.
        planner_->Follow(snap.x, snap.z, plan_.targetX);
    }
    const float width = static_cast<float>(app.input().screenWidth());
    const float gain =
        (steering->multiplier > 0.0f ? steering->multiplier : steering->dirMultiplier / width) *
        steering->sensivite;
    if (gain <= 0.0f) return;
    const float want = std::clamp(casual ? casual_.Aim(now) : plan_.targetX + jitter_,
                                  -PlannerLimits::kSideLimit, PlannerLimits::kSideLimit);
    float dx = want - snap.x;
    if (std::fabs(dx) < (casual ? kCasualDeadZone : kDeadZone)) return;
    const float step = PlannerLimits{}.sideSpeed * std::max(app.time().deltaTime, 1.0f / 240.0f);
    dx = std::clamp(dx, -step, step);
    const glm::vec2 to{finger_.x + dx / gain, finger_.y};
    // The finger runs out of screen (or the swipe out of its longest reach): lift it, and put it
    // down again in the middle a moment later, as a thumb does.
    const float swipe =
        glm::length((to - pressedAt_) *
                    (steering->multiplier > 0.0f ? steering->multiplier : steering->dirMultiplier / width));
    if (to.x < width * 0.04f || to.x > width * 0.96f || swipe > steering->dirMaxMagnitude * 0.9f) {
        Push(app, static_cast<int>(engine::PointerEvent::Kind::UP), finger_);
        held_ = false;
        actAt_ = now + random_.Range(0.04f, 0.1f);
        lastAction_ = "finger lifted to swipe again";
        return;
    }
    Push(app, static_cast<int>(engine::PointerEvent::Kind::MOVE), to);
    lastAction_ = "steer";
}

void Autoplay::Tick(engine::App& app) {
    const float now = app.time().time;
    if (tapping_) {
        if (now < liftAt_) return;
        Push(app, static_cast<int>(engine::PointerEvent::Kind::UP), finger_);
        tapping_ = false;
        return;
    }
    const Situation s = Classify(app);
    if (s != situation_) Enter(s, now);
    const bool panel = s == Situation::COMPLETE || s == Situation::RETRY || s == Situation::READY;
    if (held_ && (panel || s == Situation::WAIT)) {
        // A panel needs taps, not a held finger.
        Push(app, static_cast<int>(engine::PointerEvent::Kind::UP), finger_);
        held_ = false;
        return;
    }
    switch (s) {
    case Situation::COMPLETE:
        if (now < actAt_) return;
        if (kind_ == PlayerKind::IDLE) doneWithPanel_ = true; // it buys nothing
        if (!doneWithPanel_) Shop(app, true, now);
        if (doneWithPanel_ && !holdAtPanels_ && Tap(app, "NextButton", now))
            actAt_ = now + random_.Range(kPanelPauseMin, kPanelPauseMax);
        break;
    case Situation::RETRY:
        if (now < actAt_) return;
        doneWithPanel_ = true;
        if (!holdAtPanels_ && Tap(app, "RetryButton", now))
            actAt_ = now + random_.Range(kPanelPauseMin, kPanelPauseMax);
        break;
    case Situation::READY:
        if (now < actAt_) return;
        if (kind_ == PlayerKind::IDLE) {
            // One tap off the panel starts the run; the finger leaves at once and never drags.
            Push(app, static_cast<int>(engine::PointerEvent::Kind::DOWN), SteerPoint(app));
            tapping_ = true;
            liftAt_ = now + random_.Range(kTapMin, kTapMax);
            actAt_ = now + random_.Range(kPanelPauseMin, kPanelPauseMax);
            lastAction_ = "tap to play";
        } else {
            Shop(app, false, now);
        }
        break;
    case Situation::RUN:
        if (kind_ != PlayerKind::IDLE) Steer(app, now);
        break;
    default:
        break;
    }
}
