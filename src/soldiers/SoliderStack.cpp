#include "soldiers/SoliderStack.h"

#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "core/MyGameDataManager.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/Tweens.h"
#include "player/TriggerResult.h"
#include "soldiers/Fire.h"
#include "soldiers/ParticleManager.h"
#include "soldiers/Solider.h"
#include "soldiers/SoliderStackResult.h"
#include "soldiers/StackMover.h"

#include <cmath>

using engine::Tweens;

namespace {
constexpr float kHoverHeight = 0.7f; // stacks float this far above the ground
constexpr float kGroundRayLength = 50.0f;
constexpr float kSeatSpeed = 6.0f;  // units per second into a slot
constexpr float kFallDelay = 0.14f; // real seconds between losing the ground and leaving
constexpr float kFallDrop = 4.0f;
constexpr float kKnockOutReach = 2.6f; // sideways: from the middle lane, past the track's edge
constexpr float kKnockOutArc = 0.5f;   // seconds up and out; the rest of the flight is the drop
const glm::quat kFacingTrack = engine::EulerToQuat({0.0f, 180.0f, 0.0f});
} // namespace

void SoliderStack::Awake() {
    // Fetched once, since LateUpdate needs it every frame for each stack in the formation.
    physics_ = &engine::App::Get().Service<engine::PhysicsWorld>();
}

void SoliderStack::OnEnable() {
    EventManager::ChangeStartPlayerValue.Attach<&SoliderStack::ChangeStartPlayerValueFunc>(this);
    EventManager::LevelLoaded.Attach<&SoliderStack::LevelLoadedFunc>(this);
    EventManager::MergeAreaArrival.Attach<&SoliderStack::MergeAreaArrivalFunc>(this);
}

void SoliderStack::OnDisable() {
    EventManager::ChangeStartPlayerValue.Detach<&SoliderStack::ChangeStartPlayerValueFunc>(this);
    EventManager::LevelLoaded.Detach<&SoliderStack::LevelLoadedFunc>(this);
    EventManager::MergeAreaArrival.Detach<&SoliderStack::MergeAreaArrivalFunc>(this);
}

void SoliderStack::LevelLoadedFunc() {
    SetLevel(MyGameDataManager::Get().playerData->startSoliderLevel);
}

void SoliderStack::MergeAreaArrivalFunc() {
    // Only stacks that have not joined are destroyed; joined ones live on past the arrival.
    if (!isAdded) KillStack();
}

// Switches on the one model whose index equals the tier. The soldier is not rearmed here: a weapon
// already set stays until StartAtack runs again.
void SoliderStack::SetLevel(int level) {
    type = ClampTier(level);
    for (size_t i = 0; i < typeSolider.size(); ++i) {
        if (engine::GameObject* model = typeSolider[i].Get())
            model->SetActive(static_cast<int>(i) == static_cast<int>(type));
    }
}

void SoliderStack::AddLevel(int adder) {
    SetLevel(static_cast<int>(type) + adder);
    Tweens::Scale(transform(), glm::vec3(0.2f), 0.2f)
        .SetRelative()
        .SetLoops(2, engine::LoopType::YOYO)
        .SetEase(engine::Ease::IN_OUT_BOUNCE);
}

void SoliderStack::DecLevel(int adder) {
    const int t = static_cast<int>(type) - adder;
    // Stops at the lowest tier: tier 2 less 5 would be -3 and becomes 0, so losing levels does not
    // remove the stack.
    SetLevel(t > 0 ? t : 0);
    Tweens::Scale(transform(), glm::vec3(-0.1f), 0.16f)
        .SetRelative()
        .SetLoops(2, engine::LoopType::YOYO)
        .SetEase(engine::Ease::IN_OUT_BOUNCE);
}

void SoliderStack::MergeAddLevel(int level) {
    // Set without a roster or a slot; it makes MergeAreaArrivalFunc spare this stack and InTrig
    // ignore it.
    isAdded = true;
    transform().SetRotation(kFacingTrack);
    SetLevel(level);
}

void SoliderStack::InTrig(TriggerResult* triggerResult) {
    // A merged attacker belongs to no roster; there is nothing for a free stack to join then.
    if (isAdded || !triggerResult) return;
    // Set before anything else, so a further contact cannot enlist the stack twice.
    isAdded = true;
    if (StackMover* mover = stackMover.Get()) mover->isActive = false;
    player = triggerResult;
    triggerResult->AddStack(*this);
    engine::Transform* slot = triggerResult->GetStackAddTransform();
    // Keeps the world position under the new parent, so the stack does not jump. The tween then
    // brings it to the slot's origin at a fixed speed: 3 units take half a second.
    if (slot) transform().SetParent(slot, true);
    Tweens::LocalMove(transform(), glm::vec3(0.0f), kSeatSpeed).SetSpeedBased().SetEase(engine::Ease::LINEAR);
    Tweens::Rotate(transform(), kFacingTrack, 0.4f);
    PlaySfx(stackAddSound);
    EventManager::Vibrate.Raise(HAPTIC_TYPE::LIGHT_IMPACT);
}

// Seats the stack at once, without the tween, sound or vibration of InTrig, and does not call
// AddStack on the roster.
void SoliderStack::AddStackToPlayer(engine::Transform& inTransform, int level, TriggerResult& triggerResult) {
    (void)level;
    isAdded = true;
    if (StackMover* mover = stackMover.Get()) mover->isActive = false;
    player = &triggerResult;
    transform().SetParent(&inTransform, true);
    transform().SetLocalPosition(glm::vec3(0.0f));
    transform().SetRotation(kFacingTrack);
}

void SoliderStack::SetOrderPos(engine::Transform& localPos) {
    // Ends the move of an earlier reorder, so two tweens do not pull the stack towards different
    // slots.
    delayTween.Kill();
    transform().SetParent(&localPos, true);
    delayTween = Tweens::LocalMove(transform(), glm::vec3(0.0f), kSeatSpeed)
                     .SetSpeedBased()
                     .SetEase(engine::Ease::LINEAR);
}

void SoliderStack::LateUpdate() {
    // The isRemove test keeps a falling stack from starting FallOff again each frame and from
    // being lifted back to hover height.
    if (GameStatus::MergeArea() || !isAdded || isRemove) return;
    engine::Transform& t = transform();
    const glm::vec3 p = t.position();
    engine::RaycastHit hit;
    // Starts one unit above the stack, so ground slightly higher than its origin is still found;
    // downwards it reaches 49 units below the origin.
    if (physics_->Raycast(p + glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), kGroundRayLength,
                          layerMask, hit)) {
        // Only the height changes; x and z stay with the slot or the running tween. Ground at 2
        // puts the stack at 2.7.
        t.SetPosition({p.x, hit.point.y + kHoverHeight, p.z});
        return;
    }
    FallOff();
}

void SoliderStack::FallOff() {
    isRemove = true;
    PlaySfx(fallSound);
    // The stack may be destroyed during the delay or the drop, so both callbacks hold a Ref and
    // test it before use.
    engine::Ref<SoliderStack> self(this);
    Tweens::DelayedCall(
        kFallDelay,
        [self] {
            SoliderStack* s = self.Get();
            if (!s) return;
            // Takes the stack out of its slot first, so the drop is not carried along by the
            // moving formation.
            s->DecStack();
            Tweens::MoveY(s->transform(), -kFallDrop, 1.0f).SetRelative().OnComplete([self] {
                if (SoliderStack* dropped = self.Get()) dropped->KillStack();
            });
        },
        true);
}

void SoliderStack::DecStack() {
    if (ParticleManager* particles = ParticleManager::Find())
        particles->SetParticle(PoolItems::PUFF, transform().position() + glm::vec3(0.0f, 0.5f, 0.0f));
    EventManager::Vibrate.Raise(HAPTIC_TYPE::LIGHT_IMPACT);
    isRemove = true;
    transform().SetParent(nullptr, true);
    if (TriggerResult* roster = player.Get()) roster->DecStack(*this);
}

void SoliderStack::KillStack() {
    engine::App::Get().world().Destroy(&gameObject());
}

void SoliderStack::KnockOut() {
    // Two obstacles touched in one step knock the stack out once.
    if (knockedOut_) return;
    knockedOut_ = true;
    DecStack();
    // Out of the game at once: the flying body must not touch a gate, a free stack or the player.
    if (engine::BoxCollider* volume = gameObject().GetComponent<engine::BoxCollider>())
        volume->SetEnabled(false);
    // A seat move still under way would drag the freed body back towards its old slot.
    Tweens::KillTweensOf(gameObject());
    // Thrown up, back and out, spinning, then dropped below the track.
    const glm::vec3 p = transform().position();
    // Over the nearer edge; from the middle, to one side or the other by how many stacks are left,
    // so that stacks knocked out one after another fly apart.
    const TriggerResult* roster = player.Get();
    const size_t left = roster ? roster->GetStackList().size() : 0;
    const bool right = std::abs(p.x) > 0.05f ? p.x > 0.0f : left % 2 == 0;
    const float side = right ? 1.0f : -1.0f;
    engine::Ref<SoliderStack> self(this);
    Tweens::Jump(transform(), p + glm::vec3(side * kKnockOutReach, 0.0f, -1.0f), 1.8f, 1, kKnockOutArc)
        .SetEase(engine::Ease::LINEAR)
        .OnComplete([self] {
            SoliderStack* s = self.Get();
            if (!s) return;
            Tweens::MoveY(s->transform(), -5.0f, kKnockOutFlight - kKnockOutArc)
                .SetRelative()
                .SetEase(engine::Ease::IN_QUAD)
                .OnComplete([self] {
                    if (SoliderStack* dropped = self.Get()) dropped->KillStack();
                });
        });
    Tweens::RotateEuler(transform(), {-300.0f, side * 120.0f, side * -220.0f}, kKnockOutFlight)
        .SetRelative()
        .SetEase(engine::Ease::LINEAR);
}

// The order matters. A record handed in through SoliderSetFire disarms the soldier, so it has to
// arrive before the arming; the cadence comes last because it depends on whether the new tier
// throws.
void SoliderStack::StartAtack() {
    if (auto* result = gameObject().GetComponent<SoliderStackResult>())
        result->CreateFire(static_cast<int>(type));
    if (Solider* s = solider.Get()) {
        s->StartAtack(type);
        s->SetRateSpeed();
    }
}

void SoliderStack::SoliderSetFire(std::shared_ptr<Fire> fire) {
    if (Solider* s = solider.Get()) s->Initalize(std::move(fire));
}

// Needed after a change to the shared record's rate, as the soldier goes on using the period it
// worked out last.
void SoliderStack::SetSoliderRateSpeed() {
    if (Solider* s = solider.Get()) s->SetRateSpeed();
}

// Null when no soldier is set, so callers have to test the result.
engine::Transform* SoliderStack::GetSoliderTransform() const {
    Solider* s = solider.Get();
    return s ? &s->transform() : nullptr;
}
