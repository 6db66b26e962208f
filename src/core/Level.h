#pragma once
// The root of every level template: tells the game where the level's merge table and end platform are.
#include "platform/Component.h"
#include "platform/Ref.h"

class MergeTable;
class EndPlatformManager;

class Level : public engine::Component {
public:
    engine::Ref<MergeTable> mergeTable;
    engine::Ref<EndPlatformManager> endPlatformManager;

    /// Initialises the end platform, as the loader does for every level it places (it calls the
    /// platform itself, so the game does not call this).
    void Initalize();

protected:
    /// Level files place the table and the platform as children; find them when not set by code.
    void Awake() override;
};
