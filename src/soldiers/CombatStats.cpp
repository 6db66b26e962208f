#include "soldiers/CombatStats.h"

#include "core/MainGameManager.h"
#include "platform/Component.h"
#include "platform/Resources.h"

void CombatStats::Clear() {
    // A level meets a handful of target kinds; room for them up front keeps the first hit on a new
    // kind from growing the list mid-fight.
    constexpr size_t kKindRoom = 16;
    if (hits.capacity() < kKindRoom) hits.reserve(kKindRoom);
    shotsFired = 0;
    for (HitCount& h : hits)
        h.count = 0;
    moneyPaid = 0.0f;
}

void CombatStats::Reset() {
    Clear();
    hits.clear();
}

const std::string& CombatStats::HitCount::kind() const {
    return engine::Resources::ShortTypeName(*type);
}

void CombatStats::CountHit(const engine::Component& target) {
    const std::type_info& type = typeid(target);
    for (HitCount& h : hits) {
        if (*h.type == type) {
            ++h.count;
            return;
        }
    }
    hits.push_back({&type, 1});
}

int CombatStats::HitsOn(const std::string& kind) {
    for (const HitCount& h : hits) {
        if (h.kind() == kind) return h.count;
    }
    return 0;
}

void CombatStats::Pay(float money) {
    moneyPaid += money;
    if (MainGameManager* game = MainGameManager::Find()) game->AddMoney(money);
}
