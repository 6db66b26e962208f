#include "core/SoliderStackPool.h"

#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"

#include <algorithm>

void SoliderStackPool::Initalize(engine::Transform& parent, const std::string& prefab) {
    prefab_ = prefab;
    if (holder_) return;
    engine::World& world = engine::App::Get().world();
    engine::GameObject* holder = world.CreateObject("SoliderStackPool", &parent);
    holder->SetActive(false);
    holder_ = holder;
    ready_.reserve(kMaxStacks);
}

void SoliderStackPool::Resize(int count) {
    missing_ = 0;
    engine::GameObject* holder = holder_.Get();
    if (!holder) return;
    // A stack destroyed with its holder's tree (a scene torn down) reads empty here.
    ready_.erase(std::remove_if(ready_.begin(), ready_.end(), [](const auto& r) { return !r; }),
                 ready_.end());
    const size_t want = static_cast<size_t>(std::clamp(count, 0, kMaxStacks));
    engine::World& world = engine::App::Get().world();
    while (ready_.size() > want) {
        world.Destroy(ready_.back().Get());
        ready_.pop_back();
    }
    missing_ = static_cast<int>(want - ready_.size());
}

int SoliderStackPool::FillStep(int most) {
    engine::GameObject* holder = holder_.Get();
    if (!holder) {
        missing_ = 0;
        return 0;
    }
    engine::Resources::Placement at;
    at.parent = &holder->transform();
    engine::Resources& resources = engine::App::Get().Service<engine::Resources>();
    int made = 0;
    while (missing_ > 0 && made < most) {
        engine::GameObject* stack = resources.Instantiate(prefab_, at);
        if (!stack) {
            // No such template: said once by Instantiate; callers clone and hear it again.
            missing_ = 0;
            break;
        }
        ready_.emplace_back(stack);
        --missing_;
        ++made;
    }
    return made;
}

engine::GameObject* SoliderStackPool::Take() {
    while (!ready_.empty()) {
        engine::GameObject* stack = ready_.back().Get();
        ready_.pop_back();
        if (!stack || stack->isDestroying()) continue;
        // Leaving the switched-off holder wakes the stack, as a clone wakes when it leaves staging.
        stack->transform().SetParent(nullptr, false);
        return stack;
    }
    // The caller's clone is one of the stacks this level was to have.
    if (missing_ > 0) --missing_;
    return nullptr;
}
