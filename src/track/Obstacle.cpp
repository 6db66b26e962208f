/*
 * Knocks out the touching stack, then plays the sound and a light haptic.
 */
#include "track/Obstacle.h"

#include "platform/audio/AudioSource.h"
#include "soldiers/SoliderStackResult.h"
#include "track/TrackEffects.h"

void Obstacle::InTrig(SoliderStackResult& triggerResult) {
    triggerResult.ObstacleHit();
    PlaySfx(hitSound);
    LightHaptic();
}
