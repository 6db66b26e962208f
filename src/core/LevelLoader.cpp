#include "core/LevelLoader.h"

#include "core/EventManager.h"
#include "core/Level.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "finale/EndPlatformManager.h"
#include "finale/MergeTable.h"
#include "platform/App.h"
#include "platform/Assert.h"
#include "platform/Log.h"
#include "platform/NumberFormat.h"
#include "platform/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "player/MainPlayer.h"
#include "track/TrackFloor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

void LevelLoader::OnEnable() {
    EventManager::RestartLevel.Attach<&LevelLoader::LoadCurrentLevel>(this);
    EventManager::NextLevel.Attach<&LevelLoader::LoadCurrentLevel>(this);
}

void LevelLoader::OnDisable() {
    EventManager::RestartLevel.Detach<&LevelLoader::LoadCurrentLevel>(this);
    EventManager::NextLevel.Detach<&LevelLoader::LoadCurrentLevel>(this);
}

void LevelLoader::Initalize() {
    if (cpiLevel)
        LoadCpiLevel();
    else
        LoadCurrentLevel();
}

void LevelLoader::LoadCurrentLevel() {
    MyGameDataManager* save = MyGameDataManager::Find();
    LR_ASSERT(save && save->levelData,
              "a level was asked for before the save was loaded; GameLoader must run "
              "MyGameDataManager::Initalize before LevelLoader::Initalize");
    if (!save || !save->levelData) return;
    LevelData& data = *save->levelData;
    int id = data.level;
    // The save is range-checked at load; a negative number can still only mean "start again".
    if (id >= data.totalLevel || id < 0) {
        data.level = 0;
        id = 0;
    }
    // The template number goes on wrapping as it always has, so a save written before levels were
    // made still reads the same; realLevel alone says which level is made.
    if (levelMaker && data.totalLevel > 0 && data.realLevel >= data.totalLevel)
        LoadMadeLevel(data.realLevel);
    else
        LoadLevel(id);
}

namespace {

std::string TemplateName(int levelId) {
    return "Levels/level" + std::to_string(levelId);
}

std::string MadeName(int levelNumber) {
    return "Generated/level" + std::to_string(levelNumber);
}

/// The level file behind a template name, for messages.
std::string FileLabel(const std::string& name) {
    const auto file = engine::App::Get().Service<engine::Resources>().FileFor(name);
    return file ? file->string() : engine::Quote(name);
}

/// The world box of `box`, low and high corners.
std::pair<glm::vec3, glm::vec3> WorldBounds(const engine::BoxCollider& box) {
    const engine::Transform& t = box.transform();
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                             (corner & 4) ? 0.5f : -0.5f);
        const glm::vec3 p = t.TransformPoint(box.center + sign * glm::abs(box.size));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi};
}

std::string Where(const glm::vec3& p) {
    return "(" + engine::FormatGeneral(p.x) + ", " + engine::FormatGeneral(p.y) + ", " +
           engine::FormatGeneral(p.z) + ")";
}

} // namespace

std::string LevelLoader::WhyUnplayable(Level& level) {
    // The formation runs along +z with its stacks a little above y = 0, steered within this lane.
    constexpr float kLaneHalfWidth = 1.6f;
    constexpr float kFormationTop = 1.5f;
    const TrackFloor* floor = level.gameObject().GetComponentInChildren<TrackFloor>();
    if (!floor) return "it has no floor (no \"Floor\" entry switched on)";
    MergeTable* table = level.mergeTable.Get();
    if (!table) return "it has no merge table, so the run would never end";
    if (!table->isActiveAndEnabled()) return "its merge table is switched off, so the run would never end";
    const engine::BoxCollider* edge = table->gameObject().GetComponent<engine::BoxCollider>();
    if (!edge || !edge->isActiveAndEnabled() || !edge->isTrigger)
        return "its merge table has no entry edge to touch, so the run would never end";
    const auto [lo, hi] = WorldBounds(*edge);
    const glm::vec3 at = table->transform().position();
    if (!(hi.x >= -kLaneHalfWidth && lo.x <= kLaneHalfWidth && hi.y >= 0.0f && lo.y <= kFormationTop &&
          lo.z > 0.0f && lo.z <= kMaxRunLength))
        return "its merge table at " + Where(at) +
               " is out of the formation's way (it must cross the lane from x -1.6 to 1.6 at the "
               "height of the stacks, ahead of the start within " +
               engine::FormatGeneral(kMaxRunLength) + " units)";
    EndPlatformManager* end = level.endPlatformManager.Get();
    if (!end) return "it has no end platform, so the attacker's run would never end";
    if (!end->isActiveAndEnabled())
        return "its end platform is switched off, so the attacker's run would never end";
    const engine::Transform& et = end->transform();
    const glm::vec3 endAt = et.position();
    if (!(std::abs(endAt.x) <= kLaneHalfWidth && std::abs(endAt.y) <= kFormationTop && endAt.z > 0.0f &&
          endAt.z <= 2.0f * kMaxRunLength && glm::dot(et.forward(), glm::vec3(0, 0, 1)) > 0.99f &&
          glm::all(glm::greaterThan(et.lossyScale(), glm::vec3(0.5f)))))
        return "its end platform at " + Where(endAt) +
               " is out of the attacker's way (it must stand in the lane ahead of the start, within " +
               engine::FormatGeneral(2.0f * kMaxRunLength) +
               " units, facing along the track, at no less than half size)";
    return {};
}

Level* LevelLoader::PlaceIfPlayable(const std::string& name, std::string& why) {
    engine::App& app = engine::App::Get();
    engine::Resources& res = app.Service<engine::Resources>();
    engine::Resources::Placement at;
    at.position = glm::vec3(0.0f);
    at.refusal = &why;
    engine::GameObject* root = res.Instantiate(name, at);
    if (!root) {
        if (why.empty()) why = "there is no such level";
        return nullptr;
    }
    Level* placed = root->GetComponent<Level>();
    if (res.lastLoadStopped()) return placed; // quitting: whatever was built will do
    why = placed ? WhyUnplayable(*placed) : "its root is not a level";
    if (why.empty()) return placed;
    // Switched off at once, like a replaced level: it must not act on anything before it goes.
    root->SetActive(false);
    app.world().Destroy(root);
    return nullptr;
}

const char* LevelLoader::levelSource() const {
    if (loadedTemplate_.empty()) return "";
    return madeCandidate_ >= 0 ? "generated" : "file";
}

void LevelLoader::DropLevel() {
    if (Level* old = level.Get()) {
        // Switched off at once: destruction waits for the end of the frame, and until then the old
        // level's strips and gates would still act on the new level's stacks in the next physics step.
        old->gameObject().SetActive(false);
        engine::App::Get().world().Destroy(&old->gameObject());
        level.Reset();
    }
}

void LevelLoader::LoadMadeLevel(int levelNumber) {
    engine::App& app = engine::App::Get();
    engine::Resources& res = app.Service<engine::Resources>();
    DropLevel();
    refusedTemplate_.clear();
    const std::string name = MadeName(levelNumber);
    // Each try asks for a later candidate than the last, so a maker that never runs out still ends.
    constexpr int kMostTries = 64;
    for (int from = 0, tries = 0; tries < kMostTries; ++tries) {
        std::optional<MadeLevel> made = levelMaker(levelNumber, from);
        if (!made) break;
        const int candidate = made->candidate;
        const uint64_t hash = made->trackHash;
        res.ProvideDocument(name, std::move(made->doc));
        std::string why;
        Level* placed = PlaceIfPlayable(name, why);
        res.ForgetDocument(name);
        const bool stopped = res.lastLoadStopped();
        if (placed || stopped) {
            loadedTemplate_ = name;
            madeCandidate_ = candidate;
            trackHash_ = hash;
            Settle(placed, name, stopped);
            return;
        }
        engine::Warning(name + ", candidate " + std::to_string(candidate) + ": " + why +
                        "; the next candidate is tried");
        from = std::max(from, candidate) + 1;
    }
    const MyGameDataManager* saved = MyGameDataManager::Find();
    const LevelData* data = saved ? saved->levelData : nullptr;
    const int fallback = data ? std::clamp(data->level, 0, std::max(data->totalLevel - 1, 0)) : 0;
    engine::Warning(name + ": no candidate could be played; level" + std::to_string(fallback) +
                    " is played in its place");
    LoadLevel(fallback);
}

void LevelLoader::LoadLevel(int levelId) {
    engine::App& app = engine::App::Get();
    DropLevel();
    madeCandidate_ = -1;
    trackHash_ = 0;
    loadedTemplate_ = TemplateName(levelId);
    refusedTemplate_.clear();
    std::string why;
    Level* loaded = PlaceIfPlayable(loadedTemplate_, why);
    bool stopped = app.Service<engine::Resources>().lastLoadStopped();
    if (!loaded && !stopped) {
        // A level that cannot end would keep the player running for ever: it is never played. The
        // save's level number stays, so finishing the stand-in moves on past it.
        ++refusedLoads_;
        refusedTemplate_ = loadedTemplate_;
        const std::string refusedFile = FileLabel(refusedTemplate_);
        const MyGameDataManager* save = MyGameDataManager::Find();
        const int total = save && save->levelData ? save->levelData->totalLevel : 0;
        std::vector<int> candidates;
        for (int k = levelId - 1; k >= 0; --k)
            candidates.push_back(k);
        for (int k = levelId + 1; k < total; ++k)
            candidates.push_back(k);
        for (int k : candidates) {
            std::string whyNot;
            loaded = PlaceIfPlayable(TemplateName(k), whyNot);
            if (loaded) {
                loadedTemplate_ = TemplateName(k);
                engine::Warning(refusedFile + ": " + why + "; this level is not played, level" +
                                std::to_string(k) + " is played in its place");
                break;
            }
            if (app.Service<engine::Resources>().lastLoadStopped()) {
                stopped = true;
                break;
            }
            engine::Warning(FileLabel(TemplateName(k)) + " cannot stand in for it either: " + whyNot);
        }
        if (!loaded && !stopped) {
            engine::Warning(refusedFile + ": " + why +
                            "; no other level can be played in its place, so the game stops");
            nothingPlayable_ = true;
            app.Quit();
        }
    }
    Settle(loaded, "level" + std::to_string(levelId), stopped);
}

void LevelLoader::Settle(Level* loaded, const std::string& name, bool stopped) {
    engine::App& app = engine::App::Get();
    if (!loaded) {
        // The rest of the game expects a level in place after every load; an empty one stands in.
        engine::GameObject* root = app.world().CreateObject(name + " (empty)");
        loaded = &root->AddComponent<Level>();
    }
    if (stopped) app.Quit(); // the stop came during the load: nothing more is built or tried
    level = loaded;
    MainGameManager::Get().level = loaded;
    if (EndPlatformManager* end = loaded->endPlatformManager.Get()) end->Initalize();
    if (MainPlayer* p = player.Get()) p->Initalize();
    EventManager::LevelLoaded.Raise();
}

void LevelLoader::LoadCpiLevel() {
    loadedTemplate_.clear();
    if (Level* placed = MainGameManager::Get().level.Get()) {
        if (EndPlatformManager* end = placed->endPlatformManager.Get()) end->Initalize();
    }
    if (MainPlayer* p = player.Get()) p->Initalize();
    EventManager::LevelLoaded.Raise();
}
