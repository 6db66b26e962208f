#pragma once
// The idle motion of a free stack: none, side to side, or forward and back, once the player is near.
#include "core/GameTypes.h"
#include "platform/Component.h"

class StackMover : public engine::Component {
public:
    MoveType moveType = MoveType::NONE;
    /// The motion may run; cleared for good when the stack joins the formation.
    bool isActive = false;
    /// The player has come within reach and the motion has begun.
    bool isMover = false;
    /// Direction of the motion, +1 or -1.
    float yon = 1.0f;
    /// The stack's world z before its first frame: the centre of the forward-and-back motion.
    float firstZ = 0.0f;

    void StopMove() { isActive = false; }

    void Reflect(engine::FieldVisitor& v) override { v.Field("moveType", moveType); }
    void CheckFields(engine::FieldChecks& c) override {
        c.Range("moveType", moveType, MoveType::NONE, MoveType::FB, MoveType::NONE);
    }

protected:
    void Start() override;
    void LateUpdate() override;
};
