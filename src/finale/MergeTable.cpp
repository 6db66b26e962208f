#include "finale/MergeTable.h"

#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "platform/GameObject.h"

namespace {
engine::Ref<engine::GameObject> Child(engine::Transform& t, const char* name) {
    engine::Transform* c = t.Find(name);
    return c ? engine::Ref<engine::GameObject>(&c->gameObject()) : engine::Ref<engine::GameObject>();
}
} // namespace

void MergeTable::Awake() {
    if (!tableEndPos) tableEndPos = Child(transform(), "TableEnd");
    if (!mergeAreaCamPos) mergeAreaCamPos = Child(transform(), "CamPos");
    if (!soliderAddPos) soliderAddPos = Child(transform(), "AddPos");
}

void MergeTable::InTrig(SoliderStackResult& triggerResult) {
    (void)triggerResult;
    Arrive();
}

void MergeTable::InTrig(TriggerResult* triggerResult) {
    (void)triggerResult;
    Arrive();
}

void MergeTable::Arrive() {
    if (GameStatus::MergeArea()) return;
    GameStatus::MergeArea(true);
    EventManager::MergeAreaArrival.Raise();
}
