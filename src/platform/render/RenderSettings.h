#pragma once
// The look of the 3D scene: sky, sun, ambient light, fog and shadows. The defaults give the bright,
// clean daylight of a mobile runner; a level may adjust them through Renderer::settings().
#include <glm/glm.hpp>

namespace engine {

/// How objects darken the ground under the sun.
enum class ShadowMode {
    NONE,
    /// A soft dark disc on the ground under each caster (at the bottom of its bounds): the classic
    /// look of mobile runners, and nearly free. The default.
    BLOB,
    /// A shadow map from the sun: true shapes on every surface, at the price of drawing the casters
    /// twice (costly on software GL).
    MAP,
};

struct RenderSettings {
    /// Sky colour straight up and at the horizon; the fog fades distant things into the horizon colour.
    glm::vec3 skyTopColor{0.33f, 0.60f, 0.96f};
    glm::vec3 skyHorizonColor{0.90f, 0.95f, 1.0f};
    /// Direction the sunlight travels (normalised when used). Default: from above and behind a camera
    /// that looks down +z, slightly from the right.
    glm::vec3 lightDirection{-0.30f, -0.80f, 0.52f};
    /// Sunlight colour times intensity.
    glm::vec3 lightColor{0.66f, 0.60f, 0.50f};
    /// Ambient light from the sky (on faces pointing up) and bounced from the ground (faces pointing down).
    glm::vec3 ambientSkyColor{0.50f, 0.55f, 0.64f};
    glm::vec3 ambientGroundColor{0.38f, 0.35f, 0.33f};
    /// Fog ramps from none at fogStart to full at fogEnd, world units from the camera.
    float fogStart = 35.0f;
    float fogEnd = 140.0f;
    ShadowMode shadowMode = ShadowMode::BLOB;
    /// Map shadows are drawn up to this distance in front of the camera, world units. Default 45.
    float shadowDistance = 45.0f;
    /// 0 (no shadow) .. 1 (shadowed faces get ambient light only; a blob's centre turns 60% dark).
    /// Default 0.75.
    float shadowStrength = 0.75f;
    /// Casters wider than this (radius, world units) get no blob: a blob under a whole track would
    /// only darken the ground. Default 2.5.
    float blobMaxRadius = 2.5f;
    /// Side of the square shadow map in texels, 256..4096. Default 1024.
    int shadowMapSize = 1024;
};

} // namespace engine
