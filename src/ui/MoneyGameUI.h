#pragma once
// One floating "+amount" label: rises 380 reference pixels over 1.6 s, then hides itself, which
// hands it back to its pool (MoneyUIManager).
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class Text;
}

class MoneyGameUI : public engine::Component {
public:
    static constexpr float kRise = 380.0f;
    static constexpr float kDuration = 1.6f;

    engine::Ref<engine::Text> textMesh;

    void SetMoney(float val);
};
