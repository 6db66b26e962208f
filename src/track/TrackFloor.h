#pragma once
// A stretch of running surface on the ground layer. Stacks that leave its edges fall.
#include "platform/Component.h"

#include <glm/glm.hpp>

class TrackFloor : public engine::Component {
public:
    /// Along the track (z), world units; the floor's object stands at its near end.
    float length = 60.0f;
    /// Across the track (x), world units, centred on the object.
    float width = 4.4f;
    glm::vec3 color{0.93f, 0.86f, 0.74f};
    glm::vec3 kerbColor{1.0f, 1.0f, 1.0f};

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("length", length);
        v.Field("width", width);
        v.Field("color", color);
        v.Field("kerbColor", kerbColor);
    }

protected:
    void Awake() override;
};
