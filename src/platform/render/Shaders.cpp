#include "platform/render/Shaders.h"

#include "platform/render/GlFunctions.h"

#include <vector>

namespace engine {

namespace {

// Vertices arrive in world space (the renderer batches every mesh of a pass into one draw); colour
// alpha carries the lighting mode: 0 unlit, 0.5 lit, 1 lit and shadowed.
// Without a shadow map the light is worked out per vertex: our meshes are low-poly with smooth
// normals and a sun with no falloff, so it looks the same, and software GL shades far fewer vertices
// than pixels. Fog stays per pixel because the track's long triangles span its whole range.
const char* LIT_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
#ifdef LR_SHADOWS
uniform mat4 uLightViewProj;
uniform float uShadowNormalOffset;
out vec4 vShadowPos;
out vec3 vNormal;
out vec4 vColor; // alpha: 0 unlit, 0.5 lit, 1 lit and shadowed
#else
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
out vec3 vLit;
#endif
void main() {
    vWorld = aPosition;
#ifdef LR_SHADOWS
    vNormal = aNormal;
    vColor = aColor;
    vShadowPos = uLightViewProj * vec4(aPosition + normalize(aNormal) * uShadowNormalOffset, 1.0);
#else
    vec3 n = normalize(aNormal);
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) + uLightColor * max(dot(n, uToLight), 0.0);
    vLit = aColor.rgb * (aColor.a < 0.25 ? vec3(1.0) : light);
#endif
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* LIT_FRAGMENT = R"(
in vec3 vWorld;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPos;
layout(location = 0) out vec4 fragColor;
#ifdef LR_SHADOWS
in vec4 vShadowPos;
in vec3 vNormal;
in vec4 vColor;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;

float Shadow() {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    // One comparison with linear filtering is a 2x2 percentage-closer filter in the sampler itself;
    // software rasterisers pay dearly for each extra tap.
    float lit = texture(uShadowMap, p);
    float outside = step(1.0, max(max(p.x, p.y), p.z)) + step(min(p.x, p.y), 0.0);
    return max(lit, min(outside, 1.0));
}

vec3 Lit() {
    if (vColor.a < 0.25) return vColor.rgb;
    vec3 n = normalize(vNormal);
    float direct = max(dot(n, uToLight), 0.0);
    if (vColor.a > 0.75) direct *= 1.0 - uShadowStrength * (1.0 - Shadow());
    return vColor.rgb * (mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) + uLightColor * direct);
}
#else
in vec3 vLit;
vec3 Lit() { return vLit; }
#endif

void main() {
    float fog = smoothstep(uFogRange.x, uFogRange.y, distance(vWorld, uCameraPos));
    fragColor = vec4(mix(Lit(), uFogColor, fog), 1.0);
}
)";

const char* SHADOW_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * vec4(aPosition, 1.0);
}
)";

const char* SHADOW_FRAGMENT = R"(
void main() {}
)";

// A soft disc lying on the ground; blended over what is drawn, hidden where the caster stands.
const char* BLOB_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 10) in vec2 aCorner;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec3 vWorld;
void main() {
    vCorner = aCorner;
    vWorld = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* BLOB_FRAGMENT = R"(
in vec2 vCorner;
in vec3 vWorld;
uniform float uStrength;
uniform vec3 uCameraPos;
uniform vec2 uFogRange;
layout(location = 0) out vec4 fragColor;
void main() {
    float a = uStrength * (1.0 - smoothstep(0.1, 1.0, dot(vCorner, vCorner)));
    a *= 1.0 - smoothstep(uFogRange.x, uFogRange.y, distance(vWorld, uCameraPos));
    fragColor = vec4(0.10, 0.12, 0.22, a);
}
)";

// One triangle over the whole screen at the far plane; drawn after the meshes, so only pixels that
// nothing covers pay for it.
const char* SKY_VERTEX = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The view ray is linear across the screen, so it can be interpolated and normalised per pixel.
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = far.xyz / far.w - uCameraPos;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* SKY_FRAGMENT = R"(
in vec3 vDir;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
layout(location = 0) out vec4 fragColor;
void main() {
    float up = clamp(normalize(vDir).y, 0.0, 1.0);
    // sqrt lifts the blue quickly above the horizon and keeps a bright band along it.
    fragColor = vec4(mix(uSkyHorizon, uSkyTop, sqrt(up)), 1.0);
}
)";

const char* UI_VERTEX = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 8) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor.wzyx;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* UI_FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Camera-facing billboards: a soft round spot, brightest in the middle. Additive ones fade to nothing
// in the fog (light does not survive it); alpha ones fade into the fog colour like the meshes.
const char* PARTICLE_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 10) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec2 uFogRange;
out vec2 vCorner;
out vec4 vColor;
out float vFog;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    vFog = smoothstep(uFogRange.x, uFogRange.y, distance(aPosition, uCameraPos));
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* PARTICLE_FRAGMENT = R"(
in vec2 vCorner;
in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
uniform float uAdditive;
layout(location = 0) out vec4 fragColor;
void main() {
    float r2 = dot(vCorner, vCorner);
    float spot = 1.0 - smoothstep(0.15, 1.0, r2);
    if (spot <= 0.0) discard;
    if (uAdditive > 0.5) {
        fragColor = vec4(vColor.rgb, vColor.a * spot * (1.0 - vFog));
    } else {
        fragColor = vec4(mix(vColor.rgb, uFogColor, vFog), vColor.a * spot);
    }
}
)";

std::string Header(ShaderProgramKind kind) {
    const char* defines = kind == ShaderProgramKind::LIT_SHADOWED ? "#define LR_SHADOWS 1\n" : "";
    if (gl::IsEs()) {
        return std::string("#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp "
                           "sampler2DShadow;\n"
                           "precision mediump sampler2D;\n") +
               defines;
    }
    return std::string("#version 330 core\n") + defines;
}

uint32_t Compile(ShaderProgramKind kind, GLenum stage, const char* body, std::string& error) {
    const std::string source = Header(kind) + body;
    const GLuint shader = gl::CreateShader(stage);
    const char* text = source.c_str();
    gl::ShaderSource(shader, 1, &text, nullptr);
    gl::CompileShader(shader);
    GLint ok = 0;
    gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        gl::GetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        gl::GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        gl::DeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

uint32_t BuildShaderProgram(ShaderProgramKind kind, std::string& error) {
    const char* vs = nullptr;
    const char* fs = nullptr;
    switch (kind) {
    case ShaderProgramKind::LIT:
    case ShaderProgramKind::LIT_SHADOWED:
        vs = LIT_VERTEX, fs = LIT_FRAGMENT;
        break;
    case ShaderProgramKind::SHADOW_DEPTH:
        vs = SHADOW_VERTEX, fs = SHADOW_FRAGMENT;
        break;
    case ShaderProgramKind::BLOB:
        vs = BLOB_VERTEX, fs = BLOB_FRAGMENT;
        break;
    case ShaderProgramKind::SKY:
        vs = SKY_VERTEX, fs = SKY_FRAGMENT;
        break;
    case ShaderProgramKind::UI:
        vs = UI_VERTEX, fs = UI_FRAGMENT;
        break;
    case ShaderProgramKind::PARTICLE:
        vs = PARTICLE_VERTEX, fs = PARTICLE_FRAGMENT;
        break;
    }
    const uint32_t v = Compile(kind, GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    const uint32_t f = Compile(kind, GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        gl::DeleteShader(v);
        return 0;
    }
    const GLuint program = gl::CreateProgram();
    gl::AttachShader(program, v);
    gl::AttachShader(program, f);
    gl::LinkProgram(program);
    gl::DeleteShader(v);
    gl::DeleteShader(f);
    GLint ok = 0;
    gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        gl::GetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        gl::GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("link: ") + log.data();
        gl::DeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace engine
