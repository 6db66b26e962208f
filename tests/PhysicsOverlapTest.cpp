// The exact volume tests behind trigger contacts, on the cases where bounding boxes alone would lie.
#include "platform/Transform.h"
#include "platform/physics/OverlapTests.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using namespace engine;
using namespace engine::physics;

namespace {

WorldBox Box(glm::vec3 centre, glm::vec3 size, glm::vec3 eulerDegrees = {0, 0, 0}) {
    return {centre, glm::mat3_cast(EulerToQuat(eulerDegrees)), size * 0.5f};
}

struct BoxCase {
    const char* name;
    WorldBox a, b;
    bool overlap;
};

} // namespace

class BoxPairs : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxPairs, AgreeWithTheSeparatingAxes) {
    const BoxCase& c = GetParam();
    EXPECT_EQ(BoxesOverlap(c.a, c.b), c.overlap);
    EXPECT_EQ(BoxesOverlap(c.b, c.a), c.overlap);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxPairs,
    ::testing::Values(
        BoxCase{"Apart", Box({0, 0, 0}, {1, 1, 1}), Box({1.01f, 0, 0}, {1, 1, 1}), false},
        BoxCase{"SharingAFace", Box({0, 0, 0}, {1, 1, 1}), Box({1, 0, 0}, {1, 1, 1}), true},
        // Unturned boxes have a short cut; each axis alone must still be able to keep them apart.
        BoxCase{"UnturnedApartOnlyAlongY", Box({0, 0, 0}, {2, 1, 2}), Box({0.5f, 1.6f, 0.5f}, {1, 2, 1}),
                false},
        BoxCase{"UnturnedApartOnlyAlongZ", Box({0, 0, 0}, {2, 2, 1}), Box({0.5f, 0.5f, -2.1f}, {1, 1, 3}),
                false},
        BoxCase{"UnturnedCornersTouching", Box({0, 0, 0}, {2, 2, 2}), Box({1.5f, -1.5f, 1.5f}, {1, 1, 1}),
                true},
        BoxCase{"OneInsideTheOther", Box({0, 0, 0}, {4, 4, 4}), Box({0.5f, 0, 0}, {0.2f, 0.2f, 0.2f}), true},
        // A diamond's corner reaches 0.707 m; its bounds overlap the cube at x = 1.2 but it does not.
        BoxCase{"DiamondShortOfAFace", Box({0, 0, 0}, {1, 1, 1}, {0, 0, 45}), Box({1.25f, 0, 0}, {1, 1, 1}),
                false},
        BoxCase{"DiamondCornerIn", Box({0, 0, 0}, {1, 1, 1}, {0, 0, 45}), Box({1.15f, 0, 0}, {1, 1, 1}),
                true},
        // Turned about different axes, edge facing edge: no face axis separates these, only an edge
        // cross product does (checked by sampling the volumes).
        BoxCase{"CrossedEdgesApart", Box({0, 0, 0}, {1, 1, 1}, {45, 0, 45}),
                Box({1.45f, 0, 0.3f}, {1, 1, 1}, {0, 45, 0}), false},
        BoxCase{"CrossedEdgesIn", Box({0, 0, 0}, {1, 1, 1}, {45, 0, 45}),
                Box({1.35f, 0, 0.3f}, {1, 1, 1}, {0, 45, 0}), true},
        // Turned pairs settled by the balls inside and around the boxes: a stack deep in a turned zone,
        // and a cube just above a wide thin plate, whose bigger half sizes would wrongly let them meet.
        BoxCase{"TurnedCubeDeepInATurnedZone", Box({0, 0, 0}, {6, 3, 6}, {0, 30, 0}),
                Box({1, 0.5f, 1}, {0.8f, 0.8f, 0.8f}, {0, 10, 0}), true},
        BoxCase{"TurnedCubeJustAboveAPlate", Box({0, 0, 0}, {4, 0.2f, 4}, {0, 45, 0}),
                Box({0, 0.35f, 0}, {0.2f, 0.2f, 0.2f}, {0, 45, 0}), false},
        BoxCase{"TurnedCubeSittingInAPlate", Box({0, 0, 0}, {4, 0.2f, 4}, {0, 45, 0}),
                Box({0, 0.15f, 0}, {0.2f, 0.2f, 0.2f}, {0, 45, 0}), true},
        BoxCase{"LongPlankAcrossAPost", Box({0, 0, 0}, {10, 0.1f, 0.1f}, {0, 30, 0}),
                Box({3.2f, 0, -1.8f}, {0.3f, 3, 0.3f}), true}),
    [](const ::testing::TestParamInfo<BoxCase>& param) { return param.param.name; });

TEST(PhysicsOverlap, SpheresTouchBoxesByTheirClosestPointNotTheirBounds) {
    const WorldBox cube = Box({0, 0, 0}, {2, 2, 2});
    // Off the corner: bounds overlap, the sphere does not reach the corner (distance 0.866 > 0.8).
    EXPECT_FALSE(SphereBoxOverlap({{1.5f, 1.5f, 1.5f}, 0.8f}, cube));
    EXPECT_TRUE(SphereBoxOverlap({{1.5f, 1.5f, 1.5f}, 0.9f}, cube));
    EXPECT_TRUE(SphereBoxOverlap({{0.2f, 0, 0}, 0.1f}, cube)); // wholly inside
    const WorldBox turned = Box({0, 0, 0}, {2, 2, 2}, {0, 45, 0});
    // Turned 45 degrees, a face looks at the sphere from 1.697 - 1 = 0.697 m away.
    EXPECT_FALSE(SphereBoxOverlap({{1.2f, 0, 1.2f}, 0.68f}, turned));
    EXPECT_TRUE(SphereBoxOverlap({{1.2f, 0, 1.2f}, 0.75f}, turned));
    EXPECT_TRUE(SpheresOverlap({{0, 0, 0}, 1}, {{2, 0, 0}, 1}));
    EXPECT_FALSE(SpheresOverlap({{0, 0, 0}, 1}, {{1.5f, 1.5f, 0}, 1}));
}

TEST(PhysicsOverlap, TrianglesAgainstBoxesAndSpheres) {
    const glm::vec3 a(-5, 0, -5), b(5, 0, -5), c(0, 0, 5);
    EXPECT_TRUE(TriangleBoxOverlap(a, b, c, Box({0, 0.4f, 0}, {1, 1, 1})));
    EXPECT_FALSE(TriangleBoxOverlap(a, b, c, Box({0, 0.6f, 0}, {1, 1, 1})));
    // Beside the slanted edge: the box's bounds reach over it, only an edge cross product separates.
    EXPECT_FALSE(TriangleBoxOverlap(a, b, c, Box({3.4f, 0, 2.2f}, {1, 1, 1}, {0, 0, 0})));
    EXPECT_TRUE(TriangleBoxOverlap(a, b, c, Box({2.8f, 0, 0.6f}, {1, 1, 1})));
    EXPECT_TRUE(TriangleSphereOverlap(a, b, c, {{0, 0.5f, 0}, 0.5f}));
    EXPECT_FALSE(TriangleSphereOverlap(a, b, c, {{0, 0.51f, 0}, 0.5f}));
    EXPECT_FALSE(TriangleSphereOverlap(a, b, c, {{0, 0, 5.6f}, 0.5f})); // past the apex
    EXPECT_TRUE(TriangleSphereOverlap(a, b, c, {{0, 0, 5.4f}, 0.5f}));
}

TEST(PhysicsOverlap, ContainmentIsStrict) {
    const WorldBox cube = Box({0, 0, 0}, {2, 2, 2}, {0, 30, 0});
    EXPECT_TRUE(BoxContainsPoint(cube, {0.5f, 0.9f, 0}));
    EXPECT_FALSE(BoxContainsPoint(cube, {0, 1.0f, 0}));
    EXPECT_FALSE(SphereContainsPoint({{0, 0, 0}, 1}, {0, 1, 0}));
    EXPECT_TRUE(SphereContainsPoint({{0, 0, 0}, 1}, {0, 0.99f, 0}));
}
