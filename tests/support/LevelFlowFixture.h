#pragma once
// A headless game on a short test level that ends in an end platform, with quick access to the
// overlay's widgets by name and to the stacks that can touch the platform.
#include "core/Level.h"
#include "finale/EndPlatformManager.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "player/MainPlayer.h"
#include "player/TriggerResult.h"
#include "soldiers/SoliderStack.h"
#include "soldiers/SoliderStackResult.h"
#include "support/FarFinale.h"
#include "support/Finger.h"
#include "support/GameFixture.h"

#include <fstream>
#include <string>

class LevelFlowFixture : public GameFixture {
protected:
    /// Boots on a level of a floor and an end platform at z = 20; `extra` adds objects.
    void BootFlow(const std::string& extra = "") {
        std::filesystem::create_directories(assets.path() / "levels");
        const std::string objects =
            R"({ "template": "Floor", "position": [0, 0, -8], "fields": { "TrackFloor": { "length": 28 } } },
               { "template": "EndPlatform", "position": [0, 0, 20] })" +
            extra;
        for (int i = 0; i < 2; ++i)
            std::ofstream(assets.path() / "levels" / ("level" + std::to_string(i) + ".json"))
                << R"({ "objects": [ )" << objects << kFarMergeTable << " ] }";
        MakeApp();
        app->SetAssetsDir(assets.path());
        Boot();
        finger = std::make_unique<Finger>(*app);
    }

    static engine::GameObject* FindIn(engine::Transform& t, const std::string& name) {
        if (t.gameObject().name == name) return &t.gameObject();
        for (engine::Transform* c : t.children()) {
            if (engine::GameObject* o = FindIn(*c, name)) return o;
        }
        return nullptr;
    }
    /// An overlay widget by its object name.
    engine::GameObject& Widget(const std::string& name) {
        engine::GameObject* hud = app->world().Find("Hud");
        EXPECT_TRUE(hud) << "no overlay";
        engine::GameObject* o = hud ? FindIn(hud->transform(), name) : nullptr;
        EXPECT_TRUE(o) << "no widget named " << name;
        return *o;
    }
    bool Shown(const std::string& name) { return Widget(name).activeInHierarchy(); }
    template <class T> T& On(const std::string& name) {
        T* c = Widget(name).GetComponent<T>();
        EXPECT_TRUE(c) << name << " lacks the component";
        return *c;
    }
    std::string TextOf(const std::string& name) {
        engine::Text* t = Widget(name).GetComponentInChildren<engine::Text>(true);
        return t ? t->text() : "<no text>";
    }
    /// Presses and releases the finger at a widget's centre, a frame for each.
    void Tap(const std::string& name) {
        const glm::vec2 at = app->Service<engine::UiSystem>().ScreenCenter(Widget(name));
        finger->Down(at.x, at.y);
        Frame();
        finger->Up(at.x, at.y);
        Frame();
    }

    /// What the store holds for the save now, read back as JSON.
    engine::Json Stored() { return engine::Json::parse(store().GetString(save().ToString()).value_or("{}")); }

    EndPlatformManager& platform() { return *MainGameManager::Get().level->endPlatformManager; }
    MainPlayer& player() { return *MainGameManager::Get().player; }
    SoliderStackResult& leader() {
        return *player()
                    .triggerResult->soliderStacks.front()
                    ->gameObject()
                    .GetComponent<SoliderStackResult>();
    }
    /// Reloads the current level (as the retry button does).
    void Reload() {
        EventManager::RestartLevel.Raise();
        Frame();
    }

    TempDir assets;
    std::unique_ptr<Finger> finger;
};
