#include "soldiers/Solider.h"

#include "platform/GameObject.h"

void Solider::Awake() {
    if (!animator) animator = gameObject().GetComponent<engine::Animator>();
}

bool Solider::IsThrowingTier(SOLIDER_TYPE type) {
    switch (type) {
    case SOLIDER_TYPE::STONE:
    case SOLIDER_TYPE::AXE:
    case SOLIDER_TYPE::SPEAR:
    case SOLIDER_TYPE::THOR:
    case SOLIDER_TYPE::ZEUS:
    case SOLIDER_TYPE::DEVIL:
        return true;
    default:
        return false;
    }
}

void Solider::Initalize(std::shared_ptr<Fire> dataFire) {
    fire = std::move(dataFire);
    isFire = false;
    SetRateSpeed();
}

void Solider::StartAtack(SOLIDER_TYPE type) {
    isAction = true;
    const int t = static_cast<int>(type);
    if (t >= 0 && t <= kHighestTier) {
        armedType = type;
        thrower = IsThrowingTier(type);
        if (!thrower) isFire = true;
    }
    shootTimer = 0.0f;
}

void Solider::SetRateSpeed() {
    if (!fire) return;
    if (thrower && animator) animator->SetFloat("throwSpeed", 60.0f / fire->rate);
    shootBaseTime = fire->rate / 60.0f;
}

void Solider::EndAreaLogin() {}

void Solider::FallPlayer() {
    isAction = false;
    isFire = false;
    if (animator) animator->SetBool("fall", true);
}

void Solider::HappyPlayer() {
    isAction = false;
    isFire = false;
    if (animator) animator->SetBool("happy", true);
}
