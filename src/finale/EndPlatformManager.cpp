#include "finale/EndPlatformManager.h"

void EndPlatformManager::Initalize() {
    ++buildCount_;
}
