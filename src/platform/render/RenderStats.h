#pragma once
// What drawing a frame cost, counted by the renderer for the frame-rate counter, tests and benchmarks.

namespace engine {

/// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;
    /// Meshes drawn in the main pass after culling.
    int meshesDrawn = 0;
    /// Meshes drawn into the shadow map, or blobs drawn.
    int shadowCasters = 0;
    int triangles = 0;
    int uiCommands = 0;
    /// Particle billboards drawn.
    int particles = 0;
};

} // namespace engine
