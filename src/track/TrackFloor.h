#pragma once
// A stretch of running surface. Stacks that leave its edges fall.
#include "platform/Component.h"

class TrackFloor : public engine::Component {
public:
    /// Along the track (z), world units; the floor's object stands at its near end.
    float length = 60.0f;
    /// Across the track (x), world units, centred on the object.
    float width = 4.4f;

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("length", length);
        v.Field("width", width);
    }
};
