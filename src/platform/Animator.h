#pragma once
// An animation controller: named booleans, floats and triggers, layer weights, and states that play
// clips of keyed local poses on the object's children, calling named events at moments of a clip.
//
// - Each frame (after the tween update) every layer picks its state: a trigger state whose trigger is
//   set (and whose boolean, if it names one, is true) first; else the first state whose boolean is
//   true; else the layer's first unconditional state. A trigger state plays its clip once and then
//   gives way, unless it holds (a fall, a cheer), in which case the layer stays in it for good.
// - A clip's tracks name children by path ("Rig", "Rig/Hand"); each animated transform starts every
//   frame from its rest pose (taken when it is first animated), then layers apply in order, each blended
//   in by its weight. Layer 0 always counts fully; others default to weight 0.
// - Events fire when the clip's time passes their moment, on every component of this object that
//   implements IAnimationEvents, only while the layer's weight is above 0.
// - A state's playback speed is 1, or the float it names (a value never set reads 0: the clip stands).
// - Parameters, states and bound transforms are set up once; a frame allocates nothing.
// - While the App draws no frame (App::drawn() false) a step still chooses states, advances time and
//   fires events, but the children are posed only when EnsurePosed asks for it: gameplay that reads
//   where a posed child stands (a muzzle, a release point) calls that first and sees the same pose as
//   in a drawn run. The first step after drawing resumes poses everything again.
#include "platform/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Transform;

/// One moment of a track: a local pose of the animated child.
struct AnimationKey {
    float time = 0.0f; ///< seconds into the clip
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f}; ///< degrees
    glm::vec3 scale{1.0f};
};

/// The keys of one child; between keys the pose is interpolated linearly, outside them held.
struct AnimationTrack {
    std::string path; ///< child path under the animator's object
    std::vector<AnimationKey> keys;
};

struct AnimationEvent {
    float time = 0.0f; ///< seconds into the clip
    std::string name;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f; ///< seconds
    bool loop = true;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
};

struct AnimatorState {
    std::string name;
    int layer = 0;
    std::shared_ptr<const AnimationClip> clip;
    /// Entered while this boolean is true; empty: no boolean needed.
    std::string whenBool;
    /// Entered when this trigger is set (consuming it); empty: not a trigger state.
    std::string onTrigger;
    /// Playback multiplier read from this float; empty: 1.
    std::string speedParam;
    /// A trigger state that, once entered, never gives way.
    bool hold = false;
};

/// Implemented by components that hear a clip's events (on the animator's own object).
class IAnimationEvents {
public:
    virtual ~IAnimationEvents() = default;
    virtual void OnAnimationEvent(std::string_view name) = 0;
};

class Animator : public Component {
public:
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    /// 0 for a parameter never set.
    float GetFloat(const std::string& name) const {
        auto it = floats_.find(name);
        return it == floats_.end() ? 0.0f : it->second;
    }
    /// A trigger stays set until a state consumes it.
    void SetTrigger(const std::string& name) {
        bool& set = triggers_[name];
        if (!set) ++triggersSet_;
        set = true;
    }
    /// Also makes room for the trigger, so that setting it later allocates nothing.
    void ResetTrigger(const std::string& name) {
        bool& set = triggers_[name];
        if (set) --triggersSet_;
        set = false;
    }
    bool IsTriggerSet(const std::string& name) const {
        auto it = triggers_.find(name);
        return it != triggers_.end() && it->second;
    }
    /// True once per SetTrigger: reading consumes it.
    bool ConsumeTrigger(const std::string& name) {
        auto it = triggers_.find(name);
        if (it == triggers_.end() || !it->second) return false;
        it->second = false;
        --triggersSet_;
        return true;
    }
    void SetLayerWeight(int layer, float weight) { layerWeights_[layer] = weight; }
    /// 1 for the base layer, 0 for others, until set.
    float GetLayerWeight(int layer) const {
        auto it = layerWeights_.find(layer);
        return it == layerWeights_.end() ? (layer == 0 ? 1.0f : 0.0f) : it->second;
    }

    /// Adds a state (set-up time only).
    void AddState(AnimatorState state);
    /// Name of the state `layer` plays now; empty when it has none.
    std::string_view CurrentState(int layer) const;
    /// Seconds the current state of `layer` has played.
    float StateTime(int layer) const;
    /// Advances every layer by `dt` seconds and poses the children; LateUpdate calls it with the frame
    /// time (tests may call it directly).
    void Step(float dt);
    /// Poses the children as the last step left them, if that was put off (no frame drawn); cheap when
    /// they are already posed. Call before reading the world pose of an animated child.
    void EnsurePosed();

protected:
    void LateUpdate() override;

private:
    struct Bound {
        Transform* transform = nullptr;
        glm::vec3 restPosition{0.0f}, restScale{1.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 position{0.0f}, scale{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    /// What one layer contributes to the pose: the state sampled, where in its clip, how strongly.
    struct LayerPose {
        int state = -1; // -1: nothing (no state, no clip, or no weight)
        float sampleTime = 0.0f;
        float weight = 0.0f;
    };
    struct Layer {
        int index = 0;
        int current = -1; // into states_
        float time = 0.0f;
        bool held = false;
        float* weight = nullptr; // the layer's entry in layerWeights_; none for layer 0, which counts fully
        LayerPose pose;          // as the last step ended
        LayerPose nextPose;      // being worked out by the step under way
        std::vector<int> triggerStates; // the layer's states entered by a trigger, in the order added
        std::vector<int> plainStates;   // and the others
    };
    /// A state's parameters, looked up once: map nodes never move, so the pointers hold.
    struct StateParams {
        const bool* whenBool = nullptr; // nullptr: no boolean needed
        bool* trigger = nullptr;        // nullptr: not a trigger state
        const float* speed = nullptr;   // nullptr: speed 1
    };
    int Choose(const Layer& layer);
    void Enter(Layer& layer, int state);
    void FireEvents(const AnimationClip& clip, float from, float to);
    int BindPath(const std::string& path);
    void BindState(size_t state);
    void ApplyPose();

    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::map<std::string, bool> triggers_;
    int triggersSet_ = 0; // how many of triggers_ are set: with none, no state is looked up by trigger
    std::map<int, float> layerWeights_;
    std::vector<AnimatorState> states_;
    std::vector<StateParams> params_; // beside states_
    std::vector<Layer> layers_;
    std::vector<Bound> bound_;
    std::vector<std::vector<int>> trackBinding_; // per state, per track: index into bound_ or -1
    bool posePending_ = false;                   // the last step's pose is not yet written to the children
};

} // namespace engine
