#include "platform/render/GlRenderer.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/GlFunctions.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shaders.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {

/// How far above the shadowed region (towards the sun) casters still count, world units.
constexpr float SHADOW_CASTER_REACH = 40.0f;

GLint U(uint32_t program, const char* name) {
    return gl::GetUniformLocation(program, name);
}

void* Offset(size_t bytes) {
    return reinterpret_cast<void*>(bytes);
}

} // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    if (!r->Init(error)) return nullptr;
    return r;
}

bool GlRenderer::Init(std::string& error) {
    const char* missing = nullptr;
    if (!gl::Load(missing)) {
        error =
            std::string("the OpenGL context lacks ") + missing + " (OpenGL 3.3 or OpenGL ES 3.0 is needed)";
        return false;
    }
    description_ = std::string(reinterpret_cast<const char*>(gl::GetString(GL_VERSION))) + " on " +
                   reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
    const std::pair<ShaderProgramKind, uint32_t*> programs[] = {
        {ShaderProgramKind::LIT, &litProgram_},
        {ShaderProgramKind::LIT_SHADOWED, &litShadowedProgram_},
        {ShaderProgramKind::SHADOW_DEPTH, &shadowProgram_},
        {ShaderProgramKind::BLOB, &blobProgram_},
        {ShaderProgramKind::SKY, &skyProgram_},
        {ShaderProgramKind::UI, &uiProgram_},
        {ShaderProgramKind::PARTICLE, &particleProgram_}};
    for (auto& [kind, slot] : programs) {
        *slot = BuildShaderProgram(kind, error);
        if (!*slot) return false;
    }
    gl::UseProgram(litShadowedProgram_);
    gl::Uniform1i(U(litShadowedProgram_, "uShadowMap"), 0);
    gl::UseProgram(uiProgram_);
    gl::Uniform1i(U(uiProgram_, "uTexture"), 0);
    gl::UseProgram(0);

    gl::GenVertexArrays(1, &emptyVao_);
    InitBatch(main_, true);
    InitBatch(shadow_, false);

    gl::GenVertexArrays(1, &uiVao_);
    gl::GenBuffers(1, &uiVbo_);
    gl::GenBuffers(1, &uiIbo_);
    gl::BindVertexArray(uiVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    gl::EnableVertexAttribArray(ATTR_POSITION);
    gl::VertexAttribPointer(ATTR_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                            Offset(offsetof(UiVertex, position)));
    gl::EnableVertexAttribArray(ATTR_UV);
    gl::VertexAttribPointer(ATTR_UV, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, uv)));
    gl::EnableVertexAttribArray(ATTR_COLOR);
    gl::VertexAttribPointer(ATTR_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                            Offset(offsetof(UiVertex, rgba)));
    gl::BindVertexArray(0);

    gl::GenVertexArrays(1, &blobVao_);
    gl::GenBuffers(1, &blobVbo_);
    gl::GenBuffers(1, &blobIbo_);
    gl::BindVertexArray(blobVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, blobVbo_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, blobIbo_);
    gl::EnableVertexAttribArray(ATTR_POSITION);
    gl::VertexAttribPointer(ATTR_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(BlobVertex),
                            Offset(offsetof(BlobVertex, position)));
    gl::EnableVertexAttribArray(ATTR_CORNER);
    gl::VertexAttribPointer(ATTR_CORNER, 2, GL_FLOAT, GL_FALSE, sizeof(BlobVertex),
                            Offset(offsetof(BlobVertex, corner)));
    gl::BindVertexArray(0);

    gl::GenVertexArrays(1, &particleVao_);
    gl::GenBuffers(1, &particleVbo_);
    gl::GenBuffers(1, &particleIbo_);
    gl::BindVertexArray(particleVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
    gl::EnableVertexAttribArray(ATTR_POSITION);
    gl::VertexAttribPointer(ATTR_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                            Offset(offsetof(ParticleVertex, position)));
    gl::EnableVertexAttribArray(ATTR_CORNER);
    gl::VertexAttribPointer(ATTR_CORNER, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                            Offset(offsetof(ParticleVertex, corner)));
    gl::EnableVertexAttribArray(ATTR_COLOR);
    gl::VertexAttribPointer(ATTR_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleVertex),
                            Offset(offsetof(ParticleVertex, rgba)));
    gl::BindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    SetUiTexture(0, 1, 1, white);

    if (gl::GetError() != GL_NO_ERROR) {
        error = "OpenGL reported an error while setting up the renderer";
        return false;
    }
    return true;
}

GlRenderer::~GlRenderer() {
    FreeBatch(main_);
    FreeBatch(shadow_);
    for (uint32_t t : uiTextures_) {
        if (t) gl::DeleteTextures(1, &t);
    }
    const uint32_t programs[] = {litProgram_, litShadowedProgram_, shadowProgram_,  blobProgram_,
                                 skyProgram_, uiProgram_,          particleProgram_};
    for (uint32_t p : programs) {
        if (p) gl::DeleteProgram(p);
    }
    const uint32_t vaos[] = {emptyVao_, uiVao_, blobVao_, particleVao_};
    gl::DeleteVertexArrays(4, vaos);
    const uint32_t buffers[] = {uiVbo_, uiIbo_, blobVbo_, blobIbo_, particleVbo_, particleIbo_};
    gl::DeleteBuffers(6, buffers);
    if (sceneFbo_) gl::DeleteFramebuffers(1, &sceneFbo_);
    const uint32_t rbs[] = {sceneColor_, sceneDepth_};
    gl::DeleteRenderbuffers(2, rbs);
    if (shadowFbo_) gl::DeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) gl::DeleteTextures(1, &shadowTexture_);
}

void GlRenderer::SetUiTexture(uint32_t handle, int width, int height, const uint8_t* rgba) {
    if (handle >= uiTextures_.size()) uiTextures_.resize(handle + 1, 0);
    uint32_t& tex = uiTextures_[handle];
    if (!tex) gl::GenTextures(1, &tex);
    gl::BindTexture(GL_TEXTURE_2D, tex);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::BindTexture(GL_TEXTURE_2D, 0);
}

// --- batches ------------------------------------------------------------------

void GlRenderer::InitBatch(Batch& b, bool withNormalsAndColour) {
    gl::GenVertexArrays(1, &b.vao);
    gl::GenBuffers(1, &b.vbo);
    gl::GenBuffers(1, &b.ibo);
    gl::BindVertexArray(b.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, b.vbo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    gl::EnableVertexAttribArray(ATTR_POSITION);
    gl::VertexAttribPointer(ATTR_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                            Offset(offsetof(BatchVertex, position)));
    if (withNormalsAndColour) {
        gl::EnableVertexAttribArray(ATTR_NORMAL);
        gl::VertexAttribPointer(ATTR_NORMAL, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                                Offset(offsetof(BatchVertex, normal)));
        gl::EnableVertexAttribArray(ATTR_COLOR);
        gl::VertexAttribPointer(ATTR_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex),
                                Offset(offsetof(BatchVertex, rgba)));
    }
    gl::BindVertexArray(0);
}

void GlRenderer::FreeBatch(Batch& b) {
    if (b.vao) gl::DeleteVertexArrays(1, &b.vao);
    const uint32_t buffers[] = {b.vbo, b.ibo};
    gl::DeleteBuffers(2, buffers);
    b.vao = b.vbo = b.ibo = 0;
}

void GlRenderer::Append(Batch& b, const Mesh& mesh, const glm::mat4& model, const glm::vec4& tint,
                        uint8_t flags, bool withNormalsAndColour) {
    const uint32_t base = static_cast<uint32_t>(b.vertices.size());
    const glm::mat3 linear(model);
    // The cofactor matrix is the inverse transpose times the determinant: stretched models keep true
    // normals, and flipping it for a negative determinant keeps mirrored ones pointing out.
    const float det = glm::determinant(linear);
    const glm::mat3 cofactor(glm::cross(linear[1], linear[2]), glm::cross(linear[2], linear[0]),
                             glm::cross(linear[0], linear[1]));
    const glm::mat3 normalMatrix = det < 0.0f ? -cofactor : cofactor;
    const glm::vec3 t = glm::clamp(glm::vec3(tint), 0.0f, 1.0f);
    for (const MeshVertex& v : mesh.vertices) {
        BatchVertex out;
        out.position = glm::vec3(model * glm::vec4(v.position, 1.0f));
        if (withNormalsAndColour) {
            out.normal = normalMatrix * v.normal;
            out.rgba[0] = static_cast<uint8_t>(static_cast<float>(v.rgba >> 24 & 0xFF) * t.r + 0.5f);
            out.rgba[1] = static_cast<uint8_t>(static_cast<float>(v.rgba >> 16 & 0xFF) * t.g + 0.5f);
            out.rgba[2] = static_cast<uint8_t>(static_cast<float>(v.rgba >> 8 & 0xFF) * t.b + 0.5f);
            out.rgba[3] = flags;
        } else {
            out.normal = glm::vec3(0.0f);
            out.rgba[0] = out.rgba[1] = out.rgba[2] = out.rgba[3] = 0;
        }
        b.vertices.push_back(out);
    }
    // A mirroring transform turns the winding inside out; swap two corners to keep faces pointing out.
    const bool mirrored = det < 0.0f;
    const auto& idx = mesh.indices;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        b.indices.push_back(base + idx[i]);
        b.indices.push_back(base + idx[i + (mirrored ? 2 : 1)]);
        b.indices.push_back(base + idx[i + (mirrored ? 1 : 2)]);
    }
}

void GlRenderer::Upload(Batch& b) {
    gl::BindVertexArray(b.vao);
    const size_t vb = b.vertices.size() * sizeof(BatchVertex), ib = b.indices.size() * sizeof(uint32_t);
    gl::BindBuffer(GL_ARRAY_BUFFER, b.vbo);
    if (vb > b.vboBytes) b.vboBytes = vb + vb / 2;
    // Orphaning lets the driver hand out fresh memory instead of waiting for the last frame's draws.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vboBytes), nullptr, GL_STREAM_DRAW);
    if (vb) gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), b.vertices.data());
    if (ib > b.iboBytes) b.iboBytes = ib + ib / 2;
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.iboBytes), nullptr, GL_STREAM_DRAW);
    if (ib) gl::BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), b.indices.data());
}

// --- targets --------------------------------------------------------------------

void GlRenderer::EnsureTargets(int width, int height, int shadowSize, bool keepFrame) {
    if (keepFrame && (width != sceneWidth_ || height != sceneHeight_ || !sceneFbo_)) {
        if (!sceneFbo_) {
            gl::GenFramebuffers(1, &sceneFbo_);
            gl::GenRenderbuffers(1, &sceneColor_);
            gl::GenRenderbuffers(1, &sceneDepth_);
        }
        gl::BindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        gl::BindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
        gl::BindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
        if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Warning("renderer: the off-screen frame of " + std::to_string(width) + "x" +
                    std::to_string(height) + " pixels is incomplete; the picture may be missing");
        }
        sceneWidth_ = width;
        sceneHeight_ = height;
        hasFrame_ = false;
    }
    if (shadowSize != shadowSize_ || !shadowFbo_) {
        if (!shadowFbo_) {
            gl::GenFramebuffers(1, &shadowFbo_);
            gl::GenTextures(1, &shadowTexture_);
        }
        gl::BindTexture(GL_TEXTURE_2D, shadowTexture_);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                       GL_UNSIGNED_INT, nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl::BindTexture(GL_TEXTURE_2D, 0);
        gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
        const GLenum none = GL_NONE;
        gl::DrawBuffers(1, &none);
        gl::ReadBuffer(GL_NONE);
        if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Warning("renderer: the shadow map is incomplete; shadows may look wrong");
        }
        shadowSize_ = shadowSize;
    }
}

// --- frame ----------------------------------------------------------------------

void GlRenderer::Draw(const RenderSettings& settings, const UiDrawList& ui, int width, int height,
                      bool keepFrame, RenderStats& stats) {
    stats = RenderStats{};
    EnsureTargets(width, height, std::clamp(settings.shadowMapSize, 256, 4096), keepFrame);
    frameTarget_ = keepFrame ? sceneFbo_ : 0;

    gl::BindFramebuffer(GL_FRAMEBUFFER, frameTarget_);
    gl::Viewport(0, 0, width, height);
    gl::DepthMask(GL_TRUE);
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::ClearColor(settings.skyHorizonColor.r, settings.skyHorizonColor.g, settings.skyHorizonColor.b, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    DrawScene(settings, width, height, stats);
    DrawParticles(settings, stats);
    DrawUi(ui, width, height, stats);

    if (keepFrame) {
        // Show it: the off-screen frame stays as it is for screenshots.
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl::BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    hasFrame_ = keepFrame;
}

void GlRenderer::DrawScene(const RenderSettings& settings, int width, int height, RenderStats& stats) {
    Camera* cam = Camera::main();
    if (!cam) return;
    const glm::mat4 viewProj = cam->viewProjectionMatrix();
    const Frustum frustum(viewProj);
    const Transform& camT = cam->transform();
    const glm::vec3 camPos = camT.position();
    const bool shadows = settings.shadowMode == ShadowMode::MAP && settings.shadowStrength > 0.0f;
    const bool blobs = settings.shadowMode == ShadowMode::BLOB && settings.shadowStrength > 0.0f;
    blobVertices_.clear();
    blobIndices_.clear();
    const ShadowBox box =
        FitShadowBox(settings.lightDirection, camPos, glm::mat3_cast(camT.rotation()),
                     std::tan(glm::radians(std::clamp(cam->fieldOfView, 0.01f, 179.0f)) * 0.5f),
                     cam->aspect(), std::max(cam->nearClipPlane, 0.0f),
                     std::min(settings.shadowDistance, cam->farClipPlane), shadowSize_, SHADOW_CASTER_REACH);

    // Gather: each renderer is tested against the view and the shadow box.
    items_.clear();
    for (const MeshRenderer* r : MeshRenderer::EnabledRenderers()) {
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
        if (blobs && inView && r->castShadows && !r->material.unlit) {
            // A disc under the bounds, as wide as the wider horizontal half-extent.
            const glm::vec3 half = (mesh->boundsMax - mesh->boundsMin) * 0.5f;
            const float rx = half.x * glm::length(glm::vec3(model[0])),
                        rz = half.z * glm::length(glm::vec3(model[2]));
            const float blob = std::max(rx, rz) * 1.15f;
            if (blob > 0.0f && blob <= settings.blobMaxRadius) {
                // The lowest point of the world bounds, whatever the rotation or a mirroring scale does.
                const glm::vec3 boxCentre = glm::vec3(model * glm::vec4(mesh->boundsCenter, 1.0f));
                const float down = std::abs(model[0].y) * half.x + std::abs(model[1].y) * half.y +
                                   std::abs(model[2].y) * half.z;
                const glm::vec3 c = boxCentre - glm::vec3(0.0f, down - 0.02f, 0.0f);
                const uint32_t base = static_cast<uint32_t>(blobVertices_.size());
                const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                for (const auto& k : corners) {
                    blobVertices_.push_back({c + glm::vec3(k[0], 0.0f, k[1]) * blob, glm::vec2(k[0], k[1])});
                }
                blobIndices_.insert(blobIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
        }
        const bool casts = shadows && r->castShadows && !r->material.unlit && box.MayCastInto(centre, radius);
        if (!inView && !casts) continue;
        items_.push_back(Item{r, mesh, glm::distance(centre, camPos) - radius, inView, casts});
    }
    // Near things first, so the depth test spares the pixels they hide (most of the ground).
    std::sort(items_.begin(), items_.end(),
              [](const Item& a, const Item& b) { return a.distance < b.distance; });
    // One batch per pass, in world space: the frame stays a few draw calls whatever the mix of meshes,
    // and software GL pays a fixed price for every instance of an instanced draw.
    main_.vertices.clear();
    main_.indices.clear();
    shadow_.vertices.clear();
    shadow_.indices.clear();
    int castCount = 0;
    for (const Item& it : items_) {
        const MeshRenderer& r = *it.renderer;
        const glm::mat4& model = r.transform().localToWorldMatrix();
        if (it.inView) {
            // Colour alpha carries the lighting mode: 0 unlit, 128 lit, 255 lit and shadowed.
            const uint8_t flags = r.material.unlit ? 0 : (r.receiveShadows && shadows ? 255 : 128);
            Append(main_, *it.mesh, model, r.material.color, flags, true);
            ++stats.meshesDrawn;
        }
        if (it.castsShadow) {
            Append(shadow_, *it.mesh, model, glm::vec4(1.0f), 0, false);
            ++castCount;
        }
    }
    stats.triangles = static_cast<int>(main_.indices.size() / 3);

    // Shadow map: depth from the sun's side; the map is cleared even without casters so it reads "lit".
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    gl::Viewport(0, 0, shadowSize_, shadowSize_);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    if (shadows) {
        // Back faces only: half the triangles are dropped before setup (the costly part of software
        // rasterisers), and the depth stored is the far side's, which keeps lit faces free of acne.
        // Single-sided planes therefore cast no shadow from above.
        gl::Enable(GL_CULL_FACE);
        gl::CullFace(GL_FRONT);
        gl::FrontFace(GL_CW);
        gl::Enable(GL_POLYGON_OFFSET_FILL);
        gl::PolygonOffset(1.5f, 2.0f);
        gl::UseProgram(shadowProgram_);
        gl::UniformMatrix4fv(U(shadowProgram_, "uLightViewProj"), 1, GL_FALSE,
                             glm::value_ptr(box.viewProjection));
        if (!shadow_.indices.empty()) {
            Upload(shadow_);
            gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(shadow_.indices.size()), GL_UNSIGNED_INT,
                             nullptr);
            ++stats.drawCalls;
            stats.shadowCasters += castCount;
        }
        gl::Disable(GL_POLYGON_OFFSET_FILL);
    }

    // Lit meshes.
    gl::BindFramebuffer(GL_FRAMEBUFFER, frameTarget_);
    gl::Viewport(0, 0, width, height);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    // Our triangles are wound so that cross(b - a, c - a) points out; through the left-handed view that
    // reads clockwise on screen.
    gl::FrontFace(GL_CW);
    const uint32_t lit = shadows ? litShadowedProgram_ : litProgram_;
    gl::UseProgram(lit);
    const glm::vec3 toLight = -glm::normalize(
        glm::length(settings.lightDirection) > 1e-6f ? settings.lightDirection : glm::vec3(0, -1, 0));
    gl::UniformMatrix4fv(U(lit, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    gl::UniformMatrix4fv(U(lit, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(box.viewProjection));
    gl::Uniform1f(U(lit, "uShadowNormalOffset"), box.texelWorldSize * 1.5f);
    gl::Uniform3fv(U(lit, "uToLight"), 1, glm::value_ptr(toLight));
    gl::Uniform3fv(U(lit, "uLightColor"), 1, glm::value_ptr(settings.lightColor));
    gl::Uniform3fv(U(lit, "uAmbientSky"), 1, glm::value_ptr(settings.ambientSkyColor));
    gl::Uniform3fv(U(lit, "uAmbientGround"), 1, glm::value_ptr(settings.ambientGroundColor));
    gl::Uniform3fv(U(lit, "uFogColor"), 1, glm::value_ptr(settings.skyHorizonColor));
    gl::Uniform2f(U(lit, "uFogRange"), settings.fogStart,
                  std::max(settings.fogEnd, settings.fogStart + 0.01f));
    gl::Uniform3fv(U(lit, "uCameraPos"), 1, glm::value_ptr(camPos));
    gl::Uniform1f(U(lit, "uShadowStrength"),
                  shadows ? std::clamp(settings.shadowStrength, 0.0f, 1.0f) : 0.0f);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, shadowTexture_);
    if (!main_.indices.empty()) {
        Upload(main_);
        gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(main_.indices.size()), GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }

    if (blobs) DrawBlobs(settings, viewProj, camPos, stats);

    // Sky where nothing was drawn.
    gl::Disable(GL_CULL_FACE);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_FALSE);
    gl::UseProgram(skyProgram_);
    const glm::mat4 inv = glm::inverse(viewProj);
    gl::UniformMatrix4fv(U(skyProgram_, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    gl::Uniform3fv(U(skyProgram_, "uCameraPos"), 1, glm::value_ptr(camPos));
    gl::Uniform3fv(U(skyProgram_, "uSkyTop"), 1, glm::value_ptr(settings.skyTopColor));
    gl::Uniform3fv(U(skyProgram_, "uSkyHorizon"), 1, glm::value_ptr(settings.skyHorizonColor));
    gl::BindVertexArray(emptyVao_);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    gl::DepthMask(GL_TRUE);
    gl::DepthFunc(GL_LESS);
    gl::BindVertexArray(0);
}

void GlRenderer::DrawBlobs(const RenderSettings& settings, const glm::mat4& viewProj, const glm::vec3& camPos,
                           RenderStats& stats) {
    if (blobIndices_.empty()) return;
    gl::BindVertexArray(blobVao_);
    const size_t vb = blobVertices_.size() * sizeof(BlobVertex), ib = blobIndices_.size() * sizeof(uint32_t);
    gl::BindBuffer(GL_ARRAY_BUFFER, blobVbo_);
    if (vb > blobVboBytes_) blobVboBytes_ = vb + vb / 2;
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blobVboBytes_), nullptr, GL_STREAM_DRAW);
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), blobVertices_.data());
    if (ib > blobIboBytes_) blobIboBytes_ = ib + ib / 2;
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(blobIboBytes_), nullptr, GL_STREAM_DRAW);
    gl::BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), blobIndices_.data());
    gl::UseProgram(blobProgram_);
    gl::UniformMatrix4fv(U(blobProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    gl::Uniform1f(U(blobProgram_, "uStrength"), std::clamp(settings.shadowStrength, 0.0f, 1.0f) * 0.8f);
    gl::Uniform3fv(U(blobProgram_, "uCameraPos"), 1, glm::value_ptr(camPos));
    gl::Uniform2f(U(blobProgram_, "uFogRange"), settings.fogStart,
                  std::max(settings.fogEnd, settings.fogStart + 0.01f));
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    gl::DepthMask(GL_FALSE);
    gl::DepthFunc(GL_LEQUAL);
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(blobIndices_.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.shadowCasters += static_cast<int>(blobIndices_.size() / 6);
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    gl::DepthFunc(GL_LESS);
}

// Particles come after the opaque scene and the sky: they test depth (hidden behind walls) but write
// none, so billboards never cut holes into one another. Smoke is drawn back to front first, then fire
// adds its light on top.
void GlRenderer::DrawParticles(const RenderSettings& settings, RenderStats& stats) {
    const ParticleDrawList* list = particles_;
    Camera* cam = Camera::main();
    if (!list || list->indices.empty() || !cam) return;
    const glm::mat4 viewProj = cam->viewProjectionMatrix();
    const glm::vec3 camPos = cam->transform().position();
    gl::BindVertexArray(particleVao_);
    const size_t vb = list->vertices.size() * sizeof(ParticleVertex),
                 ib = list->indices.size() * sizeof(uint32_t);
    gl::BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    if (vb > particleVboBytes_) particleVboBytes_ = vb + vb / 2;
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVboBytes_), nullptr, GL_STREAM_DRAW);
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), list->vertices.data());
    if (ib > particleIboBytes_) particleIboBytes_ = ib + ib / 2;
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleIboBytes_), nullptr,
                   GL_STREAM_DRAW);
    gl::BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), list->indices.data());
    gl::UseProgram(particleProgram_);
    gl::UniformMatrix4fv(U(particleProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    gl::Uniform3fv(U(particleProgram_, "uCameraPos"), 1, glm::value_ptr(camPos));
    gl::Uniform3fv(U(particleProgram_, "uFogColor"), 1, glm::value_ptr(settings.skyHorizonColor));
    gl::Uniform2f(U(particleProgram_, "uFogRange"), settings.fogStart,
                  std::max(settings.fogEnd, settings.fogStart + 0.01f));
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_FALSE);
    gl::Enable(GL_BLEND);
    const GLint additive = U(particleProgram_, "uAdditive");
    if (list->alphaIndexCount > 0) {
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        gl::Uniform1f(additive, 0.0f);
        gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(list->alphaIndexCount), GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }
    if (list->additiveIndexCount() > 0) {
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        gl::Uniform1f(additive, 1.0f);
        gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(list->additiveIndexCount()), GL_UNSIGNED_INT,
                         Offset(static_cast<size_t>(list->alphaIndexCount) * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
    stats.particles += static_cast<int>(list->indices.size() / 6);
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    gl::DepthFunc(GL_LESS);
    gl::BindVertexArray(0);
}

void GlRenderer::DrawUi(const UiDrawList& ui, int width, int height, RenderStats& stats) {
    if (ui.commands.empty() || ui.vertices.empty() || ui.indices.empty()) return;
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::UseProgram(uiProgram_);
    gl::Uniform2f(U(uiProgram_, "uScreen"), static_cast<float>(width), static_cast<float>(height));
    gl::BindVertexArray(uiVao_);
    const size_t vb = ui.vertices.size() * sizeof(UiVertex), ib = ui.indices.size() * sizeof(uint32_t);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    if (vb > uiVboBytes_) uiVboBytes_ = vb + vb / 2;
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVboBytes_), nullptr, GL_STREAM_DRAW);
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), ui.vertices.data());
    if (ib > uiIboBytes_) uiIboBytes_ = ib + ib / 2;
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIboBytes_), nullptr, GL_STREAM_DRAW);
    gl::BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), ui.indices.data());
    gl::ActiveTexture(GL_TEXTURE0);
    for (const UiDrawCommand& c : ui.commands) {
        if (c.indexCount == 0) continue;
        if (static_cast<size_t>(c.firstIndex) + c.indexCount > ui.indices.size()) {
            if (!warnedTexture_)
                Warning("renderer: a UI draw command reaches past the index list; it is skipped");
            warnedTexture_ = true;
            continue;
        }
        uint32_t tex = c.texture < uiTextures_.size() ? uiTextures_[c.texture] : 0;
        if (!tex) {
            if (!warnedTexture_) {
                Warning("renderer: UI texture " + std::to_string(c.texture) +
                        " does not exist; drawing it plain white");
            }
            warnedTexture_ = true;
            tex = uiTextures_[0];
        }
        gl::BindTexture(GL_TEXTURE_2D, tex);
        gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                         Offset(static_cast<size_t>(c.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
        ++stats.uiCommands;
    }
    gl::Disable(GL_BLEND);
    gl::Enable(GL_DEPTH_TEST);
    gl::BindVertexArray(0);
}

void GlRenderer::Finish() const {
    gl::Finish();
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgbaTopDown, int& width, int& height) const {
    if (!hasFrame_ || !sceneFbo_) return false;
    width = sceneWidth_;
    height = sceneHeight_;
    rgbaTopDown.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgbaTopDown.data());
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run from the bottom; pictures from the top.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgbaTopDown.data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgbaTopDown.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return true;
}

} // namespace engine
