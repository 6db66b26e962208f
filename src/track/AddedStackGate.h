#pragma once
// A raising gate that counts the stacks running through it: its bar fills towards addReqCount, and the
// first stack beyond the requirement raises its bonus by one, for that stack and every later one.
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class Text;
class Image;
} // namespace engine

class AddedStackGate : public engine::Component, public IStackTrigable {
public:
    /// Stacks that have passed so far.
    int addCount = 0;
    /// Stacks needed to fill the gate. Default 5.
    int addReqCount = 5;
    /// Tiers added to each passing stack. Default 1; grows by one, once.
    int addLevelCount = 1;
    /// The progress bar, filled 0..1.
    engine::Ref<engine::Image> fillImage;
    /// Shows addCount "/" addReqCount.
    engine::Ref<engine::Text> fillText;
    /// Shows "+" and addLevelCount.
    engine::Ref<engine::Text> addLevelText;
    /// The bonus has been raised.
    bool isLock = false;

    void InTrig(SoliderStackResult& triggerResult) override;

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("addReqCount", addReqCount);
        v.Field("addLevelCount", addLevelCount);
    }
    // A tier count beyond the highest tier only saturates; a requirement past any level's stacks
    // would never fill.
    void CheckFields(engine::FieldChecks& c) override {
        c.Range("addReqCount", addReqCount, 1, 1000, 5);
        c.Range("addLevelCount", addLevelCount, 0, 14, 1);
    }

protected:
    void Awake() override;
    void Start() override;

private:
    void ShowFill();
    void ShowBonus();
};
