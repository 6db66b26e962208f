#pragma once
// The base of every behaviour attached to a scene object. The World calls the lifecycle steps:
//   Awake        once, when the object is first active in the hierarchy (at once for an active object)
//   OnEnable     each time the component becomes active and enabled
//   Start        once, before the component's first Update (next frame for objects made mid-frame)
//   FixedUpdate  every fixed step (0.02 s of game time), before the physics step
//   Update       every frame, after input;  LateUpdate after the tween update
//   OnContactBegin / OnContactEnd  after a physics step, when a contact of this object starts or stops
//   OnAppPause(true/false)         when the app goes to the background and comes back
//   OnAppQuit    once before the process ends;  OnDisable, then OnDestroy, when destroyed
#include "platform/Ref.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace engine {

class GameObject;
class Transform;
class Collider;
class World;

class Component : public Object, public Reflectable {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    /// Enabling or disabling calls OnEnable / OnDisable at once when the object is active.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    /// Default: no authored fields.
    void Reflect(FieldVisitor&) override {}

protected:
    friend class World;
    friend class GameObject;
    /// The loader's range checks (CheckFields) for values set in code: each value out of its range is
    /// replaced and named in a warning with the object's place in the scene, as a level file's mistake
    /// is named with its file and entry. Called from Awake by components whose bad values would break
    /// them; a level's own values were checked as it loaded and pass unchanged.
    void CheckOwnFields();
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // The defaults note that the component has nothing to do there, and the World stops calling it:
    // most components only react to events and contacts, and a frame then costs little.
    virtual void Update() { idle_ |= NO_UPDATE; }
    virtual void LateUpdate() { idle_ |= NO_LATE_UPDATE; }
    virtual void FixedUpdate() { idle_ |= NO_FIXED_UPDATE; }

public:
    // Called by the physics layer for both sides of a contact; `other` is the volume touched.
    virtual void OnContactBegin(Collider& other) { (void)other; }
    virtual void OnContactEnd(Collider& other) { (void)other; }

protected:
    /// The object went to sleep far away (true) or woke (false); see World::SleepUntilNear. The
    /// per-frame calls stop and start again by themselves; facilities that hold the object elsewhere
    /// (the physics world) let go of it and take it back here.
    virtual void OnDormancyChanged(bool dormant) { (void)dormant; }
    virtual void OnAppPause(bool paused) { (void)paused; }
    virtual void OnAppQuit() {}
    virtual void OnDestroy() {}

private:
    void EnterLive();
    void LeaveLive();

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    enum : uint8_t { NO_UPDATE = 1, NO_LATE_UPDATE = 2, NO_FIXED_UPDATE = 4 };
    uint8_t idle_ = 0; // which of the per-frame calls do nothing for this component
    bool started_ = false;
    bool live_ = false; // OnEnable ran and OnDisable has not yet
    bool destroying_ = false;
    uint64_t liveSerial_ = 0;              // when it last went live: the per-step lists are in this order
    int32_t liveIndex_ = -1;               // slot in the World's list of live components
    int32_t phaseIndex_[3] = {-1, -1, -1}; // slot in each of the World's per-step lists, -1 for none
};

} // namespace engine
