/*
 * Hands decLevelCount to DecLevel of each stack that touches the gate, then gives sound and haptic
 * feedback; Start writes the sign once, after Awake has checked the field.
 */
#include "track/DecStackGate.h"

#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Text.h"
#include "soldiers/SoliderStackResult.h"
#include "track/TrackEffects.h"

#include <string>

void DecStackGate::Awake() {
    CheckOwnFields();
}

void DecStackGate::Start() {
    if (engine::Text* t = valueText.Get()) t->SetText("-" + std::to_string(decLevelCount));
}

void DecStackGate::InTrig(SoliderStackResult& triggerResult) {
    triggerResult.DecLevel(decLevelCount);
    PlaySfx(decSound);
    LightHaptic();
}
