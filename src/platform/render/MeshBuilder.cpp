#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/constants.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

uint32_t PackRgba(const glm::vec4& color) {
    auto byte = [](float v) -> uint32_t {
        const float scaled = std::clamp(v, 0.0f, 1.0f) * 255.0f;
        if (!(scaled >= 0.0f)) return 0; // not a number
        // A float plus a half is exact in double precision, so truncating rounds halves up exactly as
        // lround does for these non-negative values, without its cost (every merged vertex pays it).
        return static_cast<uint32_t>(static_cast<double>(scaled) + 0.5);
    };
    return byte(color.r) << 24 | byte(color.g) << 16 | byte(color.b) << 8 | byte(color.a);
}

glm::vec4 UnpackRgba(uint32_t rgba) {
    return glm::vec4(static_cast<float>(rgba >> 24 & 0xFF), static_cast<float>(rgba >> 16 & 0xFF),
                     static_cast<float>(rgba >> 8 & 0xFF), static_cast<float>(rgba & 0xFF)) /
           255.0f;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = boundsCenter = glm::vec3(0.0f);
        boundsRadius = 0.0f;
        return;
    }
    boundsMin = boundsMax = vertices[0].position;
    for (const MeshVertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
    boundsCenter = (boundsMin + boundsMax) * 0.5f;
    float r2 = 0.0f;
    for (const MeshVertex& v : vertices) {
        const glm::vec3 d = v.position - boundsCenter;
        r2 = std::max(r2, glm::dot(d, d));
    }
    boundsRadius = std::sqrt(r2);
}

namespace {

constexpr int MIN_SEGMENTS = 3;
constexpr int MAX_SEGMENTS = 128;

int ClampSegments(int s, int minimum = MIN_SEGMENTS) {
    return std::clamp(s, minimum, MAX_SEGMENTS);
}

/// Collects vertices and triangles; every triangle is wound to face the way its vertex normals
/// point, so the shapes below only have to get positions and normals right.
struct Builder {
    Mesh mesh;
    uint32_t color;

    explicit Builder(const glm::vec4& c) : color(PackRgba(c)) {}

    uint32_t Vertex(const glm::vec3& p, const glm::vec3& n) {
        mesh.vertices.push_back({p, n, color});
        return static_cast<uint32_t>(mesh.vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& v = mesh.vertices;
        const glm::vec3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        if (glm::dot(face, face) < 1e-20f) return; // degenerate (a pole, a zero-size strip)
        const glm::vec3 normals = v[a].normal + v[b].normal + v[c].normal;
        if (glm::dot(face, normals) < 0.0f) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    /// a-b-c-d around the quad.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    /// Connects ring `r0` to ring `r1`, each `count` vertices starting at those indices, closed.
    void Strip(uint32_t r0, uint32_t r1, int count) {
        for (int i = 0; i < count; ++i) {
            const uint32_t j = static_cast<uint32_t>((i + 1) % count);
            Quad(r0 + static_cast<uint32_t>(i), r0 + j, r1 + j, r1 + static_cast<uint32_t>(i));
        }
    }
    /// A flat disc at height y facing `up` (+1) or down (-1).
    void Disc(float radius, float y, float up, int segments) {
        const glm::vec3 n(0.0f, up, 0.0f);
        const uint32_t centre = Vertex({0.0f, y, 0.0f}, n);
        const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
        for (int i = 0; i < segments; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
            Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n);
        }
        for (int i = 0; i < segments; ++i) {
            Triangle(centre, first + static_cast<uint32_t>(i),
                     first + static_cast<uint32_t>((i + 1) % segments));
        }
    }
    MeshHandle Finish() {
        mesh.RecalculateBounds();
        return std::make_shared<const Mesh>(std::move(mesh));
    }
};

/// Rings of a sphere-like surface: each ring is (y, radius, normal y, normal radial scale).
struct Ring {
    float y, radius, ny, nr;
};

void Lathe(Builder& b, const std::vector<Ring>& rings, int segments) {
    uint32_t prev = 0;
    for (size_t r = 0; r < rings.size(); ++r) {
        const uint32_t start = static_cast<uint32_t>(b.mesh.vertices.size());
        for (int i = 0; i < segments; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
            const float c = std::cos(a), s = std::sin(a);
            b.Vertex({rings[r].radius * c, rings[r].y, rings[r].radius * s},
                     glm::normalize(glm::vec3(rings[r].nr * c, rings[r].ny, rings[r].nr * s)));
        }
        if (r > 0) b.Strip(prev, start, segments);
        prev = start;
    }
}

/// Level content asks for the same shapes over and over (every value block, floor piece and gate
/// frame of a kind is the same size), and building one costs far more than looking it up. Meshes are
/// immutable once built, so equal requests share one mesh. Entries are weak: a mesh lives only as long
/// as some renderer or template holds it, so loading level after level does not pile up geometry, and
/// a level that replaces another still finds the shapes the outgoing one holds until its end of frame.
class ShapeCache {
public:
    /// The bytes of a request: its kind and every argument, floats by their bit patterns.
    class Key {
    public:
        explicit Key(char kind) { bytes_.push_back(kind); }
        Key& Add(const void* data, size_t size) {
            bytes_.append(static_cast<const char*>(data), size);
            return *this;
        }
        Key& Add(float v) { return Add(&v, sizeof v); }
        Key& Add(int v) { return Add(&v, sizeof v); }
        Key& Add(const glm::vec3& v) { return Add(&v, sizeof v); }
        Key& Add(const glm::vec4& v) { return Add(&v, sizeof v); }
        const std::string& bytes() const { return bytes_; }

    private:
        std::string bytes_;
    };

    /// The mesh built for `key` if one is still alive, else what `build` makes now. `keep` holds the
    /// meshes whose addresses the key names, so no other mesh can take such an address while the
    /// entry exists.
    template <typename Build>
    MeshHandle Get(const Key& key, Build&& build, std::vector<MeshHandle> keep = {}) {
        if (auto it = entries_.find(key.bytes()); it != entries_.end()) {
            if (MeshHandle alive = it->second.mesh.lock()) return alive;
        }
        MeshHandle made = build(); // may add entries of its own (a rounded box of no radius is a box)
        auto [it, added] = entries_.try_emplace(key.bytes());
        it->second = {made, std::move(keep)};
        if (added && entries_.size() >= pruneAt_) Prune();
        return made;
    }

private:
    struct Entry {
        std::weak_ptr<const Mesh> mesh;
        std::vector<MeshHandle> keep;
    };
    void Prune() {
        std::erase_if(entries_, [](const auto& e) { return e.second.mesh.expired(); });
        pruneAt_ = std::max<size_t>(kFirstPrune, entries_.size() * 2);
    }
    static constexpr size_t kFirstPrune = 256;
    std::unordered_map<std::string, Entry> entries_;
    size_t pruneAt_ = kFirstPrune;
};

ShapeCache& Shapes() {
    static ShapeCache cache;
    return cache;
}

} // namespace

namespace MeshBuilder {

MeshHandle Box(const glm::vec3& size, const glm::vec4& color) {
    return Shapes().Get(ShapeCache::Key('B').Add(size).Add(color), [&]() -> MeshHandle {
        Builder b(color);
        const glm::vec3 h = glm::abs(size) * 0.5f;
        for (int axis = 0; axis < 3; ++axis) {
            for (float sign : {-1.0f, 1.0f}) {
                glm::vec3 n(0.0f);
                n[axis] = sign;
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                uint32_t idx[4];
                const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                for (int k = 0; k < 4; ++k) {
                    glm::vec3 p(0.0f);
                    p[axis] = sign * h[axis];
                    p[u] = corners[k][0] * h[u];
                    p[v] = corners[k][1] * h[v];
                    idx[k] = b.Vertex(p, n);
                }
                b.Quad(idx[0], idx[1], idx[2], idx[3]);
            }
        }
        return b.Finish();
    });
}

MeshHandle RoundedBox(const glm::vec3& size, float radius, int segments, const glm::vec4& color) {
    return Shapes().Get(
        ShapeCache::Key('R').Add(size).Add(radius).Add(segments).Add(color), [&]() -> MeshHandle {
            const glm::vec3 h = glm::abs(size) * 0.5f;
            const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
            if (r <= 1e-5f) return Box(size, color);
            segments = ClampSegments(segments, 1);
            const glm::vec3 inner = h - glm::vec3(r);
            // Grid lines along one axis: the flat middle is one cell, each rounded edge `segments` cells.
            auto lines = [&](float ih) {
                std::vector<float> out;
                for (int k = 0; k <= segments; ++k) {
                    out.push_back(-ih - r * std::cos(glm::half_pi<float>() * static_cast<float>(k) /
                                                     static_cast<float>(segments)));
                }
                for (int k = 0; k <= segments; ++k) {
                    if (k == 0 && ih < 1e-5f) continue; // the two edges meet: no flat middle
                    out.push_back(ih + r * std::sin(glm::half_pi<float>() * static_cast<float>(k) /
                                                    static_cast<float>(segments)));
                }
                return out;
            };
            Builder b(color);
            // Each face is a grid on the box's surface pushed out onto the rounded shape: the point is
            // clamped into the inner box and moved out by the radius along the direction it left in.
            for (int axis = 0; axis < 3; ++axis) {
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                const std::vector<float> us = lines(inner[u]), vs = lines(inner[v]);
                for (float sign : {-1.0f, 1.0f}) {
                    const uint32_t first = static_cast<uint32_t>(b.mesh.vertices.size());
                    for (float cv : vs) {
                        for (float cu : us) {
                            glm::vec3 p(0.0f);
                            p[axis] = sign * h[axis];
                            p[u] = cu;
                            p[v] = cv;
                            const glm::vec3 core = glm::clamp(p, -inner, inner);
                            const glm::vec3 n = glm::normalize(p - core);
                            b.Vertex(core + n * r, n);
                        }
                    }
                    const uint32_t nu = static_cast<uint32_t>(us.size());
                    for (uint32_t j = 0; j + 1 < vs.size(); ++j) {
                        for (uint32_t i = 0; i + 1 < nu; ++i) {
                            const uint32_t a = first + j * nu + i;
                            b.Quad(a, a + 1, a + nu + 1, a + nu);
                        }
                    }
                }
            }
            return b.Finish();
        });
}

MeshHandle Cylinder(float radius, float height, int segments, const glm::vec4& color) {
    return Shapes().Get(ShapeCache::Key('C').Add(radius).Add(height).Add(segments).Add(color),
                        [&]() -> MeshHandle {
                            segments = ClampSegments(segments);
                            radius = std::abs(radius);
                            const float hh = std::abs(height) * 0.5f;
                            Builder b(color);
                            Lathe(b, {{-hh, radius, 0.0f, 1.0f}, {hh, radius, 0.0f, 1.0f}}, segments);
                            b.Disc(radius, hh, 1.0f, segments);
                            b.Disc(radius, -hh, -1.0f, segments);
                            return b.Finish();
                        });
}

MeshHandle Cone(float radius, float height, int segments, const glm::vec4& color) {
    return Shapes().Get(
        ShapeCache::Key('K').Add(radius).Add(height).Add(segments).Add(color), [&]() -> MeshHandle {
            segments = ClampSegments(segments);
            radius = std::abs(radius);
            const float hgt = std::abs(height), hh = hgt * 0.5f;
            Builder b(color);
            // The side normal tilts up by the slope; the apex gets one vertex per segment so each face keeps
            // its own normal there.
            const float ny = radius, nr = hgt;
            for (int i = 0; i < segments; ++i) {
                const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
                const float a1 =
                    glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
                const float am = (a0 + a1) * 0.5f;
                auto normal = [&](float a) {
                    return glm::normalize(glm::vec3(nr * std::cos(a), ny, nr * std::sin(a)));
                };
                const uint32_t p0 = b.Vertex({radius * std::cos(a0), -hh, radius * std::sin(a0)}, normal(a0));
                const uint32_t p1 = b.Vertex({radius * std::cos(a1), -hh, radius * std::sin(a1)}, normal(a1));
                const uint32_t apex = b.Vertex({0.0f, hh, 0.0f}, normal(am));
                b.Triangle(p0, p1, apex);
            }
            b.Disc(radius, -hh, -1.0f, segments);
            return b.Finish();
        });
}

MeshHandle Sphere(float radius, int segments, const glm::vec4& color) {
    return Shapes().Get(ShapeCache::Key('S').Add(radius).Add(segments).Add(color), [&]() -> MeshHandle {
        segments = ClampSegments(segments);
        radius = std::abs(radius);
        const int rings = std::max(2, segments / 2);
        std::vector<Ring> list;
        for (int i = 0; i <= rings; ++i) {
            const float phi = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
            list.push_back({radius * std::cos(phi), radius * std::sin(phi), std::cos(phi), std::sin(phi)});
        }
        Builder b(color);
        Lathe(b, list, segments);
        return b.Finish();
    });
}

MeshHandle Capsule(float radius, float height, int segments, const glm::vec4& color) {
    return Shapes().Get(
        ShapeCache::Key('P').Add(radius).Add(height).Add(segments).Add(color), [&]() -> MeshHandle {
            segments = ClampSegments(segments);
            radius = std::abs(radius);
            const float offset = std::max(0.0f, std::abs(height) * 0.5f - radius);
            const int half = std::max(1, segments / 4);
            std::vector<Ring> list;
            for (int i = 0; i <= half; ++i) { // top cap, pole to equator
                const float phi = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(half);
                list.push_back(
                    {offset + radius * std::cos(phi), radius * std::sin(phi), std::cos(phi), std::sin(phi)});
            }
            for (int i = 0; i <= half; ++i) { // bottom cap, equator to pole
                const float phi =
                    glm::half_pi<float>() * (1.0f + static_cast<float>(i) / static_cast<float>(half));
                list.push_back(
                    {-offset + radius * std::cos(phi), radius * std::sin(phi), std::cos(phi), std::sin(phi)});
            }
            Builder b(color);
            Lathe(b, list, segments);
            return b.Finish();
        });
}

MeshHandle Plane(float width, float depth, const glm::vec4& color) {
    return Shapes().Get(ShapeCache::Key('L').Add(width).Add(depth).Add(color), [&]() -> MeshHandle {
        Builder b(color);
        const float hw = std::abs(width) * 0.5f, hd = std::abs(depth) * 0.5f;
        const glm::vec3 n(0.0f, 1.0f, 0.0f);
        b.Quad(b.Vertex({-hw, 0, -hd}, n), b.Vertex({hw, 0, -hd}, n), b.Vertex({hw, 0, hd}, n),
               b.Vertex({-hw, 0, hd}, n));
        return b.Finish();
    });
}

MeshHandle Merge(std::span<const MeshPart> parts) {
    ShapeCache::Key key('M');
    std::vector<MeshHandle> keep;
    for (const MeshPart& p : parts) {
        if (!p.mesh) continue;
        const Mesh* mesh = p.mesh.get();
        key.Add(&mesh, sizeof mesh).Add(&p.transform, sizeof p.transform).Add(p.color);
        keep.push_back(p.mesh);
    }
    return Shapes().Get(
        key,
        [&]() -> MeshHandle {
            Mesh out;
            size_t vertexCount = 0, indexCount = 0;
            for (const MeshPart& p : parts) {
                if (!p.mesh) continue;
                vertexCount += p.mesh->vertices.size();
                indexCount += p.mesh->indices.size();
            }
            out.vertices.reserve(vertexCount);
            out.indices.reserve(indexCount);
            for (const MeshPart& p : parts) {
                if (!p.mesh) continue;
                const glm::mat3 linear(p.transform);
                const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
                const bool mirrored = glm::determinant(linear) < 0.0f;
                const uint32_t base = static_cast<uint32_t>(out.vertices.size());
                for (const MeshVertex& v : p.mesh->vertices) {
                    const glm::vec3 n = normalMatrix * v.normal;
                    const float len = glm::length(n);
                    out.vertices.push_back({glm::vec3(p.transform * glm::vec4(v.position, 1.0f)),
                                            len > 1e-12f ? n / len : v.normal,
                                            PackRgba(UnpackRgba(v.rgba) * p.color)});
                }
                const auto& idx = p.mesh->indices;
                for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                    // A mirroring transform turns the winding inside out; swap to keep faces pointing out.
                    out.indices.insert(out.indices.end(), {base + idx[i], base + idx[i + (mirrored ? 2 : 1)],
                                                           base + idx[i + (mirrored ? 1 : 2)]});
                }
            }
            out.RecalculateBounds();
            return std::make_shared<const Mesh>(std::move(out));
        },
        std::move(keep));
}

} // namespace MeshBuilder
} // namespace engine
