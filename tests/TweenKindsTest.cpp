// Each kind of tween at its start, middle and end, on a headless App stepped in frames of 0.25 s
// (exact in binary, so the middle of a 1 s tween is exactly its middle).
#include "platform/App.h"
#include "platform/tween/Tweens.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Tweens are built from the Tweens factories, tuned by chained setters, and then moved only by
// stepping the App, so a test can place its target, make a tween, disturb the target and still
// know which frame sees what. Start values are read at the first update after any delay, and
// several tests rely on that gap between making and starting. The fixture's target hangs under a
// parent, which lets world and local tweens give different answers. Tests that make one tween
// after another on the same property run the earlier one past its end first, since both would
// otherwise write to it. The seed test builds its own Apps instead of using the fixture.
constexpr float kFrame = 0.25f;

class TweenKinds : public ::testing::Test {
protected:
    // Gives n separate updates rather than one long one: Frames(2) is two steps of 0.25 s, so a
    // tween is evaluated at 0.25 s and again at 0.5 s. Tests that count writes or look for early
    // completion depend on this.
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i)
            app.Frame(dt);
    }
    // Must stay the first member: the initialisers below create objects in this App's world, and
    // members are initialised in order of declaration.
    App app;
    GameObject* parent = app.world().CreateObject("parent");
    GameObject* obj = app.world().CreateObject("target", &parent->transform());
    Transform& tr = obj->transform();
};

// Allows 1e-4 on each axis for values part way through a tween. Where a tween must land exactly,
// the tests use EXPECT_EQ instead.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// The angle between two rotations is twice the arc cosine of their dot product; at 90 degrees
// apart the dot is 0.7071, the arc cosine 45, the result 90. The absolute value is needed because
// q and -q are the same rotation, and the cap at 1 keeps rounding from giving acos a NaN. Near
// zero the result is coarse: a dot one float step below 1 already reads as about 0.04 degrees, so
// turned rotations are compared with a tolerance of 0.05.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
}

struct KindCase {
    const char* name;
    std::function<Tween(Transform&)> make; // a 1 s linear tween from the pose set below
    std::function<glm::vec3(Transform&)> read;
    // These are in the space that read returns, so a world case starts at the parent's offset and
    // a local one at zero.
    glm::vec3 start, middle, end;
};

} // namespace

TEST_F(TweenKinds, EveryKindIsAtItsStartMiddleAndEndOnTime) {
    // Shifts world x by 10 from local x. With both at zero, a tween that wrote to the wrong space
    // would still pass.
    const glm::vec3 parentOffset(10.0f, 0.0f, 0.0f);
    const KindCase cases[] = {
        {"world move",
         [](Transform& t) {
             // The world end (12, 4, 0) is local (2, 4, 0). Half way from world (10, 0, 0) is (11,
             // 2, 0).
             return Tweens::Move(t, {12, 4, 0}, 1.0f);
         },
         [](Transform& t) { return t.position(); },
         {10, 0, 0},
         {11, 2, 0},
         {12, 4, 0}},
        {"local move",
         [](Transform& t) {
             return Tweens::LocalMove(t, {2, 0, -4}, 1.0f);
         },
         [](Transform& t) { return t.localPosition(); },
         {0, 0, 0},
         {1, 0, -2},
         {2, 0, -4}},
        {"world y",
         [](Transform& t) { return Tweens::MoveY(t, 3.0f, 1.0f); },
         [](Transform& t) { return t.position(); },
         {10, 0, 0},
         {10, 1.5f, 0},
         {10, 3, 0}},
        {"local z",
         [](Transform& t) { return Tweens::LocalMoveZ(t, -2.0f, 1.0f); },
         [](Transform& t) { return t.localPosition(); },
         {0, 0, 0},
         {0, 0, -1},
         {0, 0, -2}},
        {"scale",
         [](Transform& t) { return Tweens::Scale(t, 3.0f, 1.0f); },
         [](Transform& t) { return t.localScale(); },
         {1, 1, 1},
         {2, 2, 2},
         {3, 3, 3}},
        {"local euler",
         [](Transform& t) {
             return Tweens::LocalRotateEuler(t, {0, 90, 0}, 1.0f);
         },
         [](Transform& t) { return t.localEulerAngles(); },
         {0, 0, 0},
         {0, 45, 0},
         {0, 90, 0}},
    };
    for (const KindCase& c : cases) {
        // The whole pose is reset for each case because the one before leaves its end values
        // behind, such as a scale of 3. That tween has already completed, so it no longer writes
        // over the reset.
        parent->transform().SetPosition(parentOffset);
        tr.SetLocalPosition({0, 0, 0});
        tr.SetLocalRotation(glm::quat(1, 0, 0, 0));
        tr.SetLocalScale({1, 1, 1});
        int completions = 0;
        // Linear easing replaces the default so that half the time means half the distance. The
        // callback holds a reference to this iteration's counter, which is sound because the tween
        // completes on the fourth of the six frames below.
        c.make(tr).SetEase(Ease::LINEAR).OnComplete([&completions] { ++completions; });
        ExpectVec(c.read(tr), c.start, std::string(c.name) + ": nothing moves before the first update");
        Frames(2);
        ExpectVec(c.read(tr), c.middle, std::string(c.name) + ": middle");
        // At 0.75 s of 1 s the completion must not have fired yet; the next frame lands exactly on
        // the end and must fire it.
        Frames(1);
        EXPECT_EQ(completions, 0) << c.name;
        Frames(1);
        ExpectVec(c.read(tr), c.end, std::string(c.name) + ": end");
        EXPECT_EQ(completions, 1) << c.name;
        Frames(2);
        EXPECT_EQ(completions, 1) << c.name << ": completes once";
    }
}

TEST_F(TweenKinds, AFloatTweenReadsAtStartUpAndWritesEveryUpdate) {
    float fov = 50.0f;
    int writes = 0;
    Tweens::Float(
        obj, [&fov] { return fov; },
        [&fov, &writes](float v) {
            fov = v;
            ++writes;
        },
        70.0f, 1.0f)
        .SetEase(Ease::LINEAR);
    fov = 60.0f; // the start value is read at the first update, not when the tween is made
    Frames(2);
    // 60 + (70 - 60) * 0.5 = 65. Had the 50 been captured when the tween was made, this would be
    // 60.
    EXPECT_FLOAT_EQ(fov, 65.0f);
    Frames(2);
    EXPECT_EQ(fov, 70.0f);
    // One write for each of the four updates, the last of them carrying the exact end value.
    EXPECT_EQ(writes, 4);
}

TEST_F(TweenKinds, AnAxisMoveKeepsTheOtherCoordinatesLive) {
    Tweens::MoveY(tr, 2.0f, 1.0f).SetEase(Ease::LINEAR);
    for (int i = 1; i <= 4; ++i) {
        // The current y is passed back unchanged, so this outside write disturbs only the axes the
        // tween must leave alone. A tween that stored the full start position would pull x and z
        // back to 0.
        tr.SetPosition({static_cast<float>(i), tr.position().y, 5.0f}); // someone else steers x and z
        app.Frame(kFrame);
        EXPECT_FLOAT_EQ(tr.position().x, static_cast<float>(i));
        EXPECT_FLOAT_EQ(tr.position().z, 5.0f);
        EXPECT_FLOAT_EQ(tr.position().y, 0.5f * static_cast<float>(i));
    }
}

// The parent stays at the origin here, so the world ends given to Jump can be checked against
// local positions.
TEST_F(TweenKinds, AJumpPeaksAtItsHeightAndLandsExactlyOnItsEndPoint) {
    Tweens::Jump(tr, {4, 0, 0}, 1.0f, 1, 1.0f).SetEase(Ease::LINEAR);
    Frames(2);
    ExpectVec(tr.localPosition(), {2, 1, 0}, "one flat jump peaks J above the line half way");
    Frames(2);
    EXPECT_EQ(tr.localPosition(), glm::vec3(4, 0, 0));

    // A rising jump: y0 + 4J k(1 - k) + (y1 - y0)(1 - (1 - u)^2) at u = 0.5.
    tr.SetLocalPosition({0, 0, 0});
    // With J = 1, k = u = 0.5 and a rise of 2: the hop adds 4 * 0.25 = 1 and the rise adds 2 * (1
    // - 0.25) = 1.5, which makes 2.5.
    Tweens::Jump(tr, {4, 2, 0}, 1.0f, 1, 1.0f).SetEase(Ease::LINEAR);
    Frames(2);
    ExpectVec(tr.localPosition(), {2, 2.5f, 0}, "rising jump at half way");

    // Finishes the rising jump; otherwise it would go on writing the position while the two-hop
    // jump runs.
    Frames(2);

    // Two hops: back on the line half way, at the top a quarter of the way.
    tr.SetLocalPosition({0, 0, 0});
    // Each hop takes 0.5 s, so one frame is the middle of the first hop and two frames the point
    // where it lands.
    Tweens::Jump(tr, {4, 0, 0}, 1.0f, 2, 1.0f).SetEase(Ease::LINEAR);
    Frames(1);
    ExpectVec(tr.localPosition(), {1, 1, 0}, "first hop's top");
    Frames(1);
    ExpectVec(tr.localPosition(), {2, 0, 0}, "between the hops");
}

TEST_F(TweenKinds, AJumpWithTheDefaultEaseEndsExactlyOnAnAwkwardPoint) {
    // None of these values is exact in binary, so an end reached by adding up steps could differ
    // in the last bit. The comparisons are exact: the last update has to give the end itself, even
    // below a shifted parent.
    const glm::vec3 end(0.3f, 0.7f, 1.1f);
    parent->transform().SetPosition({0.1f, 0.2f, 0.3f});
    Tweens::Jump(tr, end, 1.0f, 1, 0.2f);
    // 20 frames are about 0.33 s, well past the 0.2 s jump, so the last step overshoots the
    // duration and must be cut to the end. The local jump below likewise gets 0.5 s for 0.4 s.
    Frames(20, 1.0f / 60.0f);
    EXPECT_EQ(tr.position(), end);
    tr.SetLocalPosition({0, 0, 0});
    Tweens::LocalJump(tr, end, 0.5f, 3, 0.4f);
    Frames(30, 1.0f / 60.0f);
    EXPECT_EQ(tr.localPosition(), end);
}

TEST_F(TweenKinds, RotationsTakeTheShortestWay) {
    const glm::vec3 up(0, 1, 0);
    tr.SetRotation(glm::angleAxis(glm::radians(170.0f), up));
    Tweens::Rotate(tr, glm::angleAxis(glm::radians(-170.0f), up), 1.0f).SetEase(Ease::LINEAR);
    // The short way from 170 to -170 is 20 degrees, so half way is 170 + 10 = 180.
    Frames(2);
    EXPECT_NEAR(AngleBetween(tr.rotation(), glm::angleAxis(glm::radians(180.0f), up)), 0.0f, 0.05f)
        << "170 to -170 turns through 180, not through 0";
    Frames(2);
    EXPECT_NEAR(AngleBetween(tr.rotation(), glm::angleAxis(glm::radians(-170.0f), up)), 0.0f, 0.05f);

    // Euler: from yaw 350 to yaw 10 is a change of +20, wrapped.
    tr.SetEulerAngles({0, 350, 0});
    Tweens::RotateEuler(tr, {0, 10, 0}, 1.0f).SetEase(Ease::LINEAR);
    // 350 + 10 is a full turn, hence the comparison with the identity. Plain interpolation from
    // 350 to 10 would stand at 180 here.
    Frames(2);
    EXPECT_NEAR(AngleBetween(tr.rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 0.05f);
    Frames(2);
    EXPECT_NEAR(AngleBetween(tr.rotation(), EulerToQuat({0, 10, 0})), 0.0f, 0.05f);
}

TEST_F(TweenKinds, AnOvershootingEaseIsClampedForRotationsOnly) {
    Tweens::LocalRotate(tr, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)), 1.0f)
        .SetEase(Ease::IN_BACK);
    // Runs together with the turn on the same transform. The two write different properties, so
    // one frame count checks both rules.
    Tweens::LocalMoveX(tr, 1.0f, 1.0f).SetEase(Ease::IN_BACK);
    Frames(2);
    EXPECT_NEAR(AngleBetween(tr.localRotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-3f)
        << "in-back dips below 0 at half way: the turn stays at its start";
    // From 0 to 1 the position equals the eased progress itself, so the negative ease value shows
    // up directly.
    EXPECT_NEAR(tr.localPosition().x, EvaluateEase(Ease::IN_BACK, 0.5f), 1e-6f) << "a move overshoots";
}

TEST_F(TweenKinds, RelativeEndsAreOffsetsFromTheStartValue) {
    tr.SetLocalScale(glm::vec3(1.0f));
    // The end becomes 1 + 0.2 = 1.2, and for the move below 5 + 10 = 15, where 5 is the world
    // height inherited from the parent. Two frames cover the full 0.5 s, so the default ease does
    // not matter.
    Tweens::Scale(tr, 0.2f, 0.5f).SetRelative();
    parent->transform().SetPosition({0, 5, 0});
    Tweens::MoveY(tr, 10.0f, 0.5f).SetRelative();
    Frames(2);
    EXPECT_FLOAT_EQ(tr.localScale().x, 1.2f);
    EXPECT_FLOAT_EQ(tr.position().y, 15.0f);
}

TEST_F(TweenKinds, ASpeedBasedTweenTakesItsDurationFromTheDistanceAtStartUp) {
    tr.SetLocalPosition({3, 4, 0});
    int completions = 0;
    // With SetSpeedBased the last argument is a speed, not a duration: the distance from (3, 4, 0)
    // to the origin is 5, and 5 / 5 gives 1 s.
    Tweens::LocalMove(tr, {0, 0, 0}, 5.0f).SetSpeedBased().SetEase(Ease::LINEAR).OnComplete([&] {
        ++completions;
    });
    Frames(2);
    ExpectVec(tr.localPosition(), {1.5f, 2.0f, 0}, "5 units at 5 per second: half way after 0.5 s");
    Frames(1);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(completions, 1);

    // The distance is measured when the tween starts (after its delay), not when it is made.
    tr.SetLocalPosition({0, 0, 0});
    // Start and end are the same point at this moment, so a distance measured now would be 0 and
    // the move would have no duration.
    Tweens::LocalMove(tr, {0, 0, 0}, 5.0f).SetSpeedBased().SetDelay(0.5f).SetEase(Ease::LINEAR);
    Frames(1);
    tr.SetLocalPosition({6, 8, 0});
    Frames(1); // delay over: starts from (6, 8, 0), 10 units, 2 s
    Frames(4);
    ExpectVec(tr.localPosition(), {3, 4, 0}, "half way after 1 s of a 2 s move");
}

TEST_F(TweenKinds, ADelayedTweenCapturesItsStartAfterTheDelay) {
    Tweens::LocalMoveX(tr, 4.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::LINEAR);
    Frames(1);
    tr.SetLocalPosition({2, 0, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(tr.localPosition().x, 2.0f) << "the delay has just run out: no progress yet";
    Frames(2);
    // Half way from the captured 2 to 4. A start of 0, taken when the tween was made, would give
    // 2.
    EXPECT_FLOAT_EQ(tr.localPosition().x, 3.0f);
}

TEST_F(TweenKinds, AZeroDurationTweenGoesStraightToItsEnd) {
    int completions = 0;
    Tweens::LocalMove(tr, {1, 2, 3}, 0.0f).OnComplete([&] { ++completions; });
    // A single frame has to deliver both the exact end and the completion, with no progress ratio
    // to be had from a zero duration.
    app.Frame(kFrame);
    EXPECT_EQ(tr.localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenKinds, YoyoGoesOutAndBackAndEndsExactlyOnTheStartWithOneCompletion) {
    tr.SetLocalScale(glm::vec3(0.3f));
    int completions = 0;
    // SetLoops counts single legs, so 2 means once out and once back, 0.4 s in all. At 0.3 s the
    // second leg is half done, and the mirrored progress is again 0.5.
    Tweens::Scale(tr, 0.37f, 0.2f).SetEase(Ease::IN_BACK).SetLoops(2, LoopType::YOYO).OnComplete([&] {
        ++completions;
    });
    app.Frame(0.15f);
    app.Frame(0.15f); // 0.3 s: half way back
    EXPECT_NEAR(tr.localScale().x, 0.3f + 0.07f * EvaluateEase(Ease::IN_BACK, 0.5f), 1e-5f);
    // 0.45 s is past the end; the result must be the stored start, not a value computed back from
    // 0.37.
    app.Frame(0.15f);
    EXPECT_EQ(tr.localScale(), glm::vec3(0.3f));
    EXPECT_EQ(completions, 1);
    Frames(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenKinds, OneUpdateCanCrossSeveralLoopBoundaries) {
    int completions = 0;
    // Five cycles of 0.1 s make 0.5 s, and the completion belongs to the whole run, not to each
    // cycle.
    Tweens::LocalMoveX(tr, 1.0f, 0.1f).SetEase(Ease::LINEAR).SetLoops(5).OnComplete([&] { ++completions; });
    app.Frame(0.25f); // two whole cycles and half of the third
    EXPECT_NEAR(tr.localPosition().x, 0.5f, 1e-4f);
    app.Frame(0.3f); // past the end of the fifth
    EXPECT_EQ(tr.localPosition().x, 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenKinds, TheShakeMovesAndEndsExactlyOnTheStartRotation) {
    const glm::quat start = EulerToQuat({10, 200, 5});
    tr.SetLocalRotation(start);
    Tweens::ShakeRotation(tr, 1.0f, 20.0f, 10.0f, 90.0f, true);
    float largest = 0.0f;
    // 59 frames are about 0.983 s, so every sample falls inside the 1 s shake; the two frames
    // after the loop carry it past its end.
    for (int i = 0; i < 59; ++i) {
        app.Frame(1.0f / 60.0f);
        largest = std::max(largest, AngleBetween(tr.localRotation(), start));
    }
    EXPECT_GT(largest, 1.0f) << "it shakes";
    // 20 degrees on three axes at once come to about 20 * sqrt(3) = 34.6, just under this limit of
    // 36.
    EXPECT_LT(largest, 20.0f * 1.8f) << "within its strength on each axis";
    Frames(2);
    EXPECT_EQ(tr.localRotation(), start);
}

TEST_F(TweenKinds, TheCameraKickShakeHasTwoSegmentsAndEndsOnTheStart) {
    // The projectile hit's kick: 0.05 s, 0.2 degrees, vibrato 1, randomness 90, fading out.
    const glm::quat start = EulerToQuat({32, 0, 0});
    tr.SetLocalRotation(start);
    Tweens::ShakeRotation(tr, 0.05f, 0.2f, 1.0f, 90.0f, true);
    // A quarter of the 0.05 s duration, before the first segment ends at about 0.0167 s.
    app.Frame(0.0125f); // inside the first segment (fade-out: 1/3 of the time)
    const float first = AngleBetween(tr.localRotation(), start);
    EXPECT_GT(first, 0.0f);
    EXPECT_LE(first, 0.2f + 1e-3f);
    app.Frame(0.05f);
    EXPECT_EQ(tr.localRotation(), start);
}

TEST(TweenDeterminism, AShakeDrawsTheSamePathFromTheSameSeed) {
    // Each call builds and drops its own App, so nothing carries over between runs but the seed.
    // The 20 frames cover about 0.33 s of the 0.5 s shake, and the rotations are compared exactly,
    // not within a tolerance.
    auto run = [](uint64_t seed) {
        AppConfig config;
        config.seed = seed;
        App app(config);
        Transform& t = app.world().CreateObject("camera")->transform();
        Tweens::ShakeRotation(t, 0.5f, 10.0f, 10.0f, 90.0f, true);
        std::vector<glm::quat> path;
        for (int i = 0; i < 20; ++i) {
            app.Frame(1.0f / 60.0f);
            path.push_back(t.localRotation());
        }
        return path;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}
