#pragma once
// Finding the overlay's widgets by object name, for the tools that read the game from outside (the
// state dump, the level report, the bot).
#include <string>

namespace engine {
class App;
class GameObject;
class Transform;
} // namespace engine

/// The object named `name` at or below `t`, or nullptr.
engine::GameObject* FindNamedIn(engine::Transform& t, const std::string& name);
/// The overlay's widget named `name`, or nullptr (also when there is no overlay).
engine::GameObject* FindHudWidget(engine::App& app, const std::string& name);
/// Whether that widget exists and is shown.
bool HudShown(engine::App& app, const std::string& name);
