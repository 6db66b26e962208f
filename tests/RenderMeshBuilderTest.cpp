// The mesh builders: every shape is closed where it should be, its faces point out (the renderer culls
// back faces, so an inward triangle is a hole on screen), its normals are unit length and its bounds
// match the size asked for.
#include "platform/render/MeshBuilder.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

struct ShapeCase {
    std::string name;
    MeshHandle mesh;
    glm::vec3 size; // expected extent of the bounds
};

/// Every triangle of a convex shape centred on the origin faces away from the centre.
void ExpectOutwardAndUnit(const Mesh& m, const std::string& name) {
    ASSERT_EQ(m.indices.size() % 3, 0u) << name;
    int inward = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                        c = m.vertices[m.indices[i + 2]].position;
        const glm::vec3 face = glm::cross(b - a, c - a);
        if (glm::dot(face, (a + b + c) / 3.0f - m.boundsCenter) <= 0.0f) ++inward;
    }
    EXPECT_EQ(inward, 0) << name << ": triangles facing inwards";
    for (const MeshVertex& v : m.vertices) {
        ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << name;
        // Normals of a convex shape never point towards its centre.
        ASSERT_GE(glm::dot(v.normal, v.position - m.boundsCenter), -1e-4f) << name;
    }
}

} // namespace

TEST(MeshBuilder, ShapesAreClosedOutwardAndOfTheSizeAsked) {
    const ShapeCase cases[] = {
        {"box", MeshBuilder::Box({1.0f, 2.0f, 3.0f}), {1.0f, 2.0f, 3.0f}},
        {"rounded box", MeshBuilder::RoundedBox({2.0f, 1.0f, 1.5f}, 0.3f), {2.0f, 1.0f, 1.5f}},
        {"rounded box, radius too big",
         MeshBuilder::RoundedBox({1.0f, 1.0f, 1.0f}, 5.0f),
         {1.0f, 1.0f, 1.0f}},
        {"cylinder", MeshBuilder::Cylinder(0.5f, 2.0f, 16), {1.0f, 2.0f, 1.0f}},
        {"cone", MeshBuilder::Cone(0.5f, 1.0f, 16), {1.0f, 1.0f, 1.0f}},
        {"sphere", MeshBuilder::Sphere(1.0f, 16), {2.0f, 2.0f, 2.0f}},
        {"capsule", MeshBuilder::Capsule(0.5f, 3.0f, 16), {1.0f, 3.0f, 1.0f}},
        {"capsule shorter than its width", MeshBuilder::Capsule(0.5f, 0.4f, 16), {1.0f, 1.0f, 1.0f}},
        {"low-poly capsule", MeshBuilder::Capsule(0.3f, 1.0f, 6), {0.6f, 1.0f, 0.6f}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        ASSERT_FALSE(m.indices.empty());
        const glm::vec3 extent = m.boundsMax - m.boundsMin;
        // Round shapes with few segments reach their full width only at the vertices on the axes.
        EXPECT_NEAR(extent.y, c.size.y, 1e-4f);
        EXPECT_LE(extent.x, c.size.x + 1e-4f);
        EXPECT_GE(extent.x, c.size.x * 0.85f);
        EXPECT_LE(extent.z, c.size.z + 1e-4f);
        EXPECT_GE(extent.z, c.size.z * 0.85f);
        EXPECT_NEAR(glm::length(m.boundsCenter), 0.0f, 1e-4f);
        ExpectOutwardAndUnit(m, c.name);
    }
}

TEST(MeshBuilder, PlaneFacesUpAndSegmentCountsAreClamped) {
    const MeshHandle plane = MeshBuilder::Plane(4.0f, 6.0f);
    ASSERT_EQ(plane->triangleCount(), 2u);
    for (size_t i = 0; i < plane->indices.size(); i += 3) {
        const auto& v = plane->vertices;
        const glm::vec3 face = glm::cross(v[plane->indices[i + 1]].position - v[plane->indices[i]].position,
                                          v[plane->indices[i + 2]].position - v[plane->indices[i]].position);
        EXPECT_GT(face.y, 0.0f);
    }
    EXPECT_NEAR(plane->boundsMax.x - plane->boundsMin.x, 4.0f, 1e-5f);
    EXPECT_NEAR(plane->boundsMax.z - plane->boundsMin.z, 6.0f, 1e-5f);
    // Nonsense segment counts still give a valid, bounded mesh.
    EXPECT_EQ(MeshBuilder::Cylinder(0.5f, 1.0f, -4)->triangleCount(),
              MeshBuilder::Cylinder(0.5f, 1.0f, 3)->triangleCount());
    EXPECT_EQ(MeshBuilder::Sphere(0.5f, 100000)->triangleCount(),
              MeshBuilder::Sphere(0.5f, 128)->triangleCount());
}

TEST(MeshBuilder, MergePlacesAndPaintsEachPartAndKeepsMirroredPartsOutward) {
    const MeshHandle box = MeshBuilder::Box(glm::vec3(1.0f), {1.0f, 1.0f, 1.0f, 1.0f});
    const MeshHandle red = MeshBuilder::Sphere(0.5f, 8, {1.0f, 0.0f, 0.0f, 1.0f});
    const MeshPart parts[] = {
        {box, glm::translate(glm::mat4(1.0f), {0.0f, 0.5f, 0.0f}), {0.0f, 0.0f, 1.0f, 1.0f}},
        {red, glm::translate(glm::mat4(1.0f), {0.0f, 1.5f, 0.0f}), {0.5f, 1.0f, 1.0f, 1.0f}},
        {nullptr, glm::mat4(1.0f), glm::vec4(1.0f)},
        // Mirrored in x: a left arm made from a right arm.
        {box, glm::scale(glm::translate(glm::mat4(1.0f), {3.0f, 0.5f, 0.0f}), {-1.0f, 1.0f, 1.0f}),
         glm::vec4(1.0f)},
    };
    const MeshHandle merged = MeshBuilder::Merge(parts);
    ASSERT_EQ(merged->vertices.size(), 2 * box->vertices.size() + red->vertices.size());
    ASSERT_EQ(merged->indices.size(), 2 * box->indices.size() + red->indices.size());
    EXPECT_NEAR(merged->boundsMin.y, 0.0f, 1e-5f);
    EXPECT_NEAR(merged->boundsMax.y, 2.0f, 1e-5f);
    EXPECT_EQ(merged->vertices.front().rgba, PackRgba({0.0f, 0.0f, 1.0f, 1.0f}))
        << "part colour times vertex colour";
    EXPECT_EQ(merged->vertices[box->vertices.size()].rgba, PackRgba({0.5f, 0.0f, 0.0f, 1.0f}));
    // Each part stays closed and outward about its own centre.
    const glm::vec3 centres[] = {{0.0f, 0.5f, 0.0f}, {0.0f, 1.5f, 0.0f}, {3.0f, 0.5f, 0.0f}};
    const size_t starts[] = {0, box->indices.size(), box->indices.size() + red->indices.size(),
                             merged->indices.size()};
    for (int p = 0; p < 3; ++p) {
        for (size_t i = starts[p]; i < starts[p + 1]; i += 3) {
            const auto& v = merged->vertices;
            const glm::vec3 a = v[merged->indices[i]].position, b = v[merged->indices[i + 1]].position,
                            c = v[merged->indices[i + 2]].position;
            ASSERT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - centres[p]), 0.0f)
                << "part " << p;
            ASSERT_GT(glm::dot(v[merged->indices[i]].normal, a - centres[p]), 0.0f) << "part " << p;
        }
    }
}

TEST(MeshBuilder, ColoursPackAsRgbaBytes) {
    EXPECT_EQ(PackRgba({1.0f, 0.5f, 0.0f, 1.0f}), 0xFF8000FFu);
    EXPECT_EQ(PackRgba({2.0f, -1.0f, 0.0f, 0.0f}), 0xFF000000u) << "channels are clamped";
    const glm::vec4 back = UnpackRgba(0x336699CCu);
    EXPECT_NEAR(back.r, 0x33 / 255.0f, 1e-6f);
    EXPECT_NEAR(back.a, 0xCC / 255.0f, 1e-6f);
}
