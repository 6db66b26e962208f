#pragma once
// The game's event bus: 17 process-wide events. A component that causes something raises the event;
// components that react attach a handler when enabled and detach the same handlers, in the same
// order, when disabled. Nothing resets the events between levels.
#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Delegate.h"

class EventManager : public engine::Component {
public:
    static inline engine::Delegate<> NextLevel;
    static inline engine::Delegate<> RestartLevel;
    static inline engine::Delegate<> LevelLoaded;
    /// The run of the loaded level starts (not the same thing as the GameStatus flag of that name).
    static inline engine::Delegate<> LevelStart;
    /// The new diamond total.
    static inline engine::Delegate<int> ChangeDiamondCount;
    /// The new money total.
    static inline engine::Delegate<float> ChangeMoneyValue;
    static inline engine::Delegate<> AddStartPlayer;
    static inline engine::Delegate<> ChangeStartPlayerValue;
    static inline engine::Delegate<> MergeAreaArrival;
    /// (a power or a tier, true when the integer is the tier produced by a merge)
    static inline engine::Delegate<int, bool> AddMergePower;
    static inline engine::Delegate<> MergeEnd;
    static inline engine::Delegate<> PlayerMergeEnd;
    /// true when the level ends by opening the chest, false at an end target.
    static inline engine::Delegate<bool> ComplateLevel;
    static inline engine::Delegate<> LevelMergeEnd;
    static inline engine::Delegate<HAPTIC_TYPE> Vibrate;
    static inline engine::Delegate<> ChangeSettings;
    /// The money amount just earned.
    static inline engine::Delegate<float> ShowMoneyAnim;

    /// Total handlers attached to all events; a finished game leaves 0 (every handler detached).
    static size_t AttachedHandlerCount();
    /// Gives every event room for a game's handlers, so components enabled mid-level attach without
    /// allocating (called once at start-up; the room is a fixed figure).
    static void ReserveHandlers();
};
