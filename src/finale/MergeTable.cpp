#include "finale/MergeTable.h"

#include "platform/GameObject.h"

void MergeTable::Awake() {
    if (!tableEndPos) {
        if (engine::Transform* t = transform().Find("TableEnd")) tableEndPos = &t->gameObject();
    }
    if (!mergeAreaCamPos) {
        if (engine::Transform* t = transform().Find("CamPos")) mergeAreaCamPos = &t->gameObject();
    }
}
