#include "app/HudLookup.h"

#include "platform/App.h"
#include "platform/GameObject.h"

engine::GameObject* FindNamedIn(engine::Transform& t, const std::string& name) {
    if (t.gameObject().name == name) return &t.gameObject();
    for (engine::Transform* c : t.children()) {
        if (engine::GameObject* o = FindNamedIn(*c, name)) return o;
    }
    return nullptr;
}

engine::GameObject* FindHudWidget(engine::App& app, const std::string& name) {
    engine::GameObject* hud = app.world().Find("Hud");
    return hud ? FindNamedIn(hud->transform(), name) : nullptr;
}

bool HudShown(engine::App& app, const std::string& name) {
    const engine::GameObject* o = FindHudWidget(app, name);
    return o && o->activeInHierarchy();
}
