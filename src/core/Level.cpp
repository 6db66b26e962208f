/*
 * Fills in the merge table and end platform from the level's children, keeping references already
 * set, and forwards initialisation to the platform if there is one.
 */
#include "core/Level.h"

#include "finale/EndPlatformManager.h"
#include "finale/MergeTable.h"
#include "platform/GameObject.h"

void Level::Awake() {
    if (!mergeTable) mergeTable = gameObject().GetComponentInChildren<MergeTable>(true);
    if (!endPlatformManager)
        endPlatformManager = gameObject().GetComponentInChildren<EndPlatformManager>(true);
}

void Level::Initalize() {
    if (endPlatformManager) endPlatformManager->Initalize();
}
