#pragma once
// The frame-rate counter: a small dark panel in a free corner of the screen (the first of the four
// that covers no text of the game, checked as panels come and go) with the frames per second and
// the frame time (average and worst), and under it the game's own work per frame (everything but
// drawing), the time spent issuing the draws, the draw calls and the live particles. Figures are
// averaged over half a second of real time so they can be read. F3 shows and hides it; it is hidden
// unless asked for (--fps), and it survives scene loads.
#include "platform/Component.h"

#include "platform/ui/UiSystem.h"

#include <chrono>
#include <string>
#include <vector>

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
    /// The corner it sits in: 0 bottom left, 1 bottom right, 2 top left, 3 top right (both under the
    /// top bar).
    int corner() const { return corner_; }
    /// Moves to the first corner whose panel covers none of the game's texts; stays put when none is.
    void FindFreeCorner();

protected:
    void Update() override;

private:
    void Build(bool visible);
    void Publish();

    void PlaceIn(int corner);
    engine::GameObject* panel_ = nullptr;
    int corner_ = -1;
    int framesToCornerCheck_ = 0;
    std::vector<engine::UiSystem::ShownText> texts_;
    engine::Text* headline_ = nullptr;
    engine::Text* details_ = nullptr;
    /// Wall-clock time of the last update: scripted runs give the game a fixed frame time, but the
    /// counter must show how fast frames really come.
    std::chrono::steady_clock::time_point lastUpdate_{};
    int frames_ = 0;
    float realTime_ = 0.0f, worstFrame_ = 0.0f, update_ = 0.0f, render_ = 0.0f;
};
