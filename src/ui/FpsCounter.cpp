/*
 * Measures frame times and shows their averages on a small overlay panel. Create builds the object
 * tree once; after that Update drives everything: it handles the toggle key, moves the panel away
 * from other texts, and adds each frame to running sums. When the sums cover the averaging window,
 * Publish turns them into text and clears them. Hiding the panel stops the summing but not Update
 * itself.
 */
#include "ui/FpsCounter.h"

#include "platform/App.h"
#include "platform/GameObject.h"
#include "platform/fx/Particles.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFrame.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cstdio>

namespace {

/// Real seconds over which the figures are averaged.
constexpr float kWindow = 0.5f;
constexpr glm::vec2 kPanelSize{292.0f, 62.0f};

} // namespace

FpsCounter& FpsCounter::Create(engine::World& world, bool visible) {
    engine::GameObject* root = world.CreateObject("FpsCounter");
    root->AddComponent<engine::UiRect>().Stretch();
    // Over every panel of the game.
    root->AddComponent<engine::Canvas>().sortingOrder = 1000;
    // The counter outlives scene loads, so one instance serves the whole run.
    world.DontDestroyOnLoad(root);
    FpsCounter& counter = root->AddComponent<FpsCounter>();
    counter.Build(visible);
    return counter;
}

// The panel is a child of the counter's object. Visibility switches the child alone, so the
// component on the parent keeps updating and can still react to the key.
void FpsCounter::Build(bool visible) {
    engine::World& w = gameObject().world();
    panel_ = w.CreateObject("Panel", &transform());
    panel_->AddComponent<engine::UiRect>();
    PlaceIn(0);
    auto& back = panel_->AddComponent<engine::Image>();
    back.color = {0.04f, 0.05f, 0.08f, 0.62f};
    back.raycastTarget = false;
    auto line = [&](const char* name, float size, float top, float height) {
        engine::GameObject* o = w.CreateObject(name, &panel_->transform());
        // Lines hang from the panel's upper left corner, so a negative top moves them down. The
        // width of 292 - 16 = 276 leaves 8 on either side.
        o->AddComponent<engine::UiRect>().Pin({0.0f, 1.0f}, {kPanelSize.x - 16.0f, height}, {8.0f, top});
        engine::Text& t = o->AddComponent<engine::Text>("", size);
        t.SetAlignment(engine::TextAlign::UPPER_LEFT);
        t.SetWrap(false);
        t.raycastTarget = false;
        return &t;
    };
    headline_ = line("Headline", 17.0f, -5.0f, 22.0f);
    headline_->SetBold(true);
    headline_->color = {0.55f, 1.0f, 0.55f, 1.0f};
    details_ = line("Details", 14.0f, -27.0f, 34.0f);
    details_->color = {0.92f, 0.92f, 0.95f, 1.0f};
    details_->SetLineSpacing(1.05f);
    headline_->SetText("-- FPS");
    panel_->SetActive(visible);
}

bool FpsCounter::visible() const {
    return panel_ && panel_->activeSelf();
}

void FpsCounter::SetVisible(bool show) {
    // Asking for the state already in force must not wipe a window that is half gathered.
    if (!panel_ || show == visible()) return;
    panel_->SetActive(show);
    // Fresh figures, not ones gathered while hidden.
    frames_ = 0;
    realTime_ = worstFrame_ = update_ = render_ = 0.0f;
}

std::string FpsCounter::text() const {
    if (!headline_ || !details_) return {};
    return headline_->text() + "\n" + details_->text();
}

void FpsCounter::PlaceIn(int corner) {
    if (corner == corner_) return;
    corner_ = corner;
    // Under the top bar's counters, level and settings button at the top.
    constexpr float kUnderTopBar = 166.0f;
    // Odd corners are on the right, 2 and 3 at the top: 0 is bottom left, 1 bottom right, 2 top
    // left, 3 top right.
    const bool right = corner % 2 == 1, top = corner >= 2;
    const glm::vec2 anchor{right ? 1.0f : 0.0f, top ? 1.0f : 0.0f};
    const glm::vec2 offset{right ? -6.0f : 6.0f, top ? -kUnderTopBar : 6.0f};
    panel_->GetComponent<engine::UiRect>()->Pin(anchor, kPanelSize, offset);
}

// Stays put while the current corner is free, so the panel does not wander; otherwise takes the
// first free one in the order 0 to 3.
void FpsCounter::FindFreeCorner() {
    auto* ui = engine::App::Get().FindService<engine::UiSystem>();
    if (!ui || !panel_) return;
    ui->CollectShownTexts(texts_);
    // Testing a corner moves the panel there, because its screen frame can be computed only in
    // place. A true result therefore leaves the panel where it should stay.
    auto free = [&](int corner) {
        PlaceIn(corner);
        engine::UiFrame f;
        if (!ui->ComputeFrame(*panel_, f)) return true;
        const glm::vec2 lo = f.ToScreen({0.0f, 0.0f}), hi = f.ToScreen(f.size);
        for (const auto& t : texts_) {
            // The panel's own lines lie inside it and would make every corner look taken.
            if (t.text->transform().IsChildOf(&panel_->transform())) continue;
            // Two boxes overlap when they do so on both axes; merely touching edges do not count.
            if (t.min.x < hi.x && t.max.x > lo.x && t.min.y < hi.y && t.max.y > lo.y) return false;
        }
        return true;
    };
    const int current = corner_;
    if (free(current)) return;
    for (int c = 0; c < 4; ++c) {
        if (c != current && free(c)) return;
    }
    // No corner is free: the search has left the panel at the last one tried, so it goes back.
    PlaceIn(current);
}

void FpsCounter::Update() {
    engine::App& app = engine::App::Get();
    // Read before the visibility test below, or a hidden counter could not be brought back.
    if (app.input().GetKeyDown(engine::Key::F3)) SetVisible(!visible());
    // Panels come and go: a few times a second is enough to keep out of their way.
    if (visible() && --framesToCornerCheck_ <= 0) {
        // Counted in updates: at 60 frames per second, 15 is a quarter of a second.
        framesToCornerCheck_ = 15;
        FindFreeCorner();
    }
    const auto now = std::chrono::steady_clock::now();
    // A default time point means no earlier update, so the difference would span the clock's whole
    // past.
    const bool first = lastUpdate_ == std::chrono::steady_clock::time_point{};
    const float dt = std::chrono::duration<float>(now - lastUpdate_).count();
    // Stored even while hidden, so the first frame after showing does not include the hidden time.
    lastUpdate_ = now;
    if (!visible() || first) return;
    ++frames_;
    realTime_ += dt;
    worstFrame_ = std::max(worstFrame_, dt);
    update_ += app.lastFrameCost().updateSeconds;
    render_ += app.lastFrameCost().renderSeconds;
    if (realTime_ >= kWindow) Publish();
}

void FpsCounter::Publish() {
    engine::App& app = engine::App::Get();
    // At least 1, so the divisions below hold even with no frames gathered.
    const float n = static_cast<float>(std::max(frames_, 1));
    char head[64], detail[160];
    // 30 frames in 0.5 s give 16.7 ms here and 60 FPS in the headline.
    const float frameMs = realTime_ / n * 1000.0f;
    std::snprintf(head, sizeof head, "%.0f FPS   %.1f ms (worst %.1f)",
                  realTime_ > 0.0f ? n / realTime_ : 0.0, static_cast<double>(frameMs),
                  static_cast<double>(worstFrame_ * 1000.0f));
    const engine::Renderer* renderer = app.FindService<engine::Renderer>();
    const engine::Particles* particles = app.FindService<engine::Particles>();
    std::snprintf(detail, sizeof detail, "game %.2f ms   draw %.2f ms\n%d draw calls   %d particles",
                  static_cast<double>(update_ / n * 1000.0f), static_cast<double>(render_ / n * 1000.0f),
                  renderer ? renderer->lastFrameStats().drawCalls : 0,
                  particles ? particles->liveParticles() : 0);
    headline_->SetText(head);
    details_->SetText(detail);
    // The next window starts from zero, so the worst frame shown belongs to one window alone.
    frames_ = 0;
    realTime_ = worstFrame_ = update_ = render_ = 0.0f;
}
