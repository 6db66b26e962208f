#include "track/AddedStackGate.h"

#include "platform/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "soldiers/SoliderStackResult.h"
#include "track/TrackEffects.h"

#include <string>

namespace {
// The pulse grows the gate to this absolute scale and back; the template's natural scale sits a
// little under it.
constexpr float kPulseScale = 0.07f;
} // namespace

void AddedStackGate::Awake() {
    CheckOwnFields(); // a requirement below one would divide the bar by zero
}

void AddedStackGate::Start() {
    ShowBonus();
    ShowFill();
}

void AddedStackGate::ShowFill() {
    if (engine::Image* bar = fillImage.Get())
        bar->SetFillAmount(static_cast<float>(addCount) / static_cast<float>(addReqCount));
    if (engine::Text* t = fillText.Get())
        t->SetText(std::to_string(addCount) + "/" + std::to_string(addReqCount));
}

void AddedStackGate::ShowBonus() {
    if (engine::Text* t = addLevelText.Get()) t->SetText("+" + std::to_string(addLevelCount));
}

void AddedStackGate::InTrig(SoliderStackResult& triggerResult) {
    ++addCount;
    // With a requirement of 5 and a bonus of 1, stacks one to five get +1; the sixth raises the
    // bonus, so it and those after it get +2. The display stays at 5/5.
    if (addCount <= addReqCount) {
        ShowFill();
    } else if (!isLock) {
        isLock = true;
        ++addLevelCount;
        ShowBonus();
        engine::Tweens::Scale(transform(), kPulseScale, 0.2f)
            .SetEase(engine::Ease::IN_BACK)
            .SetLoops(2, engine::LoopType::YOYO);
    }
    triggerResult.AddLevel(addLevelCount);
    LightHaptic();
}
