// A mesh renderer that blends its vertices towards a key shape.
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/DeformableMeshRenderer.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(DeformableMesh, WeightsBlendTowardsTheKeyWithinZeroToHundred) {
    App app;
    const MeshHandle base = MeshBuilder::Box(glm::vec3(1.0f));
    ShapeKey pushed{"pushed", {}, {}};
    for (const MeshVertex& v : base->vertices)
        pushed.positions.push_back(v.position + glm::vec3(0.0f, 0.0f, 2.0f));
    // A single position cannot match the vertices of a box, so this key is dropped and index 0
    // below means `pushed`.
    ShapeKey broken{"broken", {glm::vec3(0.0f)}, {}};
    SetInfoEnabled(false);
    auto& r = app.world().CreateObject("Bag")->AddComponent<DeformableMeshRenderer>(
        base, std::vector{pushed, broken});
    EXPECT_EQ(r.blendShapeCount(), 1) << "a key that does not match the mesh is left out";
    struct Case {
        float weight;
        float stored;
        float shift;
    };
    // The weight is a percentage of the key's offset of 2, so 50 moves z by 2 x 50 / 100 = 1.
    // Values outside 0 to 100 are clamped before they are stored. The cases share one renderer, so
    // going from 250 to -5 also shows that a blend starts from the base mesh, not from the
    // previous result.
    for (const Case c :
         {Case{0, 0, 0}, Case{50, 50, 1}, Case{100, 100, 2}, Case{250, 100, 2}, Case{-5, 0, 0}}) {
        r.SetBlendShapeWeight(0, c.weight);
        EXPECT_FLOAT_EQ(r.GetBlendShapeWeight(0), c.stored);
        for (size_t i = 0; i < base->vertices.size(); ++i)
            EXPECT_FLOAT_EQ(r.blended().vertices[i].position.z, base->vertices[i].position.z + c.shift);
        // The box ends at 0.5, so the full weight puts the upper bound at 2.5.
        EXPECT_FLOAT_EQ(r.mesh->boundsMax.z, 0.5f + c.shift) << "bounds follow the blend";
    }
    r.SetBlendShapeWeight(3, 50.0f); // no such key: ignored
    EXPECT_FLOAT_EQ(r.GetBlendShapeWeight(3), 0.0f);
}
