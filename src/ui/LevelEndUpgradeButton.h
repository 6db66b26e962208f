#pragma once
// The three diamond upgrades on the level-complete panel: firing rate, range and income. Each costs
// its next level in diamonds (1, 2, 3 ...), without limit; a purchase on one refreshes all three.
//
// A small family, kept together:
//   LevelEndUpgradeButton  the price, the purchase and the refresh the three share
//   LevelEndFireRate, LevelEndRangeButton, LevelEndIncome  which level each raises
#include "ui/BaseButton.h"

struct PlayerData;
namespace engine {
class Text;
}

class LevelEndUpgradeButton : public BaseButton {
public:
    engine::Ref<engine::Text> priceValueText;
    engine::Ref<engine::Text> levelValueText;

    /// Shows "Level " and the next level, its price, and whether the balance covers it. The payload
    /// is not used: the balance is read again.
    void LoadButton(int diamontCount);
    void Initalize() override {}
    void ButtonClik() override;
    /// The upgrade level this button raises.
    virtual int& UpgradeLevel(PlayerData& data) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class LevelEndFireRate : public LevelEndUpgradeButton {
public:
    int& UpgradeLevel(PlayerData& data) const override;
};

class LevelEndRangeButton : public LevelEndUpgradeButton {
public:
    int& UpgradeLevel(PlayerData& data) const override;
};

class LevelEndIncome : public LevelEndUpgradeButton {
public:
    int& UpgradeLevel(PlayerData& data) const override;
};
