#pragma once
// The one receiver of Vibrate: turns each request into a device impact unless the player switched
// vibration off. The setting is read at every request, so a change applies to the next one.
#include "core/GameTypes.h"
#include "platform/Component.h"

class GameVibrateManager : public engine::Component {
public:
    void Vibrate(HAPTIC_TYPE type);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
