#pragma once
// A stretch of running surface on the ground layer. Stacks that leave its edges fall.
#include "platform/Component.h"

#include <glm/glm.hpp>

class TrackFloor : public engine::Component {
public:
    static constexpr float kDefaultLength = 60.0f;
    static constexpr float kDefaultWidth = 4.4f;
    static constexpr glm::vec3 kDefaultColor{0.93f, 0.86f, 0.74f};
    /// Along the track (z), world units; the floor's object stands at its near end.
    float length = kDefaultLength;
    /// Across the track (x), world units, centred on the object.
    float width = kDefaultWidth;
    glm::vec3 color = kDefaultColor;
    glm::vec3 kerbColor{1.0f, 1.0f, 1.0f};
    /// Raises the drawn surface, not the ground volume, by this many world units, so that a floor
    /// laid over another (the end platform over the track's last stretch) draws on top instead of
    /// flickering through it. Set by templates, not read from level files. Default 0.
    float drawnLift = 0.0f;

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("length", length);
        v.Field("width", width);
        v.Field("color", color);
        v.Field("kerbColor", kerbColor);
    }
    void CheckFields(engine::FieldChecks& c) override {
        c.Range("length", length, kMinSize, kMaxLength, kDefaultLength);
        c.Range("width", width, kMinSize, kMaxWidth, kDefaultWidth);
        c.Range("color", color, 0.0f, 1.0f, kDefaultColor);
        c.Range("kerbColor", kerbColor, 0.0f, 1.0f, glm::vec3(1.0f));
    }
    /// Sound sizes, world units: a floor shorter or narrower than this cannot be stood on, and no
    /// level is longer than this.
    static constexpr float kMinSize = 0.1f;
    static constexpr float kMaxLength = 10000.0f;
    static constexpr float kMaxWidth = 100.0f;

protected:
    void Awake() override;
};
