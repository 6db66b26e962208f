/*
 * Reads the end platform and the HUD of the running game and turns them into JSON. DumpFinale
 * starts from the main game manager and follows its level to the platform, while DumpInterface
 * looks up panels, labels and buttons by name under the object called Hud and adds the result of
 * DumpScreenLabels. Nothing is cached, so each call searches the live scene again. Depending on
 * the field, a missing part of the scene becomes null, false, an empty array or an absent key, and
 * a reader of the JSON has to allow for each.
 */
#include "app/dump/FinaleStateDump.h"

#include "app/HudLookup.h"
#include "core/Level.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "finale/Chest.h"
#include "finale/ChestStand.h"
#include "finale/EndPlatformManager.h"
#include "finale/EndTarget.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "ui/LevelComplate.h"
#include "ui/MoneyUIManager.h"

#include <cmath>
#include <string>
#include <vector>

// Each pointer on the way to the platform is tested before the next is followed, so the result is
// null when the manager, its level or the level's platform is absent.
engine::Json DumpFinale(engine::App& app) {
    (void)app;
    MainGameManager* gm = MainGameManager::Find();
    Level* level = gm ? gm->level.Get() : nullptr;
    EndPlatformManager* platform = level ? level->endPlatformManager.Get() : nullptr;
    if (!platform) return nullptr;
    std::vector<EndTarget*> blocks;
    platform->gameObject().GetComponentsInChildren<EndTarget>(blocks, true);
    int hit = 0, broken = 0, hits = 0, paid = 0;
    // Two different counts of hits come out of this loop. Blocks with hit counts 0, 2 and 3 give
    // "hits" 5 but "blocksHit" 2.
    for (const EndTarget* b : blocks) {
        hits += b->hitCount();
        if (b->hitCount() > 0) ++hit;
        if (b->isBroken()) ++broken;
        paid += b->reward();
    }
    engine::Json out = {{"rows", platform->rowCount()},
                        {"blocks", blocks.size()},
                        {"blocksHit", hit},
                        {"blocksBroken", broken},
                        {"hits", hits},
                        {"moneyPaid", paid}};
    // Stays null when the platform holds no ChestStand, so the "chest" key is present either way.
    engine::Json chest = nullptr;
    if (ChestStand* stand = platform->gameObject().GetComponentInChildren<ChestStand>(true)) {
        // A stand may have no chest set; "opened" is then false while the model and reached fields
        // are still filled in.
        const Chest* c = stand->chest.Get();
        chest = {
            {"model", stand->chestIndex()}, {"reached", stand->isReached()}, {"opened", c && c->isOpening()}};
    }
    out["chest"] = std::move(chest);
    // Without the data manager these two keys are left out rather than set to null.
    if (MyGameDataManager* data = MyGameDataManager::Find()) {
        out["chestsOpened"] = data->playerData->openCastCount;
        out["best"] = data->playerData->hingScoreLocalPos;
    }
    return out;
}

engine::Json DumpScreenLabels(engine::App& app) {
    engine::Json labels = engine::Json::array();
    auto* ui = app.FindService<engine::UiSystem>();
    if (!ui) return labels;
    std::vector<engine::UiSystem::ShownText> shown;
    ui->CollectShownTexts(shown);
    // Tenths of a pixel: enough to compare layouts, short enough to read.
    auto tenth = [](float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; };
    for (const engine::UiSystem::ShownText& s : shown) {
        // The size is rounded from the exact difference, not from the rounded edges. Edges at
        // 10.04 and 20.06 give x 10.0 and width 10.0, although the right edge alone would round to
        // 20.1.
        labels.push_back(
            {{"text", s.text->text()},
             {"rect", {tenth(s.min.x), tenth(s.min.y), tenth(s.max.x - s.min.x), tenth(s.max.y - s.min.y)}},
             {"world", s.world}});
    }
    return labels;
}

engine::Json DumpInterface(engine::App& app) {
    engine::GameObject* hud = app.world().Find("Hud");
    if (!hud) return nullptr;
    // A name not found under the HUD reads as false, the same as a panel that is switched off, so
    // renaming a panel in the scene silently turns its entry false.
    auto shown = [&](const char* name) {
        const engine::GameObject* o = FindNamedIn(hud->transform(), name);
        return o && o->activeInHierarchy();
    };
    // Takes the first Text found at or below the named object. No check is made that it is
    // showing, so a label on a hidden panel can still report its text; null means there was no
    // object or no Text.
    auto text = [&](const char* name) -> engine::Json {
        engine::GameObject* o = FindNamedIn(hud->transform(), name);
        engine::Text* t = o ? o->GetComponentInChildren<engine::Text>(true) : nullptr;
        return t ? engine::Json(t->text()) : engine::Json(nullptr);
    };
    engine::Json out = engine::Json::object();
    out["panels"] = {{"tapToPlay", shown("TapToPlay")},        {"startUpgrades", shown("StartUpgradePanel")},
                     {"mergePower", shown("MergeScoreTable")}, {"levelComplete", shown("LevelCompletePanel")},
                     {"retry", shown("RetryPanel")},           {"settings", shown("SettingsPanel")}};
    out["labels"] = {{"money", text("Money")},
                     {"diamonds", text("Diamonds")},
                     {"level", text("LevelLabel")},
                     {"power", text("Power")},
                     {"moneyReward", text("MoneyReward")},
                     {"diamondReward", text("DiamondReward")}};
    // Where a scripted finger should press (screen pixels, origin bottom left), for the buttons shown.
    engine::Json buttons = engine::Json::object();
    auto* ui = app.FindService<engine::UiSystem>();
    for (const char* name :
         {"StartTierButton", "AddStackButton", "SettingsButton", "NextButton", "RetryButton",
          "FireRateButton", "RangeButton", "IncomeButton", "SoundToggle", "VibrationToggle", "CloseButton"}) {
        engine::GameObject* o = FindNamedIn(hud->transform(), name);
        // Hidden buttons are left out altogether, so the presence of a key means the button can be
        // seen. Without a UiSystem there are no positions to give and the object stays empty.
        if (!ui || !o || !o->activeInHierarchy()) continue;
        const glm::vec2 at = ui->ScreenCenter(*o);
        const engine::Button* b = o->GetComponent<engine::Button>();
        buttons[name] = {{"x", engine::FloatForJson(at.x)},
                         {"y", engine::FloatForJson(at.y)},
                         {"interactable", b && b->interactable()}};
    }
    out["buttons"] = std::move(buttons);
    if (const LevelComplate* complete = app.world().FindObjectOfType<LevelComplate>(true)) {
        out["levelsCompletedThisRun"] = complete->levelsCompleted();
        out["rewards"] = {{"lastMoney", complete->lastMoneyReward()},
                          {"lastDiamonds", complete->lastDiamondReward()},
                          {"lastAtChest", complete->lastWasChest()},
                          {"lastStars", complete->lastStars()},
                          {"totalMoney", complete->totalMoneyRewards()},
                          {"totalDiamonds", complete->totalDiamondRewards()}};
    }
    if (const MoneyUIManager* floating = app.world().FindObjectOfType<MoneyUIManager>(true))
        out["payoutsShown"] = floating->payoutCount();
    out["screenLabels"] = DumpScreenLabels(app);
    return out;
}
