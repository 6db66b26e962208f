#pragma once
// Levels past the authored ones, made from the level number alone: the same number gives the same
// level on every machine (the game's own seeded generator, no library distributions, no unordered
// containers). A level is the very document a level file holds, so the level loader builds and checks
// it as it would a file. The track is made of sections of the authored levels' templates that grow
// harder with the number (see LevelGenTuning), then a fight of fire gates, walls, targets and a
// sandbag before the end platform.
//
// A candidate is kept only if a quick trial says the skilled player completes it in time; else the
// next candidate for that number is made. The trial reads the document back, so it judges what will
// be loaded, not what the generator meant:
// - the floor carries the formation from the start to the merge table, and the merge table and the
//   end platform stand in the lane;
// - a search over the lanes across the track (rows of half a unit, a lane change as fast as a finger
//   drags the formation) finds the path a careful player takes: it never touches spikes (with room
//   for the tail, which cuts the corner when the leader swerves) or a spring, or leaves the floor,
//   takes the free stacks and the gates with the tier arithmetic of the game (a raising gate
//   adds its tiers, a lowering one takes them, a counting gate pays once enough stacks pass), and
//   must reach the table with enough stacks and no tier below the first;
// - the time from the tap to the reward is estimated from the run's length at the formation's speed
//   (strips included), the fight's length and its walls, with costs fitted to played levels, and must
//   fall inside the campaign's window by the estimate's own error (LevelGenTuning).
#include "content/LevelGenTuning.h"
#include "core/LevelLoader.h"
#include "platform/Json.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct LevelTrial {
    bool kept = false;
    std::string why;      ///< why it was not kept ("" when kept)
    float seconds = 0.0f; ///< the estimated time from the tap to the reward
    int stacksAtTable = 0;
    int tierAtTable = 0;
    /// Not kept only because its attacker falls outside the tuning's band: a level still worth
    /// playing when no candidate for the number falls inside it.
    bool outsideBandOnly = false;
};

/// Candidate `candidate` (0 first) for level `levelNumber` (zero-based, as the save counts).
engine::Json MakeLevelCandidate(int levelNumber, int candidate,
                                const LevelGenTuning& tuning = kLevelGenTuning);

/// The quick trial of a level document (see above), with the attacker's band of `tuning` as it
/// stands: TrialTuningFor gives the tuning a level number is tried with.
LevelTrial TrialLevel(const engine::Json& doc, const LevelGenTuning& tuning = kLevelGenTuning);

/// `tuning` with the attacker's band for `levelNumber`'s difficulty: what MakeLevel tries it with.
LevelGenTuning TrialTuningFor(int levelNumber, const LevelGenTuning& tuning = kLevelGenTuning);

/// Where candidates come from: MakeLevelCandidate unless a test puts its own first.
using LevelCandidateSource = std::function<engine::Json(int levelNumber, int candidate)>;

struct MadeLevel {
    engine::Json doc;
    int candidate = -1;
    LevelTrial trial;
    std::vector<std::string> rejected; ///< why each earlier candidate was not kept
};

/// Candidate `from`, then the ones after it, until one passes its trial; failing that, the first
/// whose only fault is an attacker outside the band; nullopt when none of the tuning's number of
/// candidates is either.
std::optional<MadeLevel> MakeLevel(int levelNumber, int from = 0, const LevelCandidateSource& source = {},
                                   const LevelGenTuning& tuning = kLevelGenTuning);

/// A 64-bit hash of the document's text (FNV-1a): equal for equal tracks, for the state dump and report.
uint64_t TrackHash(const engine::Json& doc);

/// The level loader's maker: MakeLevel from candidate `from`, with the track's hash.
std::optional<LevelLoader::MadeLevel> MakeGeneratedLevel(int levelNumber, int from);
