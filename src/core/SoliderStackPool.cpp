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

void SoliderStackPool::Fill(int count) {
    engine::GameObject* holder = holder_.Get();
    if (!holder) return;
    // A stack destroyed with its holder's tree (a scene torn down) reads empty here.
    ready_.erase(std::remove_if(ready_.begin(), ready_.end(), [](const auto& r) { return !r; }),
                 ready_.end());
    const size_t want = static_cast<size_t>(std::clamp(count, 0, kMaxStacks));
    engine::App& app = engine::App::Get();
    while (ready_.size() > want) {
        app.world().Destroy(ready_.back().Get());
        ready_.pop_back();
    }
    engine::Resources::Placement at;
    at.parent = &holder->transform();
    while (ready_.size() < want) {
        engine::GameObject* made = app.Service<engine::Resources>().Instantiate(prefab_, at);
        if (!made) return; // no such template: said by Instantiate; callers clone and hear it again
        ready_.emplace_back(made);
    }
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
    return nullptr;
}
