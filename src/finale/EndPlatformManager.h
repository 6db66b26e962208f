#pragma once
// The end platform of a level: the loader tells it once that its level has been placed.
#include "platform/Component.h"

class EndPlatformManager : public engine::Component {
public:
    /// Called once when the platform's level has been placed. For now it only counts the calls: the
    /// platform has no value blocks yet, only the threshold its template paints.
    void Initalize();
    /// Times Initalize has run on this platform (a fresh level's platform is built exactly once).
    int buildCount() const { return buildCount_; }

private:
    int buildCount_ = 0;
};
