/*
 * Picks an index into the offers, or -1 when none qualifies: one chooser weighs price against
 * worth and past purchases, the other maps the caller's draw onto the affordable offers.
 */
#include "app/bot/UpgradeChoice.h"

#include <algorithm>
#include <limits>

int ChooseUpgrade(const std::vector<UpgradeOffer>& offers, float balance, float reserve) {
    int fewest = std::numeric_limits<int>::max();
    // Price is not checked here, so an upgrade too dear to buy can still set the minimum.
    for (const UpgradeOffer& o : offers) {
        if (o.available && o.useful) fewest = std::min(fewest, o.bought);
    }
    int choice = -1;
    float bestCost = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < offers.size(); ++i) {
        const UpgradeOffer& o = offers[i];
        if (!o.available || !o.useful || o.price <= 0.0f || balance - o.price < reserve) continue;
        // Each purchase more than the least-bought upgrade makes this one look 60% dearer.
        const float weighed =
            o.price / std::max(o.worth, 1e-6f) * (1.0f + 0.6f * static_cast<float>(o.bought - fewest));
        // Price 100, worth 2 and two purchases ahead weigh 50 * 2.2 = 110; on a tie the earlier
        // offer stays.
        if (weighed < bestCost) {
            bestCost = weighed;
            choice = static_cast<int>(i);
        }
    }
    return choice;
}

int ChooseAffordableUpgrade(const std::vector<UpgradeOffer>& offers, float balance, uint64_t draw) {
    auto affordable = [&](const UpgradeOffer& o) {
        return o.available && o.price > 0.0f && o.price <= balance;
    };
    const auto count = static_cast<uint64_t>(std::count_if(offers.begin(), offers.end(), affordable));
    if (count == 0) return -1;
    // With three affordable offers, a draw of 7 gives pick 1, the second of them.
    uint64_t pick = draw % count;
    for (size_t i = 0; i < offers.size(); ++i)
        if (affordable(offers[i]) && pick-- == 0) return static_cast<int>(i);
    return -1;
}
