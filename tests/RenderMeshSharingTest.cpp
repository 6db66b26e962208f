// Meshes shared between equal requests. The faults these catch: two different requests handed one
// mesh (a wrong shape or colour on screen), a merge mistaken for another whose part was freed, and a
// mesh kept alive by nobody.
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

// The comparison is exact, with no tolerance, and vertex order counts, so it fits only meshes that
// should come from the same calculation. The size check must come first, because the loop indexes
// b by a's vertex count.
bool SameGeometry(const Mesh& a, const Mesh& b) {
    if (a.vertices.size() != b.vertices.size() || a.indices != b.indices) return false;
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        const MeshVertex &u = a.vertices[i], &v = b.vertices[i];
        if (u.position != v.position || u.normal != v.normal || u.rgba != v.rgba) return false;
    }
    return a.boundsMin == b.boundsMin && a.boundsMax == b.boundsMax && a.boundsRadius == b.boundsRadius;
}

} // namespace

// Each row makes two requests and compares the handles, so "shared" means the very same mesh
// object and not merely an equal one. Rows marked false change one argument or the kind of shape,
// which shows that the request key takes it into account.
TEST(MeshSharing, EqualRequestsShareAMeshAndEveryArgumentCounts) {
    const glm::vec4 white(1.0f), red(1.0f, 0.0f, 0.0f, 1.0f);
    struct Case {
        std::string name;
        // Stored as functions so that nothing is built until the row's turn in the loop.
        std::function<MeshHandle()> first, second;
        bool shared;
    };
    const Case cases[] = {
        {"box",
         [&] {
             return MeshBuilder::Box({1, 2, 3});
         },
         [&] {
             return MeshBuilder::Box({1, 2, 3});
         },
         true},
        {"box size",
         [&] {
             return MeshBuilder::Box({1, 2, 3});
         },
         [&] {
             return MeshBuilder::Box({1, 2, 4});
         },
         false},
        {"box colour",
         [&] {
             return MeshBuilder::Box({1, 2, 3}, white);
         },
         [&] {
             return MeshBuilder::Box({1, 2, 3}, red);
         },
         false},
        {"rounded box",
         [&] {
             return MeshBuilder::RoundedBox({1, 2, 3}, 0.2f);
         },
         [&] {
             return MeshBuilder::RoundedBox({1, 2, 3}, 0.2f);
         },
         true},
        {"rounded box radius",
         [&] {
             return MeshBuilder::RoundedBox({1, 2, 3}, 0.2f);
         },
         [&] {
             return MeshBuilder::RoundedBox({1, 2, 3}, 0.3f);
         },
         false},
        {"rounded box segments",
         [&] {
             return MeshBuilder::RoundedBox({1, 2, 3}, 0.2f, 2);
         },
         [&] {
             return MeshBuilder::RoundedBox({1, 2, 3}, 0.2f, 3);
         },
         false},
        // A rounded box of no radius is a box, so it is that box's mesh.
        {"rounded box without radius against a box",
         [&] {
             return MeshBuilder::RoundedBox({1, 2, 3}, 0.0f);
         },
         [&] {
             return MeshBuilder::Box({1, 2, 3});
         },
         true},
        {"cylinder height", [&] { return MeshBuilder::Cylinder(0.5f, 1.0f); },
         [&] { return MeshBuilder::Cylinder(0.5f, 2.0f); }, false},
        {"cylinder against a cone of the same numbers", [&] { return MeshBuilder::Cylinder(0.5f, 1.0f, 8); },
         [&] { return MeshBuilder::Cone(0.5f, 1.0f, 8); }, false},
        {"sphere segments", [&] { return MeshBuilder::Sphere(0.5f, 8); },
         [&] { return MeshBuilder::Sphere(0.5f, 12); }, false},
        {"capsule", [&] { return MeshBuilder::Capsule(0.3f, 1.0f, 8); },
         [&] { return MeshBuilder::Capsule(0.3f, 1.0f, 8); }, true},
        {"plane depth", [&] { return MeshBuilder::Plane(2.0f, 3.0f); },
         [&] { return MeshBuilder::Plane(2.0f, 4.0f); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both handles are held at once on purpose. If the first were dropped before the second
        // request, its mesh could be freed and the address used again, and comparing pointers
        // would prove nothing.
        const MeshHandle a = c.first(), b = c.second();
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a == b, c.shared);
        if (!c.shared) {
            // Different pointers alone are not enough: a builder that ignored the changed argument
            // would still give two meshes, but with equal contents.
            EXPECT_FALSE(SameGeometry(*a, *b)) << "different requests, same geometry";
        }
    }
}

TEST(MeshSharing, AMeshNobodyHoldsIsFreedAndMadeAgainTheSame) {
    const glm::vec3 size{0.7f, 0.3f, 9.5f};
    std::weak_ptr<const Mesh> watch;
    Mesh copy;
    {
        const MeshHandle first = MeshBuilder::RoundedBox(size, 0.1f);
        watch = first;
        copy = *first;
    }
    EXPECT_TRUE(watch.expired()) << "the cache must not keep meshes alive";
    const MeshHandle again = MeshBuilder::RoundedBox(size, 0.1f);
    EXPECT_TRUE(SameGeometry(*again, copy));
    // Many shapes made and dropped leave nothing alive behind them. Sizes no model of the game uses:
    // a unit box held by something another test left alive would rightly stay shared.
    std::vector<std::weak_ptr<const Mesh>> dropped;
    for (int i = 0; i < 2000; ++i)
        dropped.push_back(MeshBuilder::Box({1.37f, 0.91f, 11.0f + 0.001f * i}));
    EXPECT_TRUE(std::all_of(dropped.begin(), dropped.end(), [](const auto& w) { return w.expired(); }));
    EXPECT_EQ(MeshBuilder::RoundedBox(size, 0.1f), again) << "still shared after the cache was pruned";
}

// One merge is held as the reference while variants of its part list are requested. Each of the
// three differing lists changes only the second part: its place, its colour or its mesh.
TEST(MeshSharing, AMergeIsSharedOnlyForTheSamePartsPlacesAndColours) {
    const MeshHandle box = MeshBuilder::Box(glm::vec3(1.0f));
    const MeshHandle ball = MeshBuilder::Sphere(0.5f, 8);
    const glm::mat4 up = glm::translate(glm::mat4(1.0f), {0.0f, 1.0f, 0.0f});
    const glm::vec4 blue(0.0f, 0.0f, 1.0f, 1.0f), green(0.0f, 1.0f, 0.0f, 1.0f);
    const MeshPart base[] = {{box, glm::mat4(1.0f), blue}, {ball, up, blue}};
    // The null part has its own transform and colour and sits between the real ones, so neither
    // its values nor its position in the list may reach the request key.
    const MeshPart same[] = {{box, glm::mat4(1.0f), blue}, {nullptr, up, green}, {ball, up, blue}};
    const MeshPart moved[] = {{box, glm::mat4(1.0f), blue}, {ball, glm::mat4(1.0f), blue}};
    const MeshPart painted[] = {{box, glm::mat4(1.0f), blue}, {ball, up, green}};
    const MeshPart otherPart[] = {{box, glm::mat4(1.0f), blue}, {MeshBuilder::Sphere(0.6f, 8), up, blue}};
    const MeshHandle merged = MeshBuilder::Merge(base);
    EXPECT_EQ(MeshBuilder::Merge(same), merged) << "an empty part adds nothing";
    struct Case {
        const char* name;
        // A view of one of the arrays above, not a copy, so those arrays must outlive the loop.
        std::span<const MeshPart> parts;
    };
    for (const Case& c : {Case{"moved", moved}, Case{"painted", painted}, Case{"another part", otherPart}}) {
        SCOPED_TRACE(c.name);
        const MeshHandle other = MeshBuilder::Merge(c.parts);
        EXPECT_NE(other, merged);
        EXPECT_FALSE(SameGeometry(*other, *merged));
    }
}

TEST(MeshSharing, AMergeIsNeverMistakenForOneOfAFreedPartAtTheSameAddress) {
    // Requests name their parts by address. A merge kept alive while its part is dropped must not
    // let a new mesh at that address match it: allocate many parts of the same size and check that
    // each merge shows its own part.
    const glm::vec4 white(1.0f);
    MeshHandle part = MeshBuilder::Box({0.25f, 0.5f, 0.75f});
    const MeshPart one[] = {{part, glm::mat4(1.0f), white}};
    const MeshHandle kept = MeshBuilder::Merge(one);
    part.reset();
    for (int i = 0; i < 200; ++i) {
        // Depths run from 2.00 to 3.99, so no two parts have the same geometry and a stale match
        // shows as a difference. The handles of each pass are gone before the next begins, which
        // lets the allocator hand out the same address again.
        const MeshHandle fresh = MeshBuilder::Box({1.0f, 1.0f, 2.0f + 0.01f * static_cast<float>(i)});
        const MeshPart mine[] = {{fresh, glm::mat4(1.0f), white}};
        const MeshHandle merged = MeshBuilder::Merge(mine);
        // An identity transform and a white tint leave vertices as they were, so a merge of one
        // part must equal that part exactly.
        ASSERT_TRUE(SameGeometry(*merged, *fresh)) << "part " << i << " merged as another mesh";
    }
    // Half of the 0.75 depth: the held merge still shows its own part after all the later ones.
    EXPECT_NEAR(kept->boundsMax.z, 0.375f, 1e-6f);
}

TEST(MeshSharing, ColoursRoundToTheNearestByteWithHalvesUp) {
    // Every byte value and the points half-way between them, with their neighbours a float apart.
    for (int k = 0; k < 255; ++k) {
        // For k = 127 this is 127.5 / 255 = 0.5, which must pack as 128 and not 127.
        const float half = (static_cast<float>(k) + 0.5f) / 255.0f;
        for (float v :
             {static_cast<float>(k) / 255.0f, std::nextafter(half, 0.0f), half, std::nextafter(half, 1.0f)}) {
            // lround takes halves away from zero, which is upwards for these non-negative values.
            const uint32_t expected = static_cast<uint32_t>(std::lround(v * 255.0f));
            // The multiplication copies one byte into all four channels: 0x80 becomes 0x80808080.
            ASSERT_EQ(PackRgba({v, v, v, v}), expected * 0x01010101u) << "channel " << v;
        }
    }
    // NaN fails every ordered comparison, so a plain clamp can let it through, and converting it
    // to an integer is undefined. It must come out as 0, like the negative channel.
    EXPECT_EQ(PackRgba({-1.0f, 2.0f, NAN, 1.0f}), 0x00FF00FFu) << "out of range and not a number";
}
