/*
 * Builds small collision scenes for tests and records the contact callbacks they cause. A test
 * makes volumes with the shape helpers, which share one routine for the object, its recorder and
 * its optional body, then advances time and drains the log. The recorders in a scene write to the
 * same vector, so entries from different objects keep the order in which the callbacks ran.
 */
#pragma once
// A headless world with helpers to build volumes and a recorder that logs contact calls as
// "self+other" (begin) and "self-other" (end).
#include "platform/App.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

enum class Body { NONE, KINEMATIC, DYNAMIC };

class ContactRecorder : public Component {
public:
    // Keeps only a pointer to the caller's vector, so that vector must stay in place while
    // callbacks can arrive.
    explicit ContactRecorder(std::vector<std::string>* log) : log_(log) {}
    void OnContactBegin(Collider& other) override {
        // The recorder's own object comes first: one on "ball" touching "wall" writes "ball+wall".
        log_->push_back(gameObject().name + "+" + other.gameObject().name);
    }
    void OnContactEnd(Collider& other) override {
        log_->push_back(gameObject().name + "-" + other.gameObject().name);
    }

private:
    std::vector<std::string>* log_;
};

class PhysicsScene : public ::testing::Test {
protected:
    App app;
    // Initialised from `app`, so it has to stay declared after it.
    PhysicsWorld& physics = app.Service<PhysicsWorld>();
    std::vector<std::string> log;

    /// One frame of exactly one fixed step.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i)
            app.Frame(app.time().fixedDeltaTime);
    }

    GameObject* Object(const std::string& name, const glm::vec3& position, Body body, bool recorder = true) {
        GameObject* o = app.world().CreateObject(name);
        o->transform().SetPosition(position);
        if (recorder) o->AddComponent<ContactRecorder>(&log);
        if (body != Body::NONE) {
            auto& rb = o->AddComponent<Rigidbody>();
            rb.isKinematic = body == Body::KINEMATIC;
            // Without gravity, a dynamic body doesn't start falling between steps and add contacts
            // the test didn't set up.
            rb.useGravity = false;
        }
        return o;
    }

    GameObject* Box(const std::string& name, const glm::vec3& position, const glm::vec3& size, bool trigger,
                    Body body = Body::NONE) {
        GameObject* o = Object(name, position, body);
        auto& box = o->AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return o;
    }

    GameObject* Sphere(const std::string& name, const glm::vec3& position, float radius, bool trigger,
                       Body body = Body::NONE) {
        GameObject* o = Object(name, position, body);
        auto& sphere = o->AddComponent<SphereCollider>();
        sphere.radius = radius;
        sphere.isTrigger = trigger;
        return o;
    }

    /// A flat square of two triangles at height y, `half` metres to each side of the origin.
    GameObject* MeshFloor(const std::string& name, float y, float half) {
        GameObject* o = Object(name, {0, y, 0}, Body::NONE);
        auto& mesh = o->AddComponent<MeshCollider>();
        // Both triangles are wound so that their right-handed normal points to +y; the vertices
        // lie at local y 0, and the object's position supplies the height.
        mesh.SetMesh({{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}},
                     {0, 2, 1, 0, 3, 2});
        return o;
    }

    std::vector<std::string> TakeLog() {
        std::vector<std::string> out;
        // Swapping empties the log but leaves the vector itself where the recorders point, so the
        // next call returns only newer contacts.
        out.swap(log);
        return out;
    }
};

using Log = std::vector<std::string>;

} // namespace physics_test
