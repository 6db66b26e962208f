#pragma once
// The game's event bus: 17 process-wide events. A component that causes something raises the event;
// components that react attach a handler when enabled and detach the same handlers, in the same
// order, when disabled. Nothing resets the events between levels.
#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Delegate.h"

#include <cstddef>
#include <string>

// The events, each written once as EVENT(name, payload types...). The declarations in EventManager,
// its handler count, the room it reserves, DetachAll and the names ForEachEvent hands out all expand
// from this list, so an event added here is counted, reserved and named with the rest.
// clang-format off
#define LR_GAME_EVENTS(EVENT)                                                                           \
    EVENT(NextLevel)                                                                                    \
    EVENT(RestartLevel)                                                                                 \
    EVENT(LevelLoaded)                                                                                  \
    /* the run of the loaded level starts (not the same thing as the GameStatus flag of that name) */   \
    EVENT(LevelStart)                                                                                   \
    /* the new diamond total */                                                                         \
    EVENT(ChangeDiamondCount, int)                                                                      \
    /* the new money total */                                                                           \
    EVENT(ChangeMoneyValue, float)                                                                      \
    EVENT(AddStartPlayer)                                                                               \
    EVENT(ChangeStartPlayerValue)                                                                       \
    EVENT(MergeAreaArrival)                                                                             \
    /* (a power or a tier, true when the integer is the tier produced by a merge) */                    \
    EVENT(AddMergePower, int, bool)                                                                     \
    EVENT(MergeEnd)                                                                                     \
    EVENT(PlayerMergeEnd)                                                                               \
    /* true when the level ends by opening the chest, false at an end target */                         \
    EVENT(ComplateLevel, bool)                                                                          \
    EVENT(LevelMergeEnd)                                                                                \
    EVENT(Vibrate, HAPTIC_TYPE)                                                                         \
    EVENT(ChangeSettings)                                                                               \
    /* the money amount just earned */                                                                  \
    EVENT(ShowMoneyAnim, float)
// clang-format on

class EventManager : public engine::Component {
public:
#define LR_DECLARE_EVENT(name, ...) static inline engine::Delegate<__VA_ARGS__> name;
    LR_GAME_EVENTS(LR_DECLARE_EVENT)
#undef LR_DECLARE_EVENT

    /// Calls `visit(name, event)` for every event in the order of the list; `event` is the
    /// Delegate itself, so `visit` takes it as `auto&`.
    template <class Visit> static void ForEachEvent(Visit&& visit) {
#define LR_VISIT_EVENT(name, ...) visit(#name, name);
        LR_GAME_EVENTS(LR_VISIT_EVENT)
#undef LR_VISIT_EVENT
    }

    /// Total handlers attached to all events; a finished game leaves 0 (every handler detached).
    static size_t AttachedHandlerCount();
    /// The events that still hold handlers, as "LevelLoaded 2, Vibrate 1"; empty when none do. Says
    /// which component forgot to detach when a finished game leaves handlers behind.
    static std::string AttachedHandlerList();
    /// Gives every event room for a game's handlers, so components enabled mid-level attach without
    /// allocating (called once at start-up; the room is a fixed figure).
    static void ReserveHandlers();
    /// Drops every handler of every event. The game never does (its components detach their own);
    /// test fixtures do it after checking a finished game left none, so one leak fails one test only.
    static void DetachAll();
};
