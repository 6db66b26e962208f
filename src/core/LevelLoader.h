#pragma once
// Turns a level number into a level in play, and reloads on NextLevel and RestartLevel.
#include "platform/Component.h"
#include "platform/Json.h"
#include "platform/Ref.h"

#include <cstdint>
#include <functional>
#include <optional>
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

    /// A level made in code for a number past the level files: the document a level file would hold.
    struct MadeLevel {
        engine::Json doc;
        int candidate = 0;      ///< which of the number's candidates it is
        uint64_t trackHash = 0; ///< tells tracks apart in the state dump and the report
    };
    /// Makes the level for `levelNumber` from candidate `from` on (skipping the ones its own trial
    /// rejects), or nullopt when no candidate is left. Set by the game's content; unset, the level
    /// files repeat after the last one.
    using LevelMaker = std::function<std::optional<MadeLevel>(int levelNumber, int from)>;
    LevelMaker levelMaker;

    void Initalize();
    /// Loads LevelData.level, wrapping to 0 (and storing 0) once it reaches totalLevel. Past the level
    /// files (realLevel at or beyond totalLevel) the level is made for realLevel instead, when a maker
    /// is set; the save's numbers move on exactly as they do for a file.
    void LoadCurrentLevel();
    /// Places the made level for `levelNumber`: each candidate goes through the same checks as a level
    /// file, and a refused one gives way to the next. With none left, the level file the save's
    /// `level` names is played in its place.
    void LoadMadeLevel(int levelNumber);
    /// Destroys the previous level, clones "Levels/level<levelId>" at the origin, initialises its end
    /// platform and the player, and raises LevelLoaded.
    /// A level that cannot be played to its end (its file unreadable, no floor, no merge table or end
    /// platform within the formation's reach) is refused with a message naming its file and why:
    /// the nearest playable level before it is placed instead (the first after it for level 0), so
    /// LevelData is left as it was and completing that level moves past the refused one. With no
    /// playable level at all an empty level stands in and the app is asked to quit.
    void LoadLevel(int levelId);
    void LoadCpiLevel();

    /// The template name of the level loaded last ("" on the pre-placed path); after a refusal, the
    /// one played in its place.
    const std::string& loadedTemplate() const { return loadedTemplate_; }
    /// "file", "generated", or "" on the pre-placed path.
    const char* levelSource() const;
    /// Of a generated level: its candidate and its track's hash (-1 and 0 for a file).
    int madeCandidate() const { return madeCandidate_; }
    uint64_t trackHash() const { return trackHash_; }
    /// Loads refused so far in this process (each asked-for level counts once, not the others tried).
    int refusedLoads() const { return refusedLoads_; }
    /// The template refused by the last load ("" when it was played).
    const std::string& refusedTemplate() const { return refusedTemplate_; }
    /// True once a load found no playable level at all.
    bool nothingPlayable() const { return nothingPlayable_; }

    /// The merge table must stand ahead of the start within this many units, the end platform within
    /// twice as many: no level comes near (the shipped ones end by z = 150).
    static constexpr float kMaxRunLength = 1000.0f;

    /// Why `level` (placed, awake) could not be played to its end, or "" when it can.
    static std::string WhyUnplayable(Level& level);

    void Reflect(engine::FieldVisitor& v) override { v.Field("cpiLevel", cpiLevel); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// Places the template `name` when it is playable; else nullptr and why.
    Level* PlaceIfPlayable(const std::string& name, std::string& why);
    /// Switches the level in play off and lets it go at the end of the frame.
    void DropLevel();
    /// Makes `loaded` (or an empty stand-in named after `name`) the level in play and raises LevelLoaded.
    void Settle(Level* loaded, const std::string& name, bool stopped);

    std::string loadedTemplate_;
    std::string refusedTemplate_;
    int refusedLoads_ = 0;
    int madeCandidate_ = -1;
    uint64_t trackHash_ = 0;
    bool nothingPlayable_ = false;
};
