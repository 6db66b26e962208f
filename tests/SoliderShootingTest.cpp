/*
 * Checks when a soldier shoots and what it shoots with. Gun and bow tiers shoot from a timer that
 * runs up to the period in their weapon record, while throwers shoot when their throwing animation
 * reaches its release. Most tests arm one soldier through the fixture, run frames and compare the
 * shot counter before and after. That counter is shared by all soldiers, so a second one still
 * shooting would spoil the count.
 */
#include "platform/Animator.h"
#include "soldiers/CombatStats.h"
#include "soldiers/PoolManager.h"
#include "soldiers/Solider.h"
#include "support/CombatFixture.h"

namespace {

class SoliderShooting : public CombatFixture {
protected:
    /// A stack at the start of the floor, armed at `tier` with a record of period `rate`.
    Solider& Armed(int tier, float rate) {
        // StartAtack has to come before the rate is overwritten, because the soldier needs its
        // weapon record by then. SetRateSpeed then derives the timing from the new rate: 60 gives
        // a period of one second, 30 gives half a second.
        SoliderStack& s = NewStack(tier);
        s.transform().SetPosition({0.0f, 0.7f, -5.0f});
        s.StartAtack();
        Solider& soldier = *s.solider;
        soldier.fire->rate = rate;
        soldier.SetRateSpeed();
        return soldier;
    }
    int ShotsDuring(int frames, float dt = 1.0f / 60.0f) {
        const int before = CombatStats::shotsFired;
        for (int i = 0; i < frames; ++i)
            app->Frame(dt);
        return CombatStats::shotsFired - before;
    }
};

} // namespace

TEST_F(SoliderShooting, EachTierArmsItsPoolSpawnPointAndAnimation) {
    struct Case {
        int tier;
        POOL_TYPE pool;
        bool thrower;
        const char* animation;
    };
    // Throwers are tiers 0, 1, 3 and 14 here; they leave isFire false and give animation layer 1
    // full weight, whereas the others keep that layer at 0.
    const Case cases[] = {
        {0, POOL_TYPE::STONE, true, "throw"},       {1, POOL_TYPE::AXE, true, "throw"},
        {2, POOL_TYPE::ARROW, false, "fire"},       {3, POOL_TYPE::SPEAR, true, "throw"},
        {4, POOL_TYPE::CROSSBOW, false, "fire"},    {7, POOL_TYPE::AK47, false, "fire"},
        {9, POOL_TYPE::ROCKET, false, "rpg"},       {10, POOL_TYPE::MINIGUN, false, "minigun"},
        {11, POOL_TYPE::STARWARS, false, "pistol"}, {14, POOL_TYPE::DEVIL, true, "throw"},
    };
    for (const Case& c : cases) {
        SoliderStack& s = NewStack(c.tier);
        s.StartAtack();
        Solider& soldier = *s.solider;
        EXPECT_EQ(soldier.pooltype, c.pool) << "tier " << c.tier;
        EXPECT_EQ(soldier.thrower, c.thrower) << "tier " << c.tier;
        EXPECT_EQ(soldier.isFire, !c.thrower) << "tier " << c.tier;
        EXPECT_TRUE(soldier.animator->GetBool(c.animation)) << "tier " << c.tier;
        EXPECT_FLOAT_EQ(soldier.animator->GetLayerWeight(1), c.thrower ? 1.0f : 0.0f) << "tier " << c.tier;
        ASSERT_TRUE(soldier.bulletSpawnPos) << "tier " << c.tier;
    }
}

TEST_F(SoliderShooting, TheTimerShootsAtTheRecordsCadenceAtMostOncePerFrame) {
    Solider& slow = Armed(5, 60.0f);
    // 90 frames are 1.5 seconds: one shot at 1.0, with half a period left in the timer.
    EXPECT_EQ(ShotsDuring(90), 1) << "rate 60: one shot a second";
    // Takes the slow soldier out of the count. Already half a second into its period, it would
    // otherwise add a shot of its own during the next 65 frames.
    slow.Initalize(nullptr);
    Solider& fast = Armed(7, 10.0f);
    // A period of 10 frames puts the sixth shot at frame 60; the 5 spare frames absorb rounding in
    // the summed frame times.
    EXPECT_EQ(ShotsDuring(65), 6) << "rate 10: six a second";
    // Frames longer than the period still give one shot each.
    EXPECT_EQ(ShotsDuring(5, 0.3f), 5);
    fast.FallPlayer();
    EXPECT_EQ(ShotsDuring(60), 0) << "a fallen soldier stops shooting";
}

TEST_F(SoliderShooting, ARateChangeAppliesAtOnceAndThePauseHoldsTheTimer) {
    Solider& s = Armed(5, 60.0f);
    Frame(30);
    const float halfway = s.shootTimer;
    EXPECT_NEAR(halfway, 0.5f, 1e-3f);
    s.fire->rate = 30.0f;
    s.SetRateSpeed();
    EXPECT_FLOAT_EQ(s.shootBaseTime, 0.5f);
    EXPECT_FLOAT_EQ(s.shootTimer, halfway) << "the accumulated time is kept";
    GameStatus::GamePause(true);
    EXPECT_EQ(ShotsDuring(60), 0);
    EXPECT_FLOAT_EQ(s.shootTimer, halfway);
    GameStatus::GamePause(false);
    // The timer stood at 0.5 with the period now 0.5, so the first frame after the pause completes
    // it.
    EXPECT_EQ(ShotsDuring(1), 1);
}

TEST_F(SoliderShooting, ThrowersShootOnlyFromTheirThrowingAnimation) {
    Solider& s = Armed(3, 30.0f); // spear: throwSpeed 2, one throw every half second
    EXPECT_FLOAT_EQ(s.animator->GetFloat("throwSpeed"), 2.0f);
    EXPECT_EQ(s.pooltype, POOL_TYPE::SPEAR);
    EXPECT_EQ(ShotsDuring(120), 4) << "two seconds of throws";
    // Without the animation nothing is thrown: the timer never fires for throwers.
    s.animator->SetEnabled(false);
    EXPECT_EQ(ShotsDuring(120), 0);
    s.animator->SetEnabled(true);
    // After a fall a throw that still reaches its release shoots nothing.
    s.FallPlayer();
    // Full weight is put back by hand so that the throwing layer still plays to its release;
    // otherwise zero shots could merely mean that the layer was off.
    s.animator->SetLayerWeight(1, 1.0f);
    EXPECT_EQ(ShotsDuring(120), 0);
    EXPECT_EQ(s.animator->CurrentState(0), "fall");
}

TEST_F(SoliderShooting, ShotsLeaveFromTheSpawnPointFlyingStraightDownTheTrack) {
    Solider& s = Armed(2, 60.0f); // the bow: pool 3
    // A full timer makes the very next frame shoot.
    s.shootTimer = s.shootBaseTime;
    // The bow shoots from its timer, so it needs no animator, and a still pose keeps the spawn
    // point where it was when the arrow left.
    s.animator->SetEnabled(false);
    PoolCell& arrows = PoolManager::Get().poolCellList[static_cast<size_t>(POOL_TYPE::ARROW)];
    Frame();
    engine::GameObject* shot = nullptr;
    for (const auto& ref : arrows.itemList) {
        if (ref && ref->activeSelf()) shot = ref.Get();
    }
    ASSERT_NE(shot, nullptr) << "the ARROW tier draws from pool 3";
    const glm::vec3 spawn = s.bulletSpawnPos->transform().position();
    // Only x and y are compared, since the arrow may already have moved along z within the frame.
    EXPECT_NEAR(shot->transform().position().x, spawn.x, 1e-4f);
    EXPECT_NEAR(shot->transform().position().y, spawn.y, 1e-4f);
    EXPECT_EQ(shot->transform().rotation(), glm::quat(1, 0, 0, 0));
}
