#include "platform/App.h"
#include "platform/render/Camera.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        GameObject* o = app.world().CreateObject("cam");
        cam = &o->AddComponent<Camera>();
        cam->fieldOfView = 50.0f;
        cam->nearClipPlane = 0.3f;
        cam->farClipPlane = 200.0f;
        o->transform().SetPosition({1.0f, 5.2f, -6.0f});
        o->transform().SetEulerAngles({32.0f, 10.0f, 0.0f});
    }
    App app; // 540 x 960 screen
    Camera* cam = nullptr;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

TEST_F(CameraTest, AxesOfTheScreenFollowTheLeftHandedWorld) {
    // A camera at the origin looking down +z: right of it is right on screen, above it is up.
    cam->transform().SetPositionAndRotation({0, 0, 0}, glm::quat(1, 0, 0, 0));
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {270, 480, 10}, 1e-3f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 270.0f);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 480.0f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -10}).z, 0.0f)
        << "points behind the camera carry a negative depth";
    // The top edge of the screen is half the vertical field of view above the axis.
    const float top = 10.0f * std::tan(glm::radians(25.0f));
    EXPECT_NEAR(cam->WorldToScreenPoint({0, top, 10}).y, 960.0f, 1e-2f);
}

TEST_F(CameraTest, ScreenAndWorldConversionsAreInverse) {
    const glm::vec3 points[] = {{0, 0, 0}, {2.5f, 0.3f, 12.0f}, {-3, 1, 40}, {1, 5, 2}};
    for (const glm::vec3& p : points) {
        const glm::vec3 s = cam->WorldToScreenPoint(p);
        ExpectNear(cam->ScreenToWorldPoint(s), p, 1e-3f);
        const Ray ray = cam->ScreenPointToRay(s);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The ray passes through the point, from in front of the camera.
        const glm::vec3 toP = p - ray.origin;
        ExpectNear(ray.GetPoint(glm::dot(toP, ray.direction)), p, 1e-3f);
        EXPECT_GT(glm::dot(toP, ray.direction), 0.0f);
    }
}

TEST_F(CameraTest, ViewportIsScreenOverScreenSizeWithDepthPassedThrough) {
    ExpectNear(cam->ScreenToViewportPoint({270, 240, 7.5f}), {0.5f, 0.25f, 7.5f}, 1e-6f);
    app.input().SetScreenSize(1080, 1920);
    ExpectNear(cam->ScreenToViewportPoint({270, 240, -2}), {0.25f, 0.125f, -2}, 1e-6f);
}

TEST_F(CameraTest, ProjectionMatrixPutsPointsWhereTheScreenConversionSays) {
    // The renderer draws with the matrices, gameplay places labels with WorldToScreenPoint: they must agree.
    const glm::mat4 vp = cam->viewProjectionMatrix();
    const glm::vec3 points[] = {{0, 0, 0}, {2.5f, 0.3f, 12.0f}, {-3, 1, 40}};
    for (const glm::vec3& p : points) {
        const glm::vec4 clip = vp * glm::vec4(p, 1.0f);
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        const glm::vec3 s = cam->WorldToScreenPoint(p);
        EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 540.0f, s.x, 1e-2f);
        EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * 960.0f, s.y, 1e-2f);
        EXPECT_NEAR(clip.w, s.z, 1e-3f);
    }
    // Depth runs from -1 at the near plane to +1 at the far plane.
    const glm::vec3 fwd = cam->transform().forward(), pos = cam->transform().position();
    const glm::vec4 nearClip = vp * glm::vec4(pos + fwd * 0.3f, 1.0f);
    const glm::vec4 farClip = vp * glm::vec4(pos + fwd * 200.0f, 1.0f);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-4f);
    EXPECT_NEAR(farClip.z / farClip.w, 1.0f, 1e-4f);
}

TEST_F(CameraTest, MainIsTheEarliestEnabledCameraStillEnabled) {
    EXPECT_EQ(Camera::main(), cam);
    GameObject* other = app.world().CreateObject("second");
    Camera& second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    cam->SetEnabled(true);
    EXPECT_EQ(Camera::main(), &second) << "re-enabling puts a camera at the back of the queue";
    app.world().Destroy(other);
    app.Frame(1.0f / 60.0f);
    EXPECT_EQ(Camera::main(), cam);
    cam->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}
