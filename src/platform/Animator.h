#pragma once
// An animation controller's parameters: named booleans, floats and triggers, and layer weights.
// Gameplay sets them; pose components read them each frame to move the model.
#include "platform/Component.h"

#include <map>
#include <string>

namespace engine {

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
    /// A trigger stays set until a pose component consumes it.
    void SetTrigger(const std::string& name) { triggers_[name] = true; }
    void ResetTrigger(const std::string& name) { triggers_[name] = false; }
    /// True once per SetTrigger: reading consumes it.
    bool ConsumeTrigger(const std::string& name) {
        auto it = triggers_.find(name);
        if (it == triggers_.end() || !it->second) return false;
        it->second = false;
        return true;
    }
    void SetLayerWeight(int layer, float weight) { layerWeights_[layer] = weight; }
    /// 1 for the base layer, 0 for others, until set.
    float GetLayerWeight(int layer) const {
        auto it = layerWeights_.find(layer);
        return it == layerWeights_.end() ? (layer == 0 ? 1.0f : 0.0f) : it->second;
    }

private:
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::map<std::string, bool> triggers_;
    std::map<int, float> layerWeights_;
};

} // namespace engine
