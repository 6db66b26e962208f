#pragma once
// The start upgrade buttons shown before a run, from the second level on.
#include "platform/Component.h"
#include "platform/Ref.h"

#include <vector>

class BaseButton;
namespace engine {
class GameObject;
}

class LevelStartUpgradePanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    std::vector<engine::Ref<BaseButton>> baseButtons;

    /// Hidden while no level has been completed; otherwise shown with every button refreshed.
    void LevelLoad();
    void LevelStart();
};
