#pragma once
// Widget motion that makes the overlay feel alive: a panel that pops in with a small overshoot each
// time it is shown, and a prompt that breathes (pulses its scale) while it is shown.
#include "platform/Component.h"

class PanelPop : public engine::Component {
public:
    /// Scale the panel starts from, and seconds to reach full size.
    float fromScale = 0.7f;
    float duration = 0.3f;

protected:
    void OnEnable() override;
};

class PulseScale : public engine::Component {
public:
    /// Largest scale of a breath, and seconds from rest to that scale.
    float toScale = 1.1f;
    float halfPeriod = 0.55f;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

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
