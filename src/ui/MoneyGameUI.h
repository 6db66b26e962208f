#pragma once
// One floating "+amount" label: born where the payout shows, it flies over 1.6 s to land just under
// the money counter (`flyTo`), shrinking as it arrives, then hides itself, which hands it back to its
// pool (MoneyUIManager). Without a counter it rises 380 reference pixels instead.
#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Text;
} // namespace engine

class MoneyGameUI : public engine::Component {
public:
    static constexpr float kRise = 380.0f;
    static constexpr float kDuration = 1.6f;
    /// Where the label lands, reference pixels from the counter's centre: just below it, so the
    /// label never covers the total it adds to.
    static constexpr glm::vec2 kLanding{24.0f, -64.0f};
    /// The landing places keep this share of the labels' fan of slots.
    static constexpr float kLandingFan = 0.7f;
    /// Size of the label as it lands, against 1 at its birth.
    static constexpr float kLandingScale = 0.6f;

    engine::Ref<engine::Text> textMesh;
    /// The money counter the label flies to; empty: it only rises.
    engine::Ref<engine::GameObject> flyTo;

    void SetMoney(float val);
};
