/*
 * Launches pooled icons from a screen point towards the two counters. Burst decides how many of
 * each kind go and numbers them in one sequence, and Send turns that number into a direction and
 * an arrival time. The flight then runs in tween callbacks. An active icon counts as flying: Send
 * switches it on, and the end of its flight or a failed measurement switches it off.
 */
#include "ui/RewardBurst.h"

#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFrame.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace {
/// Seconds of the first leap out of the chest, before the icons turn for their counters.
constexpr float kLeap = 0.3f;
/// How far the leap throws them, reference pixels.
constexpr float kLeapReach = 120.0f;
} // namespace

RewardBurst* RewardBurst::Find() {
    if (!engine::App::Exists()) return nullptr;
    return engine::App::Get().world().FindObjectOfType<RewardBurst>(true);
}

int RewardBurst::flying() const {
    int n = 0;
    for (const auto* pool : {&coins, &gems}) {
        for (const auto& icon : *pool)
            n += icon && icon->gameObject().activeSelf();
    }
    return n;
}

void RewardBurst::Burst(const glm::vec2& screenFrom, int coinCount, int gemCount, float arriveIn) {
    const engine::GameObject* money = moneyCounter.Get();
    const engine::GameObject* diamonds = diamondCounter.Get();
    // Capped by the pool, and zero without a counter: asking for 12 coins with 8 pooled sends 8.
    const int nCoins = money ? std::min(coinCount, static_cast<int>(coins.size())) : 0;
    const int nGems = diamonds ? std::min(gemCount, static_cast<int>(gems.size())) : 0;
    for (int i = 0; i < nCoins; ++i) {
        if (engine::Image* icon = coins[static_cast<size_t>(i)].Get())
            Send(*icon, screenFrom, *money, i, nCoins + nGems, arriveIn);
    }
    for (int i = 0; i < nGems; ++i) {
        if (engine::Image* icon = gems[static_cast<size_t>(i)].Get())
            Send(*icon, screenFrom, *diamonds, nCoins + i, nCoins + nGems, arriveIn);
    }
}

void RewardBurst::Send(engine::Image& icon, const glm::vec2& from, const engine::GameObject& to, int index,
                       int count, float arriveIn) {
    auto* ui = engine::App::Get().FindService<engine::UiSystem>();
    if (!ui) return;
    engine::GameObject& o = icon.gameObject();
    engine::Transform& t = o.transform();
    engine::Tweens::KillTweensOf(o);
    o.SetActive(true);
    // Back to the resting pose before measuring; an icon taken over in mid-flight would otherwise
    // give its current place as home.
    t.SetLocalPosition(glm::vec3(0.0f));
    t.SetLocalScale(glm::vec3(1.0f));
    engine::UiFrame rest, target;
    // The comparison is negated so that a NaN scale is refused as well as zero or less, since
    // perUnit divides below.
    if (!ui->ComputeFrame(o, rest) || !ui->ComputeFrame(to, target) || !(rest.axes[0][0] > 0.0f)) {
        o.SetActive(false);
        return;
    }
    // Local positions are reference pixels from where the icon rests.
    const float perUnit = rest.axes[0][0];
    const glm::vec2 home = rest.ToScreen(rest.size * 0.5f);
    const glm::vec2 start = (from - home) / perUnit;
    const glm::vec2 end = (target.ToScreen(target.size * 0.5f) - home) / perUnit;
    // A fan upwards out of the chest, each icon its own way, then a quick flight to the counter.
    const float share = count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.5f;
    // With five icons the angles are 30, 60, 90, 120 and 150 degrees; a lone icon takes share 0.5
    // and goes straight up.
    const float angle = glm::radians(30.0f + 120.0f * share);
    const glm::vec2 leap = start + kLeapReach * glm::vec2(std::cos(angle), std::sin(angle)) *
                                       (0.7f + 0.3f * static_cast<float>((index * 7) % 5) / 4.0f);
    // With arriveIn at 1 the first icon flies 0.7 s after its 0.3 s leap and the last 1.05 s, so
    // they land at 1 and 1.35 s.
    const float flight = std::max(0.1f, arriveIn - kLeap) + kSpread * share;
    t.SetLocalPosition(glm::vec3(start, 0.0f));
    // The callbacks run later, when the icon may be gone, so they hold a Ref and test it.
    engine::Ref<engine::GameObject> self(&o);
    engine::Tweens::LocalMove(t, glm::vec3(leap, 0.0f), kLeap)
        .SetEase(engine::Ease::OUT_QUAD)
        .OnComplete([self, end, flight] {
            engine::GameObject* g = self.Get();
            if (!g) return;
            engine::Tweens::LocalMove(g->transform(), glm::vec3(end, 0.0f), flight)
                .SetEase(engine::Ease::IN_QUAD)
                .OnComplete([self] {
                    if (engine::GameObject* done = self.Get()) done->SetActive(false);
                });
            engine::Tweens::Scale(g->transform(), glm::vec3(0.7f), flight).SetEase(engine::Ease::IN_QUAD);
        });
}
