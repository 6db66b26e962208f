#include "platform/physics/OverlapTests.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

namespace {

// Added to the absolute rotation terms so that near-parallel edge axes (whose cross products vanish)
// cannot produce a false separation from rounding.
constexpr float PARALLEL_SLACK = 1e-6f;

// Tries the corner and edge regions first, each returning early, so the final barycentric formula
// is reached only when p projects inside the triangle.
glm::vec3 ClosestPointOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b,
                                 const glm::vec3& c) {
    // Voronoi regions of the triangle, as in Ericson's Real-Time Collision Detection 5.1.5.
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    // vc is c's unnormalised barycentric weight; at or below zero, p lies beyond edge ab. With a
    // at the origin, b = (4,0,0), c = (0,4,0) and p = (1,-2,0), d1 = 4, d3 = -12 and vc = -128, so
    // the result is a + ab * 4/16 = (1,0,0).
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = va + vb + vc;
    if (std::abs(denom) < 1e-20f) return a; // degenerate triangle: any vertex is as good as another
    const float v = vb / denom, w = vc / denom;
    return a + ab * v + ac * w;
}

// Clamps p's offset along each box axis to the half extent. A point already inside comes back
// unchanged apart from rounding.
glm::vec3 ClosestPointInBox(const WorldBox& b, const glm::vec3& p) {
    const glm::vec3 d = p - b.center;
    glm::vec3 q = b.center;
    for (int i = 0; i < 3; ++i) {
        const float t = std::clamp(glm::dot(d, b.axes[i]), -b.half[i], b.half[i]);
        q += t * b.axes[i];
    }
    return q;
}

// Expects the triangle relative to the box's centre, so the box projects to -r..r. The axis need
// not be unit length, since both sides scale with it: half extents of 1 and axis (1,1,0) give r =
// 2.
bool SeparatedOnAxis(const glm::vec3& axis, const glm::vec3 v[3], const glm::vec3& half) {
    const float p0 = glm::dot(v[0], axis), p1 = glm::dot(v[1], axis), p2 = glm::dot(v[2], axis);
    const float r = half.x * std::abs(axis.x) + half.y * std::abs(axis.y) + half.z * std::abs(axis.z);
    return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
}

/// Whether a ball of `radius` at `offset` from the box's centre lies wholly inside the box.
bool BallInside(const WorldBox& box, const glm::vec3& offset, float radius) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(glm::dot(offset, box.axes[i])) + radius > box.half[i]) return false;
    }
    return true;
}

} // namespace

bool BoxesOverlap(const WorldBox& a, const WorldBox& b) {
    // Most of the track is built unturned, and two unturned boxes overlap exactly when their extents
    // do on each world axis: a sixtieth of the general test below.
    const glm::mat3 unturned(1.0f);
    if (a.axes == unturned && b.axes == unturned) {
        const glm::vec3 gap = glm::abs(b.center - a.center) - (a.half + b.half);
        return gap.x <= 0.0f && gap.y <= 0.0f && gap.z <= 0.0f;
    }
    // Turned boxes that touch for many steps on end (a stack inside a wide zone) would take all 15
    // axes below at every step. The balls inside the boxes meeting, or one box's enclosing ball lying
    // inside the other box, settles most of those pairs in a few operations; both imply an overlap.
    const glm::vec3 d = b.center - a.center;
    const float distanceSq = glm::dot(d, d);
    const float inner = std::min({a.half.x, a.half.y, a.half.z}) + std::min({b.half.x, b.half.y, b.half.z});
    if (distanceSq <= inner * inner) return true;
    if (BallInside(a, d, glm::length(b.half)) || BallInside(b, -d, glm::length(a.half))) return true;
    // Separating axis test over the 15 candidate axes, in a's frame (Gottschalk's OBB tree test).
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + PARALLEL_SLACK;
        }
    }
    const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const glm::vec3& ea = a.half;
    const glm::vec3& eb = b.half;
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// A centre inside the box is its own closest point, so the distance is zero and even a tiny sphere
// overlaps. Squared distances avoid a square root.
bool SphereBoxOverlap(const WorldSphere& s, const WorldBox& b) {
    const glm::vec3 q = ClosestPointInBox(b, s.center);
    const glm::vec3 d = q - s.center;
    return glm::dot(d, d) <= s.radius * s.radius;
}

bool SpheresOverlap(const WorldSphere& a, const WorldSphere& b) {
    const glm::vec3 d = b.center - a.center;
    const float r = a.radius + b.radius;
    return glm::dot(d, d) <= r * r;
}

bool TriangleSphereOverlap(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                           const WorldSphere& s) {
    const glm::vec3 d = ClosestPointOnTriangle(s.center, p0, p1, p2) - s.center;
    return glm::dot(d, d) <= s.radius * s.radius;
}

bool TriangleBoxOverlap(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const WorldBox& b) {
    // Akenine-Moller's triangle/box test in the box's frame: 3 box normals, the triangle normal and
    // the 9 edge cross products.
    const glm::mat3 toLocal = glm::transpose(b.axes);
    const glm::vec3 v[3] = {toLocal * (p0 - b.center), toLocal * (p1 - b.center), toLocal * (p2 - b.center)};
    const glm::vec3 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    for (int i = 0; i < 3; ++i) {
        glm::vec3 axis(0.0f);
        axis[i] = 1.0f;
        if (SeparatedOnAxis(axis, v, b.half)) return false;
    }
    // A triangle with no area has no normal, so this axis is skipped and the others decide.
    const glm::vec3 n = glm::cross(e[0], e[1]);
    if (glm::dot(n, n) > 0.0f && SeparatedOnAxis(n, v, b.half)) return false;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            glm::vec3 boxAxis(0.0f);
            boxAxis[k] = 1.0f;
            const glm::vec3 axis = glm::cross(boxAxis, e[i]);
            if (glm::dot(axis, axis) < 1e-12f) continue; // parallel edges: covered by the face axes
            if (SeparatedOnAxis(axis, v, b.half)) return false;
        }
    }
    return true;
}

// A box with a zero half extent contains no point, as the comparison rejects equality.
bool BoxContainsPoint(const WorldBox& b, const glm::vec3& p) {
    const glm::vec3 d = p - b.center;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(glm::dot(d, b.axes[i])) >= b.half[i]) return false;
    }
    return true;
}

bool SphereContainsPoint(const WorldSphere& s, const glm::vec3& p) {
    const glm::vec3 d = p - s.center;
    return glm::dot(d, d) < s.radius * s.radius;
}

// Sums how far each half axis reaches along each world axis. A box with half extents of 1 turned
// 45 degrees about z reaches about 0.707 + 0.707 = 1.414 on x and y, and 1 on z.
void BoxBounds(const WorldBox& b, glm::vec3& outMin, glm::vec3& outMax) {
    glm::vec3 ext(0.0f);
    for (int i = 0; i < 3; ++i)
        ext += glm::abs(b.axes[i]) * b.half[i];
    outMin = b.center - ext;
    outMax = b.center + ext;
}

void SphereBounds(const WorldSphere& s, glm::vec3& outMin, glm::vec3& outMax) {
    outMin = s.center - glm::vec3(s.radius);
    outMax = s.center + glm::vec3(s.radius);
}

} // namespace engine::physics
