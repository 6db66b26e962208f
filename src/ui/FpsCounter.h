#pragma once
// The frame-rate counter: a small dark panel in the top-left corner with the frames per second and
// the frame time (average and worst), and under it the game's own work per frame (everything but
// drawing), the time spent issuing the draws, the draw calls and the live particles. Figures are
// averaged over half a second of real time so they can be read. F3 shows and hides it; it is hidden
// unless asked for (--fps), and it survives scene loads.
#include "platform/Component.h"

#include <chrono>
#include <string>

namespace engine {
class GameObject;
class Text;
class World;
} // namespace engine

class FpsCounter : public engine::Component {
public:
    /// Builds the counter on its own canvas, kept across scene loads.
    static FpsCounter& Create(engine::World& world, bool visible);

    bool visible() const;
    void SetVisible(bool visible);
    /// The lines shown (tests and the state dump).
    std::string text() const;

protected:
    void Update() override;

private:
    void Build(bool visible);
    void Publish();

    engine::GameObject* panel_ = nullptr;
    engine::Text* headline_ = nullptr;
    engine::Text* details_ = nullptr;
    /// Wall-clock time of the last update: scripted runs give the game a fixed frame time, but the
    /// counter must show how fast frames really come.
    std::chrono::steady_clock::time_point lastUpdate_{};
    int frames_ = 0;
    float realTime_ = 0.0f, worstFrame_ = 0.0f, update_ = 0.0f, render_ = 0.0f;
};
