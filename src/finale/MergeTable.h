#pragma once
// Where the formation stops near the end of a level. The first touch ends the run; the formation's
// stacks then hop onto the table highest tier first, equal tiers merge into the next tier, the
// leftovers are gathered onto the first stack, and that survivor jumps onto the player as the
// attacker. The whole sequence is a chain of tweens whose completion steps call the next step.
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>

#include <vector>

class SoliderStack;
namespace engine {
class AudioSource;
class GameObject;
} // namespace engine

class MergeTable : public engine::Component, public IStackTrigable, public ITrigEnterable {
public:
    /// What the table is doing, for the state dump and tests.
    enum class Phase {
        IDLE,      ///< waiting for the formation
        ARRIVED,   ///< touched; the 0.3 s pause before the first hop
        FILLING,   ///< stacks hop onto the table and merge
        GATHERING, ///< leftovers jump onto the first stack
        HANDOVER,  ///< one stack left: the pause, then its jump onto the player
        FINISHED,  ///< the attacker is on the player
        EMPTY,     ///< the formation arrived empty; the level is lost
    };

    /// Where the camera flies while merging.
    engine::Ref<engine::GameObject> mergeAreaCamPos;
    /// Where the attacker's run resumes after the merge (its x and z).
    engine::Ref<engine::GameObject> tableEndPos;
    /// The first landing spot; later spots follow 0.7 apart towards -x.
    engine::Ref<engine::GameObject> soliderAddPos;
    /// The formation in the order it is brought onto the table (highest tier first).
    std::vector<engine::Ref<SoliderStack>> stackList;
    /// The stacks standing on the table now, in table order.
    std::vector<engine::Ref<SoliderStack>> mergeListTable;
    /// The merge sound; taken from the table's own object when not set.
    engine::Ref<engine::AudioSource> audioSource;
    /// How many entries of stackList have been brought onto the table.
    int addedArae = 0;

    /// Arrival through a stack's relay: only the first contact counts.
    void InTrig(SoliderStackResult& triggerResult) override;
    /// Arrival through the player's relay, the same way.
    void InTrig(TriggerResult* triggerResult) override;
    /// Projectiles hitting the table have no effect.
    void Hit(float val) override { (void)val; }

    void StartMerge();
    void AddMergeTableArea();
    void AddMergeTable(SoliderStack& stack);
    void ControlMerge();
    void Merge(int one, int two);
    void MergeOn(int one, int two);
    void StartMergeEnd();

    Phase phase() const { return phase_; }
    static const char* PhaseName(Phase phase);

protected:
    void Awake() override;

private:
    void Arrive();
    void Finish();
    /// Landing spot k on the table.
    glm::vec3 Spot(int k) const;

    Phase phase_ = Phase::IDLE;
};
