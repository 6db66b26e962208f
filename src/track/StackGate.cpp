/*
 * Shows the tier bonus on the gate's label at start, then adds the same number to each stack that
 * enters, with a light haptic.
 */
#include "track/StackGate.h"

#include "platform/GameObject.h"
#include "platform/ui/Text.h"
#include "soldiers/SoliderStackResult.h"
#include "track/TrackEffects.h"

#include <string>

void StackGate::Awake() {
    CheckOwnFields();
}

void StackGate::Start() {
    if (engine::Text* t = addLevelText.Get()) t->SetText("+" + std::to_string(addLevelCount));
}

void StackGate::InTrig(SoliderStackResult& triggerResult) {
    triggerResult.AddLevel(addLevelCount);
    LightHaptic();
}
