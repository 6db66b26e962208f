#pragma once
// The save object: every persistent setting, currency, upgrade level and level counter, plus the
// tuning tables read at run time. Stored as one JSON text in the preference store under
// "<name> (MyGameData)"; fields are written in the order they are visited here.
#include "platform/Reflect.h"

#include <string>
#include <vector>

/// Settings.
struct MainData : engine::Reflectable {
    bool music = true;     ///< the music loop plays
    bool sound = true;     ///< sound effects on
    bool vibration = true; ///< haptics on
    void Reflect(engine::FieldVisitor& v) override {
        v.Field("music", music);
        v.Field("sound", sound);
        v.Field("vibration", vibration);
    }
};

/// Progress.
struct PlayerData : engine::Reflectable {
    float moneyVal = 0;             ///< money; changed only through MainGameManager
    int diamontVal = 0;             ///< diamonds; changed only through MainGameManager
    int startSoliderLevel = 0;      ///< tier of the stacks a level starts with
    int startSoliderLevelIndex = 0; ///< purchases made towards the next start tier, 0..9
    int startSoliderCount = 1;      ///< stored and reset only
    int fireRateLevel = 0;
    int fireRangeLevel = 0;
    int inComeLevel = 0;
    int openCastCount = 0;       ///< chests opened so far
    float hingScoreLocalPos = 0; ///< farthest end-target position reached; 0 or less hides the marker
    /// Extra start stacks paid for whose run has not started yet: every level load seats them again
    /// until the run starts, so a quit in between keeps what the money bought. Saves from before
    /// this field load it as 0.
    int boughtStartStacks = 0;
    /// The most start stacks kept waiting for a run; buying stops there (several showings' worth,
    /// and still within the roster's room).
    static constexpr int kMaxBoughtStartStacks = 60;
    void Reflect(engine::FieldVisitor& v) override {
        v.Field("moneyVal", moneyVal);
        v.Field("diamontVal", diamontVal);
        v.Field("startSoliderLevel", startSoliderLevel);
        v.Field("startSoliderLevelIndex", startSoliderLevelIndex);
        v.Field("startSoliderCount", startSoliderCount);
        v.Field("fireRateLevel", fireRateLevel);
        v.Field("fireRangeLevel", fireRangeLevel);
        v.Field("inComeLevel", inComeLevel);
        v.Field("openCastCount", openCastCount);
        v.Field("hingScoreLocalPos", hingScoreLocalPos);
        v.Field("boughtStartStacks", boughtStartStacks);
    }
    void CheckFields(engine::FieldChecks& c) override;
};

struct IAPData : engine::Reflectable {
    bool noAds = false; ///< stored only
    void Reflect(engine::FieldVisitor& v) override { v.Field("noAds", noAds); }
};

struct TutorialData : engine::Reflectable {
    void Reflect(engine::FieldVisitor&) override {}
};

/// Level progress.
struct LevelData : engine::Reflectable {
    int level = 0;      ///< the template to load next; wraps to 0 at totalLevel
    int totalLevel = 0; ///< number of level templates shipped; authored, never written by the game
    int realLevel = 0;  ///< levels completed; the label shows it plus 1
    int playCount = 0;  ///< levels completed; 0 hides the start upgrade panel
    void Reflect(engine::FieldVisitor& v) override {
        v.Field("level", level);
        v.Field("totalLevel", totalLevel);
        v.Field("realLevel", realLevel);
        v.Field("playCount", playCount);
    }
    /// `shippedLevels`: the number of level files this build has (0: unknown, no upper bound).
    void CheckLevels(engine::FieldChecks& c, int shippedLevels);
};

/// Tuning tables, authored.
struct GeneralData : engine::Reflectable {
    std::vector<int> powerValue;      ///< by tier: projectile power of a soldier
    std::vector<int> powerUIValue;    ///< by tier: shown power of one stack
    std::vector<int> powerMergeLevel; ///< stored only
    std::vector<int> endTargetCount;  ///< by min(openCastCount, 8): rows of end targets
    std::vector<int> endTargetValue;  ///< by row: value of each end target in that row
    void Reflect(engine::FieldVisitor& v) override {
        v.Field("powerValue", powerValue);
        v.Field("powerUIValue", powerUIValue);
        v.Field("powerMergeLevel", powerMergeLevel);
        v.Field("endTargetCount", endTargetCount);
        v.Field("endTargetValue", endTargetValue);
    }
    /// Every table the game reads long enough for its indices and holding values it can play with; a
    /// table that is not becomes the matching table of `shipped` (this build's own), said once per table.
    void CheckTables(engine::FieldChecks& c, const GeneralData& shipped);
};

/// An empty type: not part of the save, and nothing in the game uses it.
class GameDatas {};

class MyGameData : public engine::Reflectable {
public:
    static constexpr const char* TypeName = "MyGameData";

    /// The authored name; part of the storage key.
    std::string name = "GameData";
    /// The number of level files shipped, to check the loaded level counters against; not saved.
    int shippedLevels = 0;
    /// This build's own tables, to fall back on when a loaded table is unusable; not saved.
    GeneralData shippedTables;
    MainData mainData;
    PlayerData playerData;
    IAPData iapDAta;
    TutorialData tutorialData;
    LevelData levelData;
    GeneralData generalData;

    /// "<name> (MyGameData)": the key the save is stored under.
    std::string ToString() const { return name + " (" + TypeName + ")"; }

    /// Back to a new game: settings on, progress 0 (startSoliderCount 1); totalLevel, noAds and the
    /// tables stay. Deletes every key of the preference store, then saves.
    void ResetData();
    /// Saves now.
    void Save();

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("mainData", mainData);
        v.Field("playerData", playerData);
        v.Field("iapDAta", iapDAta);
        v.Field("tutorialData", tutorialData);
        v.Field("levelData", levelData);
        v.Field("generalData", generalData);
    }
    /// Every loaded value back within its sound range: start tier 0..15, levels within the shipped
    /// levels, counts and currencies not negative and far from overflowing, upgrade levels within
    /// their use, and every table as long as the game reads it with values it can play with.
    void CheckFields(engine::FieldChecks& c) override;
};
