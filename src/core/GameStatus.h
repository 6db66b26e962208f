#pragma once
// Where the current run stands. Plain process-wide flags: nothing is notified when one changes.

class GameStatus {
public:
    GameStatus() = delete;

    /// Paused: soldiers do not shoot, the player neither steers nor runs. True at process start.
    static bool GamePause() { return isPause; }
    static void GamePause(bool value) { isPause = value; }
    /// The player has started the run of the loaded level.
    static bool LevelStart() { return isLevelStart; }
    static void LevelStart(bool value) { isLevelStart = value; }
    /// The formation has reached the merge table and merging is under way.
    static bool MergeArea() { return isMergeArea; }
    static void MergeArea(bool value) { isMergeArea = value; }
    /// The run has ended (end target reached or level complete).
    static bool LevelEnd() { return isLevelEnd; }
    static void LevelEnd(bool value) { isLevelEnd = value; }

    /// Back to the process-start values; part of GameLoader::ResetProcessState, which is the one to call.
    static void ResetForNewProcess();

private:
    static bool isPause;
    static bool isLevelStart;
    static bool isMergeArea;
    static bool isLevelEnd;
};
