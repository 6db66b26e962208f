#pragma once
// A panel that pops in with a small overshoot each time it is shown, so the overlay feels alive.
#include "platform/Component.h"

class PanelPop : public engine::Component {
public:
    /// Scale the panel starts from, and seconds to reach full size.
    float fromScale = 0.7f;
    float duration = 0.3f;

protected:
    void OnEnable() override;
};
