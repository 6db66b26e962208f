#pragma once
// The bot's catalogue of the level in play: which scene objects are floors, gates, stacks, obstacles
// and finale pieces, with Refs to the components it reads. It is made by one walk over the scene when
// a level loads (or objects were added to the scene, or a catalogued object in sight is destroyed),
// and kept in order along the track, so a look at the track reads only the catalogued objects near
// the formation: their volumes, used gates, free stacks. It reads state only and never calls into the
// objects' behaviour.
#include "app/bot/AutoplayPlanner.h"
#include "platform/Ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class App;
class BoxCollider;
class Component;
class GameObject;
} // namespace engine
class Level;

class AutoplayTrack {
public:
    AutoplayTrack();

    /// Fills `out` with the formation's part (position, speed, stacks) and, with `withTrack`, the
    /// things and floors within the planner's reach; `out`'s lists keep their room across calls.
    void Read(engine::App& app, TrackSnapshot& out, bool withTrack);
    /// Gives `out`'s lists the room a long level's look needs, so reading into it does not allocate.
    static void Reserve(TrackSnapshot& out);
    /// Scene walks so far (one per level load once the scene is warm; for tests and benchmarks).
    int rebuilds() const { return rebuilds_; }
    size_t size() const { return entries_.size(); }
    /// The class the bot knows `o` by ("StackGate", "TrackFloor"): the first of its components on
    /// the bot's list; nullptr when `o` is nothing to the bot.
    static const char* KnownClassOf(const engine::GameObject& o);

private:
    /// What an object is to the bot, by the first of its components the bot knows.
    enum class Source : uint8_t {
        FLOOR,
        STACK_GATE,
        ADDED_STACK_GATE,
        DEC_STACK_GATE,
        OBSTACLE,
        ADD_BOOSTER,
        DEC_BOOSTER,
        JUMP_PAD,
        FIRE_GATE,
        WALL,
        TARGET,
        END_TARGET,
        CHEST,
        SOLIDER_STACK,
    };
    struct Entry {
        Source source;
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::Component> component; ///< the component that made the entry
        const void* typed;                        ///< the same, as its own type (by `source`)
        engine::Ref<engine::BoxCollider> box;     ///< its volume: its own or the first below it
        bool hadBox;
        float zNear = 0.0f; ///< where along the track it began when catalogued (the order kept)
        uint32_t made = 0;  ///< its place in the scene's creation order (ties of `zNear`)
    };

    bool Stale(engine::App& app);
    void Rebuild(engine::App& app);
    template <class T> bool Take(engine::GameObject& o, Source s);
    /// False when a catalogued object or component is gone (the catalogue must be made again).
    bool ReadThings(TrackSnapshot& out, float nearZ, float farZ);

    std::vector<Entry> entries_;
    engine::Ref<Level> level_;
    /// The scene's object count at the walk, lowered as objects go: a count above it means objects
    /// were added since, which may be track things.
    size_t objectCount_ = 0;
    float longest_ = 0.0f; ///< the longest catalogued extent along the track (floors are long)
    int sceneLoads_ = -1;
    bool built_ = false;
    int rebuilds_ = 0;
};
