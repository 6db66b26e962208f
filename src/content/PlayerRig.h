#pragma once
// The player object and the camera rig of the game scene.
#include "platform/World.h"

class MainPlayer;
namespace engine {
class Camera;
}

/// Builds the player under `parent` (the scene is built inactive and placed afterwards).
MainPlayer& BuildPlayer(engine::World& w, engine::Transform& parent);
/// Builds the camera rig behind the player's start; returns the game camera.
engine::Camera& BuildCameraRig(engine::World& w, engine::Transform& parent);

/// The meadow around the track: looks only, on no physics layer, so stacks that leave the track
/// still fall past it.
void BuildScenery(engine::World& w, engine::Transform& parent);
