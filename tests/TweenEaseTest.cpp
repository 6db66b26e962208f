/*
 * Checks the easing function at known points, at both ends and beyond them, and pins the default
 * curves. Tweens rely on the end values being exact, so those are compared for equality, while
 * points inside the range get a tolerance of 1e-5.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

// Key points worked out by hand from the curve definitions the game's timings were tuned with.
constexpr EasePoint kPoints[] = {
    {Ease::LINEAR, 0.3f, 0.3f},
    {Ease::OUT_QUAD, 0.5f, 0.75f},
    {Ease::OUT_QUAD, 0.25f, 0.4375f},
    {Ease::IN_QUAD, 0.5f, 0.25f},
    {Ease::IN_BACK, 0.5f, -0.0876975f},
    {Ease::IN_BACK, 0.9f, 0.5911720f},
    {Ease::OUT_BOUNCE, 0.2f, 0.3025f},
    {Ease::OUT_BOUNCE, 0.5f, 0.765625f},
    {Ease::OUT_BOUNCE, 0.8f, 0.94f},
    {Ease::OUT_BOUNCE, 0.95f, 0.98453125f},
    {Ease::IN_OUT_BOUNCE, 0.25f, 0.1171875f},
    {Ease::IN_OUT_BOUNCE, 0.5f, 0.5f},
    {Ease::IN_OUT_BOUNCE, 0.75f, 0.8828125f},
    {Ease::IN_OUT_QUAD, 0.25f, 0.125f},
    {Ease::OUT_CUBIC, 0.5f, 0.875f},
    {Ease::IN_OUT_SINE, 0.5f, 0.5f},
};

} // namespace

TEST(TweenEase, KeyPointsMatchTheCurves) {
    // Two rows by hand: OUT_QUAD at 0.25 is 1 - 0.75 * 0.75 = 0.4375, and IN_OUT_QUAD at 0.25 is 2
    // * 0.25 * 0.25 = 0.125.
    for (const EasePoint& p : kPoints) {
        EXPECT_NEAR(EvaluateEase(p.ease, p.t), p.expected, 1e-5f) << EaseName(p.ease) << " at " << p.t;
    }
}

TEST(TweenEase, EveryCurveStartsAtExactlyZeroAndEndsAtExactlyOne) {
    // Covers new curves by itself as long as the values run from 0 without gaps and COUNT stays
    // last.
    for (int i = 0; i < static_cast<int>(Ease::COUNT); ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f) << EaseName(e);
        // Out of range inputs are clamped rather than extrapolated.
        EXPECT_EQ(EvaluateEase(e, -0.5f), 0.0f) << EaseName(e);
        EXPECT_EQ(EvaluateEase(e, 2.0f), 1.0f) << EaseName(e);
    }
}

TEST(TweenEase, InBackDipsToAboutMinusATenthNearPointFourTwo) {
    float minimum = 1.0f;
    float at = 0.0f;
    // Steps of 0.0001 are far finer than the 0.005 allowed for the position of the dip.
    for (int i = 0; i <= 10000; ++i) {
        const float t = static_cast<float>(i) / 10000.0f;
        const float v = EvaluateEase(Ease::IN_BACK, t);
        if (v < minimum) {
            minimum = v;
            at = t;
        }
    }
    EXPECT_NEAR(minimum, -0.100f, 0.0005f);
    EXPECT_NEAR(at, 0.42f, 0.005f);
}

TEST(TweenEase, TheDefaultEaseIsOutQuadAndSequencesAreLinear) {
    EXPECT_EQ(kDefaultEase, Ease::OUT_QUAD);
    EXPECT_EQ(kDefaultSequenceEase, Ease::LINEAR);
}
