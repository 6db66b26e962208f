#pragma once
// The money total at the top of the screen, redrawn from the game manager on every change.
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class Text;
}

class MoneyUI : public engine::Component {
public:
    engine::Ref<engine::Text> moneyText;

    /// The payload is not used: the label always shows the game manager's total.
    void ChangeMoneyValueFunc(float val);
    void SetText();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
