/*
 * Makes the touching stack jump, plays the sound, then switches off its own volume.
 */
#include "track/JumpPlatfom.h"

#include "platform/audio/AudioSource.h"
#include "soldiers/SoliderStackResult.h"
#include "track/TrackEffects.h"

void JumpPlatfom::InTrig(SoliderStackResult& triggerResult) {
    triggerResult.Jump();
    PlaySfx(jumpSound);
    SwitchOffVolume(gameObject());
}
