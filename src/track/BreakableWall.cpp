/*
 * Takes walls down by counted projectile hits and answers stack contacts. Start links the wall to
 * a fire gate unless one is already set. Hit in each subclass picks which piece indices go to
 * Release and finally disables the box collider through CloseVolume, the same state IsOpen reads.
 * Contacts are counted apart from hits: the first goes to the player's HitWall, later ones close
 * the linked gate.
 */
#include "track/BreakableWall.h"

#include "core/EventManager.h"
#include "core/MainGameManager.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"
#include "player/MainPlayer.h"
#include "track/FireGate.h"
#include "track/ShedPiece.h"

#include <vector>

namespace {
constexpr float kGateSearchDistance = 12.0f;
constexpr float kShrinkTime = 0.3f; // pieces shrink away just before they go
} // namespace

void BreakableWall::Start() {
    if (fireGate) return;
    engine::Transform* level = transform().parent();
    if (!level) return;
    std::vector<FireGate*> gates;
    level->gameObject().GetComponentsInChildren<FireGate>(gates, true);
    const glm::vec3 here = transform().position();
    float best = kGateSearchDistance;
    for (FireGate* g : gates) {
        // A given name must match exactly and has no fallback to the nearest gate: if nothing
        // matches, fireGate stays unset and later contacts close nothing.
        if (!fireGateName.empty()) {
            if (g->gameObject().name == fireGateName) {
                fireGate = g;
                return;
            }
            continue;
        }
        // Gates behind the wall give a negative value and are skipped. With gates 4 and 9 units
        // ahead the one at 4 wins; one at exactly 12 is out of reach.
        const float ahead = g->transform().position().z - here.z;
        if (ahead >= 0.0f && ahead < best) {
            best = ahead;
            fireGate = g;
        }
    }
}

bool BreakableWall::IsOpen() const {
    const auto* volume = gameObject().GetComponent<engine::BoxCollider>();
    return !volume || !volume->enabled();
}

void BreakableWall::CloseVolume() {
    if (auto* volume = gameObject().GetComponent<engine::BoxCollider>()) volume->SetEnabled(false);
}

void BreakableWall::Release(size_t index, float force, float lifeTime, bool gravity) {
    if (index >= bricks.size()) return;
    engine::Rigidbody* body = bricks[index].Get();
    if (!body) return;
    ++shed_;
    // Pieces are kinematic until shed, so this comes before the push and the spin.
    ShedPiece(*body);
    if (gravity) body->useGravity = true;
    body->AddForce({0.0f, 0.0f, -force});
    // A little spin and lift so the pieces tumble rather than slide off as a block.
    engine::Random& rng = engine::App::Get().random();
    body->AddTorque({rng.Range(-4.0f, 4.0f), rng.Range(-4.0f, 4.0f), rng.Range(-4.0f, 4.0f)},
                    engine::ForceMode::IMPULSE);
    engine::GameObject& piece = body->gameObject();
    // The shrink ends as the piece is destroyed: a brick living 1 s starts shrinking at 0.7 s, a
    // plank living 2 s at 1.7 s. A lifeTime below kShrinkTime would make the delay negative.
    engine::Tweens::Scale(piece.transform(), glm::vec3(0.0f), kShrinkTime).SetDelay(lifeTime - kShrinkTime);
    engine::App::Get().world().Destroy(&piece, lifeTime);
}

void BreakableWall::InTrig(SoliderStackResult& triggerResult) {
    (void)triggerResult;
    ++playerHit;
    if (playerHit == 1) {
        if (MainGameManager* gm = MainGameManager::Find(); gm && gm->player) gm->player->HitWall();
    } else if (FireGate* gate = fireGate.Get()) {
        gate->CloseGate();
    }
}

void Bricks::Hit(float val) {
    (void)val;
    ++hitCount;
    if (hitCount > kHitsToOpen) {
        CloseVolume();
    } else {
        engine::PlaySfx(hitSound);
        // Hit 3 releases pieces 8 to 11, and ten hits cover 0 to 39. Release ignores indices past
        // the end, so a shorter list is fine.
        for (int i = kBricksPerHit * (hitCount - 1); i < kBricksPerHit * hitCount; ++i)
            Release(static_cast<size_t>(i), 100.0f, 1.0f, false);
        if (hitCount >= kHitsToOpen) CloseVolume();
    }
    EventManager::Vibrate.Raise(HAPTIC_TYPE::LIGHT_IMPACT);
}

void Planks::Hit(float val) {
    (void)val;
    ++hitCount;
    constexpr float kForce = 50.0f, kLife = 2.0f;
    switch (hitCount) {
    case 1:
        Release(0, kForce, kLife, true);
        break;
    case 2:
        Release(1, kForce, kLife, true);
        break;
    case 3:
        Release(2, kForce, kLife, true);
        Release(3, kForce, kLife, true);
        break;
    // The fourth hit opens the wall and drops the last pair.
    default:
        CloseVolume();
        Release(4, kForce, kLife, true);
        Release(5, kForce, kLife, true);
        break;
    }
    engine::PlaySfx(hitSound);
    EventManager::Vibrate.Raise(HAPTIC_TYPE::LIGHT_IMPACT);
}
