#include "track/JumpPlatfom.h"

#include "core/Sfx.h"
#include "soldiers/SoliderStackResult.h"
#include "track/TrackEffects.h"

void JumpPlatfom::InTrig(SoliderStackResult& triggerResult) {
    triggerResult.Jump();
    PlaySfx(jumpSound);
    SwitchOffVolume(gameObject());
}
