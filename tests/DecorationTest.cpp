// Track decoration as a player sees it: torches light after a second and switch every two seconds,
// their fire dies down instead of vanishing, smoke puffs where something lands in its volume, and
// reloading a level leaves no particle emitters behind; F3 shows and hides the frame-rate counter.
#include "app/dump/GameStateDump.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/fx/Particles.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UiSystem.h"
#include "support/GameFixture.h"
#include "track/Flame.h"
#include "track/Smoke.h"
#include "ui/FpsCounter.h"

namespace {

class Decoration : public GameFixture {
protected:
    Flame& MakeFlame() {
        if (!app) MakeApp();
        engine::GameObject* o = app->world().CreateObject("Flame");
        return o->AddComponent<Flame>();
    }
    /// Every live particle (the test's scene has one fire).
    int Live() { return app->Service<engine::Particles>().liveParticles(); }
};

TEST_F(Decoration, AFlameLightsAfterASecondThenSwitchesEveryTwo) {
    Flame& flame = MakeFlame();
    struct Moment {
        float seconds;
        bool lit;
    } moments[] = {{0.5f, false},  {0.98f, false}, {1.02f, true}, {2.9f, true},
                   {3.05f, false}, {4.9f, false},  {5.05f, true}, {7.1f, false}};
    float t = 0.0f;
    for (const Moment& m : moments) {
        while (t < m.seconds) {
            Frame();
            t += 1.0f / 60.0f;
        }
        EXPECT_EQ(flame.lit(), m.lit) << "at " << m.seconds << " s";
    }
    EXPECT_EQ(flame.switchCount(), 4);
}

TEST_F(Decoration, FireBurnsWhileLitAndDiesDownWhenItGoesOut) {
    Flame& flame = MakeFlame();
    Frame(50);
    EXPECT_EQ(Live(), 0) << "an unlit torch shows no fire";
    Frame(60); // lit for about a second
    const int burning = Live();
    EXPECT_GT(burning, 20);
    Frame(75); // just out at 3 s
    ASSERT_FALSE(flame.lit());
    EXPECT_GT(Live(), 0) << "the fire should die down, not vanish";
    Frame(90);
    EXPECT_EQ(Live(), 0) << "the last sparks should be gone 1.5 s after it went out";
}

TEST_F(Decoration, LongFramesCountEverySwitchAndBadFieldsFallBack) {
    MakeApp();
    // Made under the inactive staging holder, so it wakes with the values set below.
    engine::GameObject* o = app->world().CreateObject("Flame", &app->world().staging());
    Flame& flame = o->AddComponent<Flame>();
    flame.period = -3.0f;
    flame.size = 1e9f;
    flame.firstDelay = 0.0f;
    o->transform().SetParent(nullptr); // wakes with the authored (bad) values
    EXPECT_EQ(flame.period, 2.0f);
    EXPECT_EQ(flame.size, 1.0f);
    flame.period = 0.125f;
    for (int i = 0; i < 4; ++i)
        app->Frame(0.25f);
    // Lit at 0, then a switch every 0.125 s up to 1.0 s: 9 in all, however long the frames.
    EXPECT_EQ(flame.switchCount(), 9);
    EXPECT_TRUE(flame.lit() == (flame.switchCount() % 2 == 1));
}

TEST_F(Decoration, SmokePuffsWhereABodyLandsAndOnlyOncePerCooldown) {
    MakeApp();
    app->Service<engine::PhysicsWorld>();
    engine::Resources& res = app->Service<engine::Resources>();
    RegisterGameContent(*app);
    engine::GameObject* smokeObject = res.Instantiate("Smoke");
    ASSERT_TRUE(smokeObject);
    Smoke& smoke = *smokeObject->GetComponent<Smoke>();
    auto lander = [&](float x) {
        engine::GameObject* o = app->world().CreateObject("Lander");
        o->transform().SetPosition({x, 5.0f, 0.0f});
        auto& rb = o->AddComponent<engine::Rigidbody>();
        rb.isKinematic = true;
        rb.useGravity = false;
        o->AddComponent<engine::BoxCollider>().size = glm::vec3(0.5f);
        return o;
    };
    engine::GameObject* a = lander(-1.0f);
    engine::GameObject* b = lander(1.0f);
    Frame(3);
    EXPECT_EQ(smoke.puffCount(), 0) << "nothing touches the volume yet";
    a->transform().SetPosition({-1.0f, 0.5f, 0.0f});
    b->transform().SetPosition({1.0f, 0.5f, 0.0f});
    Frame(2);
    EXPECT_EQ(smoke.puffCount(), 1) << "two landings in one step make one cloud";
    EXPECT_GT(smoke.liveParticles(), 0);
    a->transform().SetPosition({-1.0f, 5.0f, 0.0f});
    Frame(30);
    a->transform().SetPosition({-1.5f, 0.5f, 0.0f});
    Frame(2);
    EXPECT_EQ(smoke.puffCount(), 2);
    Frame(120);
    EXPECT_EQ(smoke.liveParticles(), 0) << "smoke clears";
}

TEST_F(Decoration, LevelsPlaceTorchesAndReloadsLeaveNoEmittersBehind) {
    Boot();
    Frame(75); // 1.25 s: the torches are lit, the chest's brazier (1.5 s) not yet
    const engine::Json first = DumpGameState(*app)["decoration"];
    EXPECT_GE(first["flames"].get<int>(), 7);
    EXPECT_EQ(first["flamesLit"].get<int>(), first["flames"].get<int>() - 1) << "all but the chest's brazier";
    EXPECT_GE(first["smokes"].get<int>(), 1);
    engine::Particles& fx = app->Service<engine::Particles>();
    Frame(120);
    const int emitters = fx.emitterCount();
    for (int i = 0; i < 3; ++i) {
        EventManager::RestartLevel.Raise();
        Frame(150);
    }
    EXPECT_EQ(fx.emitterCount(), emitters);
}

TEST_F(Decoration, F3ShowsAndHidesTheFrameRateCounter) {
    MakeApp();
    app->Service<engine::UiSystem>();
    FpsCounter& counter = FpsCounter::Create(app->world(), false);
    Frame(3);
    EXPECT_FALSE(counter.visible()) << "the counter is off by default";
    for (bool expected : {true, false, true}) {
        app->input().PushKey(engine::Key::F3);
        Frame();
        EXPECT_EQ(counter.visible(), expected);
        EXPECT_EQ(DumpGameState(*app)["fpsCounter"]["visible"].get<bool>(), expected);
    }
    app->input().PushKey(engine::Key::F4);
    Frame();
    EXPECT_TRUE(counter.visible()) << "another key must leave it alone";
    EXPECT_NE(counter.text().find("FPS"), std::string::npos);
    // It outlives scene loads, like the save and the player.
    BootGame(*app);
    Frame(5);
    EXPECT_TRUE(counter.visible());
    EXPECT_EQ(app->world().FindObjectOfType<FpsCounter>(), &counter);
}

} // namespace
