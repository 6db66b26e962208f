// Index: set-up and tear-down (programs built on first use); stream buffers (one upload for every
// pass and the UI); targets (the off-screen frame and the shadow map); the frame and one function per
// kind of scene pass, the blended ones sharing one program and state; the UI; read-back; the warm-up
// that compiles every pipeline of a usual frame before the first one.
#include "platform/render/GlRenderer.h"

#include "platform/Log.h"
#include "platform/StartupTiming.h"
#include "platform/render/GlFunctions.h"
#include "platform/render/Shaders.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace engine {

namespace {

/// Uniform locations already asked for. A frame sets some thirty uniforms by name, and a browser's
/// GL answers each such question in JavaScript, copying and parsing the name: a tenth of a frame's
/// own work on a slow phone. The names are literals, so their address is the key. Emptied when a
/// renderer goes, as its program ids may be handed out again. One list per thread: the lit pipeline
/// is warmed on a second context on a thread of its own while the first one draws.
struct KnownUniform {
    uint32_t program;
    const char* name;
    GLint location;
    size_t value; ///< its entry in gUniformValues
};
/// The values last given to each uniform, as its program keeps them: most stay the same from one draw
/// to the next (the blended program is set up four times a frame), and each call a browser passes on
/// costs as much as a small draw. Kept per location, not per name: one name may be two literals.
struct UniformValue {
    uint32_t program;
    GLint location;
    int floats = 0; ///< of `value` that are set; 0 until the first value
    float value[16];
};
thread_local std::vector<KnownUniform> gKnownUniforms;
thread_local std::vector<UniformValue> gUniformValues;

KnownUniform& Known(uint32_t program, const char* name) {
    for (KnownUniform& u : gKnownUniforms) {
        if (u.program == program && u.name == name) return u;
    }
    const GLint location = gl::GetUniformLocation(program, name);
    size_t value = 0;
    while (value < gUniformValues.size() &&
           !(gUniformValues[value].program == program && gUniformValues[value].location == location))
        ++value;
    if (value == gUniformValues.size()) gUniformValues.push_back({program, location, 0, {}});
    gKnownUniforms.push_back({program, name, location, value});
    return gKnownUniforms.back();
}

GLint U(uint32_t program, const char* name) {
    return Known(program, name).location;
}

/// True when the uniform already holds these `n` floats; else records them for the caller to set.
bool Unchanged(const KnownUniform& known, const float* v, int n) {
    UniformValue& u = gUniformValues[known.value];
    if (u.floats == n && std::memcmp(u.value, v, sizeof(float) * static_cast<size_t>(n)) == 0) return true;
    std::memcpy(u.value, v, sizeof(float) * static_cast<size_t>(n));
    u.floats = n;
    return false;
}

void Set(uint32_t program, const char* name, float x) {
    KnownUniform& u = Known(program, name);
    if (!Unchanged(u, &x, 1)) gl::Uniform1f(u.location, x);
}

void Set(uint32_t program, const char* name, float x, float y) {
    KnownUniform& u = Known(program, name);
    const float v[2] = {x, y};
    if (!Unchanged(u, v, 2)) gl::Uniform2f(u.location, x, y);
}

void Set(uint32_t program, const char* name, const glm::vec3& v) {
    KnownUniform& u = Known(program, name);
    if (!Unchanged(u, glm::value_ptr(v), 3)) gl::Uniform3fv(u.location, 1, glm::value_ptr(v));
}

void Set(uint32_t program, const char* name, const glm::mat4& m) {
    KnownUniform& u = Known(program, name);
    if (!Unchanged(u, glm::value_ptr(m), 16))
        gl::UniformMatrix4fv(u.location, 1, GL_FALSE, glm::value_ptr(m));
}

// With a buffer bound, GL reads the pointer argument of attribute and draw calls as a byte offset
// into that buffer; this makes the cast explicit.
void* Offset(size_t bytes) {
    return reinterpret_cast<void*>(bytes);
}

/// One vertex attribute of the vertex array and array buffer bound now.
void Attribute(GLuint location, GLint components, GLenum type, bool normalized, size_t stride,
               size_t offset) {
    gl::EnableVertexAttribArray(location);
    // The vertex array records the array buffer bound at this moment, so the right buffer must be
    // bound before the call. Normalized bytes reach the shader as 0 to 1: 255 becomes 1.0.
    gl::VertexAttribPointer(location, components, type, normalized ? GL_TRUE : GL_FALSE,
                            static_cast<GLsizei>(stride), Offset(offset));
}

} // namespace

bool GlRenderer::LoadFunctions(std::string& error) {
    const char* missing = nullptr;
    if (gl::Load(missing)) return true;
    error = std::string("the OpenGL context lacks ") + missing + " (OpenGL 3.3 or OpenGL ES 3.0 is needed)";
    return false;
}

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error, unsigned pipelines, bool loadFunctions) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    if (!r->Init(error, pipelines, loadFunctions)) return nullptr;
    return r;
}

bool GlRenderer::Init(std::string& error, unsigned pipelines, bool loadFunctions) {
    if (loadFunctions && !LoadFunctions(error)) return false;
    description_ = std::string(reinterpret_cast<const char*>(gl::GetString(GL_VERSION))) + " on " +
                   reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
    // The programs of every frame asked for; the map-shadow ones wait until shadows are first drawn.
    if (!BuildPrograms(pipelines, error)) return false;

    InitBuffers(shadowCasters_);
    Attribute(ATTR_POSITION, 3, GL_FLOAT, false, sizeof(glm::vec3), 0);
    InitBuffers(opaque_);
    Attribute(ATTR_POSITION, 3, GL_FLOAT, false, sizeof(SceneVertex), offsetof(SceneVertex, position));
    Attribute(ATTR_NORMAL, 3, GL_FLOAT, false, sizeof(SceneVertex), offsetof(SceneVertex, normal));
    Attribute(ATTR_COLOR, 4, GL_UNSIGNED_BYTE, true, sizeof(SceneVertex), offsetof(SceneVertex, rgba));
    // Blobs, the sky, particles and the UI share one vertex layout as they share one program:
    // software GL compiles its vertex stage per layout too.
    for (StreamBuffers* b : {&blobs_, &sky_, &particles_, &ui_}) {
        InitBuffers(*b);
        Attribute(ATTR_POSITION, 3, GL_FLOAT, false, sizeof(ParticleVertex),
                  offsetof(ParticleVertex, position));
        Attribute(ATTR_CORNER, 2, GL_FLOAT, false, sizeof(ParticleVertex), offsetof(ParticleVertex, corner));
        Attribute(ATTR_COLOR, 4, GL_UNSIGNED_BYTE, true, sizeof(ParticleVertex),
                  offsetof(ParticleVertex, rgba));
    }
    gl::BindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    SetUiTexture(0, 1, 1, white);

    if (gl::GetError() != GL_NO_ERROR) {
        error = "OpenGL reported an error while setting up the renderer";
        return false;
    }
    return true;
}

bool GlRenderer::BuildPrograms(unsigned pipelines, std::string& error) {
    std::vector<ShaderProgramKind> kinds;
    if (pipelines & LIT_PIPELINE) kinds.push_back(ShaderProgramKind::LIT);
    if (pipelines & BLENDED_PIPELINE) {
        kinds.push_back(ShaderProgramKind::BLENDED);
        kinds.push_back(ShaderProgramKind::SKY);
    }
    if (pipelines & UI_PIPELINE) {
        kinds.push_back(ShaderProgramKind::UI);
        kinds.push_back(ShaderProgramKind::UI_PLAIN);
    }
    // Compiling them all first and asking for the results afterwards lets a driver work on them in
    // parallel.
    for (ShaderProgramKind kind : kinds) {
        const int i = static_cast<int>(kind);
        if (!programs_[i] && !programFailed_[i] && !pendingPrograms_[i].program)
            pendingPrograms_[i] = StartShaderProgram(kind);
    }
    for (ShaderProgramKind kind : kinds) {
        if (!Program(kind)) {
            error = programErrors_[static_cast<int>(kind)];
            return false;
        }
    }
    return true;
}

uint32_t GlRenderer::Program(ShaderProgramKind kind) {
    const int i = static_cast<int>(kind);
    if (programs_[i] || programFailed_[i]) return programs_[i];
    StartupPhase phase(ShaderProgramName(kind));
    if (!pendingPrograms_[i].program) pendingPrograms_[i] = StartShaderProgram(kind);
    std::string error;
    programs_[i] = FinishShaderProgram(pendingPrograms_[i], error);
    if (!programs_[i]) {
        programFailed_[i] = true;
        programErrors_[i] = error;
        Warning("renderer: " + error + "; what it draws is left out");
        return 0;
    }
    gl::UseProgram(programs_[i]);
    if (kind == ShaderProgramKind::LIT_SHADOWED) gl::Uniform1i(U(programs_[i], "uShadowMap"), 0);
    if (kind == ShaderProgramKind::UI) gl::Uniform1i(U(programs_[i], "uTexture"), 0);
    gl::UseProgram(0);
    return programs_[i];
}

GlRenderer::~GlRenderer() {
    for (StreamBuffers* b : {&shadowCasters_, &opaque_, &blobs_, &sky_, &ui_, &particles_})
        FreeBuffers(*b);
    for (uint32_t t : uiTextures_) {
        if (t) gl::DeleteTextures(1, &t);
    }
    for (int i = 0; i < SHADER_PROGRAM_KINDS; ++i) {
        if (programs_[i]) gl::DeleteProgram(programs_[i]);
        if (pendingPrograms_[i].program) gl::DeleteProgram(pendingPrograms_[i].program);
    }
    gKnownUniforms.clear();
    gUniformValues.clear();
    if (sceneFbo_) gl::DeleteFramebuffers(1, &sceneFbo_);
    const uint32_t rbs[] = {sceneColor_, sceneDepth_};
    gl::DeleteRenderbuffers(2, rbs);
    if (shadowFbo_) gl::DeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) gl::DeleteTextures(1, &shadowTexture_);
}

namespace {

// The smallest power of two not below n: 5 gives 8, 8 stays 8, and 1 or less gives 1.
int PowerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

} // namespace

// Setting a handle again replaces its picture but keeps the GL texture name. The picture must be
// at least 1x1, since the padding repeats its last row and column.
void GlRenderer::SetUiTexture(uint32_t handle, int width, int height, const uint8_t* rgba) {
    // The handle is the index into both vectors, so they grow together. Setting handle 5 when only
    // slot 0 exists leaves slots 1 to 4 at texture 0, which DrawUi treats as not existing.
    if (handle >= uiTextures_.size()) {
        uiTextures_.resize(handle + 1, 0);
        uiTextureScale_.resize(handle + 1, glm::vec2(1.0f));
    }
    const int w = PowerOfTwoAtLeast(width), h = PowerOfTwoAtLeast(height);
    std::vector<uint8_t> padded;
    if (w != width || h != height) {
        // The last row and column go on into the padding, so filtering at the picture's edge reads
        // the edge itself, as clamping would.
        padded.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        // A 100x30 picture becomes 128x32: rows 30 and 31 repeat row 29, and columns 100 to 127
        // repeat pixel 99 of their row.
        for (int y = 0; y < h; ++y) {
            const uint8_t* from = rgba + static_cast<size_t>(std::min(y, height - 1)) * width * 4;
            uint8_t* to = padded.data() + static_cast<size_t>(y) * w * 4;
            std::memcpy(to, from, static_cast<size_t>(width) * 4);
            for (int x = width; x < w; ++x)
                std::memcpy(to + static_cast<size_t>(x) * 4, from + static_cast<size_t>(width - 1) * 4, 4);
        }
        // The upload below reads from this buffer, which is why padded is declared outside the if.
        rgba = padded.data();
    }
    // Must be worked out before width and height are overwritten with the padded size. For 100x30
    // in 128x32 it is (0.78125, 0.9375); DrawUi hands it to the shader to shrink the picture's 0
    // to 1 coordinates to the filled part.
    uiTextureScale_[handle] = {static_cast<float>(width) / static_cast<float>(w),
                               static_cast<float>(height) / static_cast<float>(h)};
    width = w;
    height = h;
    uint32_t& tex = uiTextures_[handle];
    if (!tex) gl::GenTextures(1, &tex);
    gl::BindTexture(GL_TEXTURE_2D, tex);
    // Rows are tightly packed; a larger alignment left set elsewhere could make GL skip bytes
    // between them.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // GL's default minifying filter expects mipmaps. Only level 0 is uploaded, so without this the
    // texture would be incomplete and could not be sampled.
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
    // The vertex array goes first because the index buffer binding is part of its state; bound
    // earlier, the index buffer would attach to whichever vertex array was current.
    gl::BindVertexArray(b.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, b.vbo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
}

void GlRenderer::FreeBuffers(StreamBuffers& b) {
    if (b.vao) gl::DeleteVertexArrays(1, &b.vao);
    const uint32_t buffers[] = {b.vbo, b.ibo};
    gl::DeleteBuffers(2, buffers);
    // Back to zero names and sizes, so freeing the same set twice does nothing the second time.
    b = StreamBuffers{};
}

/// Leaves the vertex array bound, ready to draw.
void GlRenderer::Upload(StreamBuffers& b, const void* vertices, size_t vertexBytes,
                        const std::vector<uint32_t>& indices) {
    gl::BindVertexArray(b.vao);
    const size_t ib = indices.size() * sizeof(uint32_t);
    gl::BindBuffer(GL_ARRAY_BUFFER, b.vbo);
#ifdef __EMSCRIPTEN__
    // A browser's GL runs in another process, which never makes the page wait for the last frame's
    // draws; but it clears every buffer it is given storage for, half a megabyte a frame here. So
    // the storage is only ever grown, and the frame's geometry written into it.
    constexpr bool ORPHAN = false;
#else
    // Orphaning lets the driver hand out fresh memory instead of waiting for the last frame's draws.
    constexpr bool ORPHAN = true;
#endif
    if (vertexBytes > b.vboBytes || ORPHAN) {
        if (vertexBytes > b.vboBytes) b.vboBytes = vertexBytes + vertexBytes / 2;
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vboBytes), nullptr, GL_STREAM_DRAW);
    }
    if (vertexBytes) gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices);
    if (ib > b.iboBytes || ORPHAN) {
        if (ib > b.iboBytes) b.iboBytes = ib + ib / 2;
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.iboBytes), nullptr, GL_STREAM_DRAW);
    }
    if (ib) gl::BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), indices.data());
}

// --- targets --------------------------------------------------------------------

void GlRenderer::EnsureTargets(int width, int height, int shadowSize, bool keepFrame) {
    // Without keepFrame the off-screen frame is left as it is, whatever its size. Otherwise a
    // change of size gives the same GL objects new storage. May leave its own framebuffer bound,
    // so Draw binds the target afterwards.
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
        // An incomplete frame is only warned about, and its size is still recorded below, so the
        // warning comes once per size and not every frame.
        if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Warning("renderer: the off-screen frame of " + std::to_string(width) + "x" +
                    std::to_string(height) + " pixels is incomplete; the picture may be missing");
        }
        sceneWidth_ = width;
        sceneHeight_ = height;
        // The new storage holds no picture yet, so ReadPixels refuses until a kept frame has been
        // drawn into it.
        hasFrame_ = false;
    }
    // Made even for a scene without a shadow pass, because DrawOpaque binds this texture either
    // way.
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
        // Sampling now returns the result of a depth comparison instead of a depth: lit when the
        // tested depth is at most the stored one. With linear filtering, neighbouring results may
        // be blended, which softens the shadow's edge.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl::BindTexture(GL_TEXTURE_2D, 0);
        gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
        // There is no colour attachment, so drawing and reading colour are switched off; OpenGL
        // 3.3 would otherwise call the framebuffer incomplete. The setting belongs to this
        // framebuffer and is needed only once.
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
    EndBlended();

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
        EndBlended();
        DrawShadowDepth(pass, scene, stats);
        break;
    case ScenePassKind::OPAQUE:
        EndBlended();
        DrawOpaque(pass, scene, settings, width, height, stats);
        break;
    case ScenePassKind::BLOB_SHADOWS:
        DrawBlobs(pass, scene, settings, stats);
        break;
    case ScenePassKind::SKY:
        DrawSky(scene, settings, stats);
        break;
    case ScenePassKind::PARTICLES:
        DrawParticles(pass, scene, settings, stats);
        break;
    }
}

void GlRenderer::DrawShadowDepth(const ScenePass& pass, const SceneDrawList& scene, RenderStats& stats) {
    // Depth from the sun's side; the map is cleared even without casters so it reads "lit".
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    gl::Viewport(0, 0, shadowSize_, shadowSize_);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    const uint32_t program = Program(ShaderProgramKind::SHADOW_DEPTH);
    if (scene.shadowCasters.indices.empty() || !program) return;
    // Back faces only: half the triangles are dropped before setup (the costly part of software
    // rasterisers), and the depth stored is the far side's, which keeps lit faces free of acne.
    // Single-sided planes therefore cast no shadow from above.
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_FRONT);
    gl::FrontFace(GL_CW);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(1.5f, 2.0f);
    gl::UseProgram(program);
    Set(program, "uLightViewProj", scene.shadowBox.viewProjection);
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
    uint32_t lit = scene.mapShadows ? Program(ShaderProgramKind::LIT_SHADOWED) : 0;
    const bool shadows = lit != 0;
    if (!lit) lit = Program(ShaderProgramKind::LIT);
    if (!lit) return;
    gl::UseProgram(lit);
    const glm::vec3 toLight = -glm::normalize(
        glm::length(settings.lightDirection) > 1e-6f ? settings.lightDirection : glm::vec3(0, -1, 0));
    Set(lit, "uViewProj", scene.viewProjection);
    Set(lit, "uLightViewProj", scene.shadowBox.viewProjection);
    Set(lit, "uShadowNormalOffset", scene.shadowBox.texelWorldSize * 1.5f);
    Set(lit, "uToLight", toLight);
    Set(lit, "uLightColor", settings.lightColor);
    Set(lit, "uAmbientSky", settings.ambientSkyColor);
    Set(lit, "uAmbientGround", settings.ambientGroundColor);
    Set(lit, "uFogColor", settings.skyHorizonColor);
    Set(lit, "uFogRange", settings.fogStart, std::max(settings.fogEnd, settings.fogStart + 0.01f));
    Set(lit, "uCameraPos", scene.cameraPosition);
    Set(lit, "uShadowStrength", shadows ? std::clamp(settings.shadowStrength, 0.0f, 1.0f) : 0.0f);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, shadowTexture_);
    Upload(opaque_, scene.opaque);
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(scene.opaque.indices.size()), GL_UNSIGNED_INT,
                     nullptr);
    ++stats.drawCalls;
}

uint32_t GlRenderer::BeginBlended(ShaderProgramKind kind) {
    const uint32_t program = Program(kind);
    if (!program) return 0;
    if (!blendedState_) {
        // Only the UI samples a picture, and every UI draw binds one of the same kind (software GL
        // compiles per kind of texture too).
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, uiTextures_[0]);
        gl::Disable(GL_CULL_FACE);
        gl::DepthFunc(GL_LEQUAL);
        gl::DepthMask(GL_FALSE);
        gl::Enable(GL_BLEND);
        // Premultiplied: covering (alpha) and adding (light) are one blend state; alpha stays as it is.
        gl::BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        blendedState_ = true;
        blendedProgram_ = 0;
    }
    if (program != blendedProgram_) gl::UseProgram(program);
    blendedProgram_ = program;
    return program;
}

uint32_t GlRenderer::BeginDiscs(const SceneDrawList& scene, const RenderSettings& settings) {
    const uint32_t program = BeginBlended(ShaderProgramKind::BLENDED);
    if (!program) return 0;
    Set(program, "uClip", scene.viewProjection);
    Set(program, "uCameraPos", scene.cameraPosition);
    Set(program, "uFogColor", settings.skyHorizonColor);
    Set(program, "uFogRange", settings.fogStart, std::max(settings.fogEnd, settings.fogStart + 0.01f));
    Set(program, "uStrength", 1.0f);
    return program;
}

void GlRenderer::EndBlended() {
    if (!blendedState_) return;
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    gl::DepthFunc(GL_LESS);
    gl::BindVertexArray(0);
    blendedState_ = false;
}

void GlRenderer::DrawBlobs(const ScenePass& pass, const SceneDrawList& scene, const RenderSettings& settings,
                           RenderStats& stats) {
    if (scene.blobs.indices.empty()) return;
    const uint32_t program = BeginDiscs(scene, settings);
    if (!program) return;
    blobVertices_.resize(scene.blobs.vertices.size());
    for (size_t i = 0; i < blobVertices_.size(); ++i)
        blobVertices_[i] = {
            scene.blobs.vertices[i].position, scene.blobs.vertices[i].corner, {26, 31, 56, 255}};
    Upload(blobs_, blobVertices_.data(), blobVertices_.size() * sizeof(ParticleVertex), scene.blobs.indices);
    Set(program, "uStrength", std::clamp(settings.shadowStrength, 0.0f, 1.0f) * 0.8f);
    Set(program, "uInner", 0.1f);
    Set(program, "uFade", 1.0f);
    Set(program, "uCover", 1.0f);
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(scene.blobs.indices.size()), GL_UNSIGNED_INT,
                     nullptr);
    ++stats.drawCalls;
    stats.shadowCasters += pass.objectCount;
}

// Smoke is drawn back to front first, then fire adds its light on top. Depth is tested (walls hide
// particles) but not written, so billboards never cut holes into one another.
void GlRenderer::DrawParticles(const ScenePass& pass, const SceneDrawList& scene,
                               const RenderSettings& settings, RenderStats& stats) {
    const ParticleDrawList& list = scene.particles;
    if (list.indices.empty()) return;
    const uint32_t program = BeginDiscs(scene, settings);
    if (!program) return;
    Upload(particles_, list.vertices.data(), list.vertices.size() * sizeof(ParticleVertex), list.indices);
    Set(program, "uInner", 0.15f);
    if (list.alphaIndexCount > 0) {
        Set(program, "uFade", 0.0f);
        Set(program, "uCover", 1.0f);
        gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(list.alphaIndexCount), GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }
    if (list.additiveIndexCount() > 0) {
        Set(program, "uFade", 1.0f);
        Set(program, "uCover", 0.0f);
        gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(list.additiveIndexCount()), GL_UNSIGNED_INT,
                         Offset(static_cast<size_t>(list.alphaIndexCount) * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
    stats.particles += pass.objectCount;
}

void GlRenderer::DrawSky(const SceneDrawList& scene, const RenderSettings& settings, RenderStats& stats) {
    // Where nothing was drawn: depth still at the far plane. Blending an opaque colour is a plain write.
    gl::BindFramebuffer(GL_FRAMEBUFFER, frameTarget_);
    const uint32_t program = BeginBlended(ShaderProgramKind::SKY);
    if (!program) return;
    // One triangle over the whole screen: its corners in clip space, each with the view ray through
    // it to the far plane.
    const glm::mat4 inv = glm::inverse(scene.viewProjection);
    for (ParticleVertex& v : skyVertices_) {
        const glm::vec4 far = inv * glm::vec4(v.corner, 1.0f, 1.0f);
        v.position = glm::vec3(far) / far.w - scene.cameraPosition;
    }
    Upload(sky_, skyVertices_.data(), sizeof(skyVertices_), skyIndices_);
    // Every position to the far plane's centre, where the corners are added.
    glm::mat4 toFarPlane(0.0f);
    toFarPlane[3] = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    Set(program, "uClip", toFarPlane);
    Set(program, "uSkyTop", settings.skyTopColor);
    Set(program, "uSkyHorizon", settings.skyHorizonColor);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

void GlRenderer::DrawUi(const UiDrawList& ui, int width, int height, RenderStats& stats) {
    if (ui.commands.empty() || ui.vertices.empty() || ui.indices.empty()) return;
    // Plain colours (the white picture) skip sampling it, unless that program is missing.
    const uint32_t pictures = Program(ShaderProgramKind::UI);
    const uint32_t plain = plainUi_ ? Program(ShaderProgramKind::UI_PLAIN) : 0;
    if (!pictures && !plain) return;
    // Pixels from the bottom left to clip space, on the near plane so the depth test always passes.
    glm::mat4 fromPixels(1.0f);
    fromPixels[0][0] = 2.0f / static_cast<float>(width);
    fromPixels[1][1] = 2.0f / static_cast<float>(height);
    fromPixels[2][2] = 0.0f;
    fromPixels[3] = glm::vec4(-1.0f, -1.0f, -1.0f, 1.0f);
    for (uint32_t program : {pictures, plain}) {
        if (program)
            Set(BeginBlended(program == plain ? ShaderProgramKind::UI_PLAIN : ShaderProgramKind::UI), "uClip",
                fromPixels);
    }
    uiVertices_.resize(ui.vertices.size());
    for (size_t i = 0; i < uiVertices_.size(); ++i) {
        const UiVertex& v = ui.vertices[i];
        uiVertices_[i] = {glm::vec3(v.position, 0.0f),
                          v.uv,
                          {static_cast<uint8_t>(v.rgba >> 24), static_cast<uint8_t>(v.rgba >> 16),
                           static_cast<uint8_t>(v.rgba >> 8), static_cast<uint8_t>(v.rgba)}};
    }
    Upload(ui_, uiVertices_.data(), uiVertices_.size() * sizeof(ParticleVertex), ui.indices);
    uint32_t bound = 0; // BeginBlended bound the white picture
    for (const UiDrawCommand& c : ui.commands) {
        if (c.indexCount == 0) continue;
        if (static_cast<size_t>(c.firstIndex) + c.indexCount > ui.indices.size()) {
            if (!warnedTexture_)
                Warning("renderer: a UI draw command reaches past the index list; it is skipped");
            warnedTexture_ = true;
            continue;
        }
        uint32_t handle = c.texture < uiTextures_.size() && uiTextures_[c.texture] ? c.texture : 0;
        if (!handle && c.texture) {
            if (!warnedTexture_) {
                Warning("renderer: UI texture " + std::to_string(c.texture) +
                        " does not exist; drawing it plain white");
            }
            warnedTexture_ = true;
        }
        const uint32_t program = handle == 0 && plain ? plain : pictures;
        if (!program) continue;
        BeginBlended(program == plain ? ShaderProgramKind::UI_PLAIN : ShaderProgramKind::UI);
        if (program == pictures) {
            if (handle != bound) gl::BindTexture(GL_TEXTURE_2D, uiTextures_[handle]);
            bound = handle;
            Set(program, "uUvScale", uiTextureScale_[handle].x, uiTextureScale_[handle].y);
        }
        gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                         Offset(static_cast<size_t>(c.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
        ++stats.uiCommands;
    }
}

void GlRenderer::Finish() const {
    gl::Finish();
}

void GlRenderer::WarmUp(int width, int height, bool keepFrame, unsigned pipelines) {
    StartupPhase phase(pipelines == EVERY_PIPELINE                 ? "pipelines compiled"
                       : pipelines == (LIT_PIPELINE | UI_PIPELINE) ? "lit and UI pipelines compiled"
                       : pipelines == BLENDED_PIPELINE             ? "blended pipelines compiled"
                                                                   : nullptr);
    // A corner of the screen in clip space (the identity view), one primitive per pass and kind.
    SceneDrawList scene;
    scene.hasCamera = true;
    const glm::vec3 a(-1.0f, -1.0f, 0.5f), b(-0.99f, -1.0f, 0.5f), c(-1.0f, -0.99f, 0.5f);
    for (const glm::vec3& p : {a, b, c})
        scene.opaque.vertices.push_back({p, {0, 1, 0}, {255, 255, 255, SCENE_LIT}});
    scene.opaque.indices = {0, 1, 2};
    for (const glm::vec3& p : {a, b, c})
        scene.blobs.vertices.push_back({p, {0, 0}});
    scene.blobs.indices = {0, 1, 2};
    for (const glm::vec3& p : {a, b, c, a, b, c})
        scene.particles.vertices.push_back({p, {0, 0}, {255, 255, 255, 255}});
    scene.particles.indices = {0, 1, 2, 3, 4, 5};
    scene.particles.alphaIndexCount = 3;
    if (pipelines & LIT_PIPELINE) scene.AddPass(ScenePassKind::OPAQUE, 1);
    UiDrawList ui;
    if (pipelines & BLENDED_PIPELINE) {
        for (ScenePassKind kind : {ScenePassKind::BLOB_SHADOWS, ScenePassKind::SKY, ScenePassKind::PARTICLES})
            scene.AddPass(kind, 1);
    }
    if (pipelines & UI_PIPELINE) {
        for (const glm::vec2& p : {glm::vec2(0, 0), glm::vec2(2, 0), glm::vec2(0, 2)})
            ui.vertices.push_back({p, {0, 0}, 0xFFFFFFFFu});
        ui.indices = {0, 1, 2};
        ui.commands.push_back({0, 0, 3});
    }
    RenderStats stats;
    Draw(RenderSettings{}, scene, ui, width, height, keepFrame, stats);
    if (pipelines & UI_PIPELINE) {
        // The white picture again, through the pictures' program this time.
        plainUi_ = false;
        SceneDrawList empty;
        empty.hasCamera = true;
        Draw(RenderSettings{}, empty, ui, width, height, keepFrame, stats);
        plainUi_ = true;
    }
    gl::Finish();
    hasFrame_ = false; // not a picture of the game
}

// Works only if the last Draw kept its frame. On false the vector and the size are left untouched.
bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgbaTopDown, int& width, int& height) const {
    if (!hasFrame_ || !sceneFbo_) return false;
    width = sceneWidth_;
    height = sceneHeight_;
    rgbaTopDown.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    // The vector has no gaps between rows, so GL must not add any.
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgbaTopDown.data());
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run from the bottom; pictures from the top.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows in place from the outside in. With 5 rows, 0 swaps with 4 and 1 with 3, and the
    // middle row 2 stays where it is.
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
