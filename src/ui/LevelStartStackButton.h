#pragma once
// Extra start stack, bought with money: 100, 200, 300 ... per purchase, starting again at 100 each
// time the start panel shows; at most 19 between two showings. What was bought is kept with the save
// (PlayerData::boughtStartStacks) until its run starts, so closing the game first loses nothing.
#include "ui/BaseButton.h"

namespace engine {
class AudioSource;
class Text;
} // namespace engine

class LevelStartStackButton : public BaseButton {
public:
    /// The price step reaches this and the button stays disabled.
    static constexpr int kAddCap = 20;

    /// The next purchase costs addCount x 100; back to 1 whenever the button is enabled.
    int addCount = 1;
    engine::Ref<engine::Text> priceValeu;
    engine::Ref<engine::AudioSource> hitSound;

    /// The most stacks a start panel showing from now can sell with `money` in hand to a player who has
    /// `alreadyBought` waiting: prices climb from 100 by 100, to kAddCap - 1 purchases, within the
    /// room PlayerData keeps. Money is not earned on that panel, so this bounds what a level can need.
    static int MostSold(float money, int alreadyBought);

    float GetUpgradeVal() const;
    void ChangeMoneyValueFunc(float val);
    void SetText();
    void Initalize() override;
    void ButtonClik() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
