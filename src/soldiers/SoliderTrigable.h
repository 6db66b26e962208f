#pragma once
// A stack's contact relay: tells whatever the stack touched, through the contact interfaces.
#include "platform/Component.h"
#include "platform/Ref.h"

class SoliderStack;
class SoliderStackResult;

class SoliderTrigable : public engine::Component {
public:
    engine::Ref<SoliderStack> soliderStack;
    engine::Ref<SoliderStackResult> result;

    void OnContactBegin(engine::Collider& other) override;
    void OnContactEnd(engine::Collider& other) override;

protected:
    void Awake() override;
};
