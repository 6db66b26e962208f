#include "platform/World.h"

#include "platform/Assert.h"
#include "platform/Log.h"
#include "platform/StartupTiming.h"

#include <algorithm>
#include <limits>

namespace engine {

// ---------------------------------------------------------------- Component

Transform& Component::transform() const {
    return owner_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && live_;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!owner_->activeInHierarchy_ || !awoken_ || destroying_) return;
    if (enabled)
        EnterLive();
    else
        LeaveLive();
}

void Component::EnterLive() {
    if (live_) return;
    live_ = true;
    owner_->world_->AddLive(this);
    OnEnable();
}

void Component::LeaveLive() {
    if (!live_) return;
    live_ = false;
    owner_->world_->RemoveLive(this);
    OnDisable();
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(World& world, std::string objectName)
    : name(std::move(objectName)), world_(&world), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::ComputeActiveInHierarchy() const {
    if (!activeSelf_ || isStaging_) return false;
    const Transform* p = transform_.parent();
    return p ? p->gameObject().activeInHierarchy_ : true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool was = activeInHierarchy_;
    activeSelf_ = active;
    OnHierarchyActiveMaybeChanged(was);
}

void GameObject::OnHierarchyActiveMaybeChanged(bool wasActive) {
    const bool now = ComputeActiveInHierarchy();
    if (now != wasActive) ApplyHierarchyActive(now);
}

void GameObject::ApplyHierarchyActive(bool active) {
    activeInHierarchy_ = active;
    if (!active) ++deactivationCount_;
    // Index loops: an Awake or OnEnable may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        if (activeInHierarchy_ != active) return; // a handler flipped us back; that call finished the job
        Component* c = components_[i].get();
        if (c->destroying_) continue;
        if (active) {
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (c->enabled_ && activeInHierarchy_) c->EnterLive();
        } else {
            c->LeaveLive();
        }
    }
    for (size_t i = 0; i < transform_.children_.size(); ++i) {
        if (activeInHierarchy_ != active) return;
        GameObject& child = transform_.children_[i]->gameObject();
        if (child.activeSelf_ && child.activeInHierarchy_ != active) child.ApplyHierarchyActive(active);
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    if (activeInHierarchy_) {
        c->awoken_ = true;
        c->Awake();
        if (c->enabled_ && activeInHierarchy_ && !c->destroying_) c->EnterLive();
    }
}

// ---------------------------------------------------------------- World

World::World() : wakeLine_(std::numeric_limits<float>::infinity()) {
    auto holder = std::make_unique<GameObject>(*this, "(staging)");
    holder->isStaging_ = true;
    holder->activeInHierarchy_ = false;
    holder->keptAcrossScenes_ = true;
    staging_ = holder.get();
    objects_.push_back(std::move(holder));
    // Room for a busy frame of a level from the start: the first pieces destroyed after a delay, the
    // first tree torn down or the first panel whose components start would otherwise reach the heap
    // mid-level. The lists keep their room, so this is all they ever hold unless a load needs more.
    constexpr size_t kQueueRoom = 64, kDelayedRoom = 256, kSubtreeRoom = 256;
    for (auto* list : {&pendingStart_, &startBatch_, &componentDestroyQueue_, &componentBatch_})
        list->reserve(kQueueRoom);
    destroyQueue_.reserve(kQueueRoom);
    destroyBatch_.reserve(kQueueRoom);
    delayedDestroys_.reserve(kDelayedRoom);
    subtreeScratch_.reserve(kSubtreeRoom);
}

World::~World() {
    Clear();
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* o = owned.get();
    o->worldIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        o->transform_.parent_ = parent;
        parent->children_.push_back(&o->transform_);
        o->activeInHierarchy_ = o->ComputeActiveInHierarchy();
        o->dormant_ = parent->gameObject().dormant_;
    }
    return o;
}

void World::Destroy(GameObject* object, float delaySeconds) {
    if (!object || !object->IsAlive() || object->isStaging_) return;
    if (delaySeconds > 0.0f) {
        delayedDestroys_.push_back({Ref<GameObject>(object), delaySeconds});
        return;
    }
    if (object->destroying_) return;
    object->destroying_ = true;
    destroyQueue_.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || !component->IsAlive() || component->destroying_) return;
    componentDestroyQueue_.emplace_back(component);
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    object->transform_.root()->gameObject().keptAcrossScenes_ = true;
}

GameObject* World::Find(std::string_view name) const {
    for (const auto& o : objects_) {
        if (!o->isStaging_ && !o->destroying_ && !o->transform_.parent_ && o->name == name) return o.get();
    }
    return nullptr;
}

void World::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (!objects_[i]->isStaging_) fn(*objects_[i]);
    }
}

void World::RegisterScene(int buildIndex, SceneBuilder builder) {
    scenes_[buildIndex] = std::move(builder);
}

void World::LoadScene(int buildIndex) {
    pendingScene_ = buildIndex;
}

namespace {
// The idle bit that takes a component off each per-step list: fixed update, update, late update.
constexpr uint8_t kPhaseIdleBit[3] = {4, 1, 2};
} // namespace

void World::AddLive(Component* c) {
    static_assert(Component::NO_FIXED_UPDATE == kPhaseIdleBit[0] &&
                  Component::NO_UPDATE == kPhaseIdleBit[1] && Component::NO_LATE_UPDATE == kPhaseIdleBit[2]);
    c->liveIndex_ = static_cast<int32_t>(live_.size());
    c->liveSerial_ = nextLiveSerial_++;
    live_.push_back(c);
    for (int p = 0; p < 3; ++p) {
        std::vector<Component*>& list = phaseLists_[p];
        if ((c->idle_ & kPhaseIdleBit[p]) || c->owner_->dormant_) {
            c->phaseIndex_[p] = -1;
        } else {
            c->phaseIndex_[p] = static_cast<int32_t>(list.size());
            list.push_back(c);
        }
    }
    if (!c->started_) pendingStart_.emplace_back(c);
}

void World::RemoveLive(Component* c) {
    if (c->liveIndex_ >= 0) {
        live_[static_cast<size_t>(c->liveIndex_)] = nullptr;
        liveHasHoles_ = true;
    }
    c->liveIndex_ = -1;
    for (int p = 0; p < 3; ++p) {
        if (c->phaseIndex_[p] >= 0) {
            phaseLists_[p][static_cast<size_t>(c->phaseIndex_[p])] = nullptr;
            phaseHasHoles_[p] = true;
        }
        c->phaseIndex_[p] = -1;
    }
}

void World::CompactLive() {
    // Only what has holes: the list of everything live holds the sleepers too, and most frames leave
    // holes in a step's list (a component found idle) without anything leaving the world.
    if (liveHasHoles_) {
        size_t w = 0;
        for (size_t r = 0; r < live_.size(); ++r) {
            if (Component* c = live_[r]) {
                c->liveIndex_ = static_cast<int32_t>(w);
                live_[w++] = c;
            }
        }
        live_.resize(w);
        liveHasHoles_ = false;
    }
    for (int p = 0; p < 3; ++p) {
        if (!phaseHasHoles_[p]) continue;
        std::vector<Component*>& list = phaseLists_[p];
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (Component* c = list[r]) {
                c->phaseIndex_[p] = static_cast<int32_t>(w);
                list[w++] = c;
            }
        }
        list.resize(w);
        phaseHasHoles_[p] = false;
    }
}

template <class Fn> void World::ForEachLive(Fn&& fn) {
    const size_t n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (!c || !c->started_) continue;
        fn(*c);
    }
}

template <class Fn> void World::RunPhase(int phase, Fn&& fn) {
    // Walked by index over the length it had on entry: what goes live during the walk waits a frame.
    std::vector<Component*>& list = phaseLists_[phase];
    const uint8_t idleBit = kPhaseIdleBit[phase];
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->started_) continue;
        fn(*c);
        // A component found to have nothing to do here leaves the list for good (unless the call
        // already took it off, or off and back on elsewhere in the list).
        if ((c->idle_ & idleBit) && list[i] == c) {
            list[i] = nullptr;
            c->phaseIndex_[phase] = -1;
            phaseHasHoles_[phase] = true;
        }
    }
}

void World::RunStarts() {
    // Components enabled while Starts run (objects made in a Start) wait for the next frame.
    startBatch_.swap(pendingStart_);
    StartupPhase phase(startBatch_.empty() ? nullptr : "components started");
    for (auto& ref : startBatch_) {
        Component* c = ref.Get();
        // One disabled since it was queued starts when it is enabled again (it is queued anew then).
        if (!c || c->started_ || !c->live_) continue;
        c->started_ = true;
        c->Start();
    }
    startBatch_.clear();
}

// ---------------------------------------------------------------- sleeping far away

void World::SleepUntilNear(GameObject* root) {
    if (!root || !root->IsAlive() || root->destroying_ || root->dormant_) return;
    const float z = root->transform_.position().z;
    if (!(z >= wakeLine_)) return;
    SetDormant(root, true);
    // Levels hand their objects over in track order, so this nearly always appends.
    auto at = std::upper_bound(sleepers_.begin() + static_cast<long>(wakeCursor_), sleepers_.end(), z,
                               [](float value, const Sleeper& s) { return value < s.z; });
    sleepers_.insert(at, Sleeper{Ref<GameObject>(root), z});
}

void World::SetWakeLine(float z) {
    // Moved back: a new stretch of track begins, and what slept on the old one is gone or soon will be.
    if (z < wakeLine_) DropGoneSleepers();
    wakeLine_ = z;
}

void World::DropGoneSleepers() {
    sleepers_.erase(std::remove_if(sleepers_.begin() + static_cast<long>(wakeCursor_), sleepers_.end(),
                                   [](const Sleeper& s) { return !s.object; }),
                    sleepers_.end());
}

void World::WakeReached() {
    bool woke = false;
    while (wakeCursor_ < sleepers_.size() && !(sleepers_[wakeCursor_].z >= wakeLine_)) {
        GameObject* o = sleepers_[wakeCursor_++].object.Get();
        if (!o || !o->dormant_) continue;
        SetDormant(o, false);
        woke = true;
    }
    if (wakeCursor_ == sleepers_.size() || (wakeCursor_ > 64 && 2 * wakeCursor_ > sleepers_.size())) {
        sleepers_.erase(sleepers_.begin(), sleepers_.begin() + static_cast<long>(wakeCursor_));
        wakeCursor_ = 0;
    }
    if (woke) RejoinPhaseLists();
}

void World::SetDormant(GameObject* root, bool dormant) {
    std::vector<GameObject*> tree;
    tree.swap(subtreeScratch_);
    tree.clear();
    CollectSubtree(root, tree);
    size_t components = 0;
    for (GameObject* o : tree) {
        o->dormant_ = dormant;
        components += o->components_.size();
        for (auto& owned : o->components_) {
            Component* c = owned.get();
            if (c->live_) {
                if (dormant) {
                    for (int p = 0; p < 3; ++p) {
                        if (c->phaseIndex_[p] < 0) continue;
                        phaseLists_[p][static_cast<size_t>(c->phaseIndex_[p])] = nullptr;
                        c->phaseIndex_[p] = -1;
                        phaseHasHoles_[p] = true;
                    }
                } else {
                    waking_.push_back(c);
                }
            }
            if (c->awoken_ && !c->destroying_) c->OnDormancyChanged(dormant);
        }
    }
    tree.clear();
    if (tree.capacity() > subtreeScratch_.capacity()) subtreeScratch_.swap(tree);
    // Room for everything asleep to wake in one frame, made as it falls asleep (a level's load) so
    // that waking in the middle of play allocates nothing.
    if (dormant) {
        asleepComponents_ += components;
        if (waking_.capacity() < asleepComponents_)
            waking_.reserve(std::max(asleepComponents_, 2 * waking_.capacity()));
    } else {
        asleepComponents_ -= std::min(asleepComponents_, components);
    }
}

void World::RejoinPhaseLists() {
    // Never called inside a step's walk. Each list is in the order its components went live, and so
    // are the woken once sorted: merged from the back, the list is as if they had never left, and
    // only the woken and what went live after them move, however much of the level sleeps or is
    // awake before them. Holes stay holes (moved along) until the end of the frame closes them up.
    std::sort(waking_.begin(), waking_.end(),
              [](const Component* a, const Component* b) { return a->liveSerial_ < b->liveSerial_; });
    for (int p = 0; p < 3; ++p) {
        const uint8_t idleBit = kPhaseIdleBit[p];
        auto joins = [idleBit](const Component* c) { return !(c->idle_ & idleBit) && c->live_; };
        size_t joining = 0;
        for (const Component* c : waking_)
            joining += joins(c) ? 1 : 0;
        if (joining == 0) continue;
        std::vector<Component*>& list = phaseLists_[p];
        size_t read = list.size(), write = list.size() + joining;
        list.resize(write);
        auto place = [&list, p](size_t at, Component* c) {
            list[at] = c;
            if (c) c->phaseIndex_[p] = static_cast<int32_t>(at);
        };
        for (size_t w = waking_.size(); w > 0;) {
            Component* woken = waking_[w - 1];
            if (!joins(woken)) {
                --w;
                continue;
            }
            Component* c = read > 0 ? list[read - 1] : nullptr;
            if (read > 0 && (!c || c->liveSerial_ > woken->liveSerial_)) {
                place(--write, c);
                --read;
            } else {
                place(--write, woken);
                --w;
            }
        }
    }
    waking_.clear();
}

void World::RunFixedUpdate() {
    WakeReached();
    RunPhase(0, [](Component& c) { c.FixedUpdate(); });
}
void World::RunUpdate() {
    WakeReached();
    RunPhase(1, [](Component& c) { c.Update(); });
}
void World::RunLateUpdate() {
    WakeReached();
    RunPhase(2, [](Component& c) { c.LateUpdate(); });
}

void World::BroadcastAppPause(bool paused) {
    ForEachLive([paused](Component& c) { c.OnAppPause(paused); });
}

void World::BroadcastAppQuit() {
    ForEachLive([](Component& c) { c.OnAppQuit(); });
}

void World::CollectSubtree(GameObject* object, std::vector<GameObject*>& out) {
    out.push_back(object);
    for (Transform* c : object->transform_.children_)
        CollectSubtree(&c->gameObject(), out);
}

void World::DestroyNow(GameObject* object) {
    // The list is kept between calls so that destroying allocates nothing once warm (a destroy
    // handler that destroys more at once simply starts with an empty one).
    std::vector<GameObject*> subtree;
    subtree.swap(subtreeScratch_);
    subtree.clear();
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        o->destroying_ = true;
        // A sleeper that never woke needs no room to wake in any more.
        if (o->dormant_) asleepComponents_ -= std::min(asleepComponents_, o->components_.size());
    }
    // Disabled first, as for a deactivation, then destroyed.
    if (object->activeInHierarchy_) object->ApplyHierarchyActive(false);
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            c->destroying_ = true;
            if (c->awoken_) c->OnDestroy();
            c->MarkDead();
        }
        o->MarkDead();
    }
    object->transform_.DetachFromParent();
    for (GameObject* o : subtree) {
        for (Transform* ch : o->transform_.children_)
            ch->parent_ = nullptr;
        o->transform_.children_.clear();
    }
    // Swap-and-pop keeps removal cheap; creation order among survivors is kept except for the moved one.
    for (GameObject* o : subtree) {
        const size_t idx = o->worldIndex_;
        LR_ASSERT(idx < objects_.size() && objects_[idx].get() == o,
                  "an object's world index is stale; objects must be created and destroyed through World");
        std::unique_ptr<GameObject> doomed = std::move(objects_[idx]);
        if (idx + 1 != objects_.size()) {
            objects_[idx] = std::move(objects_.back());
            objects_[idx]->worldIndex_ = idx;
        }
        objects_.pop_back();
    }
    subtree.clear();
    if (subtree.capacity() > subtreeScratch_.capacity()) subtreeScratch_.swap(subtree);
}

void World::EndFrame(float scaledDeltaTime) {
    for (size_t i = 0; i < delayedDestroys_.size();) {
        Delayed& d = delayedDestroys_[i];
        d.remaining -= scaledDeltaTime;
        if (!d.object) {
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
        } else if (d.remaining <= 0.0f) {
            Destroy(d.object.Get());
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // A destroy handler may destroy more; keep going until the queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Swapped with lists kept from the last frame, so the queues keep their room.
        std::vector<Ref<Component>>& comps = componentBatch_;
        comps.swap(componentDestroyQueue_);
        for (auto& ref : comps) {
            Component* c = ref.Get();
            if (!c) continue;
            GameObject* o = &c->gameObject();
            c->LeaveLive();
            c->destroying_ = true;
            if (c->awoken_) c->OnDestroy();
            c->MarkDead();
            auto it = std::find_if(o->components_.begin(), o->components_.end(),
                                   [c](const auto& p) { return p.get() == c; });
            if (it != o->components_.end()) o->components_.erase(it);
        }
        comps.clear();
        std::vector<Ref<GameObject>>& objs = destroyBatch_;
        objs.swap(destroyQueue_);
        for (auto& ref : objs) {
            if (GameObject* o = ref.Get()) DestroyNow(o);
        }
        objs.clear();
    }
    CompactLive();
    if (pendingScene_ >= 0) {
        const int index = pendingScene_;
        pendingScene_ = -1;
        auto it = scenes_.find(index);
        if (it == scenes_.end()) {
            Warning("no scene with build index " + std::to_string(index) + "; staying in the current scene");
            return;
        }
        std::vector<GameObject*> roots;
        for (const auto& o : objects_) {
            if (!o->transform_.parent_ && !o->keptAcrossScenes_) roots.push_back(o.get());
        }
        for (GameObject* r : roots)
            DestroyNow(r);
        CompactLive();
        DropGoneSleepers();
        activeScene_ = index;
        ++sceneLoads_;
        StartupPhase phase("scene built");
        it->second(*this);
    }
}

void World::Clear() {
    while (objects_.size() > 1) {
        GameObject* root = nullptr;
        for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
            if (!(*it)->transform_.parent_ && !(*it)->isStaging_) {
                root = it->get();
                break;
            }
        }
        if (!root) break;
        DestroyNow(root);
    }
    // Templates left under the staging holder.
    while (!staging_->transform_.children_.empty())
        DestroyNow(&staging_->transform_.children_.back()->gameObject());
    CompactLive();
    pendingStart_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    delayedDestroys_.clear();
}

} // namespace engine
