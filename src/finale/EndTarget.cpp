/*
 * Counts projectile damage off a block's value until it bursts and pays out, and ends the run when
 * a stack touches a block. Hit leads to Break, which touches only this block and the player's
 * money; InTrig works through the level-wide GameStatus flag, so one touch ends the level for all
 * blocks. The touched block's local z gives both the row reported to the platform and the saved
 * best distance.
 */
#include "finale/EndTarget.h"

#include "core/Converter.h"
#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "finale/EndPlatformManager.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "player/MainPlayer.h"
#include "soldiers/SoliderStackResult.h"
#include "track/ShedPiece.h"

#include <cmath>

void EndTarget::Initalize(float val) {
    hitValue = val;
    if (engine::Text* t = targetValueText.Get()) t->SetText(Converter::ToValue(val));
}

void EndTarget::Hit(float val) {
    if (broken_) return; // a projectile already on its way when the block broke
    ++hitCount_;
    hitValue -= val;
    // Exactly zero breaks the block too, and surplus damage is dropped: a value of 5 hit twice for
    // 3 goes to 2, then to -1 and breaks.
    if (hitValue > 0.0f) {
        if (engine::Text* t = targetValueText.Get()) t->SetText(Converter::ToValue(hitValue));
        PlaySfx(hitSound);
        return;
    }
    Break();
}

void EndTarget::Break() {
    // Set first, so any further Hit returns at once and the reward is paid a single time.
    broken_ = true;
    if (auto* shape = gameObject().GetComponent<engine::Collider>()) shape->SetEnabled(false);
    if (auto* look = gameObject().GetComponent<engine::MeshRenderer>()) look->SetEnabled(false);
    if (engine::GameObject* c = canvas.Get()) c->SetActive(false);
    if (engine::GameObject* m = money.Get()) m->SetActive(false);

    engine::App& app = engine::App::Get();
    // The upper bound of Range is exclusive, hence the + 1 that lets 50 be drawn.
    reward_ = app.random().Range(kMinReward, kMaxReward + 1);
    if (MainGameManager* gm = MainGameManager::Find()) {
        gm->AddMoney(static_cast<float>(reward_));
        gm->HitSound();
    }
    EventManager::ShowMoneyAnim.Raise(static_cast<float>(reward_));

    // Where pieces do not fly they are let go before they are switched on, so they never enter the
    // physics world at all.
    const bool fly = ShedPiecesFly();
    for (const auto& ref : pieces) {
        engine::Rigidbody* body = ref.Get();
        if (!body) continue;
        if (!fly) ShedPiece(*body);
        body->gameObject().SetActive(true);
    }
    // A second pass, so every fragment is active before the first one is pushed.
    for (const auto& ref : pieces) {
        engine::Rigidbody* body = ref.Get();
        if (!body) continue;
        if (fly) ShedPiece(*body);
        const glm::vec3 euler = engine::QuatToEuler(app.random().RotationUniform());
        // Every angle in [0, 360): the pieces all burst forward, up and to the right.
        const glm::vec3 v{std::fmod(euler.x + 360.0f, 360.0f), std::fmod(euler.y + 360.0f, 360.0f),
                          std::fmod(euler.z + 360.0f, 360.0f)};
        // One random vector drives both push and spin: an angle of -90 wraps to 270, giving 135 of
        // force and 27000 of torque on that axis.
        body->AddForce(0.5f * v);
        body->AddTorque(100.0f * v);
        app.world().Destroy(&body->gameObject(), kPieceLifetime);
    }
}

void EndTarget::InTrig(SoliderStackResult& triggerResult) {
    // Blocks of a row stand close together, so a stack may touch several; whichever comes first
    // sets the flag and the rest do nothing.
    if (GameStatus::LevelEnd()) return;
    GameStatus::LevelEnd(true);
    if (MainGameManager* gm = MainGameManager::Find()) {
        if (MainPlayer* p = gm->player.Get()) p->StopPlayer();
    }
    triggerResult.FallPlayer();
    const float localZ = transform().localPosition().z;
    // Undoes the spacing used when the rows were placed: z 6 / 3 is row 2. Rounding keeps a
    // slightly low quotient from falling to the row before.
    if (EndPlatformManager* platform = gameObject().GetComponentInParent<EndPlatformManager>())
        platform->Reached(static_cast<int>(std::lround(localZ / EndPlatformManager::kRowSpacing)));
    if (MyGameDataManager* data = MyGameDataManager::Find()) {
        // The best distance only grows; SetHingScore uses it as the marker's local z.
        if (data->playerData->hingScoreLocalPos < localZ) data->playerData->hingScoreLocalPos = localZ;
    }
    // The callback captures nothing, so it does not depend on this block still existing when the
    // delay ends.
    engine::Tweens::DelayedCall(kCompleteDelay, [] { EventManager::ComplateLevel.Raise(false); });
}
