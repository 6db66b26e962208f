#pragma once
// The boot scene's only component: starts the publisher SDK and opens the game scene once it is ready.
#include "platform/Component.h"

class QuorvelLoader : public engine::Component {
public:
    void OnQuorvelReady();

protected:
    void Awake() override;
};
