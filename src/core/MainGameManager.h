#pragma once
// The game scene's hub, reached as MainGameManager::Get(): currencies, soldier-stack creation, shared
// effects, and the phase flags kept in step with LevelLoaded and LevelStart.
#include "core/GateImage.h"
#include "core/SceneSingleton.h"
#include "core/SoliderStackPool.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/tween/Tween.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

class MainPlayer;
class Level;
namespace engine {
class GameObject;
class Camera;
class AudioSource;
} // namespace engine

class MainGameManager : public engine::Component {
public:
    /// The installed manager; a failed assertion (naming the fix) when there is none.
    static MainGameManager& Get(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return InstalledOrFail(ins,
                               "no MainGameManager is installed; GameLoader installs it when the game scene "
                               "opens, so boot the game first, or call MainGameManager::Find() where there "
                               "may be none",
                               file, line);
    }
    /// The installed manager, or nullptr before the game scene opens and after it closes.
    static MainGameManager* Find() { return ins; }
    /// The player of the installed manager, or nullptr when there is no manager or no player yet.
    static MainPlayer* FindPlayer();

    /// The player's object; idle stacks read its forward position.
    engine::Ref<engine::GameObject> playerTransform;
    engine::Ref<MainPlayer> player;
    /// The level in play: the pre-placed one on that path, then every loaded template.
    engine::Ref<Level> level;
    /// Template cloned by CreateSolider.
    std::string soliderPrefabs = "SoliderStack";
    /// Gate artwork for values of 0 or more: entry 0 for a gate's first image, entry 1 for its second.
    std::vector<GateImage> greenSprite;
    /// Gate artwork for negative values, in the same order.
    std::vector<GateImage> redSprite;
    /// The main camera, found when the manager wakes.
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::AudioSource> hitSound;
    /// The camera shake in progress; at most one.
    engine::Tween camShakeTween;

    /// Sets `ins`. GameLoader installs `ins` itself when the game scene starts, so the game does not
    /// call this.
    void Initalize() { ins = this; }

    void LevelLoadedFunc();
    void LevelStartFunc();

    /// Money: 32-bit float. Each change raises ChangeMoneyValue with the new balance.
    void AddMoney(float val);
    /// Subtracts without checking; callers check affordability first.
    void DecMoney(float val);
    float GetMoneyCount() const;
    /// Diamonds: 32-bit integer. Each change raises ChangeDiamondCount with the new balance.
    void DiamondAdd(int val);
    /// Subtracts without checking; callers check affordability first.
    void DecDiamont(int val);
    int GetDiamontCount() const;

    /// A new soldier stack cloned from its template at the template's own pose, with no parent; taken
    /// from the stacks made ahead at the level's load while there are any.
    engine::GameObject* CreateSolider();
    /// Stacks made ahead and not taken yet (dumps, tests).
    int PooledStackCount() const { return stackPool_.Count(); }
    /// Stacks the pool has still to make after the last load, one a frame.
    int MissingPooledStacks() const { return stackPool_.Missing(); }
    /// The most stacks the loaded level can have made in all: its free stacks, the roster, and twice
    /// the start stacks the start panel can still sell (each is one more stack and one more merge).
    int StacksTheLevelCanField() const;
    /// Makes every stack still missing now (tests, benchmarks that need the pool full).
    void FinishStackPool() { stackPool_.FillStep(SoliderStackPool::kMaxStacks); }
    /// A tiny shake of the main camera for every projectile hit; a running shake is completed first.
    void SoftCamShake();
    /// The shared hit sound, from its start.
    void HitSound();

    void Reflect(engine::FieldVisitor& v) override { v.Field("soliderPrefabs", soliderPrefabs); }

protected:
    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class GameLoader; // installs `ins` when the game scene opens
    /// The single instance; set by GameLoader (or Initalize), cleared when it is destroyed.
    static inline MainGameManager* ins = nullptr;
    /// Every currency change goes through these, so each raises its event with the new balance.
    void ChangeMoney(float delta);
    void ChangeDiamonds(int delta);
    /// Fills the stack pool for the level just loaded: one stack for every stack that can reach the
    /// merge table (each merge makes one), with room for start stacks bought before the run. Only the
    /// size is set here: the stacks are made by Update, a few a frame.
    void FillStackPool();
    /// The line past which free stacks sleep, a margin ahead of the player; and the stacks put past it.
    void MoveWakeLine();
    void PutFarStacksToSleep();
    SoliderStackPool stackPool_;
};
