#pragma once
// The soldier model inside a stack: holds the weapon record it was given and the cadence derived
// from it, and the animation hooks the stack drives. Shooting itself arrives with the projectiles.
#include "core/GameTypes.h"
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "soldiers/Fire.h"

#include <memory>

class Solider : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    /// The weapon record in use; shared with the stack's effect receiver.
    std::shared_ptr<Fire> fire;
    bool isFire = false;
    bool isAction = false;
    float shootTimer = 0.0f;
    /// The current weapon is thrown (its shots come from the throwing animation).
    bool thrower = false;
    /// Seconds between timed shots: rate / 60.
    float shootBaseTime = 1.0f;
    SOLIDER_TYPE armedType = SOLIDER_TYPE::STONE;

    /// Takes a new weapon record and disarms the soldier.
    void Initalize(std::shared_ptr<Fire> dataFire);
    /// Arms the weapon of tier `type`.
    void StartAtack(SOLIDER_TYPE type);
    /// Derives the cadence from fire->rate.
    void SetRateSpeed();
    void EndAreaLogin();
    /// Stops shooting and falls over.
    void FallPlayer();
    /// Stops shooting and cheers.
    void HappyPlayer();

    /// Whether a tier throws its weapon rather than firing it.
    static bool IsThrowingTier(SOLIDER_TYPE type);

protected:
    void Awake() override;
};
