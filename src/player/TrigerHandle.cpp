/*
 * Passes the start and end of each contact, along with the roster, to the other object if it
 * implements the matching interface; others are ignored.
 */
#include "player/TrigerHandle.h"

#include "core/TrigInterfaces.h"
#include "platform/GameObject.h"
#include "platform/physics/Collider.h"

void TrigerHandle::OnContactBegin(engine::Collider& other) {
    if (auto* enterable = other.gameObject().GetComponent<ITrigEnterable>())
        enterable->InTrig(triggerResult.Get());
}

void TrigerHandle::OnContactEnd(engine::Collider& other) {
    if (auto* exitable = other.gameObject().GetComponent<ITrigExitable>())
        exitable->TrigExit(triggerResult.Get());
}
