#pragma once
// The entry of the game scene: loads the save, installs the game manager, asks for the first level.
#include "platform/Component.h"
#include "platform/Ref.h"

class MyGameDataManager;
class MainGameManager;
class LevelLoader;

class GameLoader : public engine::Component {
public:
    /// Puts the game's process-wide state back as a fresh process has it: the four phase flags
    /// (GameStatus) and the shooting tally (CombatStats). The game scene does it as it opens and as it
    /// closes, so a second game in one process (tests, benchmarks, fuzzing) starts as the first did;
    /// code that sets the flags without a game calls it to leave them as it found them.
    static void ResetProcessState();

    engine::Ref<MyGameDataManager> datamager;
    engine::Ref<MainGameManager> gameManager;
    engine::Ref<LevelLoader> levelLoader;

protected:
    /// Runs before any other component of the game scene is created (the scene is built that way), so
    /// every later Awake and OnEnable can read the save records and MainGameManager::Get().
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
