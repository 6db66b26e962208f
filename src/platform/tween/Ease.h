#pragma once
// Easing curves of the tween facility: each maps the fraction of a cycle that has passed (0..1) to
// the fraction of the way travelled. Every curve gives exactly 0 at 0 and exactly 1 at 1, so a tween
// always starts and ends on its exact values; "back" curves overshoot and "bounce" curves rebound in
// between. All arithmetic is 32-bit float, as the game's timings were tuned with.
#include <cstdint>
#include <string_view>

namespace engine {

enum class Ease : uint8_t {
    LINEAR,
    IN_SINE,
    OUT_SINE,
    IN_OUT_SINE,
    IN_QUAD,
    OUT_QUAD,
    IN_OUT_QUAD,
    IN_CUBIC,
    OUT_CUBIC,
    IN_OUT_CUBIC,
    IN_QUART,
    OUT_QUART,
    IN_OUT_QUART,
    IN_EXPO,
    OUT_EXPO,
    IN_OUT_EXPO,
    IN_CIRC,
    OUT_CIRC,
    IN_OUT_CIRC,
    IN_BACK,
    OUT_BACK,
    IN_OUT_BACK,
    IN_BOUNCE,
    OUT_BOUNCE,
    IN_OUT_BOUNCE,
    COUNT
};

/// The ease of every tween that names none (a project setting of the game): out-quad.
inline constexpr Ease kDefaultEase = Ease::OUT_QUAD;
/// The ease of a sequence's own timeline unless one is set: linear.
inline constexpr Ease kDefaultSequenceEase = Ease::LINEAR;
/// Overshoot of the back curves; in-back dips to about -0.100 near t = 0.42.
inline constexpr float kBackOvershoot = 1.70158f;

/// Eased fraction for `t`; t is clamped to [0, 1] first.
float EvaluateEaseCurve(Ease ease, float t);
inline float EvaluateEase(Ease ease, float t) {
    // The exact ends are part of the contract (a yoyo ends on its start value, a jump on its end
    // point), and several curves only reach them within rounding, so pin them here.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // The two curves nearly every tween uses are inlined into the tween update.
    if (ease == Ease::OUT_QUAD) return 1.0f - (1.0f - t) * (1.0f - t);
    if (ease == Ease::LINEAR) return t;
    return EvaluateEaseCurve(ease, t);
}
/// Upper-case name of the curve ("IN_BACK"), for messages and test names.
std::string_view EaseName(Ease ease);

} // namespace engine
