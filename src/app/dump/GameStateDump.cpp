/*
 * Gathers one JSON object describing the running game at the moment of the call. DumpGameState
 * reads the clock and the phase flags, then the save records, the level, the object counts, the
 * player, the camera and the decoration, and takes the combat section from DumpCombat and the
 * finale and interface sections from FinaleStateDump. It finds its sources through static Find
 * calls, app services and searches of the world, and keeps nothing between calls. Most sources may
 * be absent, above all before a level is loaded, so they are tested before use and usually leave
 * null behind.
 */
#include "app/dump/GameStateDump.h"

#include "app/bot/Autoplay.h"
#include "app/dump/FinaleStateDump.h"
#include "app/dump/SceneCensus.h"
#include "app/session/ReportWriter.h"
#include "core/GameStatus.h"
#include "core/Level.h"
#include "core/LevelLoader.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "finale/MergeTable.h"
#include "platform/GameObject.h"
#include "platform/PrefsStore.h"
#include "platform/Resources.h"
#include "platform/fx/Particles.h"
#include "player/CameraController.h"
#include "player/MainPlayer.h"
#include "player/SwaypeController.h"
#include "player/TriggerResult.h"
#include "soldiers/CombatStats.h"
#include "soldiers/PoolManager.h"
#include "soldiers/Solider.h"
#include "soldiers/SoliderStack.h"
#include "track/FireGate.h"
#include "track/Flame.h"
#include "track/Smoke.h"
#include "ui/FpsCounter.h"
#include "ui/PauseScreen.h"

namespace {

/// Shots, hits by kind of target, money paid by shooting, the attacker's weapon record, fire gates.
engine::Json DumpCombat(engine::App& app) {
    engine::Json combat = engine::Json::object();
    combat["shotsFired"] = CombatStats::shotsFired;
    engine::Json hits = engine::Json::object();
    for (const CombatStats::HitCount& h : CombatStats::hits)
        hits[h.kind()] = h.count;
    combat["hits"] = std::move(hits);
    combat["moneyPaid"] = engine::FloatForJson(CombatStats::moneyPaid);
    // Remains null until the player has an attacker stack whose soldier exists and has its fire
    // part; the whole chain is tested, since the fields below read through it.
    engine::Json weapon = nullptr;
    const MainPlayer* p = MainGameManager::FindPlayer();
    if (const SoliderStack* attacker = p ? p->atackerSolider.Get() : nullptr) {
        if (const Solider* s = attacker->solider.Get(); s && s->fire) {
            weapon = {{"tier", static_cast<int>(attacker->type)},
                      {"rate", engine::FloatForJson(s->fire->rate)},
                      {"range", engine::FloatForJson(s->fire->range)},
                      {"power", s->fire->power},
                      {"shooting", s->isAction}};
        }
    }
    combat["attacker"] = std::move(weapon);
    engine::Json gates = engine::Json::array();
    // Walks the whole world, not just the level's tree, and skips objects already marked for
    // destruction so that a gate on its way out is not listed. "active" is the object's own
    // switch, which says nothing about its parents.
    app.world().ForEachObject([&gates](engine::GameObject& o) {
        if (o.isDestroying()) return;
        if (const FireGate* g = o.GetComponent<FireGate>()) {
            gates.push_back({{"name", o.name},
                             {"kind", engine::Resources::ShortTypeName(*g)},
                             {"value", g->gateValue},
                             {"colour", g->IsGreen() ? "green" : "red"},
                             {"closed", g->IsClosed()},
                             {"active", o.activeSelf()}});
        }
    });
    combat["fireGates"] = std::move(gates);
    return combat;
}

} // namespace

// Most top-level keys are written on both paths, with null for what is missing, so successive
// lines of a state trail keep nearly the same shape. "saveWritable" is an exception: it appears
// only when there is a PrefsStore.
engine::Json DumpGameState(engine::App& app) {
    engine::Json out = engine::Json::object();
    out["frame"] = app.time().frameCount;
    out["gameTime"] = app.time().time;
    out["scene"] = app.world().activeSceneIndex();
    out["flags"] = {{"GamePause", GameStatus::GamePause()},
                    {"LevelStart", GameStatus::LevelStart()},
                    {"MergeArea", GameStatus::MergeArea()},
                    {"LevelEnd", GameStatus::LevelEnd()}};
    if (MyGameDataManager* data = MyGameDataManager::Find()) {
        out["LevelData"] = engine::ToJson(*data->levelData);
        out["PlayerData"] = engine::ToJson(*data->playerData);
    } else {
        out["LevelData"] = nullptr;
        out["PlayerData"] = nullptr;
    }
    engine::Json level = nullptr;
    if (MainGameManager* gm = MainGameManager::Find()) {
        if (Level* l = gm->level.Get()) {
            level = {{"object", l->gameObject().name}, {"children", l->transform().childCount()}};
            // The level's name and child count stand without a loader; the details of where it
            // came from are added only when one is found and still alive.
            if (LevelLoader* loader = app.world().FindObjectOfType<LevelLoader>(true);
                loader && loader->IsAlive()) {
                level["template"] = loader->loadedTemplate();
                level["source"] = loader->levelSource();
                // A negative value means there is no candidate to report, so both "candidate" and
                // "trackHash" are left out; 0 is a valid candidate.
                if (loader->madeCandidate() >= 0) {
                    level["candidate"] = loader->madeCandidate();
                    level["trackHash"] = TrackHashText(loader->trackHash());
                }
            }
        }
    }
    // The level is an object only if the manager and its level were both found above, which is
    // what allows the unchecked chain on the next line. Loosening this test would let that chain
    // follow a null level.
    if (level.is_object()) {
        MergeTable* table = MainGameManager::Get().level->mergeTable.Get();
        level["mergeTable"] =
            table ? engine::Json(MergeTable::PhaseName(table->phase())) : engine::Json(nullptr);
    }
    out["level"] = level;
    out["liveObjects"] = app.world().objectCount();
    // The counts are taken in one pass and "kept" is derived from them, so the figures describe
    // the same moment.
    const SceneCensus census = TakeSceneCensus(app.world());
    out["objectKeepers"] = {{"level", census.levelObjects},
                            {"endRows", census.endRows},
                            {"pooled", census.pooledObjects},
                            {"pooledBusy", census.pooledBusy},
                            {"kept", census.keptObjects()}};
    // Soldier stacks made after the load for the merge table and start stacks, not taken yet.
    const MainGameManager* game = MainGameManager::Find();
    out["pooledStacks"] = game ? engine::Json(game->PooledStackCount()) : engine::Json(nullptr);
    // Whether the pools are still being filled for this level, a few copies a frame after its load.
    const PoolManager* pools = PoolManager::Find();
    // Either kind of filling is enough to make this true. An absent manager or pool counts as not
    // filling, so with neither the answer is false, which does not by itself mean that a level is
    // ready.
    out["poolsFilling"] = (game && game->MissingPooledStacks() > 0) || (pools && pools->Warming());
    // Whether this run's progress reaches the disk (false for a read-only or locked store).
    if (engine::PrefsStore* store = app.FindService<engine::PrefsStore>())
        out["saveWritable"] = store->isWritable();

    auto vec = [](const glm::vec3& v) {
        return engine::Json::array(
            {engine::FloatForJson(v.x), engine::FloatForJson(v.y), engine::FloatForJson(v.z)});
    };
    engine::Json player = nullptr;
    // The player's fields are added part by part: without a swipe controller, a hand or a roster
    // their keys are absent, while "position" and "attacker" are written whenever the player
    // exists.
    if (MainPlayer* p = MainGameManager::FindPlayer()) {
        player = engine::Json::object();
        player["position"] = vec(p->transform().position());
        if (SwaypeController* s = p->swaypeController.Get()) {
            player["speed"] = engine::FloatForJson(s->speed);
            player["running"] = s->isMove;
        }
        if (engine::Transform* hand = p->GetHandTransform()) player["handPosition"] = vec(hand->position());
        if (TriggerResult* roster = p->triggerResult.Get()) {
            engine::Json tiers = engine::Json::array();
            // An emptied slot is kept as null so that positions in the array match those in the
            // roster: tier 2, an empty slot and tier 3 give [2, null, 3].
            for (const auto& ref : roster->soliderStacks) {
                if (const SoliderStack* stack = ref.Get())
                    tiers.push_back(static_cast<int>(stack->type));
                else
                    tiers.push_back(nullptr);
            }
            player["roster"] = std::move(tiers);
            player["localPower"] = roster->localPower;
        }
        const SoliderStack* attacker = p->atackerSolider.Get();
        player["attacker"] =
            attacker ? engine::Json(static_cast<int>(attacker->type)) : engine::Json(nullptr);
    }
    out["player"] = player;
    out["combat"] = DumpCombat(app);
    out["finale"] = DumpFinale(app);
    out["interface"] = DumpInterface(app);
    if (CameraController* cam = app.world().FindObjectOfType<CameraController>()) {
        out["cameraRig"] = vec(cam->transform().position());
        out["cameraPhase"] = CameraController::PhaseName(cam->phase());
    } else {
        out["cameraRig"] = nullptr;
        out["cameraPhase"] = nullptr;
    }
    // The counts start at zero so that the keys exist even in a scene with no decoration, and the
    // walk below reads each one back and adds to it. Two Smoke objects with 4 and 5 puffs end as
    // "smokes" 2 and "smokePuffs" 9.
    engine::Json decoration = {{"flames", 0}, {"flamesLit", 0}, {"smokes", 0}, {"smokePuffs", 0}};
    app.world().ForEachObject([&](engine::GameObject& o) {
        if (const Flame* f = o.GetComponent<Flame>()) {
            decoration["flames"] = decoration["flames"].get<int>() + 1;
            if (f->lit()) decoration["flamesLit"] = decoration["flamesLit"].get<int>() + 1;
        }
        if (const Smoke* sm = o.GetComponent<Smoke>()) {
            decoration["smokes"] = decoration["smokes"].get<int>() + 1;
            decoration["smokePuffs"] = decoration["smokePuffs"].get<int>() + sm->puffCount();
        }
    });
    // Particles belong to a service rather than to objects in the world, so they are counted apart
    // from the walk; without the service the count is 0.
    const engine::Particles* particles = app.FindService<engine::Particles>();
    decoration["particles"] = particles ? particles->liveParticles() : 0;
    out["decoration"] = std::move(decoration);
    const FpsCounter* fps = app.world().FindObjectOfType<FpsCounter>();
    out["fpsCounter"] = fps ? engine::Json{{"visible", fps->visible()}} : engine::Json(nullptr);
    if (PauseScreen* pause = app.world().FindObjectOfType<PauseScreen>())
        out["pauseScreen"] = {{"showing", pause->isShowing()}};
    else
        out["pauseScreen"] = nullptr;
    // The bot's plan and last action when --autoplay plays, else null.
    out["autoplay"] = Autoplay::Active() ? Autoplay::Active()->State() : engine::Json(nullptr);
    return out;
}
