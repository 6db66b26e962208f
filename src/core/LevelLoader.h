#pragma once
// Turns a level number into a level in play, and reloads on NextLevel and RestartLevel.
#include "platform/Component.h"
#include "platform/Ref.h"

#include <string>

class MainPlayer;
class Level;

class LevelLoader : public engine::Component {
public:
    /// Set up again after every load.
    engine::Ref<MainPlayer> player;
    /// The level this loader created last; empty at start and on the pre-placed level path.
    engine::Ref<Level> level;
    /// When set, the first load uses the level already placed in the scene instead of a template.
    bool cpiLevel = false;

    void Initalize();
    /// Loads LevelData.level, wrapping to 0 (and storing 0) once it reaches totalLevel.
    void LoadCurrentLevel();
    /// Destroys the previous level, clones "Levels/level<levelId>" at the origin, initialises its end
    /// platform and the player, and raises LevelLoaded.
    void LoadLevel(int levelId);
    void LoadCpiLevel();

    /// The template name of the level loaded last ("" on the pre-placed path).
    const std::string& loadedTemplate() const { return loadedTemplate_; }

    void Reflect(engine::FieldVisitor& v) override { v.Field("cpiLevel", cpiLevel); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string loadedTemplate_;
};
