#pragma once
// Pieces that break off what the player shoots: a wall's bricks and planks, the fragments of an end
// platform block. They are held still (kinematic) until shed, then fall and tumble for a moment and
// are destroyed. They touch only the ground and each other, so nothing the game decides hangs on
// where they land.
namespace engine {
class Rigidbody;
} // namespace engine

/// Whether shed pieces are simulated in this run: only when frames are drawn. Where none is (headless),
/// nobody sees them tumble, and Bullet's contacts between a burst of boxes are most of a level's step.
bool ShedPiecesFly();

/// Lets a held piece go. Where pieces fly it is a falling body from the next physics step; elsewhere
/// its body and colliders are switched off and it stays where it is, out of the physics world, so its
/// object still lives, takes its pushes' random draws and is destroyed exactly as in a drawn run.
void ShedPiece(engine::Rigidbody& body);
