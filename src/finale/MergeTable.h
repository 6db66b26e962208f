#pragma once
// Where the formation stops and merges near the end of a level.
#include "platform/Component.h"

class MergeTable : public engine::Component {};
