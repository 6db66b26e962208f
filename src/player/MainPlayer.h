#pragma once
// The player: everything that runs forward on the track. Set up anew for every level.
#include "platform/Component.h"

class MainPlayer : public engine::Component {
public:
    /// Puts the player back at the origin for a new run.
    void Initalize();
};
