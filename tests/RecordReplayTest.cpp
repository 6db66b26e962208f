// A recorded run replays to the same end: the recording carries the seed, the window and the save
// it started from, and --input plays its events back frame for frame. Also: damaged headers are
// named, and plain scripts stay plain.
#include "app/dump/GameStateDump.h"
#include "app/session/Recording.h"
#include "platform/Backend.h"
#include "platform/HeadlessBackend.h"
#include "platform/PrefsStore.h"
#include "support/GameFixture.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

constexpr int64_t kFrames = 520;
constexpr float kFrame = 1.0f / 60.0f;

/// A weaving finger that starts the run, lifts once mid-way and swipes on.
std::vector<engine::ScriptedPointerEvent> WeavingFinger() {
    using K = engine::PointerEvent::Kind;
    std::vector<engine::ScriptedPointerEvent> s;
    s.push_back({15, {K::DOWN, {270.0f, 400.0f}}});
    for (uint64_t f = 16; f < 480; ++f) {
        const float x = 270.0f + 300.0f * std::sin(static_cast<float>(f) * 0.031f) + 0.37f;
        if (f == 200) s.push_back({f, {K::UP, {x, 400.0f}}});
        if (f == 230) s.push_back({f, {K::DOWN, {x, 380.5f}}});
        s.push_back({f, {K::MOVE, {x, 400.0f - 0.25f * static_cast<float>(f % 7)}}});
    }
    s.push_back({480, {K::UP, {270.0f, 400.0f}}});
    return s;
}

/// Plays one headless game in `dataDir` and returns the state at the end. With `recordTo`, the run is
/// recorded through RecordingBackend exactly as --record does.
std::string Play(const std::filesystem::path& dataDir, uint64_t seed,
                 std::vector<engine::ScriptedPointerEvent> script,
                 const std::map<std::string, std::string>* restoreSave = nullptr,
                 const std::filesystem::path* recordTo = nullptr) {
    engine::AppConfig config;
    config.seed = seed;
    config.dataDir = dataDir;
    engine::App app(config);
    engine::PrefsStore& store = app.Service<engine::PrefsStore>();
    if (restoreSave) {
        for (const auto& [k, v] : *restoreSave)
            store.SetString(k, v);
    }
    engine::HeadlessBackend inner(kFrame);
    inner.SetScript(std::move(script));
    RecordingBackend recorder(inner);
    engine::Backend* backend = &inner;
    if (recordTo) {
        std::string error;
        const std::string header =
            FormatRecordingHeader(seed, config.screenWidth, config.screenHeight, kFrame, store.GetAll());
        EXPECT_TRUE(recorder.Open(*recordTo, header, error)) << error;
        backend = &recorder;
    }
    BootGame(app);
    engine::RunMainLoop(app, *backend, kFrames);
    app.SendAppQuit();
    return DumpGameState(app).dump(1);
}

std::string ReadAll(const std::filesystem::path& f) {
    std::ifstream in(f);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class RecordReplay : public ::testing::Test {
protected:
    void SetUp() override { engine::SetInfoEnabled(false); }
    void TearDown() override { EXPECT_EQ(EventManager::AttachedHandlerCount(), 0u); }
};

} // namespace

TEST_F(RecordReplay, ARecordingReplaysToTheSameState) {
    // A player who has already played once: the recorded run starts from a save that is not new.
    TempDir player, replayFolder, blankFolder;
    Play(player.path(), 3, WeavingFinger());
    const std::filesystem::path file = player.path() / "run.txt";
    const std::string recorded = Play(player.path(), 29, WeavingFinger(), nullptr, &file);

    // The replay knows only the file: seed, save and events all come from it.
    const std::string text = ReadAll(file);
    RecordingHeader header;
    std::vector<engine::ScriptedPointerEvent> events;
    std::string error;
    ASSERT_TRUE(ParseRecordingHeader(text, header, error)) << error;
    ASSERT_TRUE(engine::ParsePointerScript(text, events, error)) << error;
    ASSERT_TRUE(header.isRecording && header.seed && header.save && header.frameTime);
    EXPECT_EQ(*header.seed, 29u);
    EXPECT_FLOAT_EQ(*header.frameTime, kFrame);
    EXPECT_FALSE(header.save->empty()) << "the first run's save should be in the recording";
    EXPECT_EQ(events.size(), WeavingFinger().size());

    const std::string replayed = Play(replayFolder.path(), *header.seed, events, &*header.save);
    EXPECT_EQ(replayed, recorded);
    // The replay must owe its end to the events: without them the run ends elsewhere.
    const std::string idle = Play(blankFolder.path(), *header.seed, {}, &*header.save);
    EXPECT_NE(idle, recorded);
}

TEST_F(RecordReplay, HeadersAreReadOrNamedWhenDamaged) {
    const std::string good =
        FormatRecordingHeader(42, 540, 960, kFrame, {{"k", "a \"quoted\"\nline"}}) + "0 down 1 2\n";
    RecordingHeader h;
    std::string error;
    ASSERT_TRUE(ParseRecordingHeader(good, h, error)) << error;
    EXPECT_TRUE(h.isRecording);
    EXPECT_EQ(h.seed.value_or(0), 42u);
    EXPECT_EQ(h.width.value_or(0), 540);
    EXPECT_EQ(h.height.value_or(0), 960);
    ASSERT_TRUE(h.save);
    EXPECT_EQ(h.save->at("k"), "a \"quoted\"\nline");

    std::vector<engine::ScriptedPointerEvent> events;
    ASSERT_TRUE(engine::ParsePointerScript(good, events, error)) << "--input must still read a recording";
    EXPECT_EQ(events.size(), 1u);

    struct Case {
        const char* line;
        const char* mentions;
    } damaged[] = {
        {"# seed: twelve", "seed"},
        {"# window: 540 by 960", "window"},
        {"# frame-time: 0", "frame time"},
        {"# save: {\"k\": 3}", "save"},
        {"# save: {broken", "save"},
        // Read as --seed is read: a sign or a number past 64 bits is refused, never wrapped.
        {"# seed: -4", "the seed '-4' is not a whole number >= 0"},
        {"# seed: +4", "seed"},
        {"# seed: 18446744073709551616", "seed"},
        {"# seed: ", "seed"},
        {"# window: 99999999999x960", "window"},
        {"# window: 540x", "window"},
        {"# window: 540x960x2", "window"},
    };
    for (const Case& c : damaged) {
        error.clear();
        EXPECT_FALSE(
            ParseRecordingHeader(std::string("# legion-rush recording 1\n") + c.line + "\n", h, error))
            << c.line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    ASSERT_TRUE(ParseRecordingHeader("# my own script\n10 down 5 5\n", h, error));
    EXPECT_FALSE(h.isRecording);
    EXPECT_FALSE(h.seed);
}

TEST_F(RecordReplay, AFailedWriteIsReportedWithTheSystemsReason) {
    engine::HeadlessBackend inner(kFrame);
    RecordingBackend recorder(inner);
    std::string error;
    // /dev/full opens like any file and fails only when the bytes go out.
    EXPECT_FALSE(recorder.Open("/dev/full", FormatRecordingHeader(1, 540, 960, kFrame, {}), error));
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;

    TempDir folder;
    RecordingBackend missing(inner);
    EXPECT_FALSE(missing.Open(folder.path() / "no" / "such" / "run.txt", "# x\n", error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;

    RecordingBackend good(inner);
    const std::filesystem::path file = folder.path() / "run.txt";
    ASSERT_TRUE(good.Open(file, "# header\n", error)) << error;
    EXPECT_TRUE(good.Close(error)) << error;
    EXPECT_EQ(ReadAll(file), "# header\n");
}
