/*
 * Plays the fail sound when the merge ends the level, shows the retry panel shortly after, and
 * raises the restart when its button is clicked.
 */
#include "ui/LevelRestart.h"

#include "core/EventManager.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/tween/Tweens.h"

void LevelRestart::OnEnable() {
    EventManager::LevelMergeEnd.Attach<&LevelRestart::LevelMergeEndFunc>(this);
}

void LevelRestart::OnDisable() {
    EventManager::LevelMergeEnd.Detach<&LevelRestart::LevelMergeEndFunc>(this);
}

void LevelRestart::LevelMergeEndFunc() {
    PlaySfx(retySound);
    // The delayed call holds a Ref and tests it, because this component may be gone by then.
    engine::Ref<LevelRestart> self(this);
    engine::Tweens::DelayedCall(kShowDelay, [self] {
        if (LevelRestart* r = self.Get()) {
            if (engine::GameObject* p = r->panel.Get()) p->SetActive(true);
        }
    });
}

void LevelRestart::ButtonClick() {
    EventManager::RestartLevel.Raise();
    if (engine::GameObject* p = panel.Get()) p->SetActive(false);
}
