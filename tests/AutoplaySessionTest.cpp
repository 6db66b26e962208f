// The bot playing whole levels headlessly through the pointer, --levels stopping the run, and the
// report it leaves.
#include "app/HudLookup.h"
#include "app/bot/Autoplay.h"
#include "app/dump/GameStateDump.h"
#include "app/session/LevelTracker.h"
#include "app/session/PlaySession.h"
#include "platform/Backend.h"
#include "platform/GameObject.h"
#include "platform/HeadlessBackend.h"
#include "platform/World.h"
#include "support/GameFixture.h"
#include "support/GateChoiceLevel.h"
#include "track/BreakableWall.h"

#include <fstream>
#include <sstream>

namespace {

// Spikes across the whole track: every stack is knocked out, and the formation reaches the table empty.
constexpr const char* kSpikedLevel = R"({ "objects": [
  { "template": "Floor", "position": [0, 0, -8], "fields": { "TrackFloor": { "length": 40 } } },
  { "template": "Obstacle", "position": [-1.3, 0, 6] },
  { "template": "Obstacle", "position": [0, 0, 6] },
  { "template": "Obstacle", "position": [1.3, 0, 6] },
  { "template": "MergeTable", "position": [0, 0, 14] },
  { "template": "EndPlatform", "position": [0, 0, 26] }
] })";

// Two walls between the table and the end platform: the attacker shoots bricks and planks loose, then
// breaks blocks into fragments.
constexpr const char* kWalledLevel = R"({ "objects": [
  { "template": "Floor", "position": [0, 0, -8], "fields": { "TrackFloor": { "length": 52 } } },
  { "template": "FreeStack", "position": [1.2, 0.7, 4] },
  { "template": "StackGate", "position": [-1.1, 0, 9], "fields": { "StackGate": { "addLevelCount": 1 } } },
  { "template": "MergeTable", "position": [0, 0, 16] },
  { "template": "Planks", "position": [0, 0, 24] },
  { "template": "Bricks", "position": [0, 0, 32] },
  { "template": "EndPlatform", "position": [0, 0, 44] }
] })";

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class AutoplaySession : public GameFixture {
protected:
    void BootShortLevels(uint64_t seed, const char* level = kGateChoiceLevel, bool drawn = true) {
        std::filesystem::create_directories(assets.path() / "levels");
        for (int i = 0; i < 2; ++i)
            std::ofstream(assets.path() / "levels" / ("level" + std::to_string(i) + ".json")) << level;
        MakeApp(seed);
        app->SetDrawn(drawn);
        app->SetAssetsDir(assets.path());
        Boot();
    }

    /// Plays with the bot until `levels` levels have ended (or the frame limit); returns the frames run.
    uint64_t Play(int levels, ReportWriter* report = nullptr, int64_t maxFrames = 20000) {
        engine::HeadlessBackend headless;
        session = std::make_unique<PlaySession>(headless, std::make_unique<Autoplay>(app->config().seed),
                                                levels, report);
        const uint64_t frames = engine::RunMainLoop(*app, *session, maxFrames);
        session->Finish();
        return frames;
    }

    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (const LevelRecord& r : session->tracker().closed())
            rows.push_back(ReportWriter::Row(r));
        return rows;
    }

    TempDir assets;
    std::unique_ptr<PlaySession> session;
};

TEST_F(AutoplaySession, PlaysLevelsToTheirEndAndStopsAfterTheAskedNumberSaving) {
    BootShortLevels(3);
    const uint64_t frames = Play(2);
    ASSERT_LT(frames, 20000u) << "the run did not stop by itself";
    ASSERT_EQ(session->tracker().closed().size(), 2u);
    int gateLevels = 0;
    for (const LevelRecord& r : session->tracker().closed()) {
        EXPECT_TRUE(r.outcome == "block" || r.outcome == "chest") << ReportWriter::Row(r);
        EXPECT_GE(r.attackerTier, 0);
        EXPECT_GT(r.seconds, 3.0f);
        // Two start-tier stacks took the +1 gate (tier 1, power 2 each) with the free stack.
        if (r.tablePower >= 4) ++gateLevels;
    }
    EXPECT_EQ(gateLevels, 2) << "the bot missed the raising gate";
    EXPECT_EQ(session->tracker().closed()[0].shownLevel, 1);
    EXPECT_EQ(session->tracker().closed()[1].shownLevel, 2);
    EXPECT_GT(session->tracker().closed()[0].moneyEarned, 0.0f);

    // Quitting saves, as a normal quit does: both completions are in the store.
    app->SendAppQuit();
    const std::string stored = store().GetString(save().ToString()).value_or("");
    EXPECT_NE(stored.find("\"realLevel\":2"), std::string::npos) << stored.substr(0, 300);
}

TEST_F(AutoplaySession, AFailedLevelIsRetriedThroughTheRetryButton) {
    BootShortLevels(4, kSpikedLevel);
    Play(2);
    ASSERT_EQ(session->tracker().closed().size(), 2u);
    for (const LevelRecord& r : session->tracker().closed()) {
        EXPECT_EQ(r.outcome, "failed") << ReportWriter::Row(r);
        EXPECT_EQ(r.attackerTier, -1);
        // The retry loads the same level again: the label's number stays.
        EXPECT_EQ(r.shownLevel, 1);
    }
    EXPECT_EQ(Autoplay::Active()->State()["bought"]["StartTier"], 0) << "no money was earned to spend";
}

TEST_F(AutoplaySession, ARefusedLevelCountsAsFailedAndTheRunGoesOnToItsEnd) {
    BootShortLevels(5);
    // Level 1 breaks after the start: the bot completes level 0, level 1 is refused, level 0 stands in.
    std::ofstream(assets.path() / "levels" / "level1.json") << R"({ "objects": [ )";
    testing::internal::CaptureStderr();
    const uint64_t frames = Play(3);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_LT(frames, 20000u) << "the run did not stop by itself";
    EXPECT_NE(err.find("level1.json: line 1"), std::string::npos) << err;
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], "2,1,0.00,0,-1,0,0,0,0,,refused,skilled,file");
    // Played in its place and completed, which moves the save on past the refused level.
    const LevelRecord& standIn = session->tracker().closed()[2];
    EXPECT_EQ(standIn.templateId, 0);
    EXPECT_TRUE(standIn.outcome == "block" || standIn.outcome == "chest") << rows[2];
    EXPECT_EQ(session->tracker().refusedLevels(), 1);
    EXPECT_EQ(save().levelData.level, 2);
}

TEST_F(AutoplaySession, ARunWhoseLastLevelIsRefusedStopsAtOnce) {
    BootShortLevels(6);
    std::ofstream(assets.path() / "levels" / "level1.json") << "null";
    save().levelData.level = 1;
    testing::internal::CaptureStderr();
    EventManager::RestartLevel.Raise();
    // There is no end panel to wait for: the refusal ends the one level asked for.
    const uint64_t frames = Play(1);
    testing::internal::GetCapturedStderr();
    EXPECT_LT(frames, 5u);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(session->tracker().closed()[0].outcome, "refused");
    EXPECT_TRUE(session->tracker().lastEndedWasRefused());
}

TEST_F(AutoplaySession, TheSameSeedPlaysTheSameRun) {
    BootShortLevels(5);
    Play(2);
    const std::vector<std::string> first = Rows();
    session.reset();
    app.reset();
    // A fresh data folder, so the second run starts from the same empty save.
    std::filesystem::remove_all(data.path());
    std::filesystem::create_directories(data.path());
    BootShortLevels(5);
    Play(2);
    EXPECT_EQ(Rows(), first);
    ASSERT_EQ(first.size(), 2u);
}

// A run that draws no frame leaves shed pieces out of the physics world; everything the game decides
// must come out as in a drawn run of the same seed: the report, the save, the objects alive at the end.
TEST_F(AutoplaySession, ARunThatDrawsNothingDecidesAllAsADrawnRunDoes) {
    struct Run {
        std::vector<std::string> rows;
        nlohmann::json state;
        int shed = 0;
    };
    auto play = [this](bool drawn) {
        BootShortLevels(6, kWalledLevel, drawn);
        Run run;
        Play(2);
        app->world().ForEachObject([&](engine::GameObject& o) {
            if (auto* wall = o.GetComponent<BreakableWall>()) run.shed += wall->ShedCount();
        });
        run.rows = Rows();
        run.state = DumpGameState(*app);
        session.reset();
        app.reset();
        std::filesystem::remove_all(data.path());
        std::filesystem::create_directories(data.path());
        return run;
    };
    const Run drawn = play(true);
    const Run undrawn = play(false);
    ASSERT_EQ(drawn.rows.size(), 2u);
    EXPECT_EQ(undrawn.rows, drawn.rows);
    EXPECT_GT(drawn.shed, 0) << "the attacker shot no piece loose: the level tests nothing";
    EXPECT_EQ(undrawn.shed, drawn.shed);
    // What only a drawn run shows (the rig's poses) is not in the dump; all of it must agree.
    EXPECT_EQ(undrawn.state.dump(1), drawn.state.dump(1));
    for (const std::string& row : drawn.rows)
        EXPECT_TRUE(row.ends_with(",block,skilled,file")) << row << ": no block was broken into fragments";
}

/// The parts of two looks at the track that the plans are made from, side by side.
std::string Describe(const TrackSnapshot& s) {
    std::ostringstream out;
    out << "at " << s.x << "," << s.z << " speed " << s.speed << " stacks " << s.stacks << " tier " << s.tier
        << (s.attack ? " attack" : "") << "\n";
    for (const TrackThing& t : s.things)
        out << "  thing " << static_cast<int>(t.kind) << " x " << t.x << " z " << t.z << " w " << t.halfWidth
            << " d " << t.depth << " v " << t.value << "\n";
    for (const FloorStretch& f : s.floors)
        out << "  floor " << f.x << " " << f.zNear << ".." << f.zFar << " w " << f.halfWidth << "\n";
    return out.str();
}

TEST_F(AutoplaySession, TheKeptTrackReadsAsAFreshWalkThroughAWholeLevel) {
    // Stacks join and leave the free list, gates are used, the formation fights and the end blocks
    // break: at every point the bot's catalogue must see what a walk over the whole scene sees.
    BootShortLevels(6);
    Autoplay bot(6);
    LevelTracker tracker;
    int compared = 0, withThings = 0, freeStacksSeen = 0;
    for (int f = 0; f < 20000 && tracker.endedLevels() < 2; ++f) {
        tracker.Observe(*app);
        bot.Tick(*app);
        if (f % 7 == 0) {
            const std::string kept = Describe(bot.ReadTrackKept(*app));
            const TrackSnapshot fresh = Autoplay::ReadTrack(*app);
            ASSERT_EQ(kept, Describe(fresh)) << "frame " << f;
            ++compared;
            withThings += !fresh.things.empty();
            for (const TrackThing& t : fresh.things)
                freeStacksSeen += t.kind == TrackThingKind::FREE_STACK;
        }
        Frame();
    }
    ASSERT_EQ(tracker.endedLevels(), 2) << "the bot did not finish both levels";
    EXPECT_GT(withThings, compared / 2);
    EXPECT_GT(freeStacksSeen, 0) << "the free stack was never in sight";
    // One walk per level load, and a few more as the finale adds and removes objects; never one per plan.
    EXPECT_LE(bot.track().rebuilds(), compared / 10) << compared << " looks";
}

TEST_F(GameFixture, TheOverlayLookupFindsWidgetsMadeOrDestroyedAfterItsFirstAnswer) {
    Boot();
    HudLookup hud;
    engine::GameObject* overlay = app->world().Find("Hud");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(hud.Find(*app, "TapToPlay"), FindHudWidget(*app, "TapToPlay"));
    EXPECT_NE(hud.Find(*app, "TapToPlay"), nullptr);

    EXPECT_EQ(hud.Find(*app, "LateBanner"), nullptr);
    engine::GameObject* banner = app->world().CreateObject("LateBanner", &overlay->transform());
    EXPECT_EQ(hud.Find(*app, "LateBanner"), banner) << "a widget made after a miss is found";
    EXPECT_TRUE(hud.Shown(*app, "LateBanner"));
    banner->SetActive(false);
    EXPECT_FALSE(hud.Shown(*app, "LateBanner"));

    app->world().Destroy(banner);
    Frame();
    EXPECT_EQ(hud.Find(*app, "LateBanner"), nullptr) << "a destroyed widget is not answered";
}

TEST(LevelReportFile, WritesAHeaderAndFlushesEveryRow) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "r.csv";
    ReportWriter w;
    std::string error;
    ASSERT_TRUE(w.Open(file, error)) << error;
    LevelRecord r;
    r.shownLevel = 3;
    r.templateId = 1;
    r.seconds = 41.256f;
    r.tablePower = 12;
    r.attackerTier = 4;
    r.moneyEarned = 250;
    r.moneySpent = 300;
    r.diamondsEarned = 5;
    r.diamondsSpent = 3;
    r.upgrades = {"StartTier", "AddStack", "FireRate"};
    r.outcome = "chest";
    r.player = "casual";
    r.track = TrackHashText(0x0123456789abcdefull);
    w.Write(r);
    // Read while the writer is still open: a killed run keeps what was written.
    EXPECT_EQ(ReadAll(file),
              ReportWriter::Header() +
                  "\n3,1,41.26,12,4,250,300,5,3,StartTier;AddStack;FireRate,chest,casual,0123456789abcdef\n");
    EXPECT_EQ(ReportWriter::Header(),
              "level,template,seconds,power,attackerTier,moneyEarned,moneySpent,diamondsEarned,diamondsSpent,"
              "upgrades,outcome,player,track");
}

TEST(LevelReportFile, RefusesAFolderAndReportsAnUnwritablePath) {
    TempDir dir;
    struct Bad {
        std::filesystem::path file;
        const char* says;
    };
    for (const Bad& bad :
         {Bad{dir.path(), "is a folder"}, Bad{dir.path() / "missing" / "r.csv", "No such file or directory"},
          Bad{"/dev/full", "No space left on device"}}) {
        ReportWriter w;
        std::string error;
        EXPECT_FALSE(w.Open(bad.file, error)) << bad.file;
        EXPECT_NE(error.find(bad.says), std::string::npos) << error;
        EXPECT_NE(error.find(bad.file.string()), std::string::npos)
            << "the message names the file: " << error;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.path())) << "the folder was left alone";
}

} // namespace
