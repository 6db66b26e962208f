/*
 * Captures what a leaf tween starts from and writes its value at a given position. StartLeafTween
 * must run first: it fills from and to, the two rotations or a shake path, and turns a speed into
 * a duration. ApplyLeafTween then maps a position to an eased fraction and blends between the
 * captured ends, so the value depends on the position and not on the frames before it. Callers end
 * a tween whose target is gone before starting it, since the position, rotation and scale kinds
 * read the transform.
 */
#include "platform/tween/TweenRecord.h"

#include "platform/Log.h"
#include "platform/Random.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Exact at both ends: e == 0 gives a, e == 1 gives b, whatever the rounding of (b - a).
float Lerp(float a, float b, float e) {
    return e == 1.0f ? b : a + (b - a) * e;
}
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float e) {
    return e == 1.0f ? b : a + (b - a) * e;
}

// Brings an angle difference into -180 to 180, the short way round. fmod keeps the sign, so 340
// becomes -20 and -340 becomes 20; exactly 180 or -180 stays as it is.
float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

float AngleDegrees(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same turn, so the sign of the dot product is dropped. Rounding can push it
    // just above 1, where acos gives NaN.
    const float d = std::min(1.0f, std::fabs(glm::dot(a, b)));
    return glm::degrees(2.0f * std::acos(d));
}

glm::vec3 ReadPosition(const Transform& t, bool local) {
    return local ? t.localPosition() : t.position();
}
void WritePosition(Transform& t, bool local, const glm::vec3& p) {
    if (local)
        t.SetLocalPosition(p);
    else
        t.SetPosition(p);
}

void ResolveSpeed(TweenRecord& r, float distance) {
    // Until now duration held the speed: a distance of 6 at a speed of 3 makes 2 seconds. The
    // result overwrites it, so this must run once per tween.
    const float speed = r.duration;
    if (!(speed > 0.0f)) {
        Warning("speed-based tween with a speed of " + std::to_string(speed) +
                " (must be above 0): it goes straight to its end");
        r.duration = 0.0f;
        return;
    }
    r.duration = distance / speed;
}

// Segments, offsets and fade follow the usual engine's rotation shake so that the camera kick on a
// projectile hit looks and lasts the same; the path ends on the start rotation exactly.
void BuildShake(const TweenRecord& r, const TweenExtras& x, ShakePath& path, Random& random) {
    path.targets.clear();
    path.ends.clear();
    const float d = r.duration;
    // The last segment leads back to the start, so two is the least that shows any movement.
    const int n = std::max(2, static_cast<int>(std::floor(x.vibrato * d)));
    constexpr int kMaxSegments = 1000;
    const int segments = std::min(n, kMaxSegments);
    if (n > kMaxSegments) Warning("rotation shake with " + std::to_string(n) + " segments: capped at 1000");
    float end = 0.0f;
    for (int i = 0; i < segments; ++i) {
        // With fadeOut the segments grow longer as the shake dies down, in the proportion 1, 2, 3
        // and so on: 4 segments over 1 s last 0.1, 0.2, 0.3 and 0.4, which add up to d.
        const float len =
            r.fadeOut ? 2.0f * d * static_cast<float>(i + 1) / static_cast<float>(segments * (segments + 1))
                      : d / static_cast<float>(segments);
        end += len;
        path.ends.push_back(end);
    }
    path.ends.back() = d;

    const float s = x.strength;
    const float rnd = x.randomness;
    float m = s;
    float a = random.Range(0.0f, 360.0f);
    for (int i = 0; i < segments - 1; ++i) {
        // Each offset points roughly opposite to the one before, give or take rnd degrees, which
        // makes the rotation swing across its start.
        if (i > 0) a = a - 180.0f + random.Range(-rnd, rnd);
        const glm::quat twist =
            glm::angleAxis(glm::radians(random.Range(-rnd, rnd)), glm::vec3(0.0f, 1.0f, 0.0f));
        const float rad = glm::radians(a);
        const glm::vec3 offset = twist * glm::vec3(m * std::cos(rad), m * std::sin(rad), 0.0f);
        path.targets.push_back(path.startEuler + offset);
        // A strength of 10 over 4 segments gives offsets of 10, 7.5 and 5 before the return to the
        // start.
        if (r.fadeOut) m -= s / static_cast<float>(segments);
    }
    path.targets.push_back(path.startEuler);
}

void ApplyShake(const TweenRecord& r, const ShakePath& path, float fraction) {
    Transform& t = *r.transform;
    if (fraction >= 1.0f || path.targets.empty()) {
        t.SetLocalRotation(path.startRotation);
        return;
    }
    const float time = fraction * r.duration;
    size_t i = 0;
    // The ends are running totals. With ends at 0.1, 0.3, 0.6 and 1, a time of 0.2 stops at index
    // 1, halfway from target 0 to target 1.
    while (i + 1 < path.ends.size() && time > path.ends[i])
        ++i;
    const float segStart = i == 0 ? 0.0f : path.ends[i - 1];
    const float segLen = path.ends[i] - segStart;
    const float f = segLen > 0.0f ? std::clamp((time - segStart) / segLen, 0.0f, 1.0f) : 1.0f;
    const glm::vec3& from = i == 0 ? path.startEuler : path.targets[i - 1];
    t.SetLocalEulerAngles(Lerp(from, path.targets[i], f));
}

} // namespace

void StartLeafTween(TweenRecord& r, TweenExtras& x, ShakePath* shake, Random& random) {
    r.started = true;
    // A tween without a target has a null transform here; the kinds that need one are made with a
    // target by their factories.
    Transform* t = r.TargetGone() ? nullptr : r.transform;
    const bool local = r.kind == TweenKind::LOCAL_MOVE || r.kind == TweenKind::LOCAL_MOVE_AXIS ||
                       r.kind == TweenKind::LOCAL_JUMP || r.kind == TweenKind::LOCAL_ROTATE ||
                       r.kind == TweenKind::LOCAL_ROTATE_EULER;
    switch (r.kind) {
    case TweenKind::MOVE:
    case TweenKind::LOCAL_MOVE:
    case TweenKind::JUMP:
    case TweenKind::LOCAL_JUMP:
        r.from = ReadPosition(*t, local);
        r.to = r.relative ? r.from + x.given : x.given;
        if (r.speedBased) ResolveSpeed(r, glm::length(r.to - r.from));
        break;
    case TweenKind::MOVE_AXIS:
    case TweenKind::LOCAL_MOVE_AXIS:
        r.from.x = ReadPosition(*t, local)[r.axis];
        r.to.x = r.relative ? r.from.x + x.given.x : x.given.x;
        if (r.speedBased) ResolveSpeed(r, std::fabs(r.to.x - r.from.x));
        break;
    case TweenKind::ROTATE:
    case TweenKind::LOCAL_ROTATE:
        x.fromRotation = local ? t->localRotation() : t->rotation();
        x.toRotation = r.relative ? x.fromRotation * x.givenRotation : x.givenRotation;
        if (r.speedBased) ResolveSpeed(r, AngleDegrees(x.fromRotation, x.toRotation));
        break;
    case TweenKind::ROTATE_EULER:
    case TweenKind::LOCAL_ROTATE_EULER: {
        r.from = local ? t->localEulerAngles() : t->eulerAngles();
        if (r.relative) {
            r.to = r.from + x.given;
        } else {
            // Each axis goes the short way: from 350 to 10 the raw change is -340, which wraps to
            // 20, so the end becomes 370 rather than 10.
            const glm::vec3 change(WrapDegrees(x.given.x - r.from.x), WrapDegrees(x.given.y - r.from.y),
                                   WrapDegrees(x.given.z - r.from.z));
            r.to = r.from + change;
        }
        if (r.speedBased) ResolveSpeed(r, glm::length(r.to - r.from));
        break;
    }
    case TweenKind::SCALE:
        r.from = t->localScale();
        r.to = r.relative ? r.from + x.given : x.given;
        if (r.speedBased) ResolveSpeed(r, glm::length(r.to - r.from));
        break;
    case TweenKind::SHAKE_ROTATION:
        shake->startRotation = t->localRotation();
        shake->startEuler = t->localEulerAngles();
        BuildShake(r, x, *shake, random);
        break;
    case TweenKind::FLOAT:
        r.from.x = x.getter ? x.getter() : 0.0f;
        r.to.x = r.relative ? r.from.x + x.given.x : x.given.x;
        if (r.speedBased) ResolveSpeed(r, std::fabs(r.to.x - r.from.x));
        break;
    case TweenKind::CALL:
    case TweenKind::SEQUENCE:
        break;
    }
}

void ApplyLeafTween(TweenRecord& r, const TweenExtras& x, const ShakePath* shake, double position) {
    if (r.kind == TweenKind::CALL || r.kind == TweenKind::SEQUENCE) return;
    if (r.TargetGone()) return;
    const float e = EasedFractionAt(r, position);
    Transform* t = r.transform;
    switch (r.kind) {
    case TweenKind::MOVE:
        t->SetPosition(Lerp(r.from, r.to, e));
        break;
    case TweenKind::LOCAL_MOVE:
        t->SetLocalPosition(Lerp(r.from, r.to, e));
        break;
    case TweenKind::MOVE_AXIS:
    case TweenKind::LOCAL_MOVE_AXIS: {
        const bool local = r.kind == TweenKind::LOCAL_MOVE_AXIS;
        glm::vec3 p = ReadPosition(*t, local);
        p[r.axis] = Lerp(r.from.x, r.to.x, e);
        WritePosition(*t, local, p);
        break;
    }
    case TweenKind::JUMP:
    case TweenKind::LOCAL_JUMP: {
        const bool local = r.kind == TweenKind::LOCAL_JUMP;
        if (e == 1.0f) {
            WritePosition(*t, local, r.to);
            break;
        }
        const float u = e;
        // k runs from 0 to 1 within each hop, and 4k(1 - k) peaks at 1 in its middle. With 2
        // jumps, u = 0.75 gives nu = 1.5 and k = 0.5, the top of the second hop.
        const float nu = static_cast<float>(x.jumps) * u;
        const float k = nu - std::floor(nu);
        // The climb to the end height runs ahead of the even sideways motion: at u = 0.5 it is
        // 0.75 of the way.
        const float rise = 1.0f - (1.0f - u) * (1.0f - u);
        glm::vec3 p;
        p.x = r.from.x + (r.to.x - r.from.x) * u;
        p.z = r.from.z + (r.to.z - r.from.z) * u;
        p.y = r.from.y + 4.0f * x.jumpHeight * k * (1.0f - k) + (r.to.y - r.from.y) * rise;
        WritePosition(*t, local, p);
        break;
    }
    case TweenKind::ROTATE:
    case TweenKind::LOCAL_ROTATE: {
        // Overshoot from the ease is cut off here, as slerp is meant for 0 to 1; moves and scales
        // do follow it.
        const float f = std::clamp(e, 0.0f, 1.0f);
        const glm::quat q = f == 1.0f ? x.toRotation : glm::slerp(x.fromRotation, x.toRotation, f);
        if (r.kind == TweenKind::LOCAL_ROTATE)
            t->SetLocalRotation(q);
        else
            t->SetRotation(q);
        break;
    }
    case TweenKind::ROTATE_EULER:
        t->SetEulerAngles(Lerp(r.from, r.to, e));
        break;
    case TweenKind::LOCAL_ROTATE_EULER:
        t->SetLocalEulerAngles(Lerp(r.from, r.to, e));
        break;
    case TweenKind::SCALE:
        t->SetLocalScale(Lerp(r.from, r.to, e));
        break;
    case TweenKind::SHAKE_ROTATION:
        ApplyShake(r, *shake, e);
        break;
    case TweenKind::FLOAT:
        if (r.setter) r.setter(Lerp(r.from.x, r.to.x, e));
        break;
    case TweenKind::CALL:
    case TweenKind::SEQUENCE:
        break;
    }
}

} // namespace engine
