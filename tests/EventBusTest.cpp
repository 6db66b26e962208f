#include "core/EventManager.h"
#include "platform/App.h"
#include "platform/Delegate.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Recorder {
    std::string name;
    std::vector<std::string>* log;
    void Hit(int v) { log->push_back(name + std::to_string(v)); }
    void Other(int v) { log->push_back(name + "-other" + std::to_string(v)); }
};

// Edits the list it is raised from: attaches `late`, detaches `victim` and, when asked, makes room.
struct Mutator {
    engine::Delegate<int>* event;
    Recorder* late;
    Recorder* victim;
    std::vector<std::string>* log;
    bool reserveMidRaise = false;
    void Hit(int v) {
        log->push_back("m" + std::to_string(v));
        event->Attach<&Recorder::Hit>(late);
        event->Detach<&Recorder::Hit>(victim);
        if (reserveMidRaise) event->Reserve(16); // room asked for mid-raise must not disturb the walk
    }
};

} // namespace

TEST(Delegate, CallsInAttachmentOrderAndTwiceForAPairAttachedTwice) {
    std::vector<std::string> log;
    Recorder a{"a", &log}, b{"b", &log};
    engine::Delegate<int> e;
    e.Attach<&Recorder::Hit>(&a);
    e.Attach<&Recorder::Hit>(&b);
    e.Attach<&Recorder::Hit>(&a);
    e.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a1"}));
}

TEST(Delegate, DetachRemovesTheLastEqualPairOnly) {
    std::vector<std::string> log;
    Recorder a{"a", &log}, b{"b", &log};
    engine::Delegate<int> e;
    e.Attach<&Recorder::Hit>(&a);
    e.Attach<&Recorder::Other>(&a);
    e.Attach<&Recorder::Hit>(&b);
    e.Attach<&Recorder::Hit>(&a);
    e.Detach<&Recorder::Hit>(&a); // the last (a, Hit) goes
    Recorder stranger{"s", &log};
    e.Detach<&Recorder::Hit>(&stranger); // not attached: nothing happens
    e.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "a-other2", "b2"}));
}

TEST(Delegate, ARaiseWalksTheListAsItStoodWhenTheRaiseStarted) {
    std::vector<std::string> log;
    Recorder late{"late", &log}, victim{"victim", &log};
    engine::Delegate<int> e;
    Mutator m{&e, &late, &victim, &log};
    e.Attach<&Mutator::Hit>(&m);
    e.Attach<&Recorder::Hit>(&victim);
    e.Raise(1); // victim was detached during the raise but is still called; late is not yet
    EXPECT_EQ(log, (std::vector<std::string>{"m1", "victim1"}));
    log.clear();
    e.Detach<&Mutator::Hit>(&m);
    e.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"late2"}));
}

TEST(Delegate, NestedRaisesRunToCompletionBeforeTheOuterOneContinues) {
    struct Nester {
        engine::Delegate<int>* event;
        std::vector<std::string>* log;
        void Hit(int v) {
            log->push_back("n" + std::to_string(v));
            if (v == 1) event->Raise(2);
        }
    };
    std::vector<std::string> log;
    engine::Delegate<int> e;
    Nester n{&e, &log};
    Recorder r{"r", &log};
    e.Attach<&Nester::Hit>(&n);
    e.Attach<&Recorder::Hit>(&r);
    e.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"n1", "n2", "r2", "r1"}));
}

TEST(Delegate, EditsInsideNestedRaisesLeaveEveryRaiseItsOwnListAndTheLastEditsStand) {
    // Each level of raise edits the list: the outer raise's copy must not be reused for the inner
    // raise's edits while the outer one still walks it.
    struct Editor {
        engine::Delegate<int>* event;
        Recorder* a;
        Recorder* b;
        Recorder* c;
        std::vector<std::string>* log;
        void Hit(int v) {
            log->push_back("e" + std::to_string(v));
            if (v == 1) {
                event->Detach<&Recorder::Hit>(a);
                event->Attach<&Recorder::Hit>(c);
                event->Raise(2);
                event->Detach<&Recorder::Hit>(b);
            } else if (v == 2) {
                event->Detach<&Recorder::Hit>(c);
                event->Raise(3);
                event->Attach<&Recorder::Hit>(a);
            }
        }
    };
    std::vector<std::string> log;
    Recorder a{"a", &log}, b{"b", &log}, c{"c", &log};
    engine::Delegate<int> e;
    Editor ed{&e, &a, &b, &c, &log};
    e.Attach<&Editor::Hit>(&ed);
    e.Attach<&Recorder::Hit>(&a);
    e.Attach<&Recorder::Hit>(&b);
    e.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"e1", "e2", "e3", "b3", "b2", "c2", "a1", "b1"}));
    log.clear();
    e.Raise(4); // b went last of all in the outer raise; a came back in the middle one
    EXPECT_EQ(log, (std::vector<std::string>{"e4", "a4"}));
    EXPECT_EQ(e.Count(), 2u);
    for (int i = 0; i < 3; ++i) { // outside any raise the list is edited in place, again and again
        e.Detach<&Recorder::Hit>(&a);
        e.Attach<&Recorder::Hit>(&b);
        e.Detach<&Recorder::Hit>(&b);
        e.Attach<&Recorder::Hit>(&a);
    }
    log.clear();
    e.Raise(5);
    EXPECT_EQ(log, (std::vector<std::string>{"e5", "a5"}));
}

TEST(Delegate, RoomMadeAheadKeepsTheListAndARaiseThatEditsItStillWalksItsOwn) {
    std::vector<std::string> log;
    Recorder late{"late", &log}, victim{"victim", &log};
    engine::Delegate<int> empty;
    empty.Reserve(4);
    EXPECT_EQ(empty.Count(), 0u);
    empty.Raise(0); // nothing attached: nothing runs

    engine::Delegate<int> e;
    Mutator m{&e, &late, &victim, &log, true};
    e.Attach<&Mutator::Hit>(&m);
    e.Attach<&Recorder::Hit>(&victim);
    e.Reserve(8); // the spare a raise's copy goes to is made here, beside the list
    EXPECT_EQ(e.Count(), 2u);
    e.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"m1", "victim1"}));
    log.clear();
    e.Detach<&Mutator::Hit>(&m);
    e.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"late2"}));
}

namespace {

class Listener : public engine::Component {
public:
    int loaded = 0;
    void LevelLoadedFunc() { ++loaded; }

protected:
    void OnEnable() override { EventManager::LevelLoaded.Attach<&Listener::LevelLoadedFunc>(this); }
    void OnDisable() override { EventManager::LevelLoaded.Detach<&Listener::LevelLoadedFunc>(this); }
};

} // namespace

TEST(EventManagerBus, AComponentEnabledDisabledAndEnabledAgainHearsEachRaiseOnce) {
    engine::App app;
    engine::GameObject* o = app.world().CreateObject("listener");
    Listener& l = o->AddComponent<Listener>();
    l.SetEnabled(false);
    EventManager::LevelLoaded.Raise();
    EXPECT_EQ(l.loaded, 0);
    l.SetEnabled(true);
    EventManager::LevelLoaded.Raise();
    EXPECT_EQ(l.loaded, 1);
    o->SetActive(false);
    o->SetActive(true);
    EventManager::LevelLoaded.Raise();
    EXPECT_EQ(l.loaded, 2);
    app.world().Destroy(o);
    app.Frame(1.0f / 60.0f);
    EXPECT_EQ(EventManager::LevelLoaded.Count(), 0u);
}

TEST(EventManagerBus, HandlersLeftBehindAreNamedByEventAndDetachAllDropsThemAll) {
    ASSERT_EQ(EventManager::AttachedHandlerList(), "") << "an earlier test left handlers behind";
    std::vector<std::string> log;
    Recorder left{"left", &log};
    EventManager::ChangeDiamondCount.Attach<&Recorder::Hit>(&left);
    EventManager::ShowMoneyAnim.Attach(&left, [](void*, float) {});
    EventManager::ChangeDiamondCount.Attach<&Recorder::Other>(&left);
    EXPECT_EQ(EventManager::AttachedHandlerList(), "ChangeDiamondCount 2, ShowMoneyAnim 1");
    EXPECT_EQ(EventManager::AttachedHandlerCount(), 3u);
    EventManager::DetachAll();
    EXPECT_EQ(EventManager::AttachedHandlerList(), "");
    EventManager::ChangeDiamondCount.Raise(5);
    EXPECT_TRUE(log.empty()) << "a dropped handler is never called";
}
