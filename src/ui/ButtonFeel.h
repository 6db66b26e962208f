#pragma once
// Press feedback of a button beyond its tint: it sinks a little while held and clicks audibly.
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class AudioSource;
class Button;
} // namespace engine

class ButtonFeel : public engine::Component {
public:
    /// Scale while held down.
    float pressedScale = 0.93f;
    engine::Ref<engine::AudioSource> clickSound;

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Clicked();
    engine::Ref<engine::Button> button_;
};
