#pragma once
// The base of every widget that draws: a colour, and whether the pointer ray cast can hit it.
// The UiSystem calls Paint for each active and enabled graphic under a canvas, in hierarchy order.
#include "platform/Component.h"
#include "platform/ui/UiFrame.h"

#include <glm/glm.hpp>

namespace engine {

class UiDrawWriter;

class UiGraphic : public Component {
public:
    /// Colour multiplied with the picture, components 0..1. Default opaque white.
    glm::vec4 color{1.0f};
    /// Whether this widget counts for UiSystem::Raycast and IsPointerOverUi (and so takes clicks).
    bool raycastTarget = true;

    /// Appends this widget's triangles for a rectangle placed by `frame`.
    virtual void Paint(const UiFrame& frame, UiDrawWriter& out) = 0;
};

} // namespace engine
