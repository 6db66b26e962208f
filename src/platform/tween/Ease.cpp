/*
 * Computes easing curves in closed form and gives each its printable name. Callers enter through
 * EvaluateEaseCurve, which settles the ends of the range and passes only fractions strictly
 * between 0 and 1 to Evaluate, where a switch picks the formula. The in-out curves join two scaled
 * halves at t = 0.5, and the bounce curves are all built from OutBounce. Nothing here keeps state,
 * so results depend on the arguments alone.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> * 0.5f;

// Four parabolas of the same steepness, each touching 1 where it meets the next. Since 7.5625 is
// 2.75 squared, the first reaches 1 at t = 1/2.75. The second is centred on 1.5/2.75 with
// half-width 0.5/2.75, so it rises 0.25 above its low point of 0.75. Changing b or d alone opens
// gaps between the arcs.
float OutBounce(float t) {
    constexpr float b = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return b * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return b * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return b * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return b * t * t + 0.984375f;
}

// Expects t inside (0, 1): the circular curves would take the root of a negative number beyond it.
float Evaluate(Ease ease, float t) {
    constexpr float s = kBackOvershoot;
    switch (ease) {
    case Ease::LINEAR:
        return t;
    case Ease::IN_SINE:
        return 1.0f - std::cos(t * kHalfPi);
    case Ease::OUT_SINE:
        return std::sin(t * kHalfPi);
    case Ease::IN_OUT_SINE:
        return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1.0f);
    case Ease::IN_QUAD:
        return t * t;
    case Ease::OUT_QUAD:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::IN_OUT_QUAD:
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::IN_CUBIC:
        return t * t * t;
    case Ease::OUT_CUBIC: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Ease::IN_OUT_CUBIC: {
        if (t < 0.5f) return 4.0f * t * t * t;
        const float u = 1.0f - t;
        return 1.0f - 4.0f * u * u * u;
    }
    case Ease::IN_QUART:
        return t * t * t * t;
    case Ease::OUT_QUART: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u * u;
    }
    case Ease::IN_OUT_QUART: {
        if (t < 0.5f) return 8.0f * t * t * t * t;
        const float u = 1.0f - t;
        return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::IN_EXPO:
        // Gives about 0.001 rather than 0 at t = 0, which is why the caller pins the ends.
        return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OUT_EXPO:
        return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::IN_OUT_EXPO:
        return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                        : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    case Ease::IN_CIRC:
        return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OUT_CIRC: {
        const float u = t - 1.0f;
        return std::sqrt(1.0f - u * u);
    }
    case Ease::IN_OUT_CIRC: {
        if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
        const float u = 2.0f * t - 2.0f;
        return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
    }
    case Ease::IN_BACK:
        return t * t * ((s + 1.0f) * t - s);
    case Ease::OUT_BACK: {
        const float u = t - 1.0f;
        return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::IN_OUT_BACK: {
        // The larger overshoot makes up for halving the curve: the dip is still about -0.1.
        constexpr float s2 = s * 1.525f;
        if (t < 0.5f) {
            const float u = 2.0f * t;
            return 0.5f * (u * u * ((s2 + 1.0f) * u - s2));
        }
        const float u = 2.0f * t - 2.0f;
        return 0.5f * (u * u * ((s2 + 1.0f) * u + s2) + 2.0f);
    }
    case Ease::IN_BOUNCE:
        return 1.0f - OutBounce(1.0f - t);
    case Ease::OUT_BOUNCE:
        return OutBounce(t);
    case Ease::IN_OUT_BOUNCE:
        // The first half runs the bounce backwards: t = 0.25 gives 0.5 * (1 - OutBounce(0.5)) =
        // 0.5 * (1 - 0.765625), about 0.117.
        return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                        : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    case Ease::COUNT:
        break;
    }
    // COUNT or a value outside the enum behaves as linear.
    return t;
}

} // namespace

float EvaluateEaseCurve(Ease ease, float t) {
    // Written as a negation so that NaN also gives 0.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return Evaluate(ease, t);
}

std::string_view EaseName(Ease ease) {
    // Indexed by the enum's value, so the order must match Ease; the assertion checks only the
    // number of names.
    static constexpr std::string_view names[] = {
        "LINEAR",      "IN_SINE",     "OUT_SINE",     "IN_OUT_SINE", "IN_QUAD",
        "OUT_QUAD",    "IN_OUT_QUAD", "IN_CUBIC",     "OUT_CUBIC",   "IN_OUT_CUBIC",
        "IN_QUART",    "OUT_QUART",   "IN_OUT_QUART", "IN_EXPO",     "OUT_EXPO",
        "IN_OUT_EXPO", "IN_CIRC",     "OUT_CIRC",     "IN_OUT_CIRC", "IN_BACK",
        "OUT_BACK",    "IN_OUT_BACK", "IN_BOUNCE",    "OUT_BOUNCE",  "IN_OUT_BOUNCE"};
    static_assert(std::size(names) == static_cast<size_t>(Ease::COUNT), "one name per ease");
    const auto i = static_cast<size_t>(ease);
    return i < std::size(names) ? names[i] : "UNKNOWN";
}

} // namespace engine
