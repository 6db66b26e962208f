#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "soldiers/BaseBullet.h"
#include "soldiers/CombatStats.h"
#include "soldiers/ParticleManager.h"
#include "soldiers/PoolManager.h"
#include "soldiers/Solider.h"
#include "support/CombatFixture.h"
#include "track/FireGate.h"
#include "track/StandartTarget.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class Projectiles : public CombatFixture {
protected:
    /// A projectile of `pool` fired from `at` with `fire`, as a soldier fires it.
    FlyingBullet& Fire(POOL_TYPE pool, const glm::vec3& at, const std::shared_ptr<::Fire>& fire) {
        engine::GameObject* o = PoolManager::Get().GetPoolItem(pool);
        o->transform().SetPosition(at);
        o->transform().SetRotation(glm::quat(1, 0, 0, 0));
        auto* b = dynamic_cast<FlyingBullet*>(o->GetComponent<BaseBullet>());
        EXPECT_NE(b, nullptr);
        b->Shoot(fire);
        return *b;
    }
    static std::shared_ptr<::Fire> Record(float range, int power = 3) {
        auto f = std::make_shared<::Fire>();
        f->range = range;
        f->power = power;
        return f;
    }
};

} // namespace

TEST_F(Projectiles, FlyAlongTheTrackAndStopAtTheRangeExactly) {
    // Far from the level's objects, so nothing is hit on the way.
    const glm::vec3 from{30.0f, 1.0f, 0.0f};
    FlyingBullet& b = Fire(POOL_TYPE::SPEAR, from, Record(3.0f));
    engine::Transform& model = b.rotateStone->transform();
    const glm::quat spinAtStart = model.localRotation();
    // 15 units a second: 12 frames of 1/60 s fly 3 units, which is the range, so the 12th frame ends it.
    Frame(11);
    EXPECT_TRUE(b.gameObject().activeSelf());
    EXPECT_NEAR(b.transform().position().z, 15.0f * 11.0f / 60.0f, 1e-3f);
    EXPECT_FLOAT_EQ(b.transform().position().x, from.x);
    EXPECT_NE(model.localRotation(), spinAtStart) << "the model spins in flight";
    Frame();
    EXPECT_FALSE(b.gameObject().activeSelf()) << "removed once its flown distance reaches the range";
    EXPECT_FALSE(b.isShoot);
}

TEST_F(Projectiles, ARangeChangedInFlightChangesTheReachAndTheyFlyOnWhilePaused) {
    auto fire = Record(2.0f);
    FlyingBullet& b = Fire(POOL_TYPE::ARROW, {30.0f, 1.0f, 0.0f}, fire);
    GameStatus::GamePause(true);
    Frame(6); // 1.5 units
    EXPECT_GT(b.transform().position().z, 1.4f) << "flight ignores the pause flag";
    fire->range = 4.0f; // a range gate taken by the shooter
    Frame(6);           // 3 units: past the old range
    EXPECT_TRUE(b.gameObject().activeSelf());
    // 18 frames make 4.5 units, past the new range of 4.
    Frame(6);
    EXPECT_FALSE(b.gameObject().activeSelf());
    GameStatus::GamePause(false);
}

TEST_F(Projectiles, AHitDealsTheShootersLivePowerAndShowsSparks) {
    auto& target = PlaceAs<StandartTarget>("StandartTarget", {0.0f, 0.0f, 40.0f});
    target.hitValue = 100.0f;
    auto fire = Record(20.0f, 3);
    const int effectsBefore = ParticleManager::Get().requestCount();
    FlyingBullet& b = Fire(POOL_TYPE::STONE, {0.0f, 1.0f, 37.0f}, fire);
    fire->power = 7; // read at contact, not at firing
    Frame(30);
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(target.hitValue, 93.0f);
    EXPECT_EQ(ParticleManager::Get().requestCount(), effectsBefore + 1);
    EXPECT_EQ(CombatStats::HitsOn("StandartTarget"), 1);
}

TEST_F(Projectiles, PassThroughVolumesThatCannotBeHit) {
    engine::GameObject* post = app->world().CreateObject("Post", &MainGameManager::Get().level->transform());
    post->layer = 9;
    post->transform().SetPosition({0.0f, 1.0f, 41.0f});
    auto& v = post->AddComponent<engine::BoxCollider>();
    v.isTrigger = true;
    const int effectsBefore = ParticleManager::Get().requestCount();
    FlyingBullet& b = Fire(POOL_TYPE::STONE, {0.0f, 1.0f, 40.0f}, Record(5.0f));
    Frame(10);
    EXPECT_TRUE(b.gameObject().activeSelf()) << "flies on";
    EXPECT_EQ(ParticleManager::Get().requestCount(), effectsBefore);
}

TEST_F(Projectiles, PoolsReuseIdleCopiesGrowAtTheEndAndFallBackToPoolZero) {
    PoolManager& pools = PoolManager::Get();
    PoolCell& axes = pools.poolCellList[static_cast<size_t>(POOL_TYPE::AXE)];
    const size_t warm = axes.itemList.size();
    ASSERT_GT(warm, 0u) << "pools are warmed when the level loads";
    std::vector<engine::GameObject*> taken;
    for (size_t i = 0; i < warm; ++i)
        taken.push_back(pools.GetPoolItem(POOL_TYPE::AXE));
    EXPECT_EQ(taken.front(), axes.itemList.front().Get()) << "the first idle copy is taken";
    engine::GameObject* extra = pools.GetPoolItem(POOL_TYPE::AXE);
    EXPECT_EQ(axes.itemList.size(), warm + 1);
    EXPECT_EQ(axes.itemList.back().Get(), extra);
    taken[1]->SetActive(false);
    EXPECT_EQ(pools.GetPoolItem(POOL_TYPE::AXE), taken[1]);

    PoolCell& stones = pools.poolCellList.front();
    const size_t stonesBefore = stones.itemList.size();
    engine::GameObject* fallback = pools.GetPoolItem(static_cast<POOL_TYPE>(99));
    EXPECT_NE(fallback->GetComponent<Stone>(), nullptr) << "an unknown pool draws from pool 0";
    EXPECT_LE(stones.itemList.size(), stonesBefore + 1);
}

TEST_F(Projectiles, HitsAreCountedByTheKindOfTargetAndEachLoadCountsAgainFromZero) {
    engine::GameObject* o = app->world().CreateObject("targets");
    o->SetActive(false); // counted as they are, never woken
    const engine::Component& target = o->AddComponent<StandartTarget>();
    const engine::Component& box = o->AddComponent<engine::BoxCollider>();
    CombatStats::Clear();
    for (const engine::Component* hit : std::vector<const engine::Component*>{&target, &box, &target})
        CombatStats::CountHit(*hit);
    EXPECT_EQ(CombatStats::HitsOn("StandartTarget"), 2);
    EXPECT_EQ(CombatStats::HitsOn("BoxCollider"), 1);
    EXPECT_EQ(CombatStats::HitsOn("Bricks"), 0);
    // The list is the process's own: other tests may have listed kinds before this one.
    EXPECT_TRUE(std::any_of(CombatStats::hits.begin(), CombatStats::hits.end(),
                            [](const auto& h) { return h.kind() == "StandartTarget"; }));

    // The next level's load: the kinds met so far stay listed, but none keeps its old count.
    CombatStats::Clear();
    CombatStats::CountHit(box);
    EXPECT_EQ(CombatStats::HitsOn("StandartTarget"), 0);
    EXPECT_EQ(CombatStats::HitsOn("BoxCollider"), 1);
}

TEST_F(Projectiles, PoolsWarmAFewCopiesAFrameAfterALoadAndAShotBeforeThenStillGetsACopy) {
    PoolManager& pools = PoolManager::Get();
    const auto sizes = [&] {
        std::vector<size_t> out;
        for (const PoolCell& cell : pools.poolCellList)
            out.push_back(cell.itemList.size());
        return out;
    };
    // Every pool short of copies after the next load: the load itself makes none.
    const std::vector<size_t> before = sizes();
    pools.warmCount = static_cast<int>(*std::max_element(before.begin(), before.end())) + 3;
    const std::vector<size_t> warmed(before.size(), static_cast<size_t>(pools.warmCount));
    EventManager::RestartLevel.Raise();
    Frame(2);
    ASSERT_TRUE(pools.Warming());
    EXPECT_NE(sizes(), warmed);

    // The last pool is warmed last: every copy it holds taken, the next shot still gets one at once.
    const auto lastType = static_cast<POOL_TYPE>(pools.poolCellList.size() - 1);
    PoolCell& last = pools.poolCellList.back();
    ASSERT_LT(last.itemList.size(), warmed.back());
    std::vector<engine::GameObject*> taken;
    for (size_t i = last.itemList.size(); i > 0; --i)
        taken.push_back(pools.GetPoolItem(lastType));
    const size_t held = last.itemList.size();
    engine::GameObject* shot = pools.GetPoolItem(lastType);
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shot->activeSelf());
    EXPECT_EQ(last.itemList.size(), held + 1);
    taken.push_back(shot);
    for (engine::GameObject* copy : taken)
        copy->SetActive(false);
    ASSERT_TRUE(SettlePools());
    EXPECT_EQ(sizes(), warmed) << "copies made for shots count towards the warm size";

    // A quick retry while the pools still warm: each ends at the warm size, nothing doubled.
    pools.warmCount += 2;
    const std::vector<size_t> rewarmed(pools.poolCellList.size(), static_cast<size_t>(pools.warmCount));
    EventManager::RestartLevel.Raise();
    Frame(2);
    ASSERT_TRUE(pools.Warming());
    EventManager::RestartLevel.Raise();
    Frame(2);
    ASSERT_TRUE(SettlePools());
    EXPECT_EQ(sizes(), rewarmed);
    for (const PoolCell& cell : pools.poolCellList)
        for (const auto& ref : cell.itemList)
            EXPECT_FALSE(ref->activeSelf()) << "warm copies are switched off";
}
