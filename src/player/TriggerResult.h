#pragma once
// The formation roster: the stacks in joining order (a stack's index is its slot) and their power.
#include "platform/Component.h"
#include "platform/Ref.h"

#include <vector>

class SoliderStack;
class FrontStackPositionManager;
struct GeneralData;
namespace engine {
class Text;
class Transform;
} // namespace engine

class TriggerResult : public engine::Component {
public:
    engine::Ref<FrontStackPositionManager> positionManager;
    /// In joining order. After the merge table has used stacks up, entries may be empty until the next
    /// Initalize; the power and the re-seating skip them.
    std::vector<engine::Ref<SoliderStack>> soliderStacks;
    engine::Ref<engine::Text> stackCountPower;
    /// Sum of the shown power of every roster stack's tier.
    int localPower = 0;
    GeneralData* generalData = nullptr;

    /// Empties the roster (without destroying what it held) and seats one start stack.
    void Initalize();
    /// Makes one stack at the start tier and seats it in the next slot at once.
    void AddStartStack();
    void AddStack(SoliderStack& stack);
    /// The slot of the last roster index.
    engine::Transform* GetStackAddTransform();
    engine::Transform* GetLocalPos(SoliderStack& stack);
    /// Takes `stack` out (if there), re-seats the rest into the slots of their new indexes, recomputes.
    void DecStack(SoliderStack& stack);
    void SetLocalPower();
    const std::vector<engine::Ref<SoliderStack>>& GetStackList() const { return soliderStacks; }
    int GetLocalPower() const { return localPower; }
};
