#pragma once
// What --demo shows instead of the game, to check a machine's graphics: a stretch of bright track
// with a blue squad, a pair of gates, a red squad ahead, cones and a spinning coin, lit and shadowed,
// under a sky gradient, plus a button at the bottom that changes colour and counts each click.
#include "platform/App.h"
#include "platform/render/MeshBuilder.h"

#include <glm/glm.hpp>

/// Where the demo puts things, for tests that check the picture.
struct DemoSceneLayout {
    /// World centres of the green (left) and red (right) gate panels.
    glm::vec3 greenGate{-1.45f, 1.3f, 11.0f};
    glm::vec3 redGate{1.45f, 1.3f, 11.0f};
    /// Colours of the gate panels and of the button before and after the first click.
    glm::vec3 greenGateColor{0.30f, 0.88f, 0.42f};
    glm::vec3 redGateColor{0.98f, 0.32f, 0.34f};
    glm::vec3 buttonColor{1.0f, 0.62f, 0.10f};
    glm::vec3 buttonClickedColor{0.62f, 0.30f, 0.95f};
    /// Button rectangle in reference pixels of a 540x960 screen canvas, pinned bottom centre.
    glm::vec2 buttonSize{320.0f, 96.0f};
    float buttonBottom = 70.0f;
};

/// The demo's soldier: a merged low-poly model (body, head, helmet, gun; about 120 triangles) with
/// the uniform in the given colour, standing on the origin and facing +z. `far`: the 30-triangle
/// version for MeshRenderer::farMesh.
engine::MeshHandle DemoSoliderModel(const glm::vec3& uniform, bool far = false);

/// Builds the demo in the App's world (a camera, meshes, a screen canvas with the button) and makes
/// sure the Renderer and UiSystem facilities exist. Returns where things are.
DemoSceneLayout BuildDemoScene(engine::App& app);
