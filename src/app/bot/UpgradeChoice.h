#pragma once
// Which upgrade the bot buys next on a panel. Pure decisions over the offers it read from the
// buttons, so a table of offers tests them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The upgrades by the names the report, --autoplay-skip and the bot's state use, in the report's
/// order.
inline constexpr std::array<std::string_view, 5> kUpgradeNames = {"StartTier", "AddStack", "FireRate",
                                                                  "Range", "Income"};

/// One upgrade button as the bot sees it.
struct UpgradeOffer {
    std::string name;       ///< the button's name, e.g. "StartTierButton"
    float price = 0.0f;     ///< in the button's currency
    bool available = false; ///< shown and interactable
    bool useful = true;     ///< buying more still helps
    int bought = 0;         ///< times the bot bought it this session
    /// What one purchase brings, in a unit shared by the offers of one currency (start tiers for the
    /// money upgrades); the price is weighed per unit of it.
    float worth = 1.0f;
};

/// The index of the offer to buy next, or -1: the one cheapest for its worth among the useful ones,
/// after weighing down what was bought most (so purchases rotate), and only while `balance` stays at
/// or above `reserve` after it.
int ChooseUpgrade(const std::vector<UpgradeOffer>& offers, float balance, float reserve);

/// What a player who does not weigh the offers buys: one of the available offers it can pay for
/// outright (keeping nothing in hand, useful or not), picked by `draw`; -1 when there is none.
int ChooseAffordableUpgrade(const std::vector<UpgradeOffer>& offers, float balance, uint64_t draw);
