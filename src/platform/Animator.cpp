/*
 * Turns parameters into child poses in two halves. Step lets Choose pick a state for each layer,
 * advances that layer's time, fires events and notes what to sample; ApplyPose turns those notes
 * into transforms, at once when the App draws, otherwise when EnsurePosed asks. States, their
 * parameter pointers and their track bindings sit in parallel vectors under one index, which
 * AddState keeps aligned. A state must be bound before it is posed, and Step sees to that through
 * BindState.
 */
#include "platform/Animator.h"

#include "platform/App.h"
#include "platform/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kUnbound = -2; // the track's path has not been looked up yet
constexpr int kMissing = -1; // looked up; no such child

struct Sample {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
};

// Needs at least one key, and keys in ascending time. Tracks without keys never get here, because
// BindState leaves them unbound and ApplyPose skips them.
Sample SampleTrack(const AnimationTrack& track, float t) {
    const std::vector<AnimationKey>& k = track.keys;
    auto pose = [](const AnimationKey& key) {
        return Sample{key.position, EulerToQuat(key.euler), key.scale};
    };
    if (t <= k.front().time) return pose(k.front());
    if (t >= k.back().time) return pose(k.back());
    // Finds the first key at or after t. With keys at 0, 0.5 and 1 and t = 0.6, a is the key at
    // 0.5, b the one at 1, and u is 0.2.
    size_t i = 1;
    while (i < k.size() && k[i].time < t)
        ++i;
    const AnimationKey& a = k[i - 1];
    const AnimationKey& b = k[i];
    const float span = b.time - a.time;
    const float u = span > 0.0f ? (t - a.time) / span : 1.0f;
    // Rotations are blended as quaternions, which takes the short way round: from 350 to 10
    // degrees is a turn of 20, not 340.
    return Sample{glm::mix(a.position, b.position, u),
                  glm::slerp(EulerToQuat(a.euler), EulerToQuat(b.euler), u), glm::mix(a.scale, b.scale, u)};
}

} // namespace

void Animator::AddState(AnimatorState state) {
    const int layer = state.layer;
    // Each parameter is looked up here, once: entries made now read as the defaults a missing one
    // reads as (false, 0), so a step compares through pointers instead of searching by name.
    StateParams params;
    if (!state.whenBool.empty()) params.whenBool = &bools_[state.whenBool];
    if (!state.onTrigger.empty()) params.trigger = &triggers_[state.onTrigger];
    if (!state.speedParam.empty()) params.speed = &floats_[state.speedParam];
    params_.push_back(params);
    states_.push_back(std::move(state));
    trackBinding_.emplace_back();
    // Room for the state's bindings now, so the first time it plays (on an object woken mid-level) binds
    // without reaching the heap; what is bound and its rest pose are still taken at that first play.
    if (const AnimationClip* clip = states_.back().clip.get()) {
        trackBinding_.back().reserve(clip->tracks.size());
        size_t room = 0;
        for (const AnimatorState& s : states_)
            room += s.clip ? s.clip->tracks.size() : 0;
        // At least doubles the capacity, so adding many states one by one does not reallocate each
        // time.
        if (bound_.capacity() < room) bound_.reserve(std::max(room, 2 * bound_.capacity()));
    }
    auto it =
        std::find_if(layers_.begin(), layers_.end(), [layer](const Layer& l) { return l.index == layer; });
    if (it == layers_.end()) {
        Layer added;
        added.index = layer;
        // Layers above the base one weigh 0 until set, which is what a new entry holds.
        if (layer != 0) added.weight = &layerWeights_[layer];
        layers_.push_back(std::move(added));
        std::sort(layers_.begin(), layers_.end(),
                  [](const Layer& a, const Layer& b) { return a.index < b.index; });
        // The sort may have moved the new layer, so the iterator has to be looked up again.
        it = std::find_if(layers_.begin(), layers_.end(),
                          [layer](const Layer& l) { return l.index == layer; });
    }
    const int index = static_cast<int>(states_.size() - 1);
    (params.trigger ? it->triggerStates : it->plainStates).push_back(index);
}

// The view points into states_, so it must not be kept across an AddState call.
std::string_view Animator::CurrentState(int layer) const {
    for (const Layer& l : layers_) {
        if (l.index == layer && l.current >= 0) return states_[static_cast<size_t>(l.current)].name;
    }
    return {};
}

// For a state that loops this is the time within the current cycle, as Step wraps it. An unknown
// layer gives 0.
float Animator::StateTime(int layer) const {
    for (const Layer& l : layers_) {
        if (l.index == layer) return l.time;
    }
    return 0.0f;
}

// Tracks that reach the same child share one entry, so its rest pose is taken once, before any
// clip has moved it. A second entry made later could record an animated pose as the rest.
int Animator::BindPath(const std::string& path) {
    Transform* t = transform().Find(path);
    if (!t) return kMissing;
    for (size_t i = 0; i < bound_.size(); ++i) {
        if (bound_[i].transform == t) return static_cast<int>(i);
    }
    Bound b;
    b.transform = t;
    b.restPosition = t->localPosition();
    b.restRotation = t->localRotation();
    b.restScale = t->localScale();
    b.position = b.restPosition;
    b.rotation = b.restRotation;
    b.scale = b.restScale;
    bound_.push_back(b);
    return static_cast<int>(bound_.size() - 1);
}

void Animator::BindState(size_t state) {
    std::vector<int>& binding = trackBinding_[state];
    const AnimationClip* clip = states_[state].clip.get();
    // A full-sized binding means the work is done, so the paths are looked up on the first play
    // only. A child missing at that moment stays missing.
    if (!clip || binding.size() == clip->tracks.size()) return;
    binding.assign(clip->tracks.size(), kUnbound);
    for (size_t i = 0; i < clip->tracks.size(); ++i) {
        if (!clip->tracks[i].keys.empty()) binding[i] = BindPath(clip->tracks[i].path);
    }
}

// Not a plain query: it may consume a trigger, so Step calls it once per layer and step. Layers
// run in ascending index, so the lowest one that accepts a shared trigger gets it.
int Animator::Choose(const Layer& layer) {
    if (layer.held) return layer.current;
    // A trigger state that is still playing keeps the layer until its clip ends.
    if (layer.current >= 0) {
        const size_t cur = static_cast<size_t>(layer.current);
        const AnimationClip* clip = states_[cur].clip.get();
        const float length = clip ? clip->length : 0.0f;
        if (params_[cur].trigger && layer.time < length) return layer.current;
    }
    if (triggersSet_ > 0) {
        for (const int i : layer.triggerStates) {
            const StateParams& p = params_[static_cast<size_t>(i)];
            // A trigger whose boolean is false is left set and can still fire in a later step.
            if (!*p.trigger || (p.whenBool && !*p.whenBool)) continue;
            *p.trigger = false; // consumed
            --triggersSet_;
            // Bit 30 lies far above any real state index, so Step can mask it off and get the
            // index back.
            return i | 0x40000000; // marks a fresh entry
        }
    }
    // An unconditional state is only remembered here, so a state added after it still wins when
    // its boolean is true.
    int fallback = -1;
    for (const int i : layer.plainStates) {
        const StateParams& p = params_[static_cast<size_t>(i)];
        if (p.whenBool) {
            if (*p.whenBool) return i;
        } else if (fallback < 0) {
            fallback = i;
        }
    }
    return fallback;
}

void Animator::Enter(Layer& layer, int state) {
    layer.current = state;
    layer.time = 0.0f;
    layer.held = state >= 0 && states_[static_cast<size_t>(state)].hold;
}

void Animator::FireEvents(const AnimationClip& clip, float from, float to) {
    for (const AnimationEvent& e : clip.events) {
        // The range includes from but not to, so an event lying exactly where one step ends and
        // the next begins fires once.
        if (e.time >= from && e.time < to) {
            GameObject& o = gameObject();
            for (size_t i = 0; i < o.components().size(); ++i) {
                Component* c = o.components()[i].get();
                if (!c->isActiveAndEnabled()) continue;
                if (auto* listener = dynamic_cast<IAnimationEvents*>(c)) listener->OnAnimationEvent(e.name);
            }
        }
    }
}

void Animator::Step(float dt) {
    for (Layer& layer : layers_) {
        layer.nextPose = LayerPose{};
        const int choice = Choose(layer);
        const bool fresh = (choice & 0x40000000) != 0;
        const int state = choice < 0 ? -1 : (choice & ~0x40000000);
        // A trigger can pick the state that is already current after its clip has ended; the index
        // is then unchanged, and only the mark makes the clip start again.
        if (fresh || state != layer.current) Enter(layer, state);
        if (layer.current < 0) continue;
        const size_t si = static_cast<size_t>(layer.current);
        BindState(si);
        const AnimatorState& s = states_[si];
        const StateParams& p = params_[si];
        const AnimationClip* clip = s.clip.get();
        if (!clip) continue;
        const float weight = layer.weight ? std::clamp(*layer.weight, 0.0f, 1.0f) : 1.0f;
        const float speed = p.speed ? std::max(0.0f, *p.speed) : 1.0f;
        // The lower limit keeps a clip of length 0 from trapping the wrap loop below, which
        // subtracts length until the time fits.
        const float length = std::max(clip->length, 1e-4f);
        float from = layer.time;
        float to = from + dt * speed;
        // A cheer that holds keeps looping; a one-shot trigger clip stands on its last key.
        if (clip->loop && (!p.trigger || s.hold)) {
            // Events of every cycle crossed this frame, then the time wrapped into the clip.
            while (to >= length) {
                // With length 1, from 0.9 and to 1.2, this fires [0.9, 1), and the call after the
                // loop fires [0, 0.2).
                if (weight > 0.0f) FireEvents(*clip, from, length);
                from = 0.0f;
                to -= length;
            }
        }
        if (weight > 0.0f) FireEvents(*clip, from, to);
        // Stored before the weight check, so a layer with weight 0 keeps time silently and is
        // already mid-clip when it is faded in.
        layer.time = to;
        if (weight <= 0.0f) continue;
        layer.nextPose.state = static_cast<int>(si);
        layer.nextPose.sampleTime = clip->loop ? std::fmod(layer.time, length) : std::min(layer.time, length);
        layer.nextPose.weight = weight;
    }
    // Handlers of this step's events saw the last step's pose; from here on they see this one.
    for (Layer& layer : layers_)
        layer.pose = layer.nextPose;
    posePending_ = true;
    if (App::Get().drawn()) ApplyPose();
}

void Animator::EnsurePosed() {
    if (posePending_) ApplyPose();
}

void Animator::ApplyPose() {
    posePending_ = false;
    // Starting from rest also returns children that no current clip animates, such as those of a
    // state just left.
    for (Bound& b : bound_) {
        b.position = b.restPosition;
        b.rotation = b.restRotation;
        b.scale = b.restScale;
    }
    for (const Layer& layer : layers_) {
        const LayerPose& lp = layer.pose;
        if (lp.state < 0) continue;
        const size_t si = static_cast<size_t>(lp.state);
        // Not null here: Step records a state in the pose only after finding its clip.
        const AnimationClip* clip = states_[si].clip.get();
        const std::vector<int>& binding = trackBinding_[si];
        for (size_t i = 0; i < clip->tracks.size(); ++i) {
            if (binding[i] < 0) continue;
            Bound& b = bound_[static_cast<size_t>(binding[i])];
            const Sample p = SampleTrack(clip->tracks[i], lp.sampleTime);
            // Each layer blends over the result so far: from 4 after the base layer, a sample of 8
            // at weight 0.25 gives 5.
            b.position = glm::mix(b.position, p.position, lp.weight);
            b.rotation = glm::slerp(b.rotation, p.rotation, lp.weight);
            b.scale = glm::mix(b.scale, p.scale, lp.weight);
        }
    }
    // Written once after all layers are blended, so a child never holds a half-blended pose.
    for (Bound& b : bound_)
        b.transform->SetLocalPose(b.position, b.rotation, b.scale);
}

void Animator::LateUpdate() {
    Step(DeltaTime());
}

} // namespace engine
