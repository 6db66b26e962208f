#pragma once
// A scripted finger that steers the formation's leader along a path of (z, x) points, as a player
// would: small drags towards where the leader should be, lifting and pressing again where the
// screen ends. Scenario tests that play a shipped level through share it.
#include "core/GameStatus.h"
#include "core/MainGameManager.h"
#include "player/MainPlayer.h"
#include "support/Finger.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

class SteeringFinger {
public:
    /// `path` holds (z, x) points of the leader in track order; an empty path holds the finger still.
    SteeringFinger(engine::App& app, std::vector<glm::vec2> path) : finger_(app), path_(std::move(path)) {
        finger_.Down(px_, kY);
    }

    /// Call once after every frame; `frame` steps one frame (used when the finger lifts).
    void Steer(const std::function<void()>& frame) {
        if (GameStatus::MergeArea() || path_.empty()) return;
        MainPlayer& player = *MainGameManager::Get().player;
        const float z = player.transform().position().z;
        float want = path_.back().y;
        for (size_t i = 1; i < path_.size(); ++i) {
            if (z <= path_[i].x) {
                const float u = std::clamp(
                    (z - path_[i - 1].x) / std::max(1e-3f, path_[i].x - path_[i - 1].x), 0.0f, 1.0f);
                want = path_[i - 1].y + (path_[i].y - path_[i - 1].y) * u;
                break;
            }
        }
        const float step = std::clamp(want - player.GetHandTransform()->position().x, -0.08f, 0.08f);
        const float next = px_ + step / kUnitsPerPixel;
        if (next < 5.0f || next > 535.0f) {
            finger_.Up(px_, kY);
            frame();
            px_ = next > 535.0f ? 100.0f : 440.0f;
            finger_.Down(px_, kY);
            return;
        }
        if (std::abs(step) > 1e-4f) {
            px_ = next;
            finger_.Move(px_, kY);
        }
    }

    /// Takes the finger off the screen (the next frame sees the release).
    void Lift() { finger_.Up(px_, kY); }

    /// A path through the first shipped level that picks up every free stack and takes the raising
    /// gates.
    static std::vector<glm::vec2> FirstLevelPath() {
        return {{0, 0},      {7, 0},         {9.5f, 0.9f},  {11, 0.9f},     {12.5f, -0.9f}, {14, -1.1f},
                {22, -1.1f}, {23.5f, -1.2f}, {25, -0.5f},   {26, -0.4f},    {28, 1.1f},     {34, 1.1f},
                {36, 1.2f},  {37.5f, 0.4f},  {39, 0.4f},    {41.5f, -1.1f}, {47, -1.1f},    {49, -1.0f},
                {50.5f, 0},  {52, 0},        {54.5f, 1.1f}, {60, 1.1f},     {64, 0}};
    }

    /// The shipped level that first brings every object of the fight after the table together
    /// (spikes, a spring, a rate gate, targets, both walls, a range gate and the sandbag).
    static constexpr int kCombatLevel = 4;
    /// A path through it that takes the raising gates and misses the spikes.
    static std::vector<glm::vec2> CombatLevelPath() {
        return {{0, 0},      {9, 0},         {11, 1.2f},     {13, 1.2f},  {15, -1.1f},
                {27, -1.1f}, {29, 1.1f},     {35, 1.1f},     {37, -0.9f}, {49, -0.9f},
                {50.5f, 0},  {54, 0},        {55.5f, -0.8f}, {61, -0.8f}, {62.5f, 1.1f},
                {75, 1.1f},  {77.5f, -1.1f}, {82, -1.1f},    {83, 0}};
    }

private:
    static constexpr float kUnitsPerPixel = 1.8f / 540.0f; // the player rig's swipe gain
    static constexpr float kY = 300.0f;
    Finger finger_;
    std::vector<glm::vec2> path_;
    float px_ = 270.0f;
};
