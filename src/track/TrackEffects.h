#pragma once
// Small steps that several track objects share.
namespace engine {
class GameObject;
}
class MainPlayer;

/// The player of the running game, or nullptr before the game scene is up.
MainPlayer* TrackPlayer();
/// Switches off the box volume on `object`, so that no later contact begins or ends there.
void SwitchOffVolume(engine::GameObject& object);
/// The light haptic every passing stack gives.
void LightHaptic();
