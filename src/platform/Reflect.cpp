/*
 * Puts loaded numbers back inside their limits and records what was changed. Each Range reports
 * the old value first and then overwrites it with the fallback, which is not itself checked.
 * Vectors go through the float overload one component at a time, and a nested record fills its own
 * list before joining the outer one.
 */
#include "platform/Reflect.h"

#include "platform/NumberFormat.h"

#include <cmath>

namespace engine {

namespace {
std::string Text(float v) {
    if (std::isnan(v)) return "not a number";
    if (std::isinf(v)) return v > 0 ? "infinity" : "-infinity";
    // Not std::to_chars: the browser's C++ library has no floating-point form of it.
    return ShortestFloatText(v, false);
}
std::string Text(int v) {
    return std::to_string(v);
}
template <class T> std::string Outside(T value, T lo, T hi, T fallback) {
    return Text(value) + " is outside " + Text(lo) + " to " + Text(hi) + "; " + Text(fallback) + " is used";
}
} // namespace

void FieldChecks::Range(const char* field, int& value, int lo, int hi, int fallback) {
    if (value >= lo && value <= hi) return;
    Report(field, Outside(value, lo, hi, fallback));
    value = fallback;
}

void FieldChecks::Range(const char* field, float& value, float lo, float hi, float fallback) {
    // NaN would fail the comparisons anyway; the finite test also stops infinity where a limit is
    // itself infinite.
    if (std::isfinite(value) && value >= lo && value <= hi) return;
    Report(field, Outside(value, lo, hi, fallback));
    value = fallback;
}

void FieldChecks::Range(const char* field, glm::vec3& value, float lo, float hi, const glm::vec3& fallback) {
    static const char* const axes[] = {"[0]", "[1]", "[2]"};
    // A bad second component of "pos" is reported as pos[1], and the other two keep their loaded
    // values.
    for (int i = 0; i < 3; ++i) {
        const std::string name = std::string(field) + axes[i];
        Range(name.c_str(), value[i], lo, hi, fallback[i]);
    }
}

void FieldChecks::Nested(const char* field, Reflectable& record) {
    FieldChecks inner;
    record.CheckFields(inner);
    // Prefixes add up with depth: field x of record b inside record a ends as a.b.x.
    for (auto& p : inner.problems_)
        Report(std::string(field) + "." + p.field, std::move(p.what));
}

} // namespace engine
