// Index: set-up and tear-down; stream buffers (one upload for every pass and the UI); targets (the
// off-screen frame and the shadow map); the frame and one function per kind of scene pass; the UI;
// read-back.
#include "platform/render/GlRenderer.h"

#include "platform/Log.h"
#include "platform/render/GlFunctions.h"
#include "platform/render/Shaders.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {

GLint U(uint32_t program, const char* name) {
    return gl::GetUniformLocation(program, name);
}

void* Offset(size_t bytes) {
    return reinterpret_cast<void*>(bytes);
}

/// One vertex attribute of the vertex array and array buffer bound now.
void Attribute(GLuint location, GLint components, GLenum type, bool normalized, size_t stride,
               size_t offset) {
    gl::EnableVertexAttribArray(location);
    gl::VertexAttribPointer(location, components, type, normalized ? GL_TRUE : GL_FALSE,
                            static_cast<GLsizei>(stride), Offset(offset));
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
        {ShaderProgramKind::UI, &uiProgram_}};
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
    InitBuffers(shadowCasters_);
    Attribute(ATTR_POSITION, 3, GL_FLOAT, false, sizeof(glm::vec3), 0);
    InitBuffers(opaque_);
    Attribute(ATTR_POSITION, 3, GL_FLOAT, false, sizeof(SceneVertex), offsetof(SceneVertex, position));
    Attribute(ATTR_NORMAL, 3, GL_FLOAT, false, sizeof(SceneVertex), offsetof(SceneVertex, normal));
    Attribute(ATTR_COLOR, 4, GL_UNSIGNED_BYTE, true, sizeof(SceneVertex), offsetof(SceneVertex, rgba));
    InitBuffers(blobs_);
    Attribute(ATTR_POSITION, 3, GL_FLOAT, false, sizeof(SceneBlobVertex),
              offsetof(SceneBlobVertex, position));
    Attribute(ATTR_CORNER, 2, GL_FLOAT, false, sizeof(SceneBlobVertex), offsetof(SceneBlobVertex, corner));
    InitBuffers(ui_);
    Attribute(ATTR_POSITION, 2, GL_FLOAT, false, sizeof(UiVertex), offsetof(UiVertex, position));
    Attribute(ATTR_UV, 2, GL_FLOAT, false, sizeof(UiVertex), offsetof(UiVertex, uv));
    Attribute(ATTR_COLOR, 4, GL_UNSIGNED_BYTE, true, sizeof(UiVertex), offsetof(UiVertex, rgba));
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
    for (StreamBuffers* b : {&shadowCasters_, &opaque_, &blobs_, &ui_})
        FreeBuffers(*b);
    for (uint32_t t : uiTextures_) {
        if (t) gl::DeleteTextures(1, &t);
    }
    const uint32_t programs[] = {litProgram_,  litShadowedProgram_, shadowProgram_,
                                 blobProgram_, skyProgram_,         uiProgram_};
    for (uint32_t p : programs) {
        if (p) gl::DeleteProgram(p);
    }
    if (emptyVao_) gl::DeleteVertexArrays(1, &emptyVao_);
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

// --- stream buffers --------------------------------------------------------------

/// Leaves the new vertex array and its buffers bound, for the attributes.
void GlRenderer::InitBuffers(StreamBuffers& b) {
    gl::GenVertexArrays(1, &b.vao);
    gl::GenBuffers(1, &b.vbo);
    gl::GenBuffers(1, &b.ibo);
    gl::BindVertexArray(b.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, b.vbo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
}

void GlRenderer::FreeBuffers(StreamBuffers& b) {
    if (b.vao) gl::DeleteVertexArrays(1, &b.vao);
    const uint32_t buffers[] = {b.vbo, b.ibo};
    gl::DeleteBuffers(2, buffers);
    b = StreamBuffers{};
}

/// Leaves the vertex array bound, ready to draw.
void GlRenderer::Upload(StreamBuffers& b, const void* vertices, size_t vertexBytes,
                        const std::vector<uint32_t>& indices) {
    gl::BindVertexArray(b.vao);
    const size_t ib = indices.size() * sizeof(uint32_t);
    gl::BindBuffer(GL_ARRAY_BUFFER, b.vbo);
    if (vertexBytes > b.vboBytes) b.vboBytes = vertexBytes + vertexBytes / 2;
    // Orphaning lets the driver hand out fresh memory instead of waiting for the last frame's draws.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vboBytes), nullptr, GL_STREAM_DRAW);
    if (vertexBytes) gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices);
    if (ib > b.iboBytes) b.iboBytes = ib + ib / 2;
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.iboBytes), nullptr, GL_STREAM_DRAW);
    if (ib) gl::BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), indices.data());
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

void GlRenderer::Draw(const RenderSettings& settings, const SceneDrawList& scene, const UiDrawList& ui,
                      int width, int height, bool keepFrame, RenderStats& stats) {
    stats = RenderStats{};
    EnsureTargets(width, height, scene.shadowMapSize, keepFrame);
    frameTarget_ = keepFrame ? sceneFbo_ : 0;

    gl::BindFramebuffer(GL_FRAMEBUFFER, frameTarget_);
    gl::Viewport(0, 0, width, height);
    gl::DepthMask(GL_TRUE);
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::ClearColor(settings.skyHorizonColor.r, settings.skyHorizonColor.g, settings.skyHorizonColor.b, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    for (const ScenePass& pass : scene.passes)
        DrawPass(pass, scene, settings, width, height, stats);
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

void GlRenderer::DrawPass(const ScenePass& pass, const SceneDrawList& scene, const RenderSettings& settings,
                          int width, int height, RenderStats& stats) {
    switch (pass.kind) {
    case ScenePassKind::SHADOW_DEPTH:
        DrawShadowDepth(pass, scene, stats);
        break;
    case ScenePassKind::OPAQUE:
        DrawOpaque(pass, scene, settings, width, height, stats);
        break;
    case ScenePassKind::BLOB_SHADOWS:
        DrawBlobs(pass, scene, settings, stats);
        break;
    case ScenePassKind::SKY:
        DrawSky(scene, settings, stats);
        break;
    }
}

void GlRenderer::DrawShadowDepth(const ScenePass& pass, const SceneDrawList& scene, RenderStats& stats) {
    // Depth from the sun's side; the map is cleared even without casters so it reads "lit".
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    gl::Viewport(0, 0, shadowSize_, shadowSize_);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    if (scene.shadowCasters.indices.empty()) return;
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
                         glm::value_ptr(scene.shadowBox.viewProjection));
    Upload(shadowCasters_, scene.shadowCasters);
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(scene.shadowCasters.indices.size()), GL_UNSIGNED_INT,
                     nullptr);
    ++stats.drawCalls;
    stats.shadowCasters += pass.objectCount;
    gl::Disable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::DrawOpaque(const ScenePass& pass, const SceneDrawList& scene, const RenderSettings& settings,
                            int width, int height, RenderStats& stats) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, frameTarget_);
    gl::Viewport(0, 0, width, height);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    // Our triangles are wound so that cross(b - a, c - a) points out; through the left-handed view that
    // reads clockwise on screen.
    gl::FrontFace(GL_CW);
    stats.meshesDrawn += pass.objectCount;
    stats.triangles += static_cast<int>(scene.opaque.triangleCount());
    if (scene.opaque.indices.empty()) return;
    const bool shadows = scene.mapShadows;
    const uint32_t lit = shadows ? litShadowedProgram_ : litProgram_;
    gl::UseProgram(lit);
    const glm::vec3 toLight = -glm::normalize(
        glm::length(settings.lightDirection) > 1e-6f ? settings.lightDirection : glm::vec3(0, -1, 0));
    gl::UniformMatrix4fv(U(lit, "uViewProj"), 1, GL_FALSE, glm::value_ptr(scene.viewProjection));
    gl::UniformMatrix4fv(U(lit, "uLightViewProj"), 1, GL_FALSE,
                         glm::value_ptr(scene.shadowBox.viewProjection));
    gl::Uniform1f(U(lit, "uShadowNormalOffset"), scene.shadowBox.texelWorldSize * 1.5f);
    gl::Uniform3fv(U(lit, "uToLight"), 1, glm::value_ptr(toLight));
    gl::Uniform3fv(U(lit, "uLightColor"), 1, glm::value_ptr(settings.lightColor));
    gl::Uniform3fv(U(lit, "uAmbientSky"), 1, glm::value_ptr(settings.ambientSkyColor));
    gl::Uniform3fv(U(lit, "uAmbientGround"), 1, glm::value_ptr(settings.ambientGroundColor));
    gl::Uniform3fv(U(lit, "uFogColor"), 1, glm::value_ptr(settings.skyHorizonColor));
    gl::Uniform2f(U(lit, "uFogRange"), settings.fogStart,
                  std::max(settings.fogEnd, settings.fogStart + 0.01f));
    gl::Uniform3fv(U(lit, "uCameraPos"), 1, glm::value_ptr(scene.cameraPosition));
    gl::Uniform1f(U(lit, "uShadowStrength"),
                  shadows ? std::clamp(settings.shadowStrength, 0.0f, 1.0f) : 0.0f);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, shadowTexture_);
    Upload(opaque_, scene.opaque);
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(scene.opaque.indices.size()), GL_UNSIGNED_INT,
                     nullptr);
    ++stats.drawCalls;
}

void GlRenderer::DrawBlobs(const ScenePass& pass, const SceneDrawList& scene, const RenderSettings& settings,
                           RenderStats& stats) {
    if (scene.blobs.indices.empty()) return;
    Upload(blobs_, scene.blobs);
    gl::UseProgram(blobProgram_);
    gl::UniformMatrix4fv(U(blobProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(scene.viewProjection));
    gl::Uniform1f(U(blobProgram_, "uStrength"), std::clamp(settings.shadowStrength, 0.0f, 1.0f) * 0.8f);
    gl::Uniform3fv(U(blobProgram_, "uCameraPos"), 1, glm::value_ptr(scene.cameraPosition));
    gl::Uniform2f(U(blobProgram_, "uFogRange"), settings.fogStart,
                  std::max(settings.fogEnd, settings.fogStart + 0.01f));
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    gl::DepthMask(GL_FALSE);
    gl::DepthFunc(GL_LEQUAL);
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(scene.blobs.indices.size()), GL_UNSIGNED_INT,
                     nullptr);
    ++stats.drawCalls;
    stats.shadowCasters += pass.objectCount;
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    gl::DepthFunc(GL_LESS);
}

void GlRenderer::DrawSky(const SceneDrawList& scene, const RenderSettings& settings, RenderStats& stats) {
    // Where nothing was drawn: depth still at the far plane.
    gl::BindFramebuffer(GL_FRAMEBUFFER, frameTarget_);
    gl::Disable(GL_CULL_FACE);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_FALSE);
    gl::UseProgram(skyProgram_);
    const glm::mat4 inv = glm::inverse(scene.viewProjection);
    gl::UniformMatrix4fv(U(skyProgram_, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    gl::Uniform3fv(U(skyProgram_, "uCameraPos"), 1, glm::value_ptr(scene.cameraPosition));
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
    Upload(ui_, ui.vertices.data(), ui.vertices.size() * sizeof(UiVertex), ui.indices);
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
