#include "platform/render/SceneGather.h"

#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ShadowBox.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// The cofactor matrix is the inverse transpose times the determinant: stretched models keep true
/// normals, and flipping it for a negative determinant keeps mirrored ones pointing out.
glm::mat3 NormalMatrix(const glm::mat3& linear, float det) {
    const glm::mat3 cofactor(glm::cross(linear[1], linear[2]), glm::cross(linear[2], linear[0]),
                             glm::cross(linear[0], linear[1]));
    return det < 0.0f ? -cofactor : cofactor;
}

/// A mirroring transform turns the winding inside out; swapping two corners keeps faces pointing out.
void AppendIndices(std::vector<uint32_t>& out, const std::vector<uint32_t>& idx, uint32_t base,
                   bool mirrored) {
    const size_t first = out.size();
    out.resize(first + idx.size() / 3 * 3);
    uint32_t* o = out.data() + first;
    const int second = mirrored ? 2 : 1, third = mirrored ? 1 : 2;
    for (size_t i = 0; i + 2 < idx.size(); i += 3, o += 3) {
        o[0] = base + idx[i];
        o[1] = base + idx[i + second];
        o[2] = base + idx[i + third];
    }
}

void AppendLit(SceneGeometry<SceneVertex>& g, const Mesh& mesh, const glm::mat4& model, const glm::vec4& tint,
               uint8_t lighting) {
    const uint32_t base = static_cast<uint32_t>(g.vertices.size());
    const glm::mat3 linear(model);
    const float det = glm::determinant(linear);
    const glm::mat3 normalMatrix = NormalMatrix(linear, det);
    const glm::vec3 t = glm::clamp(glm::vec3(tint), 0.0f, 1.0f);
    // Most materials are untinted, and a colour times one is the colour: the bytes are copied as they
    // are, the same result without three conversions a vertex (the frame's busiest loop on a phone).
    const bool untinted = t == glm::vec3(1.0f);
    g.vertices.resize(base + mesh.vertices.size());
    SceneVertex* out = g.vertices.data() + base;
    for (const MeshVertex& v : mesh.vertices) {
        out->position = glm::vec3(model * glm::vec4(v.position, 1.0f));
        out->normal = normalMatrix * v.normal;
        if (untinted) {
            out->rgba[0] = static_cast<uint8_t>(v.rgba >> 24);
            out->rgba[1] = static_cast<uint8_t>(v.rgba >> 16);
            out->rgba[2] = static_cast<uint8_t>(v.rgba >> 8);
        } else {
            out->rgba[0] = static_cast<uint8_t>(static_cast<float>(v.rgba >> 24 & 0xFF) * t.r + 0.5f);
            out->rgba[1] = static_cast<uint8_t>(static_cast<float>(v.rgba >> 16 & 0xFF) * t.g + 0.5f);
            out->rgba[2] = static_cast<uint8_t>(static_cast<float>(v.rgba >> 8 & 0xFF) * t.b + 0.5f);
        }
        out->rgba[3] = lighting;
        ++out;
    }
    AppendIndices(g.indices, mesh.indices, base, det < 0.0f);
}

void AppendPositions(SceneGeometry<glm::vec3>& g, const Mesh& mesh, const glm::mat4& model) {
    const uint32_t base = static_cast<uint32_t>(g.vertices.size());
    g.vertices.resize(base + mesh.vertices.size());
    glm::vec3* out = g.vertices.data() + base;
    for (const MeshVertex& v : mesh.vertices)
        *out++ = glm::vec3(model * glm::vec4(v.position, 1.0f));
    AppendIndices(g.indices, mesh.indices, base, glm::determinant(glm::mat3(model)) < 0.0f);
}

/// A disc under the bounds, as wide as the longest half-extent of the bounds seen from above; false
/// when the caster is too flat or too wide for one.
bool AppendBlob(SceneGeometry<SceneBlobVertex>& g, const Mesh& mesh, const glm::mat4& model,
                const glm::vec3& worldCentre, float maxRadius) {
    const glm::vec3 half = (mesh.boundsMax - mesh.boundsMin) * 0.5f;
    // Each box axis as it lies on the ground: a model turning about y keeps its blob, and one tipped
    // over gets the footprint it has now rather than the one it had standing.
    float reach = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const glm::vec3 a = glm::vec3(model[axis]) * half[axis];
        reach = std::max(reach, std::sqrt(a.x * a.x + a.z * a.z));
    }
    const float radius = reach * BLOB_RADIUS_FACTOR;
    if (!(radius > 0.0f && radius <= maxRadius)) return false;
    // The lowest point of the world bounds, whatever the rotation or a mirroring scale does.
    const float down =
        std::abs(model[0].y) * half.x + std::abs(model[1].y) * half.y + std::abs(model[2].y) * half.z;
    const glm::vec3 c = worldCentre - glm::vec3(0.0f, down - BLOB_LIFT, 0.0f);
    const uint32_t base = static_cast<uint32_t>(g.vertices.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& k : corners) {
        g.vertices.push_back({c + glm::vec3(k[0], 0.0f, k[1]) * radius, glm::vec2(k[0], k[1])});
    }
    g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    return true;
}

} // namespace

int ShadowMapSide(const RenderSettings& settings) {
    return std::clamp(settings.shadowMapSize, 256, 4096);
}

void GatherScene(const Camera* camera, const RenderSettings& settings, SceneDrawList& out) {
    out.Clear();
    out.shadowMapSize = ShadowMapSide(settings);
    if (!camera) return;
    out.hasCamera = true;
    out.viewProjection = camera->viewProjectionMatrix();
    const Frustum frustum(out.viewProjection);
    const Transform& camT = camera->transform();
    const glm::vec3 camPos = camT.position();
    out.cameraPosition = camPos;
    const glm::mat3 camRotation = glm::mat3_cast(camT.rotation());
    out.cameraRight = camRotation[0];
    out.cameraUp = camRotation[1];
    const bool shadowsOn = settings.shadowStrength > 0.0f;
    const bool mapShadows = shadowsOn && settings.shadowMode == ShadowMode::MAP;
    const bool blobs = shadowsOn && settings.shadowMode == ShadowMode::BLOB;
    out.mapShadows = mapShadows;
    out.shadowBox = FitShadowBox(
        settings.lightDirection, camPos, camRotation,
        std::tan(glm::radians(std::clamp(camera->fieldOfView, 0.01f, 179.0f)) * 0.5f), camera->aspect(),
        std::max(camera->nearClipPlane, 0.0f), std::min(settings.shadowDistance, camera->farClipPlane),
        out.shadowMapSize, SHADOW_CASTER_REACH);

    int blobCount = 0;
    for (MeshRenderer* r : MeshRenderer::EnabledRenderers()) {
        r->MakeMeshes(); // models left unmade while no frame was drawn
        if (!r->mesh || r->mesh->indices.empty()) continue;
        const glm::mat4& model = r->transform().localToWorldMatrix();
        // Far away, the simpler mesh: a soldier 30 units off is a few pixels tall.
        const bool far = r->farMesh && !r->farMesh->indices.empty() &&
                         glm::distance(glm::vec3(model[3]), camPos) > r->farMeshDistance;
        const Mesh* mesh = far ? r->farMesh.get() : r->mesh.get();
        const glm::vec3 centre = glm::vec3(model * glm::vec4(mesh->boundsCenter, 1.0f));
        const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                      glm::length(glm::vec3(model[2]))});
        const float radius = mesh->boundsRadius * scale;
        const bool inView = frustum.IntersectsSphere(centre, radius);
        const bool shadowing = r->castShadows && !r->material.unlit;
        if (blobs && inView && shadowing &&
            AppendBlob(out.blobs, *mesh, model, centre, settings.blobMaxRadius))
            ++blobCount;
        const bool casts = mapShadows && shadowing && out.shadowBox.MayCastInto(centre, radius);
        if (!inView && !casts) continue;
        out.items.push_back(SceneItem{r, mesh, glm::distance(centre, camPos) - radius, inView, casts});
    }
    // Near things first, so the depth test spares the pixels they hide (most of the ground).
    std::sort(out.items.begin(), out.items.end(),
              [](const SceneItem& a, const SceneItem& b) { return a.distance < b.distance; });

    int drawn = 0, casters = 0;
    for (const SceneItem& it : out.items) {
        const MeshRenderer& r = *it.renderer;
        const glm::mat4& model = r.transform().localToWorldMatrix();
        if (it.inView) {
            const uint8_t lighting = r.material.unlit
                                         ? SCENE_UNLIT
                                         : (r.receiveShadows && mapShadows ? SCENE_LIT_SHADOWED : SCENE_LIT);
            AppendLit(out.opaque, *it.mesh, model, r.material.color, lighting);
            ++drawn;
        }
        if (it.castsShadow) {
            AppendPositions(out.shadowCasters, *it.mesh, model);
            ++casters;
        }
    }
    if (mapShadows) out.AddPass(ScenePassKind::SHADOW_DEPTH, casters);
    out.AddPass(ScenePassKind::OPAQUE, drawn);
    if (blobCount > 0) out.AddPass(ScenePassKind::BLOB_SHADOWS, blobCount);
    out.AddPass(ScenePassKind::SKY);
}

} // namespace engine
