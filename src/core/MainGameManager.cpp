#include "core/MainGameManager.h"

#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "core/Level.h"
#include "core/MyGameDataManager.h"
#include "platform/App.h"
#include "platform/PublisherSdk.h"
#include "platform/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Camera.h"
#include "platform/tween/Routines.h"
#include "platform/tween/Tweens.h"
#include "player/MainPlayer.h"
#include "soldiers/SoliderStack.h"
#include "track/AddedStackGate.h"
#include "track/DecStackGate.h"
#include "track/StackGate.h"
#include "ui/LevelStartStackButton.h"

#include <vector>

void MainGameManager::Awake() {
    // Facilities and lists first needed mid-level, made before the first level is played.
    engine::App::Get().Service<engine::Routines>();
    engine::Haptics::Get();
    EventManager::ReserveHandlers();
    engine::Clock& clock = engine::App::Get().time();
    clock.targetFrameRate = 60;
    clock.neverSleep = true;
    // A camera assigned beforehand is kept.
    if (!cam) cam = engine::Camera::main();
}

MainPlayer* MainGameManager::FindPlayer() {
    const MainGameManager* installed = ins;
    return installed ? installed->player.Get() : nullptr;
}

void MainGameManager::Update() {
    // One stack (some fifty objects) a frame keeps the frames after a load smooth; the first merge is
    // seconds away, and a stack wanted sooner is cloned.
    constexpr int kStacksPerFrame = 1;
    if (stackPool_.Missing() > 0) stackPool_.FillStep(kStacksPerFrame);
    MoveWakeLine();
}

namespace {
/// Metres ahead of the player within which the track's free stacks are awake. Past it they sleep:
/// nothing there can touch the formation this frame, a mover starts its swing 10 m ahead, and the
/// camera shows only their far models, which do not move, from 26 m on.
constexpr float kWakeAhead = 40.0f;
} // namespace

void MainGameManager::MoveWakeLine() {
    if (const engine::GameObject* p = playerTransform.Get())
        engine::App::Get().world().SetWakeLine(p->transform().position().z + kWakeAhead);
}

void MainGameManager::PutFarStacksToSleep() {
    MoveWakeLine();
    Level* l = level.Get();
    if (!l) return;
    // Only what does nothing by itself until the formation comes near: free stacks (a mover starts
    // its swing 10 m ahead) and gates. A flame keeps its own clock and a smoke its puffs' pace, so
    // those stay awake wherever they stand.
    engine::World& world = engine::App::Get().world();
    for (engine::Transform* entry : l->transform().children()) {
        engine::GameObject& o = entry->gameObject();
        if (o.GetComponent<SoliderStack>() || o.GetComponent<StackGate>() || o.GetComponent<DecStackGate>() ||
            o.GetComponent<AddedStackGate>())
            world.SleepUntilNear(&o);
    }
}

void MainGameManager::OnEnable() {
    EventManager::LevelStart.Attach<&MainGameManager::LevelStartFunc>(this);
    EventManager::LevelLoaded.Attach<&MainGameManager::LevelLoadedFunc>(this);
}

void MainGameManager::OnDisable() {
    EventManager::LevelStart.Detach<&MainGameManager::LevelStartFunc>(this);
    EventManager::LevelLoaded.Detach<&MainGameManager::LevelLoadedFunc>(this);
}

void MainGameManager::OnDestroy() {
    // Clears the global only while it still points here, so destroying a replaced manager does not
    // wipe out its successor.
    if (ins == this) ins = nullptr;
}

void MainGameManager::LevelLoadedFunc() {
    GameStatus::LevelStart(false);
    GameStatus::GamePause(false);
    GameStatus::MergeArea(false);
    GameStatus::LevelEnd(false);
    FillStackPool();
    PutFarStacksToSleep();
}

int MainGameManager::StacksTheLevelCanField() const {
    // The stacks on the track and in the roster, and room for the start stacks the start panel can
    // still sell with the money in hand: each of those takes a stack and makes one more merge. (A
    // fixed room for two ran out at the merge table whenever a player bought more, and the table then
    // cloned stacks in the middle of play.)
    const PlayerData* bought = MyGameDataManager::Find() ? MyGameDataManager::Get().playerData : nullptr;
    int stacks =
        bought ? 2 * LevelStartStackButton::MostSold(bought->moneyVal, bought->boughtStartStacks) : 0;
    if (Level* l = level.Get()) {
        std::vector<SoliderStack*> free;
        l->gameObject().GetComponentsInChildren<SoliderStack>(free, true);
        stacks += static_cast<int>(free.size());
    }
    if (MainPlayer* p = player.Get(); p && p->triggerResult)
        stacks += static_cast<int>(p->GetSoliderStack().size());
    return stacks;
}

void MainGameManager::FillStackPool() {
    stackPool_.Initalize(transform(), soliderPrefabs);
    stackPool_.Resize(StacksTheLevelCanField());
}

void MainGameManager::LevelStartFunc() {
    GameStatus::LevelStart(true);
    const int64_t realLevel = MyGameDataManager::Get().levelData->realLevel;
    engine::App::Get().Service<engine::PublisherSdk>().LevelStarted(realLevel, "");
}

void MainGameManager::ChangeMoney(float delta) {
    PlayerData& p = *MyGameDataManager::Get().playerData;
    p.moneyVal += delta;
    EventManager::ChangeMoneyValue.Raise(p.moneyVal);
}

void MainGameManager::ChangeDiamonds(int delta) {
    PlayerData& p = *MyGameDataManager::Get().playerData;
    p.diamontVal += delta;
    EventManager::ChangeDiamondCount.Raise(p.diamontVal);
}

void MainGameManager::AddMoney(float val) {
    ChangeMoney(val);
}
void MainGameManager::DecMoney(float val) {
    ChangeMoney(-val);
}
float MainGameManager::GetMoneyCount() const {
    return MyGameDataManager::Get().playerData->moneyVal;
}
void MainGameManager::DiamondAdd(int val) {
    ChangeDiamonds(val);
}
void MainGameManager::DecDiamont(int val) {
    ChangeDiamonds(-val);
}
int MainGameManager::GetDiamontCount() const {
    return MyGameDataManager::Get().playerData->diamontVal;
}

engine::GameObject* MainGameManager::CreateSolider() {
    // An empty pool is not an error; the caller then gets a fresh clone of the same prefab.
    if (engine::GameObject* pooled = stackPool_.Take()) return pooled;
    return engine::App::Get().Service<engine::Resources>().Instantiate(soliderPrefabs);
}

void MainGameManager::SoftCamShake() {
    // The running shake is finished before the next begins, so hits in quick succession do not
    // pile several shakes onto one camera.
    if (camShakeTween) camShakeTween.Complete();
    if (engine::Camera* c = cam.Get())
        camShakeTween = engine::Tweens::ShakeRotation(c->transform(), 0.05f, 0.2f, 1.0f, 90.0f, true);
}

void MainGameManager::HitSound() {
    PlaySfx(hitSound);
}
