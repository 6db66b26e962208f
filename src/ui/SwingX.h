#pragma once
// A hint that swings sideways from where it rests and back for as long as it is shown (the hand of
// the swipe tutorial); each showing starts again from the rest.
#include "platform/Component.h"

class SwingX : public engine::Component {
public:
    /// Reference pixels to the right of where it rests, and seconds for one way.
    float distance = 100.0f;
    float halfPeriod = 0.9f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float restX_ = 0.0f;
    bool hasRest_ = false;
};
