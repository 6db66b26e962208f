#pragma once
// The backend-free half of drawing the 3D scene: from the camera and the enabled MeshRenderers to a
// SceneDrawList. Per renderer it picks the mesh (the far model beyond farMeshDistance), culls its
// bounding sphere against the view and the shadow box, places a blob shadow under it, then sorts
// what is left near first and copies the triangles into world-space geometry per pass.
// Needs no graphics context, so headless tests call it directly.
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneDrawList.h"

namespace engine {

class Camera;

/// How far above the shadowed region (towards the sun) casters still count, world units.
constexpr float SHADOW_CASTER_REACH = 40.0f;
/// A blob is this much wider than the wider horizontal half-extent of its caster's bounds.
constexpr float BLOB_RADIUS_FACTOR = 1.15f;
/// A blob floats this far above the bottom of its caster's bounds, world units, clear of the ground.
constexpr float BLOB_LIFT = 0.02f;

/// Side of the shadow map in texels for these settings: shadowMapSize clamped to 256..4096.
int ShadowMapSide(const RenderSettings& settings);

/// Refills `out` (cleared first, capacity kept) for a frame seen through `camera`; with no camera it
/// stays empty with hasCamera false.
void GatherScene(const Camera* camera, const RenderSettings& settings, SceneDrawList& out);

} // namespace engine
