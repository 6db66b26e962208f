#pragma once
// The autoplay bot: plays the game through its own pointer, as a finger would. Every frame it reads
// the scene (as the state dump does), decides, and queues pointer presses, drags and releases on the
// App's input; it never calls into the game's objects. It reads the track through a catalogue made
// once per level load and looks at the track about ten times a second; a look searches anew only when
// the track or the formation changed enough to matter (or it ran a few units on), and otherwise steers
// by the last search's values, so a warm frame costs it a few reads and allocates nothing. It taps to play,
// steers by the plan of AutoplayPlanner, buys upgrades on the panels, and presses next level or retry after a
// short pause. Its reaction times and aim jitter come from the seed, so a headless run with the same seed
// plays the same way.
//
// It plays as one of three kinds of player. The skilled one is the above. The casual one looks at
// the track less often and makes up its mind late: a new target is steered for only after a
// reaction time, some lanes are misjudged by a good part of a lane's width, at a row of gates it now
// and then heads for another gate than the planner's, and on the panels it buys what it can afford
// at random and often starts the run without buying. The idle one taps to start each run and never
// steers, buys nothing, and presses next level or retry so a campaign goes on. Each kind's slips
// come from a stream of its own, seeded from the seed.
#include "app/HudLookup.h"
#include "app/bot/AutoplayCasual.h"
#include "app/bot/AutoplayKind.h"
#include "app/bot/AutoplayPlanner.h"
#include "app/bot/AutoplayTrack.h"
#include "app/bot/BotRandom.h"
#include "app/bot/UpgradeChoice.h"
#include "platform/Json.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class App;
}

class Autoplay {
public:
    /// What the bot is looking at.
    enum class Situation { WAIT, READY, RUN, FROZEN, PAUSED, COMPLETE, RETRY };

    explicit Autoplay(uint64_t seed, PlayerKind kind = PlayerKind::SKILLED);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    /// Looks at the game as the previous frame left it and queues this frame's pointer events.
    void Tick(engine::App& app);
    /// While set, the bot finishes its shopping on a level's end panel but presses neither next nor
    /// retry (the run is about to stop).
    void SetHoldAtPanels(bool hold) { holdAtPanels_ = hold; }
    /// True once the bot, on an end panel, has nothing left to do but press next or retry.
    bool DoneWithPanel() const { return doneWithPanel_; }
    PlayerKind kind() const { return kind_; }
    /// The upgrades the bot never buys, as report names (kUpgradeNames): a balance run without one shows what
    /// it adds. False, changing nothing, for a name that is none of these.
    bool SkipUpgrade(std::string_view name);
    /// The bot's plan and last action, for the state dump.
    engine::Json State() const;
    static const char* SituationName(Situation s);
    /// The bot of this process, or nullptr (for the state dump).
    static Autoplay* Active();

    /// What the bot sees of the track ahead, from a fresh walk over the scene (public for tests that
    /// check the reading of a level). Without `withTrack` only the formation's part (position, speed,
    /// stacks) is read.
    static TrackSnapshot ReadTrack(engine::App& app, bool withTrack = true);
    /// The same from the catalogue the bot keeps while it plays (what its plans are made from).
    const TrackSnapshot& ReadTrackKept(engine::App& app, bool withTrack = true);
    const AutoplayTrack& track() const { return track_; }
    /// Steering searches made so far (between them the bot follows the last one's values).
    int plans() const { return plans_; }

private:
    Situation Classify(engine::App& app);
    void Enter(Situation s, float now);
    void Push(engine::App& app, int kind, glm::vec2 at);
    bool Tap(engine::App& app, const char* button, float now);
    bool ButtonReady(engine::App& app, const char* name);
    void Shop(engine::App& app, bool diamonds, float now);
    void Steer(engine::App& app, float now);
    glm::vec2 SteerPoint(engine::App& app) const;
    /// Presses at the steering point and holds, as a run's first touch does.
    void FingerDown(engine::App& app, const char* action);

    PlayerKind kind_;
    BotRandom random_;
    CasualMind casual_;          ///< where the casual player wants to be (unused by the others)
    bool casualStarted_ = false; ///< `casual_` knows where this run began
    Situation situation_ = Situation::WAIT;
    float actAt_ = 0.0f; ///< game seconds: no new action before this
    bool held_ = false;  ///< the finger is on the screen
    glm::vec2 finger_{0.0f};
    glm::vec2 pressedAt_{0.0f};
    bool tapping_ = false; ///< a button tap is down; it lifts at `liftAt_`
    float liftAt_ = 0.0f;
    bool holdAtPanels_ = false;
    bool doneWithPanel_ = false;
    int stacksBoughtThisShowing_ = 0;
    int bought_[5] = {0, 0, 0, 0, 0};
    bool skipped_[5] = {false, false, false, false, false};
    float replanAt_ = 0.0f;
    float jitter_ = 0.0f;
    SteeringPlan plan_;
    TrackSnapshot plannedSnap_; ///< the look `plan_`'s search was made from, its room kept
    bool planned_ = false;      ///< `plan_` and the planner's values belong to this run
    int plans_ = 0;             ///< searches made (for the state dump and benchmarks)
    AutoplayTrack track_;
    TrackSnapshot snap_;                       ///< the last look at the track, its room kept
    std::unique_ptr<SteeringPlanner> planner_; ///< its grids kept between plans
    HudLookup hud_;
    // The panels looked at every frame, by their slots in `hud_`.
    HudLookup::Slot completePanel_ = 0, retryPanel_ = 0, settingsPanel_ = 0, tapToPlay_ = 0;
    std::vector<UpgradeOffer> offers_; ///< a panel's offers, room kept between purchases
    std::vector<int> offerKinds_;
    std::string lastAction_ = "none";
    int presses_ = 0;
};
