#pragma once
// The entry of the game scene: loads the save, installs the game manager, asks for the first level.
#include "platform/Component.h"
#include "platform/Ref.h"

class MyGameDataManager;
class MainGameManager;
class LevelLoader;

class GameLoader : public engine::Component {
public:
    engine::Ref<MyGameDataManager> datamager;
    engine::Ref<MainGameManager> gameManager;
    engine::Ref<LevelLoader> levelLoader;

protected:
    /// Runs before any other component of the game scene is created (the scene is built that way), so
    /// every later Awake and OnEnable can read the save records and MainGameManager::ins.
    void Awake() override;
    void Start() override;
};
