#pragma once
// Where the formation stops near the end of a level. The first touch ends the run and starts the
// merge phase (the camera flies over, free stacks leave the track).
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class GameObject;
}

class MergeTable : public engine::Component, public IStackTrigable, public ITrigEnterable {
public:
    /// Where the camera flies while merging.
    engine::Ref<engine::GameObject> mergeAreaCamPos;
    /// Where the attacker's run resumes after the merge (its x and z).
    engine::Ref<engine::GameObject> tableEndPos;
    /// The first landing spot on the table.
    engine::Ref<engine::GameObject> soliderAddPos;

    /// Arrival through a stack's relay: only the first contact counts.
    void InTrig(SoliderStackResult& triggerResult) override;
    /// Arrival through the player's relay, the same way.
    void InTrig(TriggerResult* triggerResult) override;
    /// Projectiles hitting the table have no effect.
    void Hit(float val) override { (void)val; }

protected:
    void Awake() override;

private:
    void Arrive();
};
