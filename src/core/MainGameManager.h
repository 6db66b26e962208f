#pragma once
// The game scene's hub, reached as MainGameManager::ins: currencies, soldier-stack creation, shared
// effects, and the phase flags kept in step with LevelLoaded and LevelStart.
#include "platform/Component.h"
#include "platform/Ref.h"

#include <string>

class MainPlayer;
class Level;
namespace engine {
class GameObject;
}

class MainGameManager : public engine::Component {
public:
    static inline MainGameManager* ins = nullptr;

    /// The player's object; idle stacks read its forward position.
    engine::Ref<engine::GameObject> playerTransform;
    engine::Ref<MainPlayer> player;
    /// The level in play: the pre-placed one on that path, then every loaded template.
    engine::Ref<Level> level;
    /// Template cloned by CreateSolider.
    std::string soliderPrefabs = "SoliderStack";

    /// Sets `ins`. The entry component installs `ins` itself; kept for authoring tools.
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

    /// A new soldier stack cloned from its template at the template's own pose, with no parent.
    engine::GameObject* CreateSolider();

    void Reflect(engine::FieldVisitor& v) override { v.Field("soliderPrefabs", soliderPrefabs); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};
