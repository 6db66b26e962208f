/*
 * Plays the running part of the game on small levels built for each test, with a simulated finger
 * and frames counted at 60 a second. A test writes its level, boots the game on it, presses to
 * start the run, and then compares the player, the hand, the stack roster or the camera with
 * numbers worked out from speed and time. Nothing can be reached before the boot, and the run does
 * not advance before the first press. Events and status flags drive the parts that touch alone
 * would not reach, such as extra stacks, a restart, a pause or the merge area.
 */
#include "core/Level.h"
#include "finale/MergeTable.h"
#include "platform/render/Camera.h"
#include "player/CameraController.h"
#include "player/FrontStackPositionManager.h"
#include "player/MainPlayer.h"
#include "player/SwaypeController.h"
#include "player/TriggerResult.h"
#include "soldiers/SoliderStack.h"
#include "support/FarFinale.h"
#include "support/Finger.h"
#include "support/GameFixture.h"

#include <fstream>

namespace {

/// A game on a test track: a straight floor and whatever free stacks a test places.
class PlayerRun : public GameFixture {
protected:
    // Writes the level first, then makes the app, points it at the temporary assets and boots,
    // since the boot reads that folder. The finger comes last because it needs the app. The
    // objects passed in are joined with commas by the caller and must not end in one; nothing is
    // added here between them and the finale.
    void BootOn(const std::string& levelObjects) {
        std::filesystem::create_directories(assets.path() / "levels");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the boot can read it.
        std::ofstream(assets.path() / "levels" / "level0.json")
            << R"({ "objects": [ )" << levelObjects << kFarFinale << " ] }";
        MakeApp();
        app->SetAssetsDir(assets.path());
        Boot();
        finger = std::make_unique<Finger>(*app);
    }
    // The z given is the near end of the floor and the length runs forward from it: Floor(-8, 10)
    // ends at z = 2.
    static std::string Floor(float z, float length, float width = 4.4f, float x = 0.0f) {
        return R"({ "template": "Floor", "position": [)" + std::to_string(x) + ", 0, " + std::to_string(z) +
               R"(], "fields": { "TrackFloor": { "length": )" + std::to_string(length) + R"(, "width": )" +
               std::to_string(width) + " } } }";
    }
    // Placed at y = 0.7, the height at which stacks float above a floor at zero.
    static std::string Stack(float x, float z, int moveType = 0) {
        return R"({ "template": "FreeStack", "position": [)" + std::to_string(x) + ", 0.7, " +
               std::to_string(z) + R"(], "fields": { "StackMover": { "moveType": )" +
               std::to_string(moveType) + " } } }";
    }

    // These shortcuts dereference without a check, so they may be used only after BootOn.
    MainPlayer& player() { return *MainGameManager::Get().player; }
    TriggerResult& roster() { return *player().triggerResult; }
    SwaypeController& steering() { return *player().swaypeController; }
    engine::Transform& hand() { return *player().GetHandTransform(); }
    CameraController& camera() { return *app->world().FindObjectOfType<CameraController>(); }
    // A snapshot of plain pointers in slot order. It does not follow later changes, so the tests
    // call it again after the roster may have changed.
    std::vector<SoliderStack*> Stacks() {
        std::vector<SoliderStack*> out;
        for (auto& r : roster().soliderStacks)
            out.push_back(r.Get());
        return out;
    }
    /// Presses at the screen's centre and holds still: the run starts and goes straight on.
    void StartRun() {
        finger->Down(270, 300);
        Frame();
    }

    TempDir assets;
    // Being a member of the derived fixture, it is destroyed before the base fixture and whatever
    // that holds.
    std::unique_ptr<Finger> finger;
};

struct StartCounter {
    int count = 0;
    void LevelStartFunc() { ++count; }
};

} // namespace

TEST_F(PlayerRun, EveryLevelStartsWithOneStartStackInSlotZeroAndItsPowerShown) {
    BootOn(Floor(-8, 100));
    ASSERT_EQ(Stacks().size(), 1u);
    EXPECT_EQ(Stacks()[0]->type, SOLIDER_TYPE::STONE);
    // One stack of the lowest tier is worth the first entry of the power table; the later tests
    // count in multiples of it.
    EXPECT_EQ(roster().localPower, save().generalData.powerUIValue[0]);
    EXPECT_EQ(player().transform().position(), glm::vec3(0.0f));
    Frame();
    EXPECT_NEAR(Stacks()[0]->transform().position().y, 0.7f, 1e-4f); // floats above the ground
}

TEST_F(PlayerRun, TheFirstPressRaisesLevelStartExactlyOnceAndTheRunGoesOn) {
    BootOn(Floor(-8, 100));
    StartCounter counter;
    EventManager::LevelStart.Attach<&StartCounter::LevelStartFunc>(&counter);
    Frame(30);
    EXPECT_EQ(player().transform().position().z, 0.0f); // waiting for the first press
    StartRun();
    finger->Up(270, 300);
    Frame(10);
    // A second press and release, away from the centre, must neither raise the event again nor
    // hold up the run.
    finger->Down(100, 300);
    Frame();
    finger->Up(100, 300);
    // Brings the total to 60 frames: 1 in StartRun, then 10, 1 and 48. The tolerance below is
    // little more than the 0.05 units covered in one frame.
    Frame(48);
    // The counter lives on this test's stack, so it is detached before the test can end.
    EventManager::LevelStart.Detach<&StartCounter::LevelStartFunc>(&counter);
    EXPECT_EQ(counter.count, 1);
    EXPECT_TRUE(GameStatus::LevelStart());
    // 60 frames of running at 3 units per second, after the first press.
    EXPECT_NEAR(player().transform().position().z, 3.0f, 0.06f);
}

TEST_F(PlayerRun, ALongSwipeRightStopsAtTheTrackEdgeAndAFreshPressDoesNotJump) {
    BootOn(Floor(-8, 100));
    finger->Down(20, 300);
    Frame();
    // Twenty pixels a frame, 520 in all, far more than the hand needs to reach its limit.
    for (int x = 40; x <= 540; x += 20) {
        finger->Move(static_cast<float>(x), 300);
        Frame();
    }
    // The hand stops at exactly 1.6, inside the floor's half width of 2.2.
    EXPECT_FLOAT_EQ(hand().position().x, 1.6f);
    finger->Up(540, 300);
    Frame();
    const float before = hand().position().x;
    finger->Down(50, 300); // far left, but a new press starts a new swipe from here
    Frame();
    EXPECT_FLOAT_EQ(hand().position().x, before);
    // Forty pixels back to the left must move the hand straight away: the distance swiped past the
    // edge is not stored up and has not to be undone first.
    finger->Move(10, 300);
    Frame();
    EXPECT_LT(hand().position().x, before);
}

TEST_F(PlayerRun, SwipesMoveByTheCappedSwipeVector) {
    BootOn(Floor(-8, 100));
    // Round numbers replace the game's own tuning, so that the result can be worked out by hand.
    SwaypeController& s = steering();
    s.dirMaxMagnitude = 2.0f;
    s.dirMultiplier = 10.0f;
    s.sensivite = 0.1f;
    // Swipe units per pixel on a screen 540 wide. It depends on dirMultiplier, so it is set again
    // after that was changed.
    s.multiplier = s.dirMultiplier / 540.0f;
    StartRun();
    finger->Move(270 + 270, 300); // half the screen: 5 swipe units, capped at 2
    Frame();
    // The capped 2 units times the sensitivity of 0.1 give 0.2; without the cap it would be 0.5.
    EXPECT_NEAR(hand().position().x, 0.2f, 1e-5f);
    finger->Move(270, 300);
    Frame();
    EXPECT_NEAR(hand().position().x, 0.0f, 1e-5f);
}

TEST_F(PlayerRun, ASwipeAcrossAQuarterOfTheScreenMovesAsFarAtEveryWindowSize) {
    BootOn(Floor(-8, 100));
    // A quarter of the width makes a quarter of dirMultiplier in swipe units, whatever the pixels.
    // The formula leaves out the cap and the track edge, so the game's tuning has to keep such a
    // swipe below both.
    const float expected = steering().dirMultiplier * 0.25f * steering().sensivite;
    struct Case {
        const char* what;
        int width, height;
    };
    const Case cases[] = {
        {"the window as it opened", 540, 960},
        {"a window dragged twice as large", 1080, 1920},
        {"full screen on a wide display (F11)", 1920, 1080},
        {"a small window", 270, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->input().SetScreenSize(c.width, c.height); // as the window backend does on a resize
        // A frame with no finger down lets the new size be taken in before the press, so the swipe
        // begins and ends in the same pixels.
        Frame();
        const float w = static_cast<float>(c.width), y = static_cast<float>(c.height) * 0.3f;
        const float x0 = hand().position().x;
        finger->Down(w * 0.5f, y);
        Frame();
        finger->Move(w * 0.75f, y);
        Frame();
        EXPECT_NEAR(hand().position().x - x0, expected, 1e-4f);
        // Going back to the press point returns the hand, so that each window size starts from the
        // same place and the edge is never reached.
        finger->Move(w * 0.5f, y);
        Frame();
        EXPECT_NEAR(hand().position().x, x0, 1e-4f);
        finger->Up(w * 0.5f, y);
        Frame();
    }
}

TEST_F(PlayerRun, ASwipeHeldThroughAResizeIsLetGoRatherThanJump) {
    BootOn(Floor(-8, 100));
    finger->Down(270, 300);
    Frame();
    finger->Move(300, 300);
    Frame();
    const float x = hand().position().x;
    // Full screen: the finger's next position is in the new pixels, its press point in the old.
    app->input().SetScreenSize(1920, 1080);
    finger->Move(1500, 500);
    Frame();
    // Compared exactly: the frame that notices the resize must not move the hand at all.
    EXPECT_EQ(hand().position().x, x);
    EXPECT_FALSE(steering().isSwaypControl);
    EXPECT_TRUE(steering().isMove) << "the run goes on";
    finger->Up(1500, 500);
    Frame();
    finger->Down(960, 500); // a fresh press steers at the new size
    Frame();
    // 480 of 1920 pixels is again a quarter of the width, so the same formula applies as in the
    // test above.
    finger->Move(960 + 480, 500);
    Frame();
    EXPECT_NEAR(hand().position().x - x, steering().dirMultiplier * 0.25f * steering().sensivite, 1e-4f);
}

TEST_F(PlayerRun, RunningIntoAFreeStackAddsItToTheRosterAndThePower) {
    BootOn(Floor(-8, 100) + "," + Stack(0, 4));
    StartRun();
    Frame(90); // 1.5 s: the leader reaches z = 4.5
    ASSERT_EQ(Stacks().size(), 2u);
    EXPECT_TRUE(Stacks()[1]->GetAdded());
    // Both stacks are of the same tier, hence twice its power.
    EXPECT_EQ(roster().localPower, 2 * save().generalData.powerUIValue[0]);
    Frame(60);
    // It slid into slot 1 behind the leader.
    const glm::vec3 slot1 = roster().positionManager->GetStackPos(1)->position();
    EXPECT_NEAR(Stacks()[1]->transform().position().z, slot1.z, 0.05f);
}

TEST_F(PlayerRun, AFreeStackTakesTheStartTierAtEveryLoad) {
    BootOn(Floor(-8, 100) + "," + Stack(0, 30));
    // Changed in the save while the level is already running, so only the reload that follows can
    // bring it to the stacks.
    save().playerData.startSoliderLevel = 3;
    EventManager::RestartLevel.Raise();
    Frame();
    for (SoliderStack* s : Stacks())
        EXPECT_EQ(s->type, SOLIDER_TYPE::SPEAR);
    engine::World& w = app->world();
    int free = 0;
    w.ForEachObject([&](engine::GameObject& o) {
        // Leaves out roster stacks, switched-off objects and anything already on its way out, so
        // that only the reloaded level's free stack is counted.
        if (auto* s = o.GetComponent<SoliderStack>();
            s && o.activeInHierarchy() && !s->GetAdded() && !o.isDestroying()) {
            ++free;
            EXPECT_EQ(s->type, SOLIDER_TYPE::SPEAR);
        }
    });
    // Without this count the check inside the loop would also pass when no free stack was found.
    EXPECT_EQ(free, 1);
}

TEST_F(PlayerRun, AStackOverTheEdgeFallsLeavesTheRosterAfterItsDelayAndIsDestroyedAfterItsDrop) {
    // The floor ends at z = 2: the leader runs off it.
    BootOn(Floor(-8, 10));
    // A Ref and not a plain pointer, because the stack is destroyed during the test and the Ref
    // then tests false.
    engine::Ref<SoliderStack> leader(Stacks()[0]);
    StartRun();
    int frames = 0;
    // The edge is about 40 frames away at 3 units a second. The limit of 120 makes a leader that
    // never falls fail the test instead of hanging it.
    while (!leader->IsRemoving() && frames < 120) {
        Frame();
        ++frames;
    }
    ASSERT_TRUE(leader->IsRemoving());
    EXPECT_NEAR(player().transform().position().z, 2.0f, 0.1f);
    // The fall has begun but the stack keeps its place and its power until 0.14 s have passed. Two
    // more frames make 9, or 0.15 s.
    Frame(7); // 0.117 s: still counted
    EXPECT_EQ(Stacks().size(), 1u);
    Frame(2); // past 0.14 s
    EXPECT_TRUE(Stacks().empty());
    EXPECT_EQ(roster().localPower, 0);
    // Leaving the roster and being destroyed are separate moments: here the stack is out of the
    // count but still exists and is dropping.
    ASSERT_TRUE(leader);
    const float y0 = leader->transform().position().y;
    Frame(30);
    EXPECT_LT(leader->transform().position().y, y0 - 1.0f);
    // Now 71 frames, 1.18 s, since the fall began, which covers the 0.14 s delay and the 1 s drop
    // even one after the other.
    Frame(32);
    EXPECT_FALSE(leader); // dropped 4 units in 1 s, then destroyed
}

TEST_F(PlayerRun, RemovingAStackReseatsTheOthersIntoTheSlotsOfTheirNewIndexes) {
    BootOn(Floor(-8, 100));
    // Each raise adds one stack behind the start stack, which makes three.
    for (int i = 0; i < 2; ++i)
        EventManager::AddStartPlayer.Raise();
    ASSERT_EQ(Stacks().size(), 3u);
    SoliderStack* first = Stacks()[0];
    SoliderStack* middle = Stacks()[1];
    SoliderStack* last = Stacks()[2];
    // Taken out by hand, the middle stack leaves the roster at once: the size is checked with no
    // frame in between.
    middle->DecStack();
    middle->KillStack();
    ASSERT_EQ(Stacks().size(), 2u);
    EXPECT_EQ(Stacks()[0], first);
    EXPECT_EQ(Stacks()[1], last);
    Frame(60);
    FrontStackPositionManager& slots = *roster().positionManager;
    // It was at index 2 and moves up to 1. The new parent gives it the slot, and the 60 frames
    // above give it time to slide there.
    EXPECT_EQ(last->transform().parent(), slots.GetStackPos(1));
    // Height is masked out, because a stack floats at its own height above the ground and not at
    // that of its slot.
    EXPECT_NEAR(glm::length(last->transform().localPosition() * glm::vec3(1, 0, 1)), 0.0f, 1e-3f);
    EXPECT_EQ(first->transform().parent(), slots.GetStackPos(0));
    EXPECT_EQ(roster().localPower, 2 * save().generalData.powerUIValue[0]);
}

TEST_F(PlayerRun, MoreStacksThanSlotsShareTheLastSlotAndAllCount) {
    BootOn(Floor(-8, 100));
    FrontStackPositionManager& slots = *roster().positionManager;
    const size_t slotCount = slots.stackList.size();
    // With the start stack this makes slotCount + 3, three more than there are slots.
    for (size_t i = 0; i < slotCount + 2; ++i)
        EventManager::AddStartPlayer.Raise();
    // An index past the end falls back to the last slot, so the newest stack shares it with
    // others.
    EXPECT_EQ(Stacks().back()->transform().parent(), slots.GetStackPos(static_cast<int>(slotCount) - 1));
    EXPECT_EQ(roster().localPower, static_cast<int>(slotCount + 3) * save().generalData.powerUIValue[0]);
}

TEST_F(PlayerRun, TheCameraFollowsOnlyOnceTheRunHasStarted) {
    BootOn(Floor(-8, 100));
    const glm::vec3 start = camera().transform().position();
    // Opens a sideways gap of 1 for the camera, which it must ignore until the run starts and
    // close afterwards.
    hand().SetPosition({1.0f, 0.0f, 0.0f});
    Frame(30);
    EXPECT_EQ(camera().transform().position(), start);
    StartRun();
    // Measured after the frame in which the run began, so that exactly one more frame lies between
    // the two readings. The finger holds still, so only the camera changes the gap.
    const float gapBefore = hand().position().x - camera().transform().position().x;
    Frame();
    const float gapAfter = hand().position().x - camera().transform().position().x;
    // Each frame the rig closes followSpeed x frame time of the sideways gap: a thirtieth at 60 fps.
    EXPECT_NEAR(gapAfter, gapBefore * (1.0f - 2.0f / 60.0f), 1e-3f);
    // Unlike the sideways gap, height and distance are not eased: they hold their fixed offsets to
    // the hand within the same frame.
    EXPECT_NEAR(camera().transform().position().y, hand().position().y + 5.2f, 1e-4f);
    EXPECT_NEAR(hand().position().z - camera().transform().position().z, camera().initialZ, 1e-3f);
    EXPECT_NEAR(camera().initialZ, -camera().startPos.z, 1e-4f); // the rig's authored distance
}

TEST_F(PlayerRun, TheMergeAreaFlagFreezesSteeringAndStackContacts) {
    // The free stack stands at x = 3, well to the side and far ahead, so it cannot be picked up
    // before the test moves it.
    BootOn(Floor(-8, 100) + "," + Stack(3, 40));
    for (int i = 0; i < 2; ++i)
        EventManager::AddStartPlayer.Raise();
    StartRun();
    Frame(10);
    GameStatus::MergeArea(true);
    const glm::vec3 at = player().transform().position();
    const float x = hand().position().x;
    // Half a screen to the right, which would steer the hand if the flag were not set.
    finger->Move(540, 300);
    Frame(30);
    EXPECT_EQ(player().transform().position(), at);
    EXPECT_EQ(hand().position().x, x);
    // A free stack standing right on the last formation stack is not taken while the flag is set.
    SoliderStack* free = nullptr;
    app->world().ForEachObject([&](engine::GameObject& o) {
        if (auto* s = o.GetComponent<SoliderStack>(); s && o.activeInHierarchy() && !s->GetAdded()) free = s;
    });
    ASSERT_NE(free, nullptr);
    // Put right on top of a roster stack, where a contact would normally add it.
    free->transform().SetPosition(Stacks()[2]->transform().position());
    // Five frames hold about four physics steps of 0.02 s, enough for the contact to be found if
    // it were going to count.
    Frame(5);
    EXPECT_FALSE(free->GetAdded());
    EXPECT_EQ(Stacks().size(), 3u);
}

TEST_F(PlayerRun, TheFirstTouchOfTheMergeTableStopsTheRunClearsTheTrackAndFliesTheCamera) {
    // The table is 4 units ahead on the track. The free stack at z = 20 lies beyond it, so if it
    // goes, the clearing took it and not the run.
    BootOn(Floor(-8, 40) + "," + Stack(1.5f, 20) +
           R"(, { "template": "MergeTable", "position": [0, 0, 4] })");
    int arrivals = 0;
    struct Counter {
        int* n;
        void MergeAreaArrivalFunc() { ++*n; }
    } counter{&arrivals};
    EventManager::MergeAreaArrival.Attach<&Counter::MergeAreaArrivalFunc>(&counter);
    StartRun();
    // Two seconds would carry the player 6 units if nothing stopped it, hence the check against
    // 4.5 below. They also give the camera time to finish its flight.
    Frame(120);
    EventManager::MergeAreaArrival.Detach<&Counter::MergeAreaArrivalFunc>(&counter);
    // Exactly one, although the formation stays at the table for the rest of the two seconds.
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(GameStatus::MergeArea());
    EXPECT_FALSE(steering().isMove);
    EXPECT_LT(player().transform().position().z, 4.5f);
    int free = 0;
    app->world().ForEachObject([&](engine::GameObject& o) {
        if (auto* s = o.GetComponent<SoliderStack>(); s && o.activeInHierarchy() && !s->GetAdded()) ++free;
    });
    EXPECT_EQ(free, 0);
    const engine::Transform& camPos = MainGameManager::Get().level->mergeTable->mergeAreaCamPos->transform();
    // It is the main camera itself that flies to the table's camera point, so its own transform is
    // compared and not the rig's.
    EXPECT_NEAR(glm::distance(camera().mainCam->transform().position(), camPos.position()), 0.0f, 1e-3f);
}

TEST_F(PlayerRun, SlotsTrailTheOneBeforeThemSidewaysByAThirdEachPhysicsStep) {
    BootOn(Floor(-8, 100));
    FrontStackPositionManager& slots = *roster().positionManager;
    const double fixedBefore = app->time().fixedTime;
    hand().SetPosition({1.0f, 0.0f, 0.0f});
    Frame(3);
    // How many 0.02 s steps fall in three frames depends on the time left over from before, so the
    // steps are counted from the physics clock and rounded.
    const int steps = static_cast<int>(std::lround((app->time().fixedTime - fixedBefore) / 0.02));
    // With a single step slot 1 would be tested only from rest.
    ASSERT_GE(steps, 2);
    // t = clamp(0.02 x 16, 0, 1) = 0.32: slot 0 closes 32% of its gap to the manager per step, and
    // slot 1 follows slot 0 as it stood after that step.
    float s0 = 0.0f, s1 = 0.0f;
    // After one step slot 0 is at 0.32 and slot 1 at 0.32 x 0.32 = 0.1024; after two they are at
    // 0.5376 and about 0.2417. The order of the two lines matters, as slot 1 must use the new
    // value of slot 0.
    for (int i = 0; i < steps; ++i) {
        s0 += (1.0f - s0) * 0.32f;
        s1 += (s0 - s1) * 0.32f;
    }
    EXPECT_NEAR(slots.GetStackPos(0)->position().x, s0, 1e-4f);
    EXPECT_NEAR(slots.GetStackPos(1)->position().x, s1, 1e-4f);
    EXPECT_FLOAT_EQ(slots.GetStackPos(1)->position().z,
                    slots.GetStackPos(1)->localPosition().z); // only x moves
}

TEST_F(PlayerRun, TheSlotsSnapToTheGroundInDrawnFramesOnlyAndTheStacksFollowItEitherWay) {
    // A floor whose top lies below the player's start height: a snap shows as a change of height.
    BootOn(
        R"({ "template": "Floor", "position": [0, -0.25, -8], "fields": { "TrackFloor": { "length": 100 } } })");
    engine::Transform& manager = roster().positionManager->transform();
    Frame();
    EXPECT_NEAR(manager.position().y, -0.25f, 1e-5f);
    app->SetDrawn(false);
    // A height the ground snap would overwrite, so if it survives the next frames no snap took
    // place.
    manager.SetLocalPosition({0.0f, 0.5f, 0.0f});
    StartRun();
    Frame(20);
    EXPECT_NEAR(manager.position().y, 0.5f, 1e-5f)
        << "a run that draws nothing leaves the slots' height alone";
    // The floor's top at -0.25 plus the float height of 0.7. The stack takes its height from the
    // floor, so the slot's 0.5 does not show in it.
    EXPECT_NEAR(Stacks()[0]->transform().position().y, 0.45f, 1e-4f) << "stacks still float above the floor";
    app->SetDrawn(true);
    Frame();
    EXPECT_NEAR(manager.position().y, -0.25f, 1e-5f) << "the first drawn frame snaps the height again";
}

TEST_F(PlayerRun, AWallHitWhileBoostedKnocksBackThenResumesAtNormalSpeed) {
    BootOn(Floor(-8, 100));
    StartRun();
    Frame(60);
    player().SpeedUp();
    EXPECT_EQ(steering().speed, SwaypeController::kBoostSpeed);
    player().HitWall();
    const float z0 = player().transform().position().z;
    Frame(30); // 0.5 s backwards at 4 units a second
    EXPECT_NEAR(player().transform().position().z, z0 - 2.0f, 0.01f);
    // 40 frames, or 0.67 s, since the wall, just past the recovery. The speed comes back as the
    // normal one; the boost is lost.
    Frame(10); // the recovery comes after 0.6 s on the real clock
    EXPECT_EQ(steering().speed, SwaypeController::kNormalSpeed);
}

TEST_F(PlayerRun, WhilePausedNeitherTheRunNorSteeringAdvancesAndAReleaseIsNotSeen) {
    BootOn(Floor(-8, 100));
    StartRun();
    Frame(10);
    GameStatus::GamePause(true);
    const glm::vec3 at = player().transform().position();
    const float x = hand().position().x;
    finger->Move(500, 300);
    Frame(5);
    // Both the move and the release fall in paused frames, where steering does not look at the
    // finger.
    finger->Up(500, 300);
    Frame(5);
    EXPECT_EQ(player().transform().position(), at);
    EXPECT_EQ(hand().position().x, x);
    GameStatus::GamePause(false);
    // A single frame after the pause is enough for the run to go on, while the swipe still counts
    // as held.
    Frame();
    EXPECT_TRUE(steering().isSwaypControl) << "the release happened during the pause";
    EXPECT_GT(player().transform().position().z, at.z);
}
