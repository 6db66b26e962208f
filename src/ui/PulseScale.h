#pragma once
// A prompt that breathes: its scale pulses up and back for as long as it is shown.
#include "platform/Component.h"

class PulseScale : public engine::Component {
public:
    /// Largest scale of a breath, and seconds from rest to that scale.
    float toScale = 1.1f;
    float halfPeriod = 0.55f;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
