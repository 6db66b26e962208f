#pragma once
// How things on the track hear that the formation touched them. The player's contact relay and each
// formation stack's relay look these up on the object they touched; projectiles call Hit.

class TriggerResult;
class SoliderStackResult;

/// Touched by the player or a formation stack (with the formation roster; null for a merged attacker,
/// which belongs to no roster), or struck by a projectile.
class ITrigEnterable {
public:
    virtual ~ITrigEnterable() = default;
    virtual void InTrig(TriggerResult* triggerResult) = 0;
    /// `val`: the projectile's power.
    virtual void Hit(float val) = 0;
};

/// A contact of the player's relay ended. Nothing on the track needs it yet.
class ITrigExitable {
public:
    virtual ~ITrigExitable() = default;
    virtual void TrigExit(TriggerResult* triggerResult) = 0;
};

/// Declared for symmetry with the others; nothing calls it.
class ITrigStayable {
public:
    virtual ~ITrigStayable() = default;
    virtual void TrigStayable(TriggerResult* triggerResult) = 0;
};

/// Touched by a stack (free or in the formation), with that stack's effect receiver.
class IStackTrigable {
public:
    virtual ~IStackTrigable() = default;
    virtual void InTrig(SoliderStackResult& triggerResult) = 0;
};

/// A stack's contact with the object ended.
class IStackTrigableExit {
public:
    virtual ~IStackTrigableExit() = default;
    virtual void InExit() = 0;
};
