#pragma once
// Builds the end platform of a freshly placed level.
#include "platform/Component.h"

class EndPlatformManager : public engine::Component {
public:
    /// Builds the platform's rows of value blocks; the anchor marks where they start.
    void Initalize();
    /// Times Initalize has run on this platform (a fresh level's platform is built exactly once).
    int buildCount() const { return buildCount_; }

private:
    int buildCount_ = 0;
};
