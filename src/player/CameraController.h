#pragma once
// Drives the game camera through a level: the load framing, the follow of the running formation, the
// flight to the merge table and the closer follow of the attacker. Its post-merge move ends the merge
// phase.
#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>

namespace engine {
class Camera;
class GameObject;
} // namespace engine

class CameraController : public engine::Component {
public:
    /// Which framing the camera is in, for the state dump and tests.
    enum class Phase { LOAD_FRAMING, RUN_FOLLOW, MERGE_VIEW, ATTACKER_FOLLOW };

    /// What the rig follows (re-targeted at every level load).
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Camera> mainCam;
    /// Sideways follow rate, per second.
    float followSpeed = 2.0f;
    float initialY = 0.0f;
    float initialZ = 0.0f;
    glm::vec3 startPos{0.0f};

    void LevelStartFunc();
    void MergeAreaArrivalFunc();
    void LevelLoaded();
    void MergeEndFunc();

    void Reflect(engine::FieldVisitor& v) override { v.Field("followSpeed", followSpeed); }

    Phase phase() const { return phase_; }
    static const char* PhaseName(Phase phase);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void Retarget(engine::Transform* t);
    Phase phase_ = Phase::LOAD_FRAMING;
};
