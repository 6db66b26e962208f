#pragma once
// The knobs of the made levels (the ones past the authored levels), in one place for tuning.
//
// A made level's difficulty runs from 0 at the first number past the authored levels to 1 at
// `fullDifficultyAfter` numbers later and stays there. Every "...AtStart"/"...AtFull" pair is the
// value at difficulty 0 and 1; the generator goes linearly between them. The trial's time window sits
// inside the campaign's (every level takes the skilled player 40 to 60 s from the tap to the reward)
// by the estimate's error: a weak attacker ends sooner, a long end platform later.

struct LevelGenTuning {
    /// The level number (zero-based, as the save counts) at difficulty 0: the first past the shipped
    /// levels. A level made for a smaller number (a data folder with fewer level files) is as easy.
    int firstMadeLevel = 12;
    /// Numbers past the authored levels until the difficulty is full.
    int fullDifficultyAfter = 88;
    /// Candidates tried for one number before the loader gives up on making it.
    int candidates = 32;

    // The run to the merge table, in sections. Fewer of them later on, as the rows of spikes after them
    // grow, so the run still fits the minute.
    float sectionsAtStart = 4.4f, sectionsAtFull = 3.4f;
    /// Chance that a section's free stack moves (sideways or back and forth).
    float moverChanceAtStart = 0.2f, moverChanceAtFull = 0.6f;
    /// Free stacks per "stacks" section.
    float freeStacksAtStart = 3.0f, freeStacksAtFull = 2.0f;
    /// Gate tiers: the most a raising gate adds and a lowering gate takes.
    float raiseMaxAtStart = 1.0f, raiseMaxAtFull = 2.0f;
    float lowerMaxAtStart = 1.0f, lowerMaxAtFull = 4.0f;
    /// Chance that a gate section offers a second choice a few units on.
    float secondChoiceAtStart = 0.1f, secondChoiceAtFull = 0.9f;
    /// Chance that a spikes section has a second row, and the gap between the two rows (units).
    float secondSpikesAtStart = 0.1f, secondSpikesAtFull = 0.8f;
    float spikeGapAtStart = 9.0f, spikeGapAtFull = 6.0f;
    /// Stacks a counting gate wants.
    float countingReqAtStart = 3.0f, countingReqAtFull = 7.0f;
    /// How wide a narrow stretch of floor is: a stack is 0.7 wide, so the width less that is how far a
    /// finger may miss the middle of it.
    float narrowWidthAtStart = 1.6f, narrowWidthAtFull = 1.3f;
    /// Rows of spikes in the middle after the last section, and the run from one row to the next.
    float guardRowsAtStart = 2.0f, guardRowsAtFull = 3.0f;
    float guardGapAtStart = 13.5f, guardGapAtFull = 11.5f;
    /// A hard level (from `firstHardLevel`, zero-based, then every `hardLevelEvery` numbers) has no free
    /// stack past the last of those rows: a player who lost the formation on the way reaches the table
    /// empty. The levels between are a breather.
    int firstHardLevel = 21, hardLevelEvery = 5;
    /// Weights of the section kinds: stacks, gate choice, spikes, narrow floor, strips, counting gate,
    /// jump pad. The spikes weight grows with the difficulty by `spikesWeightGrowth`.
    float sectionWeights[7] = {3.0f, 3.0f, 2.0f, 3.0f, 1.5f, 1.0f, 1.0f};
    float spikesWeightGrowth = 2.0f;

    // The fight from the merge table to the end platform.
    float fightRowsAtStart = 3.0f, fightRowsAtFull = 3.0f;
    /// Chance that a wall is bricks (ten hits) rather than planks (four).
    float brickChanceAtStart = 0.2f, brickChanceAtFull = 0.8f;
    float targetHitAtStart = 10.0f, targetHitAtFull = 34.0f;
    float sandbagPowerAtStart = 12.0f, sandbagPowerAtFull = 70.0f;
    /// The pay rows before the sandbag: rows of soft targets across the track (the attacker bursts the
    /// one in its lane, which pays what any target pays), one more row every `levelsPerPayRow`
    /// numbers up to `payRowsMost`, so a later level pays more.
    int payRowsAtStart = 4, levelsPerPayRow = 4, payRowsMost = 10;
    float payTargetHit = 1.0f, payRowGap = 2.2f;
    /// Run sections given up for each pay row.
    float sectionsPerPayRow = 0.3f;

    // The trial's window for its estimate of the skilled player's time (seconds), and how far inside
    // it the estimate must stay: the estimate's error on the authored levels.
    /// The end platform grows a row with the chests a save has opened, which the trial cannot see, so
    /// its longest time is kept below the campaign's 60 s.
    float trialMinSeconds = 42.0f, trialMaxSeconds = 58.0f;
    float trialMarginSeconds = 4.0f;
    /// The band of the attacker the trial's best formation would make at the table (its tier plus one
    /// for each doubling of its stacks, before the player's bought stacks and start tier): what a
    /// fight pays follows the attacker, so one made level must not send a much weaker one to the
    /// blocks than the next. The band goes from the first pair to the "...AtFull" pair with the
    /// difficulty (TrialTuningFor).
    float attackerAtLeast = 4.0f, attackerAtMost = 5.6f;
    float attackerAtLeastAtFull = 2.0f, attackerAtMostAtFull = 8.0f;
};

inline constexpr LevelGenTuning kLevelGenTuning{};
