#pragma once
// The money total at the top of the screen, redrawn from the game manager on every change;
// a reward paid at the end of a level counts up to the new total, every other change shows at once.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "ui/CountUp.h"

namespace engine {
class Text;
}

class MoneyUI : public engine::Component {
public:
    engine::Ref<engine::Text> moneyText;

    /// The payload is not used: the label always shows the game manager's total.
    void ChangeMoneyValueFunc(float val);
    void SetText();

    /// Seconds a reward takes to count up, as on the level-complete panel.
    static constexpr float kCountUpTime = 0.9f;
    /// The number the label shows now (mid count-up, less than the total).
    double shownValue() const { return count_.value(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Show();
    CountUp count_;
};
