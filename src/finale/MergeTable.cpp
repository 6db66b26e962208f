#include "finale/MergeTable.h"

#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "core/GameTypes.h"
#include "core/MainGameManager.h"
#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/tween/Tweens.h"
#include "player/MainPlayer.h"
#include "soldiers/ParticleManager.h"
#include "soldiers/SoliderStack.h"

#include <utility>

using engine::Tweens;

namespace {
constexpr float kArrivalPause = 0.3f; // the camera's flight to the table
constexpr float kHopDuration = 0.2f;  // formation stack onto its spot
constexpr float kMergeDuration = 0.4f;
constexpr float kHandoverPause = 0.6f; // the survivor stands alone before it jumps
constexpr float kMountDuration = 0.4f;
constexpr float kJumpHeight = 1.0f;
constexpr float kSpotSpacing = 0.7f;
/// Stacks the table has room for from its load on; a bigger formation grows the lists.
constexpr size_t kTableRoom = 64;

engine::Ref<engine::GameObject> Child(engine::Transform& t, const char* name) {
    engine::Transform* c = t.Find(name);
    return c ? engine::Ref<engine::GameObject>(&c->gameObject()) : engine::Ref<engine::GameObject>();
}

MainPlayer* Player() {
    return MainGameManager::FindPlayer();
}
} // namespace

const char* MergeTable::PhaseName(Phase phase) {
    switch (phase) {
    case Phase::IDLE:
        return "idle";
    case Phase::ARRIVED:
        return "arrived";
    case Phase::FILLING:
        return "filling";
    case Phase::GATHERING:
        return "gathering";
    case Phase::HANDOVER:
        return "handover";
    case Phase::FINISHED:
        return "finished";
    case Phase::EMPTY:
        return "empty";
    }
    return "idle";
}

void MergeTable::Awake() {
    if (!tableEndPos) tableEndPos = Child(transform(), "TableEnd");
    if (!mergeAreaCamPos) mergeAreaCamPos = Child(transform(), "CamPos");
    if (!soliderAddPos) soliderAddPos = Child(transform(), "AddPos");
    if (!audioSource) audioSource = gameObject().GetComponent<engine::AudioSource>();
    stackList.reserve(kTableRoom);
    mergeListTable.reserve(kTableRoom);
    // Arriving and merged stacks become the table's children.
    transform().ReserveChildren(transform().childCount() + kTableRoom);
}

void MergeTable::InTrig(SoliderStackResult& triggerResult) {
    (void)triggerResult;
    Arrive();
}

void MergeTable::InTrig(TriggerResult* triggerResult) {
    (void)triggerResult;
    Arrive();
}

void MergeTable::Arrive() {
    if (GameStatus::MergeArea()) return;
    GameStatus::MergeArea(true);
    phase_ = Phase::ARRIVED;
    EventManager::MergeAreaArrival.Raise();
    engine::Ref<MergeTable> self(this);
    Tweens::DelayedCall(kArrivalPause, [self] {
        if (MergeTable* t = self.Get()) t->StartMerge();
    });
}

void MergeTable::StartMerge() {
    MainPlayer* player = Player();
    stackList.clear();
    if (player && player->triggerResult) {
        for (const auto& ref : player->GetSoliderStack()) {
            if (ref) stackList.push_back(ref);
        }
    }
    if (stackList.empty()) {
        phase_ = Phase::EMPTY;
        EventManager::LevelMergeEnd.Raise();
        return;
    }
    EventManager::AddMergePower.Raise(player->GetLoacalPower(), false);
    // Highest tier first, equal tiers in roster order. An insertion sort: stable like std::stable_sort,
    // which would take a scratch buffer from the heap, and the formation is small.
    for (size_t i = 1; i < stackList.size(); ++i) {
        for (size_t j = i; j > 0 && stackList[j - 1]->type < stackList[j]->type; --j)
            std::swap(stackList[j - 1], stackList[j]);
    }
    addedArae = 0;
    phase_ = Phase::FILLING;
    AddMergeTableArea();
}

glm::vec3 MergeTable::Spot(int k) const {
    engine::GameObject* first = soliderAddPos.Get();
    const glm::vec3 origin = first ? first->transform().position() : transform().position();
    return origin - glm::vec3(kSpotSpacing * static_cast<float>(k), 0.0f, 0.0f);
}

void MergeTable::AddMergeTableArea() {
    // A stack lost on the way (destroyed by something else) is skipped rather than stalling the table.
    while (addedArae < static_cast<int>(stackList.size()) && !stackList[static_cast<size_t>(addedArae)])
        ++addedArae;
    engine::Ref<MergeTable> self(this);
    if (addedArae < static_cast<int>(stackList.size())) {
        SoliderStack& stack = *stackList[static_cast<size_t>(addedArae)];
        // On the table the stack no longer trails its formation slot; it belongs to the level now and
        // goes with it unless it becomes the attacker.
        stack.transform().SetParent(&transform(), true);
        const int k = static_cast<int>(mergeListTable.size());
        engine::Ref<SoliderStack> hopping(&stack);
        Tweens::Jump(stack.transform(), Spot(k), kJumpHeight, 1, kHopDuration).OnComplete([self, hopping] {
            MergeTable* t = self.Get();
            SoliderStack* s = hopping.Get();
            if (!t || !s) return;
            t->AddMergeTable(*s);
            ++t->addedArae;
            t->ControlMerge();
        });
    } else if (mergeListTable.size() >= 2) {
        StartMergeEnd();
    } else {
        phase_ = Phase::HANDOVER;
        Tweens::DelayedCall(kHandoverPause, [self] {
            if (MergeTable* t = self.Get()) t->Finish();
        });
    }
}

void MergeTable::AddMergeTable(SoliderStack& stack) {
    mergeListTable.emplace_back(&stack);
}

void MergeTable::ControlMerge() {
    // Before each arrival the table holds pairwise different tiers, so there is at most one pair:
    // the lowest first index wins, then the lowest second.
    const int n = static_cast<int>(mergeListTable.size());
    for (int i = 0; i < n; ++i) {
        const SoliderStack* a = mergeListTable[static_cast<size_t>(i)].Get();
        for (int j = i + 1; a && j < n; ++j) {
            const SoliderStack* b = mergeListTable[static_cast<size_t>(j)].Get();
            if (b && b->type == a->type) {
                Merge(i, j);
                return;
            }
        }
    }
    AddMergeTableArea();
}

void MergeTable::Merge(int one, int two) {
    SoliderStack* a = mergeListTable[static_cast<size_t>(one)].Get();
    SoliderStack* b = mergeListTable[static_cast<size_t>(two)].Get();
    engine::Ref<MergeTable> self(this);
    Tweens::Jump(b->transform(), a->transform().position(), kJumpHeight, 1, kMergeDuration)
        .OnComplete([self, one, two] {
            MergeTable* t = self.Get();
            if (!t) return;
            t->MergeOn(one, two);
            engine::PlaySfx(t->audioSource);
        });
}

void MergeTable::MergeOn(int one, int two) {
    SoliderStack* a = mergeListTable[static_cast<size_t>(one)].Get();
    SoliderStack* b = mergeListTable[static_cast<size_t>(two)].Get();
    if (!a || !b) {
        // One of the pair was destroyed during its jump: nothing to merge, and no stack is taken for
        // it. The table goes on with what still stands there.
        std::erase_if(mergeListTable, [](const engine::Ref<SoliderStack>& s) { return !s; });
        ControlMerge();
        return;
    }
    engine::GameObject* made = MainGameManager::Get().CreateSolider();
    SoliderStack* merged = made ? made->GetComponent<SoliderStack>() : nullptr;
    if (!merged) return;
    const glm::vec3 at = a->transform().position();
    made->transform().SetParent(&transform(), true);
    made->transform().SetPosition(at);
    const int tier = static_cast<int>(ShiftTier(a->type, 1));
    merged->MergeAddLevel(tier);
    if (ParticleManager* particles = ParticleManager::Find())
        particles->SetParticle(PoolItems::PUFF, at + glm::vec3(0.0f, 0.5f, 0.0f));
    EventManager::AddMergePower.Raise(tier, true);
    mergeListTable.erase(mergeListTable.begin() + two);
    mergeListTable.erase(mergeListTable.begin() + one);
    engine::World& world = engine::App::Get().world();
    world.Destroy(&a->gameObject());
    world.Destroy(&b->gameObject());
    mergeListTable.emplace_back(merged);
    ControlMerge();
}

void MergeTable::StartMergeEnd() {
    phase_ = Phase::GATHERING;
    SoliderStack* first = mergeListTable[0].Get();
    SoliderStack* second = mergeListTable[1].Get();
    engine::Ref<MergeTable> self(this);
    engine::Ref<SoliderStack> gathered(second);
    Tweens::Jump(second->transform(), first->transform().position(), kJumpHeight, 1, kMergeDuration)
        .OnComplete([self, gathered] {
            MergeTable* t = self.Get();
            if (!t) return;
            if (SoliderStack* s = gathered.Get()) {
                // Hidden, not destroyed: it adds nothing more, and goes with the level.
                s->gameObject().SetActive(false);
            }
            t->mergeListTable.erase(t->mergeListTable.begin() + 1);
            t->AddMergeTableArea();
        });
}

void MergeTable::Finish() {
    MainPlayer* player = Player();
    SoliderStack* survivor = mergeListTable.empty() ? nullptr : mergeListTable[0].Get();
    if (!player || !survivor) return;
    // From here the player owns the survivor: it is destroyed when the next run is set up.
    player->SetAtackerSolider(survivor);
    engine::Transform& t = survivor->transform();
    t.SetParent(nullptr, true);
    EventManager::MergeEnd.Raise();
    if (engine::Transform* seat = player->GetAtackarTransfom()) t.SetParent(seat, true);
    engine::Ref<MergeTable> self(this);
    Tweens::LocalJump(t, glm::vec3(0.0f), kJumpHeight, 1, kMountDuration)
        .SetEase(engine::Ease::LINEAR)
        .OnComplete([self] {
            if (MergeTable* table = self.Get()) table->phase_ = Phase::FINISHED;
            EventManager::PlayerMergeEnd.Raise();
            if (MainPlayer* p = Player()) p->StartAtack();
        });
}
