/*
 * Switches the label's canvas off when the formation reaches the merge area and on again when a
 * level has loaded, both through Show, which changes nothing on an object without a canvas; the
 * handlers are attached only while the component is enabled.
 */
#include "player/PowerLabel.h"

#include "core/EventManager.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"

void PowerLabel::OnEnable() {
    EventManager::MergeAreaArrival.Attach<&PowerLabel::MergeAreaArrivalFunc>(this);
    EventManager::LevelLoaded.Attach<&PowerLabel::LevelLoadedFunc>(this);
}

void PowerLabel::OnDisable() {
    EventManager::MergeAreaArrival.Detach<&PowerLabel::MergeAreaArrivalFunc>(this);
    EventManager::LevelLoaded.Detach<&PowerLabel::LevelLoadedFunc>(this);
}

void PowerLabel::MergeAreaArrivalFunc() {
    Show(false);
}

void PowerLabel::LevelLoadedFunc() {
    Show(true);
}

void PowerLabel::Show(bool shown) {
    // The canvas, not the object: switching the object off would switch this component off too.
    if (engine::Canvas* canvas = gameObject().GetComponent<engine::Canvas>()) canvas->SetEnabled(shown);
}
