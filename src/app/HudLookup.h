#pragma once
// Finding the overlay's widgets by object name, for the tools that read the game from outside (the
// state dump, the level report, the bot).
#include "platform/Ref.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class App;
class GameObject;
class Transform;
} // namespace engine

/// The object named `name` at or below `t`, or nullptr.
engine::GameObject* FindNamedIn(engine::Transform& t, std::string_view name);
/// The overlay's widget named `name`, or nullptr (also when there is no overlay).
engine::GameObject* FindHudWidget(engine::App& app, std::string_view name);
/// Whether that widget exists and is shown.
bool HudShown(engine::App& app, std::string_view name);

/// The same questions for a reader that asks them every frame: each widget is looked up once and
/// remembered by a Ref, so a later answer costs a few compares. A widget found missing is looked for
/// again only once the scene's object count has changed; a destroyed one (or a new overlay) is looked
/// up afresh.
class HudLookup {
public:
    HudLookup() { entries_.reserve(kRoom); }
    engine::GameObject* Find(engine::App& app, std::string_view name);
    bool Shown(engine::App& app, std::string_view name);

    /// A widget's place in this lookup, good for its whole life (a new overlay included): a reader
    /// that asks for the same widgets every frame takes their slots once and skips the name compares.
    using Slot = size_t;
    Slot SlotOf(std::string_view name);
    engine::GameObject* Find(engine::App& app, Slot slot);
    bool Shown(engine::App& app, Slot slot);

private:
    struct Entry {
        std::string name;
        engine::Ref<engine::GameObject> widget;
        size_t missingAtCount = 0; ///< the object count when the widget was not found (0: it was)
    };
    engine::GameObject* Overlay(engine::App& app);
    static constexpr size_t kRoom = 16; // more widgets than any reader asks for

    engine::Ref<engine::GameObject> hud_;
    size_t hudMissingAtCount_ = 0;
    std::vector<Entry> entries_; // a handful, in the order first asked
};
