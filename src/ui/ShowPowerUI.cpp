/*
 * Listens for merge power while enabled and keeps a running total in powerCount, redrawn on each
 * event.
 */
#include "ui/ShowPowerUI.h"

#include "core/EventManager.h"
#include "core/MyGameDataManager.h"
#include "platform/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"

void ShowPowerUI::OnEnable() {
    EventManager::AddMergePower.Attach<&ShowPowerUI::AddMergePowerFunc>(this);
    powerCount = 0;
    if (engine::Text* t = powerText.Get()) t->SetText("0");
}

void ShowPowerUI::OnDisable() {
    EventManager::AddMergePower.Detach<&ShowPowerUI::AddMergePowerFunc>(this);
}

void ShowPowerUI::SetMergePower(int level) {
    const std::vector<int>& table = MyGameDataManager::Get().generalData->powerUIValue;
    // A level outside the table adds nothing.
    if (level >= 0 && level < static_cast<int>(table.size())) powerCount += table[level];
}

void ShowPowerUI::AddMergePowerFunc(int level, bool isMerge) {
    // The level has two meanings: a tier to look up for a merge, otherwise the power itself, so 40
    // adds 40.
    if (isMerge)
        SetMergePower(level);
    else
        powerCount += level;
    if (engine::Text* t = powerText.Get()) {
        t->SetText(std::to_string(powerCount));
        // A little punch on every rise, so the count reads as growing.
        engine::Transform& tr = t->transform();
        // A punch cut short would leave the text enlarged, so the scale returns to 1 before the
        // next 0.16 s out and back.
        engine::Tweens::KillTweensOf(t->gameObject());
        tr.SetLocalScale(glm::vec3(1.0f));
        engine::Tweens::Scale(tr, glm::vec3(1.18f), 0.08f).SetLoops(2, engine::LoopType::YOYO);
    }
}
