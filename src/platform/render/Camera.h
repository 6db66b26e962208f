#pragma once
// The camera component: a perspective view from its object's transform (forward +z, up +y, the
// engine's left-handed frame), with a vertical field of view and near and far planes. The renderer
// draws from Camera::main(); gameplay converts between world points, screen pixels (origin bottom
// left, the size of Input's screen) and viewport coordinates (screen / screen size) through it.
// The conversion to OpenGL's right-handed clip space is inside projectionMatrix(); nothing else in
// the engine's frame ever sees it.
#include "platform/Component.h"
#include "platform/render/Ray.h"

#include <glm/glm.hpp>

namespace engine {

class Camera : public Component {
public:
    /// Vertical field of view, degrees. Default 60.
    float fieldOfView = 60.0f;
    /// Distance of the near clipping plane along the view direction, world units. Default 0.3.
    float nearClipPlane = 0.3f;
    /// Distance of the far clipping plane, world units. Default 1000.
    float farClipPlane = 1000.0f;

    /// The camera the game sees through: the earliest-enabled camera that is still active and enabled,
    /// or nullptr when there is none.
    static Camera* main();

    /// Screen size in pixels (Input's screen; the drawable size of the window).
    int pixelWidth() const;
    int pixelHeight() const;
    /// Width over height of the screen.
    float aspect() const;

    /// World to the camera's own frame: x right, y up, z forward (left-handed, like the world).
    /// Ignores the transform's scale.
    glm::mat4 worldToCameraMatrix() const;
    /// The camera's frame to OpenGL clip space (depth -1 at the near plane, +1 at the far plane).
    glm::mat4 projectionMatrix() const;
    /// projectionMatrix() * worldToCameraMatrix().
    glm::mat4 viewProjectionMatrix() const;

    /// World point to screen pixels; z is the distance in front of the camera along its forward axis
    /// (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// World point to viewport coordinates (0..1 across the screen); z as in WorldToScreenPoint.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    /// Screen pixels to viewport coordinates: x and y divided by the screen size, z unchanged.
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    /// Screen pixels plus z = distance in front of the camera to a world point.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    /// The ray from the near plane through a screen point (pixels; z ignored).
    Ray ScreenPointToRay(const glm::vec3& screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// Direction in the camera's frame through a viewport point, with z = 1.
    glm::vec3 ViewDirection(const glm::vec2& viewport) const;
};

} // namespace engine
