#pragma once
// Start-tier upgrade, bought with money: ten steps per tier, each dearer than the last; the tenth
// raises the start tier and every enabled stack gains a tier.
#include "ui/BaseButton.h"

struct PlayerData;
namespace engine {
class AudioSource;
class Image;
class Text;
} // namespace engine

class LevelStartSoliderLevel : public BaseButton {
public:
    /// Start tiers beyond this cannot be bought.
    static constexpr int kTierCap = 15;
    static constexpr int kStepsPerTier = 10;

    engine::Ref<engine::Image> sliderImage;
    engine::Ref<engine::Text> moneyValue;
    engine::Ref<engine::Text> levelValueText;
    engine::Ref<engine::AudioSource> hitSound;

    /// (level + 1) x 100 x (index + 1).
    static float GetUpgradeVal(int level, int index);
    /// Interactable exactly when the start tier is below the cap and `val` covers the price.
    void ChangeMoneyValueFunc(float val);
    void SetText(const PlayerData& data);
    void Initalize() override;
    void ButtonClik() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
