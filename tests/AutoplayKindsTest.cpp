// The bot's three kinds of player on whole levels played headlessly: each plays the same run again for
// its seed, the idle one never moves the formation sideways, the casual one slips where the skilled one
// does not, and the report names which of them played.
#include "app/bot/Autoplay.h"
#include "app/bot/AutoplayKind.h"
#include "app/session/LevelTracker.h"
#include "app/session/PlaySession.h"
#include "core/GameStatus.h"
#include "platform/Backend.h"
#include "platform/HeadlessBackend.h"
#include "support/GameFixture.h"
#include "support/GateChoiceLevel.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

namespace {

/// Notes where the steered object is on every frame of a run (before the bot's events of the frame).
class WatchingBackend : public engine::HeadlessBackend {
public:
    void PumpEvents(engine::App& app) override {
        engine::HeadlessBackend::PumpEvents(app);
        if (GameStatus::LevelStart() && !GameStatus::MergeArea() && !GameStatus::LevelEnd())
            xs.push_back(Autoplay::ReadTrack(app, false).x);
    }
    std::vector<float> xs; ///< the formation's x, frame by frame, while it runs
};

struct BotRun {
    std::vector<std::string> rows;
    std::vector<float> xs;
    nlohmann::json bot;
    uint64_t frames = 0;

    float Spread() const {
        if (xs.empty()) return 0.0f;
        const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
        return *hi - *lo;
    }
};

class AutoplayKinds : public GameFixture {
protected:
    /// Plays `levels` levels of `level` from a fresh save with the bot as `kind`, or without a bot
    /// (nullopt) and the pointer events of `script`.
    BotRun Play(std::optional<PlayerKind> kind, uint64_t seed, int levels = 2,
                std::vector<engine::ScriptedPointerEvent> script = {},
                const std::vector<std::string>& skip = {}) {
        std::filesystem::create_directories(assets.path() / "levels");
        for (int i = 0; i < levels; ++i)
            std::ofstream(assets.path() / "levels" / ("level" + std::to_string(i) + ".json"))
                << kGateChoiceLevel;
        MakeApp(seed);
        app->SetDrawn(false);
        app->SetAssetsDir(assets.path());
        Boot();
        BotRun run;
        WatchingBackend watching;
        watching.SetScript(std::move(script));
        std::unique_ptr<Autoplay> bot = kind ? std::make_unique<Autoplay>(seed, *kind) : nullptr;
        for (const std::string& name : skip)
            EXPECT_TRUE(bot->SkipUpgrade(name)) << name;
        PlaySession session(watching, std::move(bot), levels, nullptr);
        run.frames = engine::RunMainLoop(*app, session, 20000);
        session.Finish();
        for (const LevelRecord& r : session.tracker().closed())
            run.rows.push_back(ReportWriter::Row(r));
        if (session.bot()) run.bot = session.bot()->State();
        run.xs = std::move(watching.xs);
        app.reset();
        std::filesystem::remove_all(data.path());
        std::filesystem::create_directories(data.path());
        return run;
    }

    TempDir assets;
};

TEST_F(AutoplayKinds, EachKindPlaysTheSameRunForItsSeedAndTheReportNamesIt) {
    for (PlayerKind kind : {PlayerKind::SKILLED, PlayerKind::CASUAL, PlayerKind::IDLE}) {
        SCOPED_TRACE(PlayerKindName(kind));
        const BotRun first = Play(kind, 7);
        ASSERT_LT(first.frames, 20000u) << "the run did not stop by itself";
        ASSERT_EQ(first.rows.size(), 2u) << "two levels ended, the panels' buttons pressed between them";
        for (const std::string& row : first.rows)
            EXPECT_TRUE(row.ends_with(std::string(",") + PlayerKindName(kind) + ",file")) << row;
        EXPECT_EQ(first.bot["kind"], PlayerKindName(kind));
        const BotRun again = Play(kind, 7);
        EXPECT_EQ(again.rows, first.rows);
        EXPECT_EQ(again.xs, first.xs) << "the same seed steered another way";
    }
    // The casual player's slips come from the seed: another seed plays another run.
    const BotRun one = Play(PlayerKind::CASUAL, 1), two = Play(PlayerKind::CASUAL, 2);
    EXPECT_NE(one.xs, two.xs);
}

TEST_F(AutoplayKinds, WithoutTheBotTheReportNamesAPerson) {
    // A finger taps to start and lets the level run to its end.
    const BotRun person = Play(std::nullopt, 3, 1,
                               {{60, {engine::PointerEvent::Kind::DOWN, {270, 288}}},
                                {64, {engine::PointerEvent::Kind::UP, {270, 288}}}});
    ASSERT_EQ(person.rows.size(), 1u) << "the level did not end";
    EXPECT_TRUE(person.rows[0].ends_with(",person,file")) << person.rows[0];
}

TEST_F(AutoplayKinds, TheIdlePlayerTapsToStartAndNeverSteers) {
    const BotRun idle = Play(PlayerKind::IDLE, 3);
    ASSERT_EQ(idle.rows.size(), 2u);
    ASSERT_GT(idle.xs.size(), 300u);
    EXPECT_LT(idle.Spread(), 1e-4f) << "the formation moved sideways";
    EXPECT_EQ(idle.bot["plans"], 0) << "it never looks for a path";
    // One press a level to start (each a tap), one for the next level's button: no drags.
    EXPECT_EQ(idle.bot["presses"], 3);
    const std::vector<std::string> bought = {"StartTier", "AddStack", "FireRate", "Range", "Income"};
    for (const std::string& u : bought)
        EXPECT_EQ(idle.bot["bought"][u], 0) << u;
    // The same watch sees the skilled player steer on the same level.
    EXPECT_GT(Play(PlayerKind::SKILLED, 3).Spread(), 0.5f);
}

TEST_F(AutoplayKinds, ASkippedUpgradeIsNeverBought) {
    const BotRun all = Play(PlayerKind::SKILLED, 4, 3);
    std::vector<std::string> boughtOnes;
    for (const auto& [name, count] : all.bot["bought"].items())
        if (count.get<int>() > 0) boughtOnes.push_back(name);
    ASSERT_FALSE(boughtOnes.empty()) << "nothing bought to leave out";
    const BotRun without = Play(PlayerKind::SKILLED, 4, 3, {}, boughtOnes);
    ASSERT_EQ(without.rows.size(), 3u);
    for (const std::string& name : boughtOnes)
        EXPECT_EQ(without.bot["bought"][name], 0) << name;
    Autoplay bot(1);
    EXPECT_FALSE(bot.SkipUpgrade("Speed"));
}

TEST_F(AutoplayKinds, TheCasualPlayerSlipsWhereTheSkilledDoesNotAndPaysForIt) {
    int wrongGates = 0, misjudged = 0, worse = 0;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        const BotRun skilled = Play(PlayerKind::SKILLED, seed, 1);
        const BotRun casual = Play(PlayerKind::CASUAL, seed, 1);
        ASSERT_EQ(casual.rows.size(), 1u);
        EXPECT_NE(casual.xs, skilled.xs);
        EXPECT_EQ(skilled.bot["wrongGates"], 0);
        EXPECT_EQ(skilled.bot["misjudgedLanes"], 0);
        wrongGates += casual.bot["wrongGates"].get<int>();
        misjudged += casual.bot["misjudgedLanes"].get<int>();
        // The report's power column, the fourth.
        auto power = [](const std::string& row) {
            size_t at = 0;
            for (int comma = 0; comma < 3; ++comma)
                at = row.find(',', at) + 1;
            return std::stoi(row.substr(at));
        };
        if (power(casual.rows[0]) < power(skilled.rows[0])) ++worse;
    }
    EXPECT_GT(wrongGates, 0) << "six tries at a row of gates, never the wrong one";
    EXPECT_GT(misjudged, 0);
    EXPECT_GT(worse, 0) << "the casual player's slips never cost it power at the table";
}

} // namespace
