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

/// Frames between sweeps of GPU meshes whose Mesh is gone.
constexpr uint64_t SWEEP_INTERVAL_FRAMES = 240;
/// How far above the shadowed region (towards the sun) casters still count, world units.
constexpr float SHADOW_CASTER_REACH = 40.0f;

GLint U(uint32_t program, const char* name) { return gl::GetUniformLocation(program, name); }

void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

} // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    if (!r->Init(error)) return nullptr;
    return r;
}

bool GlRenderer::Init(std::string& error) {
    const char* missing = nullptr;
    if (!gl::Load(missing)) {
        error = std::string("the OpenGL context lacks ") + missing + " (OpenGL 3.3 or OpenGL ES 3.0 is needed)";
        return false;
    }
    description_ = std::string(reinterpret_cast<const char*>(gl::GetString(GL_VERSION))) + " on " +
                   reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
    const std::pair<ShaderProgramKind, uint32_t*> programs[] = {{ShaderProgramKind::LIT, &litProgram_},
                                                                {ShaderProgramKind::SHADOW_DEPTH, &shadowProgram_},
                                                                {ShaderProgramKind::SKY, &skyProgram_},
                                                                {ShaderProgramKind::UI, &uiProgram_}};
    for (auto& [kind, slot] : programs) {
        *slot = BuildShaderProgram(kind, error);
        if (!*slot) return false;
    }
    gl::UseProgram(litProgram_);
    gl::Uniform1i(U(litProgram_, "uShadowMap"), 0);
    gl::UseProgram(uiProgram_);
    gl::Uniform1i(U(uiProgram_, "uTexture"), 0);
    gl::UseProgram(0);

    gl::GenVertexArrays(1, &emptyVao_);
    gl::GenBuffers(1, &instanceVbo_);

    gl::GenVertexArrays(1, &uiVao_);
    gl::GenBuffers(1, &uiVbo_);
    gl::GenBuffers(1, &uiIbo_);
    gl::BindVertexArray(uiVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    gl::EnableVertexAttribArray(ATTR_POSITION);
    gl::VertexAttribPointer(ATTR_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, position)));
    gl::EnableVertexAttribArray(ATTR_UV);
    gl::VertexAttribPointer(ATTR_UV, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, uv)));
    gl::EnableVertexAttribArray(ATTR_COLOR);
    gl::VertexAttribPointer(ATTR_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), Offset(offsetof(UiVertex, rgba)));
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
    for (auto& [mesh, gm] : meshes_) FreeMesh(gm);
    for (uint32_t t : uiTextures_) {
        if (t) gl::DeleteTextures(1, &t);
    }
    const uint32_t programs[] = {litProgram_, shadowProgram_, skyProgram_, uiProgram_};
    for (uint32_t p : programs) {
        if (p) gl::DeleteProgram(p);
    }
    const uint32_t vaos[] = {emptyVao_, uiVao_};
    gl::DeleteVertexArrays(2, vaos);
    const uint32_t buffers[] = {uiVbo_, uiIbo_, instanceVbo_};
    gl::DeleteBuffers(3, buffers);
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

// --- meshes -------------------------------------------------------------------

GlRenderer::GpuMesh* GlRenderer::Resolve(const MeshHandle& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it == meshes_.end()) it = meshes_.emplace(mesh.get(), GpuMesh{}).first;
    GpuMesh& gm = it->second;
    // An expired owner at this address is a different mesh that happens to live where a dead one did.
    if (!gm.vao || gm.owner.expired() || gm.version != mesh->version()) {
        gm.owner = mesh;
        Upload(gm, *mesh);
    }
    return &gm;
}

void GlRenderer::Upload(GpuMesh& gm, const Mesh& mesh) {
    if (!gm.vao) {
        gl::GenVertexArrays(1, &gm.vao);
        gl::GenBuffers(1, &gm.vbo);
        gl::GenBuffers(1, &gm.ibo);
    }
    gl::BindVertexArray(gm.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, gm.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                   mesh.vertices.data(), GL_STATIC_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                   mesh.indices.data(), GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(ATTR_POSITION);
    gl::VertexAttribPointer(ATTR_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            Offset(offsetof(MeshVertex, position)));
    gl::EnableVertexAttribArray(ATTR_NORMAL);
    gl::VertexAttribPointer(ATTR_NORMAL, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
    gl::EnableVertexAttribArray(ATTR_COLOR);
    gl::VertexAttribPointer(ATTR_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, rgba)));
    for (uint32_t a : {ATTR_MODEL_ROW0, ATTR_MODEL_ROW1, ATTR_MODEL_ROW2, ATTR_TINT, ATTR_PARAMS}) {
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribDivisor(a, 1);
    }
    gl::BindVertexArray(0);
    gm.indexCount = static_cast<int32_t>(mesh.indices.size());
    gm.version = mesh.version();
}

void GlRenderer::FreeMesh(GpuMesh& gm) {
    if (gm.vao) gl::DeleteVertexArrays(1, &gm.vao);
    const uint32_t buffers[] = {gm.vbo, gm.ibo};
    gl::DeleteBuffers(2, buffers);
    gm.vao = gm.vbo = gm.ibo = 0;
}

void GlRenderer::SweepDeadMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            FreeMesh(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::BindInstances(uint32_t first) {
    const size_t base = static_cast<size_t>(first) * sizeof(Instance);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int row = 0; row < 3; ++row) {
        gl::VertexAttribPointer(ATTR_MODEL_ROW0 + static_cast<uint32_t>(row), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                Offset(base + offsetof(Instance, rows) + sizeof(float) * 4 * static_cast<size_t>(row)));
    }
    gl::VertexAttribPointer(ATTR_TINT, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Instance), Offset(base + offsetof(Instance, tint)));
    gl::VertexAttribPointer(ATTR_PARAMS, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Instance),
                            Offset(base + offsetof(Instance, params)));
}

// --- targets --------------------------------------------------------------------

void GlRenderer::EnsureTargets(int width, int height, int shadowSize) {
    if (width != sceneWidth_ || height != sceneHeight_ || !sceneFbo_) {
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
            Warning("renderer: the off-screen frame of " + std::to_string(width) + "x" + std::to_string(height) +
                    " pixels is incomplete; the picture may be missing");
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

void GlRenderer::Draw(const RenderSettings& settings, const UiDrawList& ui, int width, int height, RenderStats& stats) {
    stats = RenderStats{};
    ++frame_;
    if (frame_ % SWEEP_INTERVAL_FRAMES == 0) SweepDeadMeshes();
    EnsureTargets(width, height, std::clamp(settings.shadowMapSize, 256, 4096));

    gl::BindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    gl::Viewport(0, 0, width, height);
    gl::DepthMask(GL_TRUE);
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::ClearColor(settings.skyHorizonColor.r, settings.skyHorizonColor.g, settings.skyHorizonColor.b, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    DrawScene(settings, width, height, stats);
    DrawUi(ui, width, height, stats);

    // Show it: the off-screen frame stays as it is for screenshots.
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    hasFrame_ = true;
}

void GlRenderer::DrawScene(const RenderSettings& settings, int width, int height, RenderStats& stats) {
    Camera* cam = Camera::main();
    if (!cam) return;
    const glm::mat4 viewProj = cam->viewProjectionMatrix();
    const Frustum frustum(viewProj);
    const Transform& camT = cam->transform();
    const glm::vec3 camPos = camT.position();
    const bool shadows = settings.shadows && settings.shadowStrength > 0.0f;
    const ShadowBox box =
        FitShadowBox(settings.lightDirection, camPos, glm::mat3_cast(camT.rotation()),
                     std::tan(glm::radians(std::clamp(cam->fieldOfView, 0.01f, 179.0f)) * 0.5f), cam->aspect(),
                     std::max(cam->nearClipPlane, 0.0f), std::min(settings.shadowDistance, cam->farClipPlane), shadowSize_,
                     SHADOW_CASTER_REACH);

    // Gather: one group per distinct mesh, each renderer tested against the view and the shadow box.
    groups_.clear();
    items_.clear();
    for (const MeshRenderer* r : MeshRenderer::EnabledRenderers()) {
        const MeshHandle& mesh = r->mesh;
        if (!mesh || mesh->indices.empty()) continue;
        const glm::mat4& model = r->transform().localToWorldMatrix();
        const glm::vec3 centre = glm::vec3(model * glm::vec4(mesh->boundsCenter, 1.0f));
        const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                      glm::length(glm::vec3(model[2]))});
        const float radius = mesh->boundsRadius * scale;
        const bool inView = frustum.IntersectsSphere(centre, radius);
        const bool casts = shadows && r->castShadows && !r->material.unlit && box.MayCastInto(centre, radius);
        if (!inView && !casts) continue;
        GpuMesh* gm = Resolve(mesh);
        if (gm->frameStamp != frame_) {
            gm->frameStamp = frame_;
            gm->group = static_cast<int32_t>(groups_.size());
            groups_.push_back(Group{gm, 0, 0, 0, 0, 0, 0});
        }
        Group& g = groups_[static_cast<size_t>(gm->group)];
        g.mainCount += inView ? 1u : 0u;
        g.shadowCount += casts ? 1u : 0u;
        items_.push_back(Item{r, gm->group, inView, casts});
    }
    uint32_t cursor = 0;
    for (Group& g : groups_) g.mainFirst = g.mainCursor = cursor, cursor += g.mainCount;
    for (Group& g : groups_) g.shadowFirst = g.shadowCursor = cursor, cursor += g.shadowCount;
    instances_.resize(cursor);
    for (const Item& it : items_) {
        const glm::mat4& m = it.renderer->transform().localToWorldMatrix();
        Instance inst;
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col) inst.rows[row][col] = m[col][row];
        }
        const glm::vec4& c = it.renderer->material.color;
        inst.tint[0] = Byte(c.r), inst.tint[1] = Byte(c.g), inst.tint[2] = Byte(c.b), inst.tint[3] = 255;
        inst.params[0] = it.renderer->material.unlit ? 255 : 0;
        inst.params[1] = it.renderer->receiveShadows && shadows ? 255 : 0;
        inst.params[2] = inst.params[3] = 0;
        Group& g = groups_[static_cast<size_t>(it.group)];
        if (it.inView) instances_[g.mainCursor++] = inst;
        if (it.castsShadow) instances_[g.shadowCursor++] = inst;
    }
    const size_t bytes = instances_.size() * sizeof(Instance);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (bytes > instanceBytes_) instanceBytes_ = std::max(bytes + bytes / 2, sizeof(Instance) * 256);
    // Orphaning lets the driver hand out fresh memory instead of waiting for the last frame's draws.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes_), nullptr, GL_STREAM_DRAW);
    if (bytes) gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

    // Shadow map: depth from the sun's side; the map is cleared even without casters so it reads "lit".
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    gl::Viewport(0, 0, shadowSize_, shadowSize_);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    if (shadows) {
        gl::Disable(GL_CULL_FACE); // planes and open shapes cast from either side
        gl::Enable(GL_POLYGON_OFFSET_FILL);
        gl::PolygonOffset(1.5f, 2.0f);
        gl::UseProgram(shadowProgram_);
        gl::UniformMatrix4fv(U(shadowProgram_, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(box.viewProjection));
        for (const Group& g : groups_) {
            if (!g.shadowCount) continue;
            gl::BindVertexArray(g.mesh->vao);
            BindInstances(g.shadowFirst);
            gl::DrawElementsInstanced(GL_TRIANGLES, g.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                      static_cast<GLsizei>(g.shadowCount));
            ++stats.drawCalls;
            stats.shadowCasters += static_cast<int>(g.shadowCount);
        }
        gl::Disable(GL_POLYGON_OFFSET_FILL);
    }

    // Lit meshes.
    gl::BindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    gl::Viewport(0, 0, width, height);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    // Our triangles are wound so that cross(b - a, c - a) points out; through the left-handed view that
    // reads clockwise on screen.
    gl::FrontFace(GL_CW);
    gl::UseProgram(litProgram_);
    const glm::vec3 toLight = -glm::normalize(glm::length(settings.lightDirection) > 1e-6f ? settings.lightDirection
                                                                                         : glm::vec3(0, -1, 0));
    gl::UniformMatrix4fv(U(litProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    gl::UniformMatrix4fv(U(litProgram_, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(box.viewProjection));
    gl::Uniform1f(U(litProgram_, "uShadowNormalOffset"), box.texelWorldSize * 1.5f);
    gl::Uniform3fv(U(litProgram_, "uToLight"), 1, glm::value_ptr(toLight));
    gl::Uniform3fv(U(litProgram_, "uLightColor"), 1, glm::value_ptr(settings.lightColor));
    gl::Uniform3fv(U(litProgram_, "uAmbientSky"), 1, glm::value_ptr(settings.ambientSkyColor));
    gl::Uniform3fv(U(litProgram_, "uAmbientGround"), 1, glm::value_ptr(settings.ambientGroundColor));
    gl::Uniform3fv(U(litProgram_, "uFogColor"), 1, glm::value_ptr(settings.skyHorizonColor));
    gl::Uniform2f(U(litProgram_, "uFogRange"), settings.fogStart, std::max(settings.fogEnd, settings.fogStart + 0.01f));
    gl::Uniform3fv(U(litProgram_, "uCameraPos"), 1, glm::value_ptr(camPos));
    gl::Uniform1f(U(litProgram_, "uShadowStrength"), shadows ? std::clamp(settings.shadowStrength, 0.0f, 1.0f) : 0.0f);
    gl::Uniform1f(U(litProgram_, "uShadowTexel"), 1.0f / static_cast<float>(shadowSize_));
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, shadowTexture_);
    for (const Group& g : groups_) {
        if (!g.mainCount) continue;
        gl::BindVertexArray(g.mesh->vao);
        BindInstances(g.mainFirst);
        gl::DrawElementsInstanced(GL_TRIANGLES, g.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                  static_cast<GLsizei>(g.mainCount));
        ++stats.drawCalls;
        stats.meshesDrawn += static_cast<int>(g.mainCount);
        stats.triangles += g.mesh->indexCount / 3 * static_cast<int>(g.mainCount);
    }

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
            if (!warnedTexture_) Warning("renderer: a UI draw command reaches past the index list; it is skipped");
            warnedTexture_ = true;
            continue;
        }
        uint32_t tex = c.texture < uiTextures_.size() ? uiTextures_[c.texture] : 0;
        if (!tex) {
            if (!warnedTexture_) {
                Warning("renderer: UI texture " + std::to_string(c.texture) + " does not exist; drawing it plain white");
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

void GlRenderer::Finish() const { gl::Finish(); }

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
