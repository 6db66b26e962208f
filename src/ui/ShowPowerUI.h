#pragma once
// The formation's power counted up while it merges, on the merge score table: the power it arrived
// with, plus the table value of every tier a merge produces. Starts from 0 each time it is shown.
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class Text;
}

class ShowPowerUI : public engine::Component {
public:
    engine::Ref<engine::Text> powerText;
    int powerCount = 0;

    void AddMergePowerFunc(int level, bool isMerge);
    /// Adds GeneralData.powerUIValue[level].
    void SetMergePower(int level);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
