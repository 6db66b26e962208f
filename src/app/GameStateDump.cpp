/*
 * Takes a JSON snapshot of the running game for reading from outside. DumpGameState gathers the
 * clock, the status flags, the saved data, the level, the player, the camera rig and the pause
 * screen, going through the global managers or searching the world. The top-level keys are written
 * on every call, with null for what does not exist at that moment, so a reader can rely on the key
 * and test its value.
 */
#include "app/GameStateDump.h"

#include "core/GameStatus.h"
#include "core/Level.h"
#include "core/LevelLoader.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "player/CameraController.h"
#include "player/MainPlayer.h"
#include "player/SwaypeController.h"
#include "player/TriggerResult.h"
#include "soldiers/SoliderStack.h"
#include "ui/PauseScreen.h"

engine::Json DumpGameState(engine::App& app) {
    engine::Json out = engine::Json::object();
    out["frame"] = app.time().frameCount;
    out["gameTime"] = app.time().time;
    out["scene"] = app.world().activeSceneIndex();
    out["flags"] = {{"GamePause", GameStatus::GamePause()},
                    {"LevelStart", GameStatus::LevelStart()},
                    {"MergeArea", GameStatus::MergeArea()},
                    {"LevelEnd", GameStatus::LevelEnd()}};
    if (MyGameDataManager* data = MyGameDataManager::ins) {
        out["LevelData"] = engine::ToJson(*data->levelData);
        out["PlayerData"] = engine::ToJson(*data->playerData);
    } else {
        out["LevelData"] = nullptr;
        out["PlayerData"] = nullptr;
    }
    // Stays null until there is both a manager and a live level.
    engine::Json level = nullptr;
    if (MainGameManager* gm = MainGameManager::ins) {
        if (Level* l = gm->level.Get()) {
            level = {{"object", l->gameObject().name}, {"children", l->transform().childCount()}};
            // The template name comes from the loader, not from the level object, so this key is
            // left out when no living loader is found.
            if (LevelLoader* loader = app.world().FindObjectOfType<LevelLoader>(true);
                loader && loader->IsAlive()) {
                level["template"] = loader->loadedTemplate();
            }
        }
    }
    out["level"] = level;

    auto vec = [](const glm::vec3& v) {
        return engine::Json::array(
            {engine::FloatForJson(v.x), engine::FloatForJson(v.y), engine::FloatForJson(v.z)});
    };
    engine::Json player = nullptr;
    // Null when there is no manager as well as when the manager has no player.
    if (MainPlayer* p = MainGameManager::ins ? MainGameManager::ins->player.Get() : nullptr) {
        player = engine::Json::object();
        player["position"] = vec(p->transform().position());
        // Inside the player object, a missing part leaves its keys out instead of writing null,
        // unlike at the top level.
        if (SwaypeController* s = p->swaypeController.Get()) {
            player["speed"] = engine::FloatForJson(s->speed);
            player["running"] = s->isMove;
        }
        if (engine::Transform* hand = p->GetHandTransform()) player["handPosition"] = vec(hand->position());
        if (TriggerResult* roster = p->triggerResult.Get()) {
            engine::Json tiers = engine::Json::array();
            for (const auto& ref : roster->soliderStacks) {
                // An empty reference still adds a null, so each entry keeps its index in the
                // roster: a gap in the second place gives [1, null, 2], not [1, 2].
                if (const SoliderStack* stack = ref.Get())
                    tiers.push_back(static_cast<int>(stack->type));
                else
                    tiers.push_back(nullptr);
            }
            player["roster"] = std::move(tiers);
            player["localPower"] = roster->localPower;
        }
    }
    out["player"] = player;
    if (CameraController* cam = app.world().FindObjectOfType<CameraController>())
        out["cameraRig"] = vec(cam->transform().position());
    else
        out["cameraRig"] = nullptr;
    if (PauseScreen* pause = app.world().FindObjectOfType<PauseScreen>())
        out["pauseScreen"] = {{"showing", pause->isShowing()}};
    else
        out["pauseScreen"] = nullptr;
    return out;
}
