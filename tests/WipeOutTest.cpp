// A run whose formation has been wiped out on the track, with nothing left to pick up before the
// merge table, ends at once: the player stops and the retry panel follows within two seconds.
#include "core/Level.h"
#include "finale/MergeTable.h"
#include "platform/physics/BoxCollider.h"
#include "player/MainPlayer.h"
#include "player/TriggerResult.h"
#include "player/WipeOutWatch.h"
#include "soldiers/SoliderStack.h"
#include "support/Finger.h"
#include "support/GameFixture.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Each test writes its own level files, boots a game on them, then watches the run frame by frame
// through RetryShown, PlayerZ and Roster.
class WipeOut : public GameFixture {
protected:
    /// A straight track with spikes across it at z 6 (every lane), a merge table at z 30, and `extra`.
    void BootTrack(const std::string& extra) {
        // An ofstream does not create missing folders, so the directory has to exist before the
        // level files are opened.
        std::filesystem::create_directories(assets.path() / "levels");
        // `extra` is pasted straight after the last object, so it is either empty or starts with a
        // comma to keep the JSON array valid.
        const std::string objects =
            R"({ "template": "Floor", "position": [0, 0, -8], "fields": { "TrackFloor": { "length": 70 } } },
               { "template": "Obstacle", "position": [-1.1, 0, 6] },
               { "template": "Obstacle", "position": [0, 0, 6] },
               { "template": "Obstacle", "position": [1.1, 0, 6] },
               { "template": "MergeTable", "position": [0, 0, 30] },
               { "template": "EndPlatform", "position": [0, 0, 45] })" +
            extra;
        // level0 and level1 get the same track, so it does not matter which of the two is loaded.
        for (int i = 0; i < 2; ++i)
            std::ofstream(assets.path() / "levels" / ("level" + std::to_string(i) + ".json"))
                << R"({ "objects": [ )" << objects << " ] }";
        // Boot makes an App only when there is none, so making it here leaves room to set the
        // assets folder before anything loads.
        MakeApp();
        app->SetAssetsDir(assets.path());
        Boot();
    }
    // Walks the whole world by name; a panel that is missing, or is inactive itself or under an
    // inactive parent, counts as not shown.
    bool RetryShown() {
        engine::GameObject* panel = nullptr;
        app->world().ForEachObject([&](engine::GameObject& o) {
            if (o.name == "RetryPanel") panel = &o;
        });
        return panel && panel->activeInHierarchy();
    }
    float PlayerZ() { return MainGameManager::Get().player->transform().position().z; }
    // Counts only stacks that still exist and are not on their way out, so a knocked-out stack
    // leaves the count while its object is still flying.
    size_t Roster() {
        size_t n = 0;
        for (const auto& s : MainGameManager::Get().player->triggerResult->soliderStacks)
            n += s && !s->IsRemoving();
        return n;
    }
    TempDir assets;
};

} // namespace

TEST_F(WipeOut, AnEmptyFormationLosesAtOnceUnlessAFreeStackIsStillAhead) {
    struct Case {
        const char* name;
        std::string extra;
        bool lost;
    };
    const Case cases[] = {
        {"nothing left on the track", "", true},
        {"a free stack only behind the spikes", R"(, { "template": "FreeStack", "position": [1.8, 0.7, 1] })",
         true},
        {"a free stack ahead, in the player's lane",
         R"(, { "template": "FreeStack", "position": [0, 0.7, 16] })", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootTrack(c.extra);
        Finger finger(*app);
        finger.Down(270, 300);
        // The frame between press and lift lets the game see them in separate frames; the lift is
        // read by the first frame of the loop below.
        Frame();
        finger.Up(270, 300);
        // Run into the spikes and see how long the loss takes from the moment the roster empties.
        int emptyAt = -1, retryAt = -1;
        // Zero also means "not recorded yet", so only the position on the first frame with the
        // level ended is kept.
        float zAtLoss = 0.0f;
        for (int f = 0; f < 60 * 12 && retryAt < 0; ++f) {
            Frame();
            if (emptyAt < 0 && Roster() == 0) emptyAt = f;
            if (emptyAt >= 0 && zAtLoss == 0.0f && GameStatus::LevelEnd()) zAtLoss = PlayerZ();
            if (RetryShown()) retryAt = f;
            // A run that gets to the merge area leaves with retryAt still -1, which the surviving
            // case checks.
            if (GameStatus::MergeArea()) break;
        }
        ASSERT_GE(emptyAt, 0) << "the spikes took the start stack";
        auto* watch = MainGameManager::Get().player->gameObject().GetComponent<WipeOutWatch>();
        ASSERT_TRUE(watch);
        if (c.lost) {
            ASSERT_GE(retryAt, 0) << "the retry panel showed";
            // Frames last 1/60 s, so 120 of them are two seconds.
            EXPECT_LE(retryAt - emptyAt, 120) << "within two seconds of the wipe-out";
            EXPECT_TRUE(watch->lost());
            // The spikes stand at z 6, so this allows at most six units of travel past them.
            EXPECT_LT(PlayerZ(), 12.0f) << "the player stopped near where the formation was lost";
            EXPECT_FLOAT_EQ(PlayerZ(), zAtLoss) << "and stays there";
            EXPECT_NE(MainGameManager::Get().level->mergeTable->phase(), MergeTable::Phase::EMPTY)
                << "the table was never reached";
        } else {
            EXPECT_FALSE(watch->lost());
            EXPECT_LT(retryAt, 0) << "no retry panel while a stack can still be picked up";
            EXPECT_TRUE(GameStatus::MergeArea()) << "the picked-up stack carried the run to the table";
        }
        // The old game must be gone before the next case builds its own, since MakeApp constructs
        // the new App before its assignment frees the previous one.
        app.reset();
    }
}

TEST_F(WipeOut, RetryAfterALossPlaysTheLevelAgainFromTheStart) {
    BootTrack("");
    Finger finger(*app);
    finger.Down(270, 300);
    Frame();
    finger.Up(270, 300);
    for (int f = 0; f < 60 * 8 && !RetryShown(); ++f)
        Frame();
    ASSERT_TRUE(RetryShown());
    // Raises the restart event directly, without pressing anything on the panel.
    EventManager::RestartLevel.Raise();
    Frame();
    auto* watch = MainGameManager::Get().player->gameObject().GetComponent<WipeOutWatch>();
    EXPECT_FALSE(watch->lost());
    EXPECT_FALSE(GameStatus::LevelEnd());
    EXPECT_EQ(Roster(), 1u);
    EXPECT_NEAR(PlayerZ(), 0.0f, 1e-3f);
}

TEST_F(WipeOut, AKnockedOutStackIsThrownOffTheTrackTouchingNothingThenGoes) {
    BootTrack("");
    SoliderStack* stack = MainGameManager::Get().player->triggerResult->soliderStacks.front().Get();
    ASSERT_TRUE(stack);
    // The Ref empties when the stack is destroyed, whereas the raw pointer would dangle, so the
    // later checks go through it.
    const engine::Ref<SoliderStack> ref(stack);
    Finger finger(*app);
    finger.Down(270, 300);
    Frame();
    finger.Up(270, 300);
    // Stops on the first frame with an empty roster, so hitAt below is taken at the start of the
    // throw.
    for (int f = 0; f < 60 * 4 && Roster() > 0; ++f)
        Frame();
    ASSERT_EQ(Roster(), 0u) << "the spikes knocked the stack out";
    ASSERT_TRUE(ref.Get()) << "it is still there to be seen leaving";
    const glm::vec3 hitAt = ref->transform().position();
    EXPECT_FALSE(ref->gameObject().GetComponent<engine::BoxCollider>()->enabled()) << "and touches nothing";
    // Nine tenths of the flight, in whole frames rounded down, so the stack is checked far out but
    // before it is removed.
    Frame(static_cast<int>(SoliderStack::kKnockOutFlight * 60.0f * 0.9f));
    ASSERT_TRUE(ref.Get());
    const glm::vec3 flying = ref->transform().position();
    EXPECT_GT(std::abs(flying.x - hitAt.x), 1.5f) << "thrown sideways";
    EXPECT_GT(std::abs(flying.x), 2.2f) << "past the track's edge";
    // One more second covers the remaining tenth as long as the flight lasts well under ten
    // seconds.
    Frame(60);
    EXPECT_FALSE(ref.Get()) << "gone once it has flown out of sight";
}
