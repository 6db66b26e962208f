#pragma once
// The player's contact relay: whatever its trigger volume touches hears of the formation roster.
#include "platform/Component.h"
#include "platform/Ref.h"

class TriggerResult;

class TrigerHandle : public engine::Component {
public:
    engine::Ref<TriggerResult> triggerResult;

    void OnContactBegin(engine::Collider& other) override;
    void OnContactEnd(engine::Collider& other) override;
};
