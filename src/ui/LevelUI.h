#pragma once
// The level label at the top of the screen: "Lvl " and the number of the level being played.
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class Text;
}

class LevelUI : public engine::Component {
public:
    engine::Ref<engine::Text> leveluiText;

    void LevelLoadedFunc();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
