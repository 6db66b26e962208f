/*
 * Keeps a process-wide list of enabled cameras and does the perspective maths between world space,
 * viewport and screen pixels. The matrices and the point conversions use the same clamped field of
 * view and aspect, so a point lands in the same place either way. Screen conversions are chained
 * through viewport coordinates, and ViewDirection is the shared step that leads from the screen
 * back into the world. No matrix is cached, so edits to the fields or the transform show in the
 * next call.
 */
#include "platform/render/Camera.h"

#include "platform/App.h"
#include "platform/GameObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
// Cameras in the order they were enabled; a camera leaves the list in OnDisable, which runs before it
// is destroyed, so the raw pointers never dangle.
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// The limits keep tan(fov / 2) above zero and finite; at 0 degrees the projection would divide by
// zero, and near 180 the tangent blows up.
constexpr float MIN_FIELD_OF_VIEW = 0.01f;
constexpr float MAX_FIELD_OF_VIEW = 179.0f;
} // namespace

Camera* Camera::main() {
    for (Camera* c : EnabledCameras()) {
        if (c->isActiveAndEnabled()) return c;
    }
    return nullptr;
}

void Camera::OnEnable() {
    EnabledCameras().push_back(this);
}

void Camera::OnDisable() {
    auto& cameras = EnabledCameras();
    // std::remove keeps the order of the remaining cameras, which main() relies on to find the
    // earliest one.
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

int Camera::pixelWidth() const {
    // Without an App the screen counts as 540 x 960, which gives an aspect of 0.5625.
    return App::Exists() ? App::Get().input().screenWidth() : 540;
}
int Camera::pixelHeight() const {
    return App::Exists() ? App::Get().input().screenHeight() : 960;
}

float Camera::aspect() const {
    const int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The conjugate of a unit quaternion is its inverse, so r turns world axes into camera axes.
    const glm::mat3 r = glm::mat3_cast(glm::conjugate(t.rotation()));
    glm::mat4 m(r);
    // Inverts world = R * v + position, hence the rotated, negated position. An unturned camera at
    // (0, 0, -10) sees the world origin at z = 10.
    m[3] = glm::vec4(-(r * t.position()), 1.0f);
    return m;
}

glm::mat4 Camera::projectionMatrix() const {
    const float fov = std::clamp(fieldOfView, MIN_FIELD_OF_VIEW, MAX_FIELD_OF_VIEW);
    const float f = 1.0f / std::tan(glm::radians(fov) * 0.5f);
    const float n = std::max(nearClipPlane, 1e-4f);
    // Keeps the far plane beyond the near one, so that fr - n below is never zero.
    const float fr = std::max(farClipPlane, n * 1.001f);
    // The usual OpenGL perspective applied to (x, y, -z): the camera frame looks down +z, clip space
    // expects -z, so the z flip is folded in here and w = +z.
    glm::mat4 p(0.0f);
    p[0][0] = f / aspect();
    p[1][1] = f;
    p[2][2] = (fr + n) / (fr - n);
    p[2][3] = 1.0f;
    // With n = 1 and fr = 3 the depth terms are 2 and -3: z = 1 gives (2 - 3) / 1 = -1, and z = 3
    // gives (6 - 3) / 3 = 1.
    p[3][2] = -2.0f * fr * n / (fr - n);
    return p;
}

glm::mat4 Camera::viewProjectionMatrix() const {
    return projectionMatrix() * worldToCameraMatrix();
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec3 v = glm::vec3(worldToCameraMatrix() * glm::vec4(world, 1.0f));
    const float fov = std::clamp(fieldOfView, MIN_FIELD_OF_VIEW, MAX_FIELD_OF_VIEW);
    const float tanHalf = std::tan(glm::radians(fov) * 0.5f);
    // A point exactly in the camera's plane has no projection; keep the result finite.
    const float z = std::abs(v.z) < 1e-6f ? (v.z < 0.0f ? -1e-6f : 1e-6f) : v.z;
    const float ndcX = v.x / (z * tanHalf * aspect());
    const float ndcY = v.y / (z * tanHalf);
    // The unadjusted v.z is returned, so callers can tell a point behind the camera, whose x and y
    // come out mirrored.
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, v.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    const float w = static_cast<float>(std::max(1, pixelWidth()));
    const float h = static_cast<float>(std::max(1, pixelHeight()));
    return {screen.x / w, screen.y / h, screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()),
            viewport.z};
}

glm::vec3 Camera::ViewDirection(const glm::vec2& viewport) const {
    const float fov = std::clamp(fieldOfView, MIN_FIELD_OF_VIEW, MAX_FIELD_OF_VIEW);
    const float tanHalf = std::tan(glm::radians(fov) * 0.5f);
    // Undoes the viewport mapping at depth 1: the centre (0.5, 0.5) gives (0, 0, 1), and the top
    // edge at 60 degrees gives y = 0.577.
    return {(viewport.x * 2.0f - 1.0f) * tanHalf * aspect(), (viewport.y * 2.0f - 1.0f) * tanHalf, 1.0f};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec3 vp = ScreenToViewportPoint(screen);
    const Transform& t = transform();
    // The direction has z = 1 and is not normalized, so screen.z measures depth along the forward
    // axis and not length along the slanted ray.
    return t.position() + t.rotation() * (ViewDirection(glm::vec2(vp)) * screen.z);
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    const glm::vec3 vp = ScreenToViewportPoint(screen);
    const glm::vec3 dir = ViewDirection(glm::vec2(vp));
    const Transform& t = transform();
    Ray ray;
    // The unnormalized direction puts the origin on the near plane itself; a negative near
    // distance starts the ray at the camera.
    ray.origin = t.position() + t.rotation() * (dir * std::max(nearClipPlane, 0.0f));
    ray.direction = glm::normalize(t.rotation() * dir);
    return ray;
}

} // namespace engine
