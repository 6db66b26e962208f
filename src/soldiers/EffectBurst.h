#pragma once
// A short burst of small pieces (sparks, smoke balls, coins) that plays each time its object is
// switched on: every child piece flies out from the centre along its own direction, falls or rises,
// spins and shrinks away over `lifeTime`. Nothing is created while it plays.
#include "platform/Component.h"

#include <glm/glm.hpp>
#include <vector>

class EffectBurst : public engine::Component {
public:
    /// Seconds until the pieces have shrunk away. Default 0.5.
    float lifeTime = 0.5f;
    /// Start speed of the pieces, units per second. Default 3.
    float speed = 3.0f;
    /// Added to every piece's velocity each second (negative falls, positive rises). Default -6.
    float gravity = -6.0f;
    /// Pieces grow to this many times their size before they shrink. Default 1.
    float swell = 1.0f;
    /// Degrees per second the pieces turn. Default 360.
    float spin = 360.0f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct Piece {
        glm::vec3 velocity{0.0f};
        glm::vec3 baseScale{1.0f};
        glm::vec3 axis{0.0f, 1.0f, 0.0f};
    };
    void Pose();
    std::vector<Piece> pieces_;
    float age_ = 0.0f;
};
