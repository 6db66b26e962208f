/*
 * Assembles the game from its parts: collision rules, templates and the two scenes. BootGame goes
 * through RegisterGameContent, which prepares sounds, layers and templates, counts the level files
 * and registers both scene builders, then asks for the boot scene. The count travels by value into
 * BuildGameScene, which hands it to the authored game data. That builder creates its objects under
 * a staging parent, links them by pointer and only then releases them, so the wiring must be
 * complete before the release.
 */
#include "content/GameContent.h"

#include "content/AuthoredGameData.h"
#include "content/CombatTemplates.h"
#include "content/DecorTemplates.h"
#include "content/EndPlatformTemplates.h"
#include "content/FinaleTemplates.h"
#include "content/GameSounds.h"
#include "content/GateArt.h"
#include "content/Hud.h"
#include "content/Layers.h"
#include "content/LevelGenerator.h"
#include "content/PlayerRig.h"
#include "content/StackTemplate.h"
#include "content/TrackTemplates.h"
#include "core/AudioManager.h"
#include "core/EventManager.h"
#include "core/GameLoader.h"
#include "core/GameVibrateManager.h"
#include "core/Level.h"
#include "core/LevelLoader.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "core/QuorvelLoader.h"
#include "finale/EndPlatformManager.h"
#include "finale/MergeTable.h"
#include "platform/Resources.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "player/MainPlayer.h"
#include "track/TrackFloor.h"
#include "ui/PauseScreen.h"

#include "platform/Log.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Transform;
using engine::World;

namespace {

constexpr int kBootScene = 0;
constexpr int kGameScene = 1;

void RegisterTemplates(engine::App& app) {
    engine::Resources& res = app.Service<engine::Resources>();
    // CountLevelFiles spells out this same folder for itself, so moving the levels means changing
    // both places.
    res.MapFolder("Levels/", app.assetsDir() / "levels");
    res.RegisterTemplate("LevelRoot", [](World& w, Transform& parent) {
        GameObject* o = w.CreateObject("level", &parent);
        o->AddComponent<Level>();
        return o;
    });
    res.SetFileRootTemplate("LevelRoot");
    res.RegisterTemplate("Floor", [](World& w, Transform& parent) {
        GameObject* o = w.CreateObject("Floor", &parent);
        // SetUpLayers switches off this layer's contacts with the player, stack, track and
        // projectile layers, but leaves debris able to land on it.
        o->layer = layers::GROUND;
        o->AddComponent<TrackFloor>();
        return o;
    });
    RegisterFinaleTemplates(app);
    RegisterEndPlatformTemplates(app);
    RegisterStackTemplates(app);
    RegisterTrackTemplates(app);
    RegisterCombatTemplates(app);
    RegisterDecorTemplates(app);
}

void BuildBootScene(World& w) {
    GameObject* o = w.CreateObject("QuorvelLoader");
    o->AddComponent<QuorvelLoader>();
}

void BuildGameScene(World& w, int totalLevel) {
    // Built inactive, wired, then placed: the entry object goes first so that its Awake (save loaded,
    // game manager installed) runs before any other component of the scene wakes.
    Transform& staging = w.staging();
    GameObject* entry = w.CreateObject("GameLoader", &staging);
    auto& loader = entry->AddComponent<GameLoader>();
    entry->AddComponent<EventManager>();
    auto& data = w.CreateObject("GameData", &entry->transform())->AddComponent<MyGameDataManager>();
    // Filled in before the release below, so the data is already in place when the entry object
    // wakes.
    data.gameData = MakeAuthoredGameData(totalLevel);
    auto& manager = w.CreateObject("GameManager", &entry->transform())->AddComponent<MainGameManager>();
    auto& levelLoader = w.CreateObject("LevelLoader", &entry->transform())->AddComponent<LevelLoader>();
    levelLoader.levelMaker = MakeGeneratedLevel;

    w.CreateObject("AudioManager", &entry->transform())->AddComponent<AudioManager>();
    w.CreateObject("VibrateManager", &entry->transform())->AddComponent<GameVibrateManager>();
    AddCombatPools(*entry);
    MainPlayer& player = BuildPlayer(w, staging);
    GameObject* playerObject = &player.gameObject();
    manager.cam = &BuildCameraRig(w, staging);
    BuildScenery(w, staging);
    BuildHud(w, staging);
    BuildPauseScreen(w, staging);
    // The clip is looked up by name, which relies on RegisterGameSounds having run first in
    // RegisterGameContent.
    manager.hitSound =
        &manager.gameObject().AddComponent<engine::AudioSource>(engine::AudioClips::Get("hit"));
    manager.greenSprite = MakeGateArt(true);
    manager.redSprite = MakeGateArt(false);

    // The loader's Awake runs as soon as its object leaves staging, so these links must be set
    // before that.
    loader.datamager = &data;
    loader.gameManager = &manager;
    loader.levelLoader = &levelLoader;
    manager.player = &player;
    // This field takes the player's GameObject, while the one above takes the MainPlayer component
    // on that same object.
    manager.playerTransform = playerObject;
    levelLoader.player = &player;

    entry->transform().SetParent(nullptr);
    // Reparenting removes the child from this list, so the loop takes the front one each time
    // until none is left; iterating over the list would break as it shrinks.
    while (!staging.children().empty())
        staging.children().front()->SetParent(nullptr);
}

} // namespace

// The result is the first missing number, not the number of files found: with level0, level1 and
// level3 present it returns 2 and warns about level3.json. With no level0.json it returns 0.
int CountLevelFiles(const engine::App& app) {
    const std::filesystem::path dir = app.assetsDir() / "levels";
    int n = 0;
    std::error_code ec;
    // The error_code overload returns false on a failure instead of throwing, so a path that can't
    // be checked ends the count like a missing file.
    while (std::filesystem::exists(dir / ("level" + std::to_string(n) + ".json"), ec))
        ++n;
    // Levels are played by number, so one past a gap would never be reached: say which.
    std::vector<std::string> unreachable;
    // A folder that can't be opened or read on only cuts the warnings short; n is already settled.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        // "level" and ".json" take 10 characters, so a longer name has something between them and
        // the subtraction below can't wrap. "level12.json" has 12 characters, which leaves the 2
        // digits "12".
        if (file.size() <= 10 || file.rfind("level", 0) != 0 || !file.ends_with(".json")) continue;
        const std::string digits = file.substr(5, file.size() - 10);
        int number = -1;
        auto [ptr, err] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // The whole middle part must be a number: "level3b.json" stops at the b, and a value too
        // large for int sets err, so both are ignored.
        if (err == std::errc() && ptr == digits.data() + digits.size() && number > n)
            unreachable.push_back(file);
    }
    // Directory order is unspecified, so sorting keeps the messages stable. The order is by text,
    // which puts level10 before level9.
    std::sort(unreachable.begin(), unreachable.end());
    for (const std::string& file : unreachable)
        engine::Warning(engine::Quote((dir / file).string()) + ": level" + std::to_string(n) +
                        ".json is missing, so this level is never played; levels are numbered from 0 "
                        "without gaps");
    return n;
}

// Switches off contacts pair by pair; a pair not named here keeps the setting it had.
static void SetUpLayers(engine::App& app) {
    auto& physics = app.Service<engine::PhysicsWorld>();
    // The ground is found by rays; nothing needs to hear that it touches the floor.
    physics.SetLayerCollision(layers::GROUND, layers::STACK, false);
    physics.SetLayerCollision(layers::GROUND, layers::PLAYER, false);
    physics.SetLayerCollision(layers::GROUND, layers::TRACK, false);
    physics.SetLayerCollision(layers::TRACK, layers::TRACK, false);
    // Projectiles strike only what stands on the track; shed pieces only land and knock each other.
    for (int other : {layers::GROUND, layers::PLAYER, layers::STACK, layers::PROJECTILE, layers::DEBRIS})
        physics.SetLayerCollision(layers::PROJECTILE, other, false);
    // Projectiles are absent because the loop above already covers that pair. Ground and debris
    // itself are left out so that pieces can land and knock each other.
    for (int other : {layers::PLAYER, layers::STACK, layers::TRACK})
        physics.SetLayerCollision(layers::DEBRIS, other, false);
}

void RegisterGameContent(engine::App& app) {
    RegisterGameSounds();
    SetUpLayers(app);
    RegisterTemplates(app);
    // Counted once, at registration: a level file added while the game runs does not change the
    // total.
    const int totalLevel = CountLevelFiles(app);
    app.world().RegisterScene(kBootScene, BuildBootScene);
    // Captured by value, since the builder is called after this function has returned.
    app.world().RegisterScene(kGameScene, [totalLevel](World& w) { BuildGameScene(w, totalLevel); });
}

void BootGame(engine::App& app) {
    RegisterGameContent(app);
    app.world().LoadScene(kBootScene);
}

// False as long as no LevelLoader exists, as in the boot scene before the game scene is built.
bool NoLevelPlayable(engine::App& app) {
    const LevelLoader* loader = app.world().FindObjectOfType<LevelLoader>(true);
    return loader && loader->nothingPlayable();
}
