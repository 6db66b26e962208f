#pragma once
// The set of live scene objects and the lifecycle steps the main loop runs over them.
// Structural changes are safe at any time: objects made during a step get Start on the next frame,
// destruction happens at the end of the frame, and update lists are walked by index over a snapshot
// of their length.
#include "platform/GameObject.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// A new active object at the origin, under `parent` (or at the root).
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    /// An inactive holder for building object trees whose lifecycle must not start yet (templates fill
    /// in authored fields there before the first Awake). Re-parenting out of it activates the tree.
    Transform& staging() { return staging_->transform(); }

    /// Destroys at the end of this frame, or after `delaySeconds` of scaled game time.
    void Destroy(GameObject* object, float delaySeconds = 0.0f);
    void Destroy(Component* component);
    /// Keeps the object's whole tree alive across scene loads.
    void DontDestroyOnLoad(GameObject* object);

    /// Root-level object by name (active or not), or nullptr.
    GameObject* Find(std::string_view name) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (o->destroying_ || o->isStaging_ || (!includeInactive && !o->activeInHierarchy_)) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    size_t objectCount() const { return objects_.size() - 1; } // less the staging holder
    /// Every object in creation order (for dumps and debugging tools).
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;

    // --- sleeping far away -----------------------------------------------------
    // A long level holds far more than what is near the player. An object handed to SleepUntilNear
    // that stands beyond the wake line sleeps: its tree's components keep their state and still get
    // Start, events and contacts already under way end silently, but no FixedUpdate, Update or
    // LateUpdate runs for them and their volumes leave the physics world, so a frame costs nothing
    // for them. It wakes once its z falls below the wake line (when the line is moved up to it),
    // before the next step that could reach it: the next fixed update, physics step, update or late
    // update. Its components then take their places in each step exactly as if they had never left.
    // The engine knows nothing of what is near: the game moves the line, a margin ahead of whatever
    // can see or touch the object. A sleeping tree must not gain or lose objects by re-parenting.

    /// Puts `root`'s tree to sleep if its z (world position, metres) is at or beyond the wake line;
    /// otherwise nothing happens. Call again after moving a sleeping object far along the track.
    void SleepUntilNear(GameObject* root);
    /// Metres along z; objects handed to SleepUntilNear wake once they stand before it. Default: no
    /// line at all (+infinity), so nothing sleeps. Moving it back puts nothing to sleep again.
    void SetWakeLine(float z);
    float wakeLine() const { return wakeLine_; }
    /// Wakes every sleeper the line has reached. The frame's steps call this themselves.
    void WakeReached();
    /// Objects asleep now (roots handed to SleepUntilNear).
    size_t sleeperCount() const { return sleepers_.size() - wakeCursor_; }

    // --- scenes: numbered, built in code -------------------------------------
    using SceneBuilder = std::function<void(World&)>;
    void RegisterScene(int buildIndex, SceneBuilder builder);
    /// Loads at the end of the frame: every object not kept is destroyed, then the scene is built.
    void LoadScene(int buildIndex);
    int activeSceneIndex() const { return activeScene_; }
    /// How many scenes have been loaded so far (a new scene replaces the old one at the end of a frame).
    int sceneLoadCount() const { return sceneLoads_; }

    // --- steps, in frame order; the App calls them ----------------------------
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    /// Due delayed destroys, then end-of-frame destruction, then a pending scene load.
    void EndFrame(float scaledDeltaTime);
    void BroadcastAppPause(bool paused);
    void BroadcastAppQuit();
    /// Destroys everything at once, kept objects included (shutdown and tests).
    void Clear();

private:
    friend class GameObject;
    friend class Component;
    void AddLive(Component* c);
    void RemoveLive(Component* c);
    void DestroyNow(GameObject* object);
    void CollectSubtree(GameObject* object, std::vector<GameObject*>& out);
    void CompactLive();
    template <class Fn> void ForEachLive(Fn&& fn);
    template <class Fn> void RunPhase(int phase, Fn&& fn);
    void SetDormant(GameObject* root, bool dormant);
    void RejoinPhaseLists();
    void DropGoneSleepers();

    std::vector<std::unique_ptr<GameObject>> objects_;
    GameObject* staging_ = nullptr;
    std::vector<Component*> live_;
    /// Per frame step (fixed update, update, late update): the live components that still have work
    /// there, in the order they went live. Most components only react to events, so these lists are
    /// short and a frame walks only what it calls. nullptr marks a hole until the end of the frame.
    std::vector<Component*> phaseLists_[3];
    bool liveHasHoles_ = false;  // in live_
    bool phaseHasHoles_[3] = {}; // in each of phaseLists_
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> startBatch_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<Ref<GameObject>> destroyBatch_;  // the queue being worked through, room kept
    std::vector<Ref<Component>> componentBatch_; // the same for single components
    std::vector<GameObject*> subtreeScratch_;    // DestroyNow's list of the doomed
    struct Delayed {
        Ref<GameObject> object;
        float remaining;
    };
    std::vector<Delayed> delayedDestroys_;
    struct Sleeper {
        Ref<GameObject> object;
        float z;
    };
    std::vector<Sleeper> sleepers_; // nearest first; those before wakeCursor_ have woken
    size_t wakeCursor_ = 0;
    float wakeLine_;
    uint64_t nextLiveSerial_ = 1;
    std::vector<Component*> waking_; // components woken since the last rejoin, room kept
    size_t asleepComponents_ = 0;    // in the trees asleep now, as they fell asleep
    std::map<int, SceneBuilder> scenes_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    int sceneLoads_ = 0;
};

} // namespace engine
