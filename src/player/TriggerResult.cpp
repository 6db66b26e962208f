/*
 * Keeps the stacks of the running formation in order, seats each by its place in that order, and
 * adds up their power for the label. A stack joins the list first and asks for its slot second,
 * because the slot index is taken from the list's size. Joining and leaving both end in a recount,
 * which needs the generalData that Initalize fetches.
 */
#include "player/TriggerResult.h"

#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "platform/Assert.h"
#include "platform/GameObject.h"
#include "platform/ui/Text.h"
#include "player/FrontStackPositionManager.h"
#include "soldiers/SoliderStack.h"

#include <algorithm>
#include <string>

void TriggerResult::Initalize() {
    generalData = MyGameDataManager::Get().generalData;
    localPower = 0;
    // Drops the references only; MainPlayer::Initalize destroys the stacks themselves beforehand.
    soliderStacks.clear();
    // The roster fills mid-run; room for as many stacks as a level makes ahead (a fixed figure).
    constexpr size_t kRosterRoom = 64;
    soliderStacks.reserve(kRosterRoom);
    AddStartStack();
    // Stacks bought for a run that has not started yet (the game was closed before the first tap).
    for (int i = 0; i < MyGameDataManager::Get().playerData->boughtStartStacks; ++i)
        AddStartStack();
}

void TriggerResult::AddStartStack() {
    engine::GameObject* made = MainGameManager::Get().CreateSolider();
    SoliderStack* stack = made ? made->GetComponent<SoliderStack>() : nullptr;
    if (!stack) return;
    // The tier is set before AddStack, whose recount reads it.
    stack->SetLevel(MyGameDataManager::Get().playerData->startSoliderLevel);
    AddStack(*stack);
    if (engine::Transform* slot = GetStackAddTransform()) stack->AddStackToPlayer(*slot, 0, *this);
}

void TriggerResult::AddStack(SoliderStack& stack) {
    soliderStacks.emplace_back(&stack);
    SetLocalPower();
}

engine::Transform* TriggerResult::GetStackAddTransform() {
    FrontStackPositionManager* slots = positionManager.Get();
    // The newest stack's slot: with 3 stacks, index 2. GetStackPos gives the last slot for indexes
    // past the end.
    return slots ? slots->GetStackPos(static_cast<int>(soliderStacks.size()) - 1) : nullptr;
}

// Joins the roster even when there is no slot to return, so the caller must handle null.
engine::Transform* TriggerResult::GetLocalPos(SoliderStack& stack) {
    AddStack(stack);
    return GetStackAddTransform();
}

// Later stacks close the gap: when the second of four leaves, the third and fourth take slots 1
// and 2. A stack that is not listed removes nothing, and the stack object is not destroyed here.
void TriggerResult::DecStack(SoliderStack& stack) {
    auto it = std::find_if(soliderStacks.begin(), soliderStacks.end(),
                           [&](const auto& r) { return r.Get() == &stack; });
    if (it != soliderStacks.end()) soliderStacks.erase(it);
    if (FrontStackPositionManager* slots = positionManager.Get()) {
        for (size_t i = 0; i < soliderStacks.size(); ++i) {
            SoliderStack* s = soliderStacks[i].Get();
            engine::Transform* slot = slots->GetStackPos(static_cast<int>(i));
            if (s && slot) s->SetOrderPos(*slot);
        }
    }
    SetLocalPower();
}

void TriggerResult::SetLocalPower() {
    localPower = 0;
    LR_ASSERT(generalData, "the roster's power was asked for before TriggerResult::Initalize; "
                           "MainPlayer::Initalize must run before stacks join");
    if (generalData) {
        for (const auto& ref : soliderStacks) {
            const SoliderStack* s = ref.Get();
            if (!s) continue;
            const auto tier = static_cast<size_t>(s->type);
            // A tier beyond the table adds nothing instead of reading past its end.
            if (tier < generalData->powerUIValue.size()) localPower += generalData->powerUIValue[tier];
        }
    }
    if (engine::Text* label = stackCountPower.Get()) label->SetText(std::to_string(localPower));
}
