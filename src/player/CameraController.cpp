/*
 * Keeps a camera rig on a target through a level while tweens frame the camera separately. Events
 * drive it: loading resets the rig to its starting place and picks the player's hand as target,
 * level start and the merge area tween the camera, and the end of merging switches the target to
 * the soldier. LateUpdate then moves the rig, using the z distance those handlers left in
 * initialZ. What gates the following is GameStatus and the target, not phase_, which is only
 * recorded here.
 */
#include "player/CameraController.h"

#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "core/Level.h"
#include "core/MainGameManager.h"
#include "finale/MergeTable.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "player/MainPlayer.h"

#include <algorithm>

using engine::Tweens;

namespace {
constexpr float kHeightAboveTarget = 5.2f;
// Becomes initialZ after the merge: a soldier at z 100 puts the rig at z 91.
constexpr float kAttackerDistance = 9.0f;
const glm::vec3 kLoadCameraLocal{0.0f, -0.77f, -1.0f};
const glm::vec3 kAttackerCameraLocal{0.6f, 0.0f, 4.0f};
const glm::vec3 kLoadPitch{32.0f, 0.0f, 0.0f};
const glm::vec3 kAttackerAngles{32.0f, -5.37f, 0.0f};
constexpr float kFieldOfView = 50.0f;
} // namespace

const char* CameraController::PhaseName(Phase phase) {
    switch (phase) {
    case Phase::LOAD_FRAMING:
        return "loadFraming";
    case Phase::RUN_FOLLOW:
        return "runFollow";
    case Phase::MERGE_VIEW:
        return "mergeView";
    case Phase::ATTACKER_FOLLOW:
        return "attackerFollow";
    }
    return "loadFraming";
}

void CameraController::OnEnable() {
    EventManager::LevelStart.Attach<&CameraController::LevelStartFunc>(this);
    EventManager::MergeAreaArrival.Attach<&CameraController::MergeAreaArrivalFunc>(this);
    EventManager::LevelLoaded.Attach<&CameraController::LevelLoaded>(this);
    EventManager::PlayerMergeEnd.Attach<&CameraController::MergeEndFunc>(this);
}

void CameraController::OnDisable() {
    EventManager::LevelStart.Detach<&CameraController::LevelStartFunc>(this);
    EventManager::MergeAreaArrival.Detach<&CameraController::MergeAreaArrivalFunc>(this);
    EventManager::LevelLoaded.Detach<&CameraController::LevelLoaded>(this);
    EventManager::PlayerMergeEnd.Detach<&CameraController::MergeEndFunc>(this);
}

void CameraController::Awake() {
    // Taken as soon as the rig exists: the first LevelLoaded can come before this component's Start
    // (the loader runs in an earlier Start), and it must already put the rig at its authored place.
    startPos = transform().position();
}

// Frames the level even if no LevelLoaded has reached this handler yet; a repeat starts from
// startPos again, so the rig does not drift.
void CameraController::Start() {
    LevelLoaded();
}

void CameraController::Retarget(engine::Transform* t) {
    target = t ? &t->gameObject() : nullptr;
    if (engine::GameObject* g = target.Get()) {
        // A null target skips this and leaves the old offsets, which is harmless because
        // LateUpdate does nothing without a target.
        initialY = g->transform().position().y + kHeightAboveTarget;
        initialZ = g->transform().position().z - transform().position().z;
    }
}

void CameraController::LevelLoaded() {
    phase_ = Phase::LOAD_FRAMING;
    // Must come before Retarget, which measures initialZ from the rig's current z; otherwise the
    // distance would depend on where the last level ended.
    transform().SetPosition(startPos);
    if (engine::Camera* cam = mainCam.Get()) {
        cam->transform().SetLocalPosition(kLoadCameraLocal);
        cam->transform().SetEulerAngles(kLoadPitch);
        cam->fieldOfView = kFieldOfView;
    }
    MainPlayer* player = MainGameManager::FindPlayer();
    Retarget(player ? player->GetHandTransform() : nullptr);
}

void CameraController::LevelStartFunc() {
    phase_ = Phase::RUN_FOLLOW;
    if (engine::Camera* cam = mainCam.Get()) Tweens::LocalMove(cam->transform(), glm::vec3(0.0f), 1.0f);
}

void CameraController::MergeAreaArrivalFunc() {
    phase_ = Phase::MERGE_VIEW;
    engine::Camera* cam = mainCam.Get();
    MainGameManager* gm = MainGameManager::Find();
    Level* level = gm ? gm->level.Get() : nullptr;
    MergeTable* table = level ? level->mergeTable.Get() : nullptr;
    engine::GameObject* point = table ? table->mergeAreaCamPos.Get() : nullptr;
    if (!cam || !point) return;
    // World-space tweens, since the marker belongs to the merge table and not to the rig.
    Tweens::Move(cam->transform(), point->transform().position(), 0.3f);
    Tweens::Rotate(cam->transform(), point->transform().rotation(), 0.3f);
}

void CameraController::MergeEndFunc() {
    phase_ = Phase::ATTACKER_FOLLOW;
    MainPlayer* player = MainGameManager::FindPlayer();
    engine::Transform* soldier = player ? player->GetSoliderTransform() : nullptr;
    target = soldier ? &soldier->gameObject() : nullptr;
    engine::Camera* cam = mainCam.Get();
    if (!cam) return;
    // The tween can outlive this controller, so the callback checks the reference first; the merge
    // flag is cleared either way.
    engine::Ref<CameraController> self(this);
    Tweens::LocalMove(cam->transform(), kAttackerCameraLocal, 0.3f).OnComplete([self] {
        // Set before the flag is cleared, so the first LateUpdate that follows again already uses
        // the new distance.
        if (CameraController* c = self.Get()) c->initialZ = kAttackerDistance;
        GameStatus::MergeArea(false);
    });
    Tweens::LocalRotate(cam->transform(), engine::EulerToQuat(kAttackerAngles), 0.3f);
}

void CameraController::LateUpdate() {
    engine::GameObject* g = target.Get();
    if (GameStatus::MergeArea() || !g || !GameStatus::LevelStart()) return;
    const glm::vec3 tp = g->transform().position();
    initialY = tp.y + kHeightAboveTarget;
    const glm::vec3 rig = transform().position();
    // Share of the sideways gap closed this frame: speed 10 at 0.02 s gives 0.2. The clamp stops a
    // long frame from overshooting the target.
    const float k = std::clamp(followSpeed * engine::DeltaTime(), 0.0f, 1.0f);
    // Only x is eased; height and z lock to the target at once.
    transform().SetPosition({rig.x + (tp.x - rig.x) * k, initialY, tp.z - initialZ});
}
