// The particle facility without GL: emission counts and lifetimes, frame-rate independence, trails,
// local and world space, the scaled clock, component lifecycles and the draw list's order.
#include "platform/fx/Particles.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/fx/ParticleEmitter.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <iterator>

using namespace engine;

namespace {

// Gives each test its own App and the particle service inside it, so emitter and particle counts
// start from nothing.
class ParticlesTest : public ::testing::Test {
protected:
    // Quiet() runs as the argument of app's constructor, so info logging is already off while the
    // App starts up.
    ParticlesTest() : app(Quiet()), fx(app.Service<Particles>()) {}
    // Static because it is called before any member of the fixture has been constructed.
    static AppConfig Quiet() {
        SetInfoEnabled(false);
        return AppConfig{};
    }
    /// An emitter placed at `at` that follows no object.
    ParticleEmitterId Place(const ParticleEmitterDef& def, const glm::vec3& at = glm::vec3(0.0f)) {
        const ParticleEmitterId id = fx.CreateEmitter(def);
        fx.SetEmitterTransform(id, glm::translate(glm::mat4(1.0f), at));
        return id;
    }
    void Steps(int n, float dt) {
        for (int i = 0; i < n; ++i)
            fx.Step(dt);
    }
    // Must stay declared before fx: members are initialised in this order, and fx is bound to a
    // service obtained from app.
    App app;
    Particles& fx;
};

// Equal minimum and maximum take the spread out of lifetimes, so a test can work out the moment of
// expiry. The cap is high enough not to cut the counts the tests expect.
ParticleEmitterDef Fixed(float life) {
    ParticleEmitterDef d;
    d.lifetimeMin = d.lifetimeMax = life;
    d.maxParticles = 4096;
    return d;
}

TEST_F(ParticlesTest, BurstsLiveTheirLifetimeAndRespectTheCap) {
    struct Case {
        int burst, cap, expected;
    } cases[] = {{10, 64, 10}, {100, 32, 32}, {0, 64, 0}};
    for (const Case& c : cases) {
        ParticleEmitterDef d = Fixed(0.5f);
        d.maxParticles = c.cap;
        const ParticleEmitterId id = Place(d);
        fx.Burst(id, c.burst);
        // A step of zero length brings the burst into the live count without ageing it.
        fx.Step(0.0f);
        EXPECT_EQ(fx.liveParticles(id), c.expected) << "burst " << c.burst << " cap " << c.cap;
        Steps(24, 0.02f); // 0.48 s: still alive
        EXPECT_EQ(fx.liveParticles(id), c.expected);
        // Brings the age to 0.52 s, just past the lifetime of 0.5 s.
        Steps(2, 0.02f);
        EXPECT_EQ(fx.liveParticles(id), 0) << "particles outlived their 0.5 s";
        fx.ReleaseEmitter(id);
    }
}

TEST_F(ParticlesTest, ContinuousRateDoesNotDependOnTheFrameRate) {
    for (float dt : {1.0f / 120.0f, 1.0f / 60.0f, 1.0f / 20.0f, 0.25f}) {
        // Ten seconds outlasts the longest run here, 2 s of emitting plus 2.5 s stopped, so no
        // particle dies and the counts show emission alone.
        ParticleEmitterDef d = Fixed(10.0f);
        d.rate = 30.0f;
        const ParticleEmitterId id = Place(d);
        fx.SetEmitting(id, true);
        // Covers 2 s at every frame time, from 240 steps down to 8, which at 30 per second is 60
        // particles. Rounding matters because a quotient just under a whole number would otherwise
        // lose a step.
        Steps(static_cast<int>(std::lround(2.0f / dt)), dt);
        EXPECT_NEAR(fx.liveParticles(id), 60, 1) << "frame time " << dt;
        fx.SetEmitting(id, false);
        const int before = fx.liveParticles(id);
        Steps(10, dt);
        EXPECT_EQ(fx.liveParticles(id), before) << "a stopped emitter went on emitting";
        fx.ReleaseEmitter(id);
    }
}

TEST_F(ParticlesTest, TrailsAreSpacedAlongThePathAndSkipTeleports) {
    ParticleEmitterDef d = Fixed(50.0f);
    d.ratePerMeter = 4.0f;
    d.velocity = glm::vec3(0.0f);
    const ParticleEmitterId id = Place(d);
    fx.SetEmitting(id, true);
    // Steps once at the starting point, so that the path measured below begins there.
    fx.Step(0.02f);
    // 10 units in uneven steps: 40 particles, one every 0.25 units, none at the start.
    float z = 0.0f;
    // The lengths add up to 10. Some, such as 0.1 and 0.05, are shorter than the 0.25 spacing, so
    // distance left over from one step has to count towards the next.
    for (float stepLength : {0.1f, 0.7f, 2.2f, 0.05f, 1.95f, 3.0f, 2.0f}) {
        z += stepLength;
        fx.SetEmitterTransform(id, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, z)));
        fx.Step(0.02f);
    }
    EXPECT_NEAR(fx.liveParticles(id), 40, 1);
    ParticleDrawList list;
    // Looks at the trail from the side, with z running across the view.
    fx.BuildDrawList(glm::vec3(10, 0, 5), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0), glm::vec3(-1, 0, 0), list);
    std::vector<float> zs;
    // Each particle is a quad of four vertices. Corners 0 and 2 are opposite, so their midpoint is
    // the particle's centre.
    for (size_t i = 0; i < list.vertices.size(); i += 4)
        zs.push_back((list.vertices[i].position.z + list.vertices[i + 2].position.z) * 0.5f);
    // The draw list is not promised to follow the path, so the centres are sorted before
    // neighbours are compared.
    std::sort(zs.begin(), zs.end());
    for (size_t i = 1; i < zs.size(); ++i)
        EXPECT_NEAR(zs[i] - zs[i - 1], 0.25f, 0.01f) << "uneven trail at " << zs[i];
    const int before = fx.liveParticles(id);
    // A jump of 490 units would make 1960 particles at 4 per unit. That fits under the cap of
    // 4096, so the cap cannot hide a wrongly drawn trail.
    fx.SetEmitterTransform(id, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 500)));
    fx.Step(0.02f);
    EXPECT_EQ(fx.liveParticles(id), before) << "a teleport drew a trail across the level";
}

TEST_F(ParticlesTest, LocalParticlesRideWithTheEmitterWorldOnesStayBehind) {
    // Averages the whole draw list whatever id it is given, so the result is one particle's
    // position only while no other is alive. The lower bound of 1 avoids dividing by zero when the
    // list is empty.
    auto centre = [&](ParticleEmitterId) {
        ParticleDrawList list;
        fx.BuildDrawList(glm::vec3(0, 0, -10), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1),
                         list);
        glm::vec3 sum(0.0f);
        for (const ParticleVertex& v : list.vertices)
            sum += v.position;
        return sum / static_cast<float>(std::max<size_t>(list.vertices.size(), 1));
    };
    for (ParticleSpace space : {ParticleSpace::LOCAL, ParticleSpace::WORLD}) {
        ParticleEmitterDef d = Fixed(5.0f);
        d.space = space;
        d.velocity = glm::vec3(0.0f);
        const ParticleEmitterId id = Place(d);
        fx.Burst(id, 1);
        fx.Step(0.02f);
        fx.SetEmitterTransform(id, glm::translate(glm::mat4(1.0f), glm::vec3(3, 0, 0)));
        fx.Step(0.02f);
        // With no velocity of its own, a particle can only have moved by following the emitter.
        EXPECT_NEAR(centre(id).x, space == ParticleSpace::LOCAL ? 3.0f : 0.0f, 1e-4f);
        fx.ReleaseEmitter(id);
        fx.Step(0.02f);
        EXPECT_EQ(fx.liveParticles(), space == ParticleSpace::LOCAL ? 0 : 1)
            << "on release LOCAL particles vanish and WORLD ones finish their lives";
        // Six seconds outlasts the 5 s lifetime, so the WORLD particle is gone before the final
        // count and its emitter's slot can be freed.
        Steps(300, 0.02f);
    }
    EXPECT_EQ(fx.emitterCount(), 0) << "released emitters were not recycled";
}

TEST_F(ParticlesTest, MotionFollowsVelocityAccelerationAndDrag) {
    ParticleEmitterDef d = Fixed(10.0f);
    d.velocity = glm::vec3(2, 0, 0);
    d.acceleration = glm::vec3(0, -10, 0);
    const ParticleEmitterId id = Place(d);
    fx.Burst(id, 1);
    // Brings the particle to life first, so that the 100 steps below move it for exactly one
    // second.
    fx.Step(0.0f);
    Steps(100, 0.01f);
    ParticleDrawList list;
    fx.BuildDrawList(glm::vec3(0, 0, -10), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), list);
    ASSERT_EQ(list.vertices.size(), 4u);
    const glm::vec3 c = (list.vertices[0].position + list.vertices[2].position) * 0.5f;
    EXPECT_NEAR(c.x, 2.0f, 1e-3f);
    // The steps sum to 10 * 0.01 * 0.01 * (100 * 101 / 2) = 5.05 down, against 5 for the exact
    // fall.
    EXPECT_NEAR(c.y, -5.0f, 0.1f); // semi-implicit Euler: within a step of the exact fall

    ParticleEmitterDef slow = Fixed(10.0f);
    slow.velocity = glm::vec3(4, 0, 0);
    slow.drag = 2.0f;
    // Placed 100 units up to tell it from the first particle, which is still alive and in the same
    // list but has fallen far below the y > 50 filter.
    const ParticleEmitterId braked = Place(slow, glm::vec3(0, 100, 0));
    fx.Burst(braked, 1);
    fx.Step(0.0f);
    Steps(300, 0.01f);
    fx.BuildDrawList(glm::vec3(0, 0, -10), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), list);
    float farthest = 0.0f;
    for (const ParticleVertex& v : list.vertices)
        if (v.position.y > 50.0f) farthest = std::max(farthest, v.position.x);
    EXPECT_GT(farthest, 1.5f);
    // The distance tends to speed over drag, 4 / 2 = 2. The bounds are loose because the maximum
    // is taken over quad corners, not centres.
    EXPECT_LT(farthest, 2.3f) << "drag 2 should stop a 4 u/s particle after about 2 units";
}

TEST_F(ParticlesTest, DrawListPutsSmokeFarToNearBeforeFire) {
    ParticleEmitterDef smoke = Fixed(5.0f);
    smoke.blend = ParticleBlend::ALPHA;
    smoke.velocity = glm::vec3(0.0f);
    ParticleEmitterDef fire = smoke;
    fire.blend = ParticleBlend::ADDITIVE;
    // The depths are neither rising nor falling and the blends alternate, so creation order cannot
    // pass for the sorted one.
    for (float z : {2.0f, 9.0f, 5.0f}) {
        fx.Burst(Place(smoke, glm::vec3(0, 0, z)), 1);
        fx.Burst(Place(fire, glm::vec3(0, 0, z)), 1);
    }
    fx.Step(0.01f);
    ParticleDrawList list;
    fx.BuildDrawList(glm::vec3(0, 0, -10), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), list);
    ASSERT_EQ(list.indices.size(), 36u);
    // Six quads of six indices make 36, and the ALPHA half comes first. Additive blending gives
    // the same sum in any order, so only smoke is checked for depth order.
    EXPECT_EQ(list.alphaIndexCount, 18u);
    std::vector<float> smokeZ;
    // Moves on one quad at a time. The view looks straight along z, so any corner has the same z
    // as its particle's centre.
    for (uint32_t i = 0; i < list.alphaIndexCount; i += 6)
        smokeZ.push_back(list.vertices[list.indices[i]].position.z);
    EXPECT_EQ(smokeZ, (std::vector<float>{9.0f, 5.0f, 2.0f}));
}

TEST_F(ParticlesTest, StaleIdsAndBadDefinitionsAreSafe) {
    ParticleEmitterDef bad;
    bad.maxParticles = -5;
    bad.lifetimeMin = -1.0f;
    bad.lifetimeMax = std::nanf("");
    bad.rate = 1e9f;
    const ParticleEmitterId id = Place(bad);
    fx.SetEmitting(id, true);
    Steps(10, 0.1f);
    EXPECT_GE(fx.liveParticles(id), 1) << "a clamped definition should still emit";
    // With the check above this pins the count to exactly one: a cap of -5 is raised to 1, and it
    // holds even against a rate of 1e9.
    EXPECT_LE(fx.liveParticles(id), 1);
    fx.ReleaseEmitter(id);
    const ParticleEmitterId reused = fx.CreateEmitter(Fixed(1.0f));
    // The slot may be reused; the old id must not reach the new emitter.
    fx.Burst(id, 10);
    fx.Step(0.01f);
    EXPECT_EQ(fx.liveParticles(reused), 0);
    // A default-made id names no emitter and must count as empty.
    EXPECT_EQ(fx.liveParticles(ParticleEmitterId{}), 0);
}

// Through the App and the component: the scaled clock, disabling and destroying.
TEST_F(ParticlesTest, ComponentRunsOnTheScaledClockAndCleansUp) {
    ParticleEmitterDef d = Fixed(1.0f);
    d.space = ParticleSpace::LOCAL;
    d.rate = 60.0f;
    GameObject* torch = app.world().CreateObject("Torch");
    auto& emitter = torch->AddComponent<ParticleEmitter>(d);
    // Nothing calls SetEmitting here: the component emits by itself, 60 per second over 0.25 s
    // making 15.
    app.Frame(0.25f);
    const int after = emitter.liveParticles();
    EXPECT_NEAR(after, 15, 1);
    // Half a second of real frames follows, which at normal speed would add about 30 particles.
    app.time().timeScale = 0.0f;
    for (int i = 0; i < 30; ++i)
        app.Frame(1.0f / 60.0f);
    EXPECT_EQ(emitter.liveParticles(), after) << "particles must stop with game time";
    app.time().timeScale = 1.0f;
    torch->SetActive(false);
    // Checked before another frame runs, so the particles must go in SetActive itself.
    EXPECT_EQ(emitter.liveParticles(), 0) << "a hidden torch keeps no flame";
    torch->SetActive(true);
    app.Frame(0.1f);
    EXPECT_GT(emitter.liveParticles(), 0) << "a torch switched on again burns again";
    app.world().Destroy(torch);
    app.Frame(0.1f);
    app.Frame(0.1f);
    // Asked of fx, since the emitter reference belongs to a component that has been destroyed.
    EXPECT_EQ(fx.emitterCount(), 0);
}

} // namespace

TEST_F(ParticlesTest, StorageStaysFlatWhileTheSameEmittersComeAndGoInShiftingOrder) {
    // A level's effects of several sizes, made and released in a different order every load: the
    // storage kept for recycled slots must settle at what one load needs, not climb towards every slot
    // holding the largest size.
    const int sizes[] = {96, 2, 48, 24, 96, 32, 64, 2, 48};
    constexpr int kCount = static_cast<int>(std::size(sizes));
    // What one load asks for, 412 particles in all; nine slots each grown to the largest size
    // would hold 864.
    size_t oneLoad = 0;
    for (int size : sizes)
        oneLoad += static_cast<size_t>(size);
    for (int load = 0; load < 40; ++load) {
        ParticleEmitterId ids[kCount];
        for (int i = 0; i < kCount; ++i) {
            ParticleEmitterDef d = Fixed(0.5f);
            // The sizes shift by one place per load, so a slot reused in the same order would be
            // asked for a different size each time.
            d.maxParticles = sizes[(i + load) % kCount];
            ids[i] = Place(d);
        }
        for (int i = 0; i < kCount; ++i)
            fx.ReleaseEmitter(ids[(i * 4 + load) % kCount]); // 4 and 9 share no factor: each once
        fx.Step(0.0f);
        ASSERT_EQ(fx.emitterCount(), 0);
        // Compared exactly from the first load on, so neither spare room nor slow growth passes.
        ASSERT_EQ(fx.reservedParticles(), oneLoad) << "storage grew at load " << load;
    }
}

TEST_F(ParticlesTest, ARunNeverDrawnEmitsNothingAndLeavesNoEmitterBehind) {
    ParticleEmitterDef d = Fixed(2.0f);
    d.rate = 100.0f;
    // Live particles of a kept emitter and of a released WORLD one when drawing stops: both go, and the
    // released one's slot is free at once instead of waiting for a step that no longer runs.
    const ParticleEmitterId kept = Place(d);
    const ParticleEmitterId gone = Place(d);
    fx.Burst(kept, 5);
    fx.Burst(gone, 5);
    fx.Step(0.0f);
    fx.ReleaseEmitter(gone);
    ASSERT_EQ(fx.liveParticles(), 10);
    // The released emitter still holds its slot, because its WORLD particles are alive.
    ASSERT_EQ(fx.emitterCount(), 2);
    fx.SetDrawn(false);
    EXPECT_EQ(fx.liveParticles(), 0);
    EXPECT_EQ(fx.emitterCount(), 1);

    // Emitters still come and go, with their settings, but never emit.
    fx.SetEmitting(kept, true);
    fx.Burst(kept, 20);
    // At 100 per second these 0.2 s would give 20 particles if the emitter were running.
    Steps(10, 0.02f);
    EXPECT_TRUE(fx.emitting(kept));
    EXPECT_EQ(fx.liveParticles(), 0);
    // No step runs inside this loop, so each release has to free its slot by itself.
    for (int i = 0; i < 50; ++i) {
        const ParticleEmitterId id = Place(d);
        fx.Burst(id, 3);
        fx.ReleaseEmitter(id);
    }
    EXPECT_EQ(fx.emitterCount(), 1) << "released emitters must not pile up";

    // Drawing again: the same emitter emits as before.
    fx.SetDrawn(true);
    fx.Burst(kept, 4);
    fx.Step(0.0f);
    // Exactly 4: the burst of 20 asked for while not drawn was dropped, not saved up, and a zero
    // step adds nothing from the rate.
    EXPECT_EQ(fx.liveParticles(kept), 4);
}
