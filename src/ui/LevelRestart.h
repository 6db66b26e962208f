#pragma once
// The retry panel, shown when the formation reaches the merge table empty.
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class AudioSource;
class GameObject;
} // namespace engine

class LevelRestart : public engine::Component {
public:
    /// Seconds between the fail sound and the panel.
    static constexpr float kShowDelay = 0.1f;

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::AudioSource> retySound;

    void LevelMergeEndFunc();
    /// The retry button: reloads the current level, then hides the panel.
    void ButtonClick();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
