// Broken contracts reach the assert handler with a message that says what to do, instead of a silent
// null dereference; a test handler sees them, and one with no safe fallback stops the program even
// when the handler returns.
#include "platform/Assert.h"
#include "core/MainGameManager.h"
#include "core/MyGameDataManager.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "soldiers/ParticleManager.h"
#include "soldiers/PoolManager.h"
#include "support/GameFixture.h"

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Broken : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Asserts : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        previous = engine::SetAssertHandler([](const engine::AssertFailure& f) {
            throw Broken(std::string(f.message) + " [" + std::string(f.condition) + "] at " + f.file);
        });
    }
    void TearDown() override {
        engine::SetAssertHandler(previous);
        GameFixture::TearDown();
    }
    /// The message of the assertion `call` trips, or "" when it trips none.
    template <class F> std::string Trips(F call) {
        try {
            call();
        } catch (const Broken& e) {
            return e.what();
        }
        return "";
    }
    engine::AssertHandler previous = nullptr;
};

} // namespace

TEST_F(Asserts, AnEmptyOrDestroyedRefSaysSoWhenDereferenced) {
    MakeApp();
    engine::Ref<engine::GameObject> never;
    EXPECT_NE(Trips([&] { (void)never->name; }).find("an empty Ref was dereferenced"), std::string::npos);

    engine::GameObject* o = app->world().CreateObject("doomed");
    engine::Ref<engine::GameObject> ref(o);
    EXPECT_EQ(Trips([&] { (void)ref->name; }), "");
    app->world().Destroy(o);
    Frame();
    const std::string message = Trips([&] { (void)(*ref).name; });
    EXPECT_NE(message.find("test the Ref"), std::string::npos) << message;
    EXPECT_FALSE(ref); // testing it stays silent
}

TEST(AssertsWithoutFallback, AnEmptyRefStopsTheProgramEvenWhenTheHandlerReturns) {
    // A release build's handler returns so that the game goes on with its fallback; an empty Ref has
    // none, so the dereference must stop the program with the message instead of reading through null.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            engine::SetAssertHandler([](const engine::AssertFailure&) {});
            engine::Ref<engine::GameObject> never;
            std::fprintf(stderr, "%s\n", never->name.c_str());
        },
        "an empty Ref was dereferenced.*no safe way on");
}

TEST_F(Asserts, TheDefaultHandlerNamesThePlaceAndTheFix) {
    testing::internal::CaptureStderr();
    engine::PrintAssertFailure(
        {"index < size", "the tier is out of range; clamp it with ClampTier", "Game.cpp", 12});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "legion-rush: assertion failed at Game.cpp:12: the tier is out of range; clamp it with "
                   "ClampTier (index < size)\n");
}

TEST_F(Asserts, AManagerAskedForWithoutAGameSaysWhoInstallsItAndWhereItWasAskedFor) {
    const std::vector<std::pair<std::string, std::function<void()>>> managers = {
        {"MainGameManager", [] { (void)MainGameManager::Get(); }},
        {"MyGameDataManager", [] { (void)MyGameDataManager::Get(); }},
        {"PoolManager", [] { (void)PoolManager::Get(); }},
        {"ParticleManager", [] { (void)ParticleManager::Get(); }},
    };
    MakeApp(); // an engine, but no game scene yet
    for (const auto& [name, get] : managers) {
        const std::string message = Trips(get);
        EXPECT_NE(message.find("no " + name), std::string::npos) << message;
        EXPECT_NE(message.find(name + "::Find()"), std::string::npos) << "names the call that may find none";
        EXPECT_NE(message.find("AssertTest.cpp"), std::string::npos) << "points at the caller: " << message;
    }
    Boot();
    for (const auto& [name, get] : managers)
        EXPECT_EQ(Trips(get), "") << name << " once the game is up";
    app.reset();
    for (const auto& [name, get] : managers)
        EXPECT_NE(Trips(get), "") << name << " is gone with the game scene";
}
