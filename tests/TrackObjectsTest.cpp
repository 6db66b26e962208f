/*
 * Boots the game on a small generated level and checks how track objects change the stacks, speed
 * and haptics of a run. A test hands BootOn the JSON of its objects; BootOn writes the level file,
 * boots the app on it and makes the finger that presses and drags. The test then sizes the
 * formation, usually starts the run with a press, steps frames and reads the result from the live
 * components. Stacks and track objects can be looked up only after BootOn, and a test that boots
 * several games calls EndGame between them.
 */
#include "core/Level.h"
#include "finale/MergeTable.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/MainPlayer.h"
#include "player/SwaypeController.h"
#include "player/TriggerResult.h"
#include "soldiers/Solider.h"
#include "soldiers/SoliderStack.h"
#include "soldiers/SoliderStackResult.h"
#include "support/FarFinale.h"
#include "support/Finger.h"
#include "support/GameFixture.h"
#include "track/AddedStackGate.h"
#include "track/DecStackGate.h"
#include "track/StackGate.h"

#include <cmath>
#include <fstream>
#include <string>

namespace {

// Counts light impacts only; a haptic of another type reaches the handler but adds nothing.
struct HapticCounter {
    int light = 0;
    void VibrateFunc(HAPTIC_TYPE type) { light += type == HAPTIC_TYPE::LIGHT_IMPACT ? 1 : 0; }
};

/// A game on a test track with whatever track objects a test places; the formation runs straight.
class TrackObjects : public GameFixture {
protected:
    // The level file and the assets directory must be in place before Boot, which loads from them.
    // An empty string gives a track with just the floor and the far finale.
    void BootOn(const std::string& objects) {
        std::filesystem::create_directories(assets.path() / "levels");
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before the boot reads it. The finale text is appended without a separator and so has to
        // bring its own leading comma.
        std::ofstream(assets.path() / "levels" / "level0.json")
            << R"({ "objects": [ { "template": "Floor", "position": [0, 0, -8], "fields": { "TrackFloor": { "length": 120 } } })"
            << (objects.empty() ? "" : ", ") << objects << kFarFinale << " ] }";
        MakeApp();
        app->SetAssetsDir(assets.path());
        Boot();
        finger = std::make_unique<Finger>(*app);
        EventManager::Vibrate.Attach<&HapticCounter::VibrateFunc>(&haptics);
    }
    void TearDown() override {
        // The event is static and outlives the fixture, while the handler points into it. After a
        // table test EndGame has already detached it, so this call also runs with nothing
        // attached.
        EventManager::Vibrate.Detach<&HapticCounter::VibrateFunc>(&haptics);
        GameFixture::TearDown();
    }
    /// Ends this game so that a table case can boot the next one.
    void EndGame() {
        EventManager::Vibrate.Detach<&HapticCounter::VibrateFunc>(&haptics);
        // Each table case counts its haptics from zero. The finger still belongs to the old app
        // until the next BootOn replaces it, so it must not be used in between.
        haptics = {};
        app.reset();
    }
    // Builds one level entry at height 0. The fields text is pasted in as raw JSON, so it must be
    // a complete object; when empty, the key is left out. For example, Place("Obstacle", 1.2f, 12)
    // gives the position [1.200000, 0, 12.000000].
    static std::string Place(const std::string& name, float x, float z, const std::string& fields = "") {
        return R"({ "template": ")" + name + R"(", "position": [)" + std::to_string(x) + ", 0, " +
               std::to_string(z) + "]" + (fields.empty() ? "" : R"(, "fields": )" + fields) + " }";
    }
    MainPlayer& player() { return *MainGameManager::Get().player; }
    TriggerResult& roster() { return *player().triggerResult; }
    SwaypeController& steering() { return *player().swaypeController; }
    SoliderStackResult& Result(size_t i) {
        return *roster().soliderStacks[i]->gameObject().GetComponent<SoliderStackResult>();
    }
    int Tier(size_t i) { return static_cast<int>(roster().soliderStacks[i]->type); }
    // Dereferences the result at once, so the level must hold an object of that type.
    template <class T> T& Find() { return *app->world().FindObjectOfType<T>(); }
    // Brings the formation to n stacks in total: the game starts with one, so the event is raised
    // n - 1 times. The frame afterwards lets the new stacks settle in before a test indexes them.
    void Formation(size_t n) {
        for (size_t i = 1; i < n; ++i)
            EventManager::AddStartPlayer.Raise();
        Frame();
    }
    // The finger stays down afterwards, so the run goes on with the pointer held still.
    void StartRun() {
        finger->Down(270, 300);
        Frame();
    }

    TempDir assets;
    std::unique_ptr<Finger> finger;
    HapticCounter haptics;
};

} // namespace

// The expected tier is the start tier plus or minus the count, held within 0 to 14: 13 + 3 stops
// at 14 and 2 - 5 stops at 0. The label shows the configured count, not the steps really gained,
// and a gate of +0 still buzzes for each stack.
TEST_F(TrackObjects, RaisingAndLoweringGatesMoveTiersWithinTheRangeAndBuzzForEveryStack) {
    struct Case {
        const char* gate;
        int count;
        int startTier;
        int expected;
        const char* label;
    };
    const Case cases[] = {
        {"StackGate", 1, 0, 1, "+1"},    {"StackGate", 3, 13, 14, "+3"},  {"StackGate", 0, 4, 4, "+0"},
        {"DecStackGate", 1, 0, 0, "-1"}, {"DecStackGate", 5, 2, 0, "-5"}, {"DecStackGate", 2, 9, 7, "-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gate) + " " + c.label);
        const bool raise = std::string(c.gate) == "StackGate";
        const std::string field = raise ? "addLevelCount" : "decLevelCount";
        BootOn(Place(c.gate, 0, 4,
                     R"({ ")" + std::string(c.gate) + R"(": { ")" + field + R"(": )" +
                         std::to_string(c.count) + " } }"));
        Formation(2);
        for (size_t i = 0; i < 2; ++i)
            roster().soliderStacks[i]->SetLevel(c.startTier);
        StartRun();
        // Sixty frames make one second, so at the normal speed of 3 this covers about 7.5 units,
        // enough to take both stacks through the gate at z 4.
        Frame(150);
        EXPECT_EQ(Tier(0), c.expected);
        EXPECT_EQ(Tier(1), c.expected);
        EXPECT_EQ(haptics.light, 2) << "one light haptic per passing stack";
        const engine::Text* label =
            raise ? Find<StackGate>().addLevelText.Get() : Find<DecStackGate>().valueText.Get();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.label);
        // Both stacks end on the same tier, so the total is twice that tier's table value.
        int power = 0;
        for (size_t i = 0; i < 2; ++i)
            power += save().generalData.powerUIValue[static_cast<size_t>(c.expected)];
        EXPECT_EQ(roster().localPower, power) << "the formation's power follows the new tiers";
        EndGame();
    }
}

// The test calls the gate's trigger handler itself and never starts the run, so the order and
// number of passes are exact. With a requirement of 5, stacks one to five gain 1 each and fill the
// gate; the sixth finds it full, lifts the bonus to 2 and gains that; the seventh and eighth gain
// 2 without lifting it again.
TEST_F(TrackObjects, TheCountingGateFillsThenRaisesItsBonusOnceForTheStackBeyondTheRequirement) {
    BootOn(Place("AddedStackGate", 0, 40, R"({ "AddedStackGate": { "addReqCount": 5 } })"));
    AddedStackGate& gate = Find<AddedStackGate>();
    Frame();
    EXPECT_EQ(gate.fillText->text(), "0/5");
    EXPECT_EQ(gate.addLevelText->text(), "+1");
    EXPECT_EQ(gate.fillImage->fillAmount(), 0.0f);
    // Taken before any stack passes, because the pulse changes the scale and has to end on this
    // value.
    const float naturalScale = gate.transform().localScale().x;
    Formation(8);
    struct Step {
        int gained;
        const char* fill;
        const char* bonus;
    };
    const Step steps[] = {{1, "1/5", "+1"}, {1, "2/5", "+1"}, {1, "3/5", "+1"}, {1, "4/5", "+1"},
                          {1, "5/5", "+1"}, {2, "5/5", "+2"}, {2, "5/5", "+2"}, {2, "5/5", "+2"}};
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i + 1);
        gate.InTrig(Result(i));
        EXPECT_EQ(Tier(i), steps[i].gained);
        EXPECT_EQ(gate.fillText->text(), steps[i].fill);
        EXPECT_EQ(gate.addLevelText->text(), steps[i].bonus);
        EXPECT_EQ(gate.addCount, static_cast<int>(i + 1));
        // Index 5 is the sixth stack, the one that raises the bonus. The last two stacks pass with
        // no frame after this one, so the final scale check also covers passes that arrive during
        // the pulse.
        if (i == 5) {
            Frame(6); // the in-back pulse towards 0.07 is under way
            EXPECT_NE(gate.transform().localScale().x, naturalScale);
        }
    }
    EXPECT_FLOAT_EQ(gate.fillImage->fillAmount(), 1.0f);
    EXPECT_TRUE(gate.isLock);
    EXPECT_EQ(gate.addLevelCount, 2);
    EXPECT_EQ(haptics.light, 8) << "start stacks join silently; eight passed the gate";
    Frame(60);
    EXPECT_NEAR(gate.transform().localScale().x, naturalScale, 1e-5f) << "out and back";
}

// With a requirement of 1, two stacks in the same step must not both see an empty gate: one gains
// 1 and fills it, the other gains the raised bonus of 2.
TEST_F(TrackObjects, TwoStacksEnteringAGateInOnePhysicsStepAreCountedOneAfterTheOther) {
    BootOn(
        Place("AddedStackGate", 0, 20, R"({ "AddedStackGate": { "addReqCount": 1 } })") + "," +
        R"({ "template": "FreeStack", "position": [-0.5, 0.7, 10] }, { "template": "FreeStack", "position": [0.5, 0.7, 10] })");
    AddedStackGate& gate = Find<AddedStackGate>();
    std::vector<SoliderStack*> free;
    app->world().ForEachObject([&](engine::GameObject& o) {
        // Stacks already in the formation report themselves as added and are skipped, which leaves
        // the two placed by the level.
        if (auto* s = o.GetComponent<SoliderStack>(); s && o.activeInHierarchy() && !s->GetAdded())
            free.push_back(s);
    });
    ASSERT_EQ(free.size(), 2u);
    for (SoliderStack* s : free) {
        const glm::vec3 p = s->transform().position();
        // Both are moved onto the gate before the next frame, so neither enters a step earlier.
        // They keep their own x and stay side by side.
        s->transform().SetPosition({p.x, p.y, 20.0f});
    }
    Frame(2);
    EXPECT_EQ(gate.addCount, 2);
    std::vector<int> tiers = {static_cast<int>(free[0]->type), static_cast<int>(free[1]->type)};
    // Which stack is handled first is not part of the rule, so the tiers are compared in sorted
    // order.
    std::sort(tiers.begin(), tiers.end());
    EXPECT_EQ(tiers, (std::vector<int>{1, 2}))
        << "the first fills the gate, the second gets the raised bonus";
}

// Three stacks cross each strip, but only one change up or down and one back may show. A later
// stack that set the speed again would add entries to the list.
TEST_F(TrackObjects, StripsSetTheSpeedOnTheFirstEntryAndNormalOnTheFirstExitThenSwitchOff) {
    struct Case {
        const char* strip;
        float during;
    };
    for (const Case& c : {Case{"AddBooster", 6.0f}, Case{"DecBooster", 1.0f}}) {
        SCOPED_TRACE(c.strip);
        BootOn(Place(c.strip, 0, 3));
        Formation(3);
        StartRun();
        std::vector<float> speeds;
        for (int i = 0; i < 360; ++i) {
            Frame();
            // Records a speed only when it differs from the last one, so 360 frames shrink to the
            // sequence of changes, such as 3, 6, 3.
            if (speeds.empty() || speeds.back() != steering().speed) speeds.push_back(steering().speed);
        }
        EXPECT_EQ(speeds, (std::vector<float>{3.0f, c.during, 3.0f}));
        engine::GameObject* strip =
            app->world().Find("level0")->transform().Find(c.strip) != nullptr
                ? &app->world().Find("level0")->transform().Find(c.strip)->gameObject()
                : nullptr;
        ASSERT_NE(strip, nullptr);
        EXPECT_FALSE(strip->GetComponent<engine::BoxCollider>()->enabled());
        EndGame();
    }
}

TEST_F(TrackObjects, AnObstacleKnocksOutEveryStackThatTouchesIt) {
    BootOn(Place("Obstacle", 0, 3) + "," + Place("Obstacle", 1.2f, 12));
    Formation(3);
    SoliderStack* last = roster().soliderStacks[2].Get();
    // Detached from the formation so that its movement does not carry the stack off the obstacle
    // before the contact is handled.
    last->transform().SetParent(nullptr, true);
    last->transform().SetPosition({1.2f, 0.7f, 12.0f}); // into the second one, in the same step as others
    StartRun();
    Frame(2);
    EXPECT_EQ(roster().soliderStacks.size(), 2u);
    EXPECT_EQ(haptics.light, 2) << "its own haptic and the knock-out's";
    Frame(240);
    EXPECT_TRUE(roster().soliderStacks.empty());
    // Two haptics for each of the three stacks knocked out.
    EXPECT_EQ(haptics.light, 6);
}

// Height is read from the soldier's local position, where -0.7 is standing on the ground. The
// peaks start at -1, below that, so the first frame always replaces them.
TEST_F(TrackObjects, OnlyTheFirstStackToReachAJumpPadJumps) {
    BootOn(Place("JumpPlatfom", 0, 3));
    Formation(2);
    Solider& first = *roster().soliderStacks[0]->solider;
    Solider& second = *roster().soliderStacks[1]->solider;
    StartRun();
    float firstPeak = -1.0f, secondPeak = -1.0f;
    for (int i = 0; i < 240; ++i) {
        Frame();
        firstPeak = std::max(firstPeak, first.transform().localPosition().y);
        secondPeak = std::max(secondPeak, second.transform().localPosition().y);
    }
    EXPECT_GT(firstPeak, 1.0f);
    EXPECT_NEAR(secondPeak, -0.7f, 1e-4f);
    EXPECT_NEAR(first.transform().localPosition().y, -0.7f, 1e-4f) << "back on the ground";
}

// The gate and the strip stand on either side of the lane, so the stack is put onto each by hand.
// Tier 0 and speed 3 are the values from before the contact.
TEST_F(TrackObjects, NothingOnTheTrackReactsWhileTheMergePhaseRuns) {
    BootOn(Place("StackGate", -1.1f, 3) + "," + Place("AddBooster", 1.1f, 3));
    StartRun();
    GameStatus::MergeArea(true);
    roster().soliderStacks[0]->transform().SetPosition({-1.1f, 0.7f, 3.0f});
    Frame(3);
    roster().soliderStacks[0]->transform().SetPosition({1.1f, 0.7f, 4.0f});
    Frame(3);
    EXPECT_EQ(Tier(0), 0);
    EXPECT_EQ(steering().speed, 3.0f);
}

// A requirement of 0 counts as below the minimum here, whereas StackGate accepts a count of 0 and
// shows "+0".
TEST_F(TrackObjects, CountsBelowTheirMinimumFallBackToTheDefaults) {
    BootOn(
        Place("AddedStackGate", 0, 40, R"({ "AddedStackGate": { "addReqCount": 0, "addLevelCount": -3 } })") +
        "," + Place("DecStackGate", 0, 50, R"({ "DecStackGate": { "decLevelCount": -2 } })"));
    EXPECT_EQ(Find<AddedStackGate>().addReqCount, 5);
    EXPECT_EQ(Find<AddedStackGate>().addLevelCount, 1);
    EXPECT_EQ(Find<DecStackGate>().decLevelCount, 1);
}

// Looks for objects or event handlers that pile up over restarts. Every tenth load runs 400 frames
// so that the merge ends with an attacker; the others are restarted after 180.
TEST_F(TrackObjects, AHundredLevelLoadsLeaveTheSceneAsTheyFoundIt) {
    BootOn(
        R"({ "template": "FreeStack", "position": [0, 0.7, 2] }, { "template": "FreeStack", "position": [0, 0.7, 3] },
              { "template": "FreeStack", "position": [0, 0.7, 4] }, )" +
        Place("StackGate", 0, 5) + "," + Place("MergeTable", 0, 7));
    size_t objects = 0, handlers = 0;
    for (int load = 0; load < 100; ++load) {
        // A full run each time: stacks join, a gate raises them, the table merges, the attacker runs.
        finger->Down(270, 300);
        Frame();
        finger->Up(270, 300);
        Frame(load % 10 == 0 ? 400 : 180);
        if (load % 10 == 0) {
            EXPECT_TRUE(player().atackerSolider) << "load " << load;
        }
        EventManager::RestartLevel.Raise();
        Frame(2);
        // The baseline comes from the second restart, so anything made once during the first two
        // loads belongs to it. From then on the counts must match exactly, and the first
        // difference ends the test.
        if (load == 1) {
            objects = app->world().objectCount();
            handlers = EventManager::AttachedHandlerCount();
        } else if (load > 1) {
            ASSERT_EQ(app->world().objectCount(), objects) << "load " << load;
            ASSERT_EQ(EventManager::AttachedHandlerCount(), handlers) << "load " << load;
        }
    }
}

TEST_F(TrackObjects, TheRunnerRunsAtItsSpeedAndItsHandFollowsTheDragWithinItsBounds) {
    BootOn(R"({ "template": "RunnerController", "position": [0, 1, 0],
                "fields": { "Hand:RunnerController": { "playerSpeed": 4, "maxXPosition": 1.5 } } })");
    engine::GameObject* runner =
        app->world().Find("level0")->transform().Find("RunnerController")
            ? &app->world().Find("level0")->transform().Find("RunnerController")->gameObject()
            : nullptr;
    ASSERT_NE(runner, nullptr);
    engine::Transform& hand = *runner->transform().Find("Hand");
    Frame(60);
    // Sixty frames are one second, so a speed of 4 gives 4 units.
    EXPECT_NEAR(runner->transform().position().z, 4.0f, 0.1f) << "released: straight on at playerSpeed";
    EXPECT_NEAR(runner->transform().position().y, 1.0f, 1e-4f)
        << "no fall: vertical velocity reset every step";
    EXPECT_NEAR(hand.position().x, 0.0f, 1e-5f);

    finger->Down(100, 300);
    Frame();
    finger->Move(540, 300); // far to the right: the target stops at maxXPosition
    Frame(180);
    EXPECT_NEAR(hand.position().x, 1.5f, 0.02f);
    finger->Up(540, 300);
    Frame(30);
    EXPECT_NEAR(hand.position().x, 1.5f, 0.02f) << "released: no sideways move";
    // By now 271 frames have run, about 18 units at speed 4, so the bound of 15.7 leaves slack but
    // would catch a runner that stopped during the drag.
    EXPECT_GT(runner->transform().position().z, 4.0f * 4.0f - 0.3f);
}
