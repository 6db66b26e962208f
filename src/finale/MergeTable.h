#pragma once
// Where the formation stops and merges near the end of a level.
#include "core/TrigInterfaces.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class GameObject;
}

class MergeTable : public engine::Component {
public:
    /// Where the attacker's run resumes after the merge (its x and z).
    engine::Ref<engine::GameObject> tableEndPos;
    /// Where the camera flies while merging.
    engine::Ref<engine::GameObject> mergeAreaCamPos;

protected:
    void Awake() override;
};
