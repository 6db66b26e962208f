#pragma once
// The base of the five upgrade buttons: wires the platform button on the same object to the class's
// purchase and switches whether it can be pressed. Every purchase is saved at once.
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class Button;
}

class BaseButton : public engine::Component {
public:
    engine::Ref<engine::Button> button;

    /// The purchase.
    virtual void ButtonClik() = 0;
    /// Refreshes price, level and affordability when the panel shows.
    virtual void Initalize() = 0;

    /// Interactable exactly when `status`.
    void SetStatus(bool status);
    /// Whether the button can be pressed now (false without a platform button).
    bool isInteractable() const;

protected:
    void Start() override;
    /// Writes the save after a purchase, so a crash does not take it back.
    static void SavePurchase();

private:
    void Clicked() { ButtonClik(); }
};
