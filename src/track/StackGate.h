#pragma once
// A gate across the track that raises every stack running through it by a fixed number of tiers.
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class Text;
}

class StackGate : public engine::Component, public IStackTrigable {
public:
    /// Tiers added to each passing stack. Default 1.
    int addLevelCount = 1;
    /// Shows "+" and addLevelCount.
    engine::Ref<engine::Text> addLevelText;

    void InTrig(SoliderStackResult& triggerResult) override;

    void Reflect(engine::FieldVisitor& v) override { v.Field("addLevelCount", addLevelCount); }
    void CheckFields(engine::FieldChecks& c) override { c.Range("addLevelCount", addLevelCount, 0, 14, 1); }

protected:
    void Awake() override;
    void Start() override;
};
