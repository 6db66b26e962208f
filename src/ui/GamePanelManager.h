#pragma once
// Switches the overlay's phase parts: the tap-to-play prompt and the start upgrade panel before a
// run, the merge score table while merging, and the settings panel on its button.
#include "platform/Component.h"
#include "platform/Ref.h"

class LevelStartUpgradePanel;
namespace engine {
class GameObject;
}

class GamePanelManager : public engine::Component {
public:
    engine::Ref<LevelStartUpgradePanel> levelStartUpgrade;
    engine::Ref<engine::GameObject> tapToPlay;
    engine::Ref<engine::GameObject> mergeScoreTable;
    engine::Ref<engine::GameObject> settingsPanel;

    void LevelLoadedFunc();
    void LevelStartFunc();
    void MergeAreaArrivalFunc();
    void MergeEndFunc();
    /// The settings button.
    void OpenSettingsPanel();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
