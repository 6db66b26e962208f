/*
 * Finds overlay widgets by name beneath the "Hud" object. The free functions search the tree on
 * each call, while HudLookup remembers results in numbered slots. Its Find first settles which
 * overlay is current, then uses the slot's widget or searches for it. Failed searches are
 * remembered too, together with the world's object count.
 */
#include "app/HudLookup.h"

#include "platform/App.h"
#include "platform/GameObject.h"

// Depth first, starting with the object itself, so a parent wins over its descendants and an
// earlier branch over a later one when names repeat.
engine::GameObject* FindNamedIn(engine::Transform& t, std::string_view name) {
    if (t.gameObject().name == name) return &t.gameObject();
    for (engine::Transform* c : t.children()) {
        if (engine::GameObject* o = FindNamedIn(*c, name)) return o;
    }
    return nullptr;
}

engine::GameObject* FindHudWidget(engine::App& app, std::string_view name) {
    engine::GameObject* hud = app.world().Find("Hud");
    return hud ? FindNamedIn(hud->transform(), name) : nullptr;
}

bool HudShown(engine::App& app, std::string_view name) {
    const engine::GameObject* o = FindHudWidget(app, name);
    return o && o->activeInHierarchy();
}

engine::GameObject* HudLookup::Overlay(engine::App& app) {
    if (engine::GameObject* hud = hud_.Get()) return hud;
    // The scene's object count is never 0 while an overlay could exist, so 0 marks "not missing".
    const size_t count = app.world().objectCount();
    // After a miss at 40 objects, calls return null without searching while the count is still 40;
    // at 41 the search runs again.
    if (hudMissingAtCount_ != 0 && hudMissingAtCount_ == count) return nullptr;
    engine::GameObject* hud = app.world().Find("Hud");
    hud_ = hud;
    hudMissingAtCount_ = hud ? 0 : count;
    // Widgets of another overlay are not this one's: every slot is looked up afresh.
    for (Entry& e : entries_) {
        e.widget.Reset();
        e.missingAtCount = 0;
    }
    return hud;
}

// New names are appended at the end, so existing slots do not shift.
HudLookup::Slot HudLookup::SlotOf(std::string_view name) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name) return i;
    }
    entries_.push_back(Entry{std::string(name), nullptr, 0});
    return entries_.size() - 1;
}

engine::GameObject* HudLookup::Find(engine::App& app, std::string_view name) {
    return Find(app, SlotOf(name));
}

engine::GameObject* HudLookup::Find(engine::App& app, Slot slot) {
    // This comes before the slot is read because it may clear the remembered widgets.
    engine::GameObject* hud = Overlay(app);
    if (!hud || slot >= entries_.size()) return nullptr;
    Entry& entry = entries_[slot];
    if (engine::GameObject* o = entry.widget.Get()) return o;
    const size_t count = app.world().objectCount();
    if (entry.missingAtCount != 0 && entry.missingAtCount == count) return nullptr;
    engine::GameObject* o = FindNamedIn(hud->transform(), entry.name);
    entry.widget = o;
    entry.missingAtCount = o ? 0 : count;
    return o;
}

bool HudLookup::Shown(engine::App& app, std::string_view name) {
    const engine::GameObject* o = Find(app, name);
    return o && o->activeInHierarchy();
}

bool HudLookup::Shown(engine::App& app, Slot slot) {
    const engine::GameObject* o = Find(app, slot);
    return o && o->activeInHierarchy();
}
