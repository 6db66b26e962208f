// The effects pool: first idle copy reused, new copies at the end, lifetimes on the scaled clock.
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "soldiers/ParticleManager.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The fixture hooks one ParticleManager up to two small pools, and the tests send it requests, run
// frames and look straight into the pool lists. app must stay declared above fx, because fx's
// initialiser creates its object in app's world.
class ParticlePool : public ::testing::Test {
protected:
    // Puff sits at index 0 with the default lifetime, Spark at index 1 with 0.5 s. Both pools are
    // filled in before a test runs its first frame.
    void SetUp() override {
        auto& res = app.Service<Resources>();
        for (const char* name : {"Puff", "Spark"})
            res.RegisterTemplate(
                name, [name](World& w, Transform& parent) { return w.CreateObject(name, &parent); });
        fx.poolPreticelesList.resize(2);
        fx.poolPreticelesList[0].fxPrefabs = "Puff";
        fx.poolPreticelesList[1].fxPrefabs = "Spark";
        fx.poolPreticelesList[1].fxLifeTime = 0.5f;
    }
    // Adding 0.5 rounds to the nearest frame count, so 0.15 s gives 3 frames even if the float
    // product falls just under 3.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 20.0f + 0.5f); ++i)
            app.Frame(0.05f);
    }
    std::vector<Ref<GameObject>>& copies(PoolItems kind) {
        return fx.poolPreticelesList[static_cast<size_t>(kind)].fxList;
    }
    App app;
    ParticleManager& fx = app.world().CreateObject("Effects")->AddComponent<ParticleManager>();
};

} // namespace

TEST_F(ParticlePool, AFreshCopyLivesTwoSecondsAndAReusedOneItsPoolsLifetime) {
    app.Frame(0.05f);
    fx.SetParticle(PoolItems::HIT, {1, 2, 3});
    ASSERT_EQ(copies(PoolItems::HIT).size(), 1u);
    GameObject* spark = copies(PoolItems::HIT)[0].Get();
    EXPECT_TRUE(spark->activeSelf()) << "made switched on, as its template";
    EXPECT_EQ(spark->transform().position(), glm::vec3(1, 2, 3));
    Seconds(1.0f);
    EXPECT_TRUE(spark->activeSelf()) << "a fresh copy ignores the pool's 0.5 s";
    // That makes 2.05 s in all, one frame past the two seconds.
    Seconds(1.05f);
    EXPECT_FALSE(spark->activeSelf());
    fx.SetParticle(PoolItems::HIT, {4, 5, 6});
    EXPECT_EQ(copies(PoolItems::HIT).size(), 1u) << "the idle copy is reused";
    EXPECT_EQ(spark->transform().position(), glm::vec3(4, 5, 6));
    Seconds(0.4f);
    EXPECT_TRUE(spark->activeSelf());
    // 0.55 s since the reuse, now past the pool's 0.5 s.
    Seconds(0.15f);
    EXPECT_FALSE(spark->activeSelf());
}

TEST_F(ParticlePool, BusyCopiesAreNeverMovedAndUnknownKindsUsePoolZero) {
    app.Frame(0.05f);
    fx.SetParticle(PoolItems::PUFF, {0, 0, 0});
    // Outlasts the fresh copy's two seconds, so it is idle for the next request.
    Seconds(2.1f);
    // One idle copy, two requests in one frame: the first reuses it, the second makes another.
    fx.SetParticle(PoolItems::PUFF, {1, 0, 0});
    fx.SetParticle(PoolItems::PUFF, {2, 0, 0});
    ASSERT_EQ(copies(PoolItems::PUFF).size(), 2u);
    EXPECT_EQ(copies(PoolItems::PUFF)[0]->transform().position().x, 1.0f);
    EXPECT_EQ(copies(PoolItems::PUFF)[1]->transform().position().x, 2.0f);
    fx.SetParticle(PoolItems::MONEY, {3, 0, 0}); // only two pools here
    ASSERT_EQ(copies(PoolItems::PUFF).size(), 3u);
    EXPECT_EQ(copies(PoolItems::PUFF)[2]->name, "Puff");
    // One request, then two, then the one that fell back to pool zero: reuse and fallback count
    // like the rest.
    EXPECT_EQ(fx.requestCount(), 4);
}
