#include "app/dump/FrameTimes.h"
#include "app/session/RunStats.h"

#include "core/GameStatus.h"
#include "core/Level.h"
#include "core/MainGameManager.h"
#include "finale/EndPlatformManager.h"
#include "platform/App.h"
#include "player/CameraController.h"
#include "player/MainPlayer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
/// Kept lines are written once they pass this size: rarely enough to be no cost, often enough that
/// a long run keeps little in memory.
constexpr size_t kWriteAt = 64 * 1024;
} // namespace

const char* FramePhaseName(FramePhase phase) {
    switch (phase) {
    case FramePhase::LOADING:
        return "loading";
    case FramePhase::PANELS:
        return "panels";
    case FramePhase::RUNNING:
        return "running";
    case FramePhase::MERGE:
        return "merge";
    case FramePhase::ATTACK:
        return "attack";
    case FramePhase::END_PLATFORM:
        return "end_platform";
    }
    return "loading";
}

bool FrameTimes::Open(const std::filesystem::path& file, std::string& error) {
    pending_.reserve(2 * kWriteAt);
    const char* cpu = std::getenv("LR_FRAME_CPU");
    cpuTime_ = cpu && std::strcmp(cpu, "1") == 0;
    if (out_.Open(file)) return true;
    error = out_.error();
    return false;
}

float FrameTimes::BeginFrame(engine::App& app) {
    const float dt = inner_.BeginFrame(app); // the pacing's wait is not the frame's cost
    start_ = std::chrono::steady_clock::now();
    if (cpuTime_) cpuStartMs_ = ProcessCpuMs();
    return dt;
}

void FrameTimes::EndFrame(engine::App& app) {
    inner_.EndFrame(app);
    const double ms =
        cpuTime_
            ? ProcessCpuMs() - cpuStartMs_
            : std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    if (!out_.isOpen()) return;
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%llu %.3f %s\n",
                                static_cast<unsigned long long>(app.time().frameCount), ms,
                                FramePhaseName(PhaseNow(app)));
    if (n > 0) pending_.append(line, static_cast<size_t>(n));
    // A failed write is kept by the file and reported at Close; the run itself goes on.
    if (pending_.size() >= kWriteAt) {
        out_.Write(pending_);
        pending_.clear();
    }
}

FramePhase FrameTimes::PhaseNow(engine::App& app) {
    if (!MainGameManager::Find() || !MainGameManager::Get().level.Get()) return FramePhase::LOADING;
    if (hud_.Shown(app, tapToPlay_) || hud_.Shown(app, startUpgrades_) || hud_.Shown(app, levelComplete_) ||
        hud_.Shown(app, retry_) || hud_.Shown(app, settings_) || !GameStatus::LevelStart())
        return FramePhase::PANELS;
    if (GameStatus::LevelEnd()) return FramePhase::END_PLATFORM;
    if (GameStatus::MergeArea()) return FramePhase::MERGE;
    const CameraController* camera = app.world().FindObjectOfType<CameraController>();
    if (camera && camera->phase() == CameraController::Phase::MERGE_VIEW) return FramePhase::MERGE;
    if (!camera || camera->phase() != CameraController::Phase::ATTACKER_FOLLOW) return FramePhase::RUNNING;
    // The attacker's run: on the track among the fire gates, walls and targets, then on the platform
    // among its value blocks.
    const EndPlatformManager* platform = MainGameManager::Get().level->endPlatformManager.Get();
    const MainPlayer* player = MainGameManager::FindPlayer();
    if (platform && player && player->transform().position().z >= platform->transform().position().z)
        return FramePhase::END_PLATFORM;
    return FramePhase::ATTACK;
}

bool FrameTimes::Close(std::string& error) {
    if (!out_.isOpen()) return true;
    if (!pending_.empty()) out_.Write(pending_);
    pending_.clear();
    if (out_.Close() && out_.error().empty()) return true;
    error = out_.error();
    return false;
}
