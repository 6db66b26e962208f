#pragma once
// Templates of the objects on the track before the merge table: stack gates, speed and slowing
// strips, obstacles, jump pads, and the physics-body runner.
namespace engine {
class App;
}

void RegisterTrackTemplates(engine::App& app);
