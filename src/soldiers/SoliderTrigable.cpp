/*
 * Passes a stack's contacts on through whichever contact interfaces the touched object has. An
 * object with both entry interfaces, such as a breakable wall, gets the formation call first and
 * then the stack call.
 */
#include "soldiers/SoliderTrigable.h"

#include "core/GameStatus.h"
#include "core/TrigInterfaces.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "soldiers/SoliderStack.h"
#include "soldiers/SoliderStackResult.h"

void SoliderTrigable::Awake() {
    if (!soliderStack) soliderStack = gameObject().GetComponent<SoliderStack>();
    if (!result) result = gameObject().GetComponent<SoliderStackResult>();
}

void SoliderTrigable::OnContactBegin(engine::Collider& other) {
    if (GameStatus::MergeArea()) return;
    SoliderStack* stack = soliderStack.Get();
    if (!stack) return;
    engine::GameObject& touched = other.gameObject();
    if (auto* enterable = touched.GetComponent<ITrigEnterable>()) {
        // A free stack touching something the formation can take does nothing at all.
        if (!stack->GetAdded()) return;
        // The touched object may be a free stack, which joins the player handed over here.
        enterable->InTrig(stack->GetPlayer());
    }
    if (auto* trigable = touched.GetComponent<IStackTrigable>()) {
        if (SoliderStackResult* r = result.Get()) trigable->InTrig(*r);
    }
}

// There is no merge-area test here, so exits are still delivered while entries are being ignored.
void SoliderTrigable::OnContactEnd(engine::Collider& other) {
    if (auto* exitable = other.gameObject().GetComponent<IStackTrigableExit>()) exitable->InExit();
}
