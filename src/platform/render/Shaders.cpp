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

// Everything drawn after the opaque meshes, depth-tested without depth writes: blob shadows and
// particles (soft discs), the sky and the UI. They share one vertex layout and one blend state
// (premultiplied alpha), because software GL compiles a whole pipeline for every program, layout and
// state it meets, and each costs tens of milliseconds on the first frame; but each of the three looks
// is a program of its own, made from this one source by a define. Software GL shades every pixel with
// all of a program's code, and a UI picture weighed against a sky and a disc it never showed paid for
// them on every pixel: three times the cost of the picture alone, which made a full-screen panel the
// dearest frame of the game.
//   LR_SKY: the gradient; aCorner is a corner of one triangle over the screen at the far plane, drawn
//       after the meshes so only pixels that nothing covers pay for it, and aPosition the view ray
//       through it (uClip takes every position to the far plane's centre, where the corner is added).
//   LR_UI: a UI picture times the vertex colour; aPosition.xy in pixels from the bottom left, aCorner
//       the picture's coordinates, drawn at the near plane so the depth test always passes. With
//       LR_PLAIN, the vertex colour alone: what the plain white picture gives, without sampling it
//       (a modal panel's dim is a plain layer over the whole screen).
//   otherwise a soft disc (billboards, shadows on the ground), brightest in the middle from uInner:
//   uFade 0 mixes its colour into the fog (smoke), 1 fades it out (light and shadow do not survive
//   fog); uCover 0 adds its light without covering what lies behind (fire).
// Neither stage branches: software GL runs a branch on every lane with masks, which made a pipeline
// take three times as long to compile as a straight one.
const char* BLENDED_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 10) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uClip;
#if defined(LR_SKY)
out vec3 vDir;
#else
out vec2 vCorner;
out vec4 vColor;
#endif
#if defined(LR_UI)
uniform vec2 uUvScale; // the part of its power-of-two texture a UI picture fills
#endif
#if !defined(LR_SKY) && !defined(LR_UI)
uniform vec3 uCameraPos;
uniform vec2 uFogRange;
out float vFog;
#endif
void main() {
#if defined(LR_SKY)
    // The view ray is linear across the screen, so it can be interpolated and normalised per pixel.
    vDir = aPosition;
    gl_Position = uClip * vec4(aPosition, 1.0) + vec4(aCorner, 0.0, 0.0);
#else
#if defined(LR_UI)
    vCorner = aCorner * uUvScale;
#else
    vCorner = aCorner;
#endif
    vColor = aColor;
    gl_Position = uClip * vec4(aPosition, 1.0);
#endif
#if !defined(LR_SKY) && !defined(LR_UI)
    vFog = smoothstep(uFogRange.x, uFogRange.y, distance(aPosition, uCameraPos));
#endif
}
)";

const char* BLENDED_FRAGMENT = R"(
layout(location = 0) out vec4 fragColor;
#if defined(LR_SKY)
in vec3 vDir;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
void main() {
    // Guarded so that a zero vDir cannot carry a NaN into the colour.
    float up = clamp(vDir.y * inversesqrt(max(dot(vDir, vDir), 1e-20)), 0.0, 1.0);
    // sqrt lifts the blue quickly above the horizon and keeps a bright band along it.
    fragColor = vec4(mix(uSkyHorizon, uSkyTop, sqrt(up)), 1.0);
}
#elif defined(LR_UI)
in vec2 vCorner;
in vec4 vColor;
uniform sampler2D uTexture;
void main() {
#if defined(LR_PLAIN)
    vec4 c = vColor;
#else
    vec4 c = texture(uTexture, vCorner) * vColor;
#endif
    fragColor = vec4(c.rgb * c.a, c.a);
}
#else
in vec2 vCorner;
in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
uniform float uInner;
uniform float uFade;
uniform float uCover;
uniform float uStrength;
void main() {
    float spot = 1.0 - smoothstep(uInner, 1.0, dot(vCorner, vCorner));
    float a = vColor.a * uStrength * spot * (1.0 - vFog * uFade);
    vec3 rgb = mix(vColor.rgb, uFogColor, vFog * (1.0 - uFade));
    fragColor = vec4(rgb * a, a * uCover);
}
#endif
)";

std::string Header(ShaderProgramKind kind) {
    const char* defines = kind == ShaderProgramKind::LIT_SHADOWED ? "#define LR_SHADOWS 1\n"
                          : kind == ShaderProgramKind::SKY        ? "#define LR_SKY 1\n"
                          : kind == ShaderProgramKind::UI         ? "#define LR_UI 1\n"
                          : kind == ShaderProgramKind::UI_PLAIN   ? "#define LR_UI 1\n#define LR_PLAIN 1\n"
                                                                  : "";
    if (gl::IsEs()) {
        return std::string("#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp "
                           "sampler2DShadow;\n"
                           "precision mediump sampler2D;\n") +
               defines;
    }
    return std::string("#version 330 core\n") + defines;
}

std::string InfoLog(GLuint object, bool program) {
    GLint len = 0;
    if (program)
        gl::GetProgramiv(object, GL_INFO_LOG_LENGTH, &len);
    else
        gl::GetShaderiv(object, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1), '\0');
    if (program)
        gl::GetProgramInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    else
        gl::GetShaderInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

GLuint Compile(ShaderProgramKind kind, GLenum stage, const char* body) {
    const std::string source = Header(kind) + body;
    const GLuint shader = gl::CreateShader(stage);
    const char* text = source.c_str();
    gl::ShaderSource(shader, 1, &text, nullptr);
    gl::CompileShader(shader);
    return shader;
}

} // namespace

const char* ShaderProgramName(ShaderProgramKind kind) {
    switch (kind) {
    case ShaderProgramKind::LIT:
        return "lit";
    case ShaderProgramKind::LIT_SHADOWED:
        return "lit and shadowed";
    case ShaderProgramKind::SHADOW_DEPTH:
        return "shadow depth";
    case ShaderProgramKind::BLENDED:
        return "blended";
    case ShaderProgramKind::SKY:
        return "sky";
    case ShaderProgramKind::UI:
        return "UI";
    case ShaderProgramKind::UI_PLAIN:
        return "plain UI";
    }
    return "?";
}

PendingShaderProgram StartShaderProgram(ShaderProgramKind kind) {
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
    case ShaderProgramKind::BLENDED:
    case ShaderProgramKind::SKY:
    case ShaderProgramKind::UI:
    case ShaderProgramKind::UI_PLAIN:
        vs = BLENDED_VERTEX, fs = BLENDED_FRAGMENT;
        break;
    }
    PendingShaderProgram p;
    p.kind = kind;
    p.vertex = Compile(kind, GL_VERTEX_SHADER, vs);
    p.fragment = Compile(kind, GL_FRAGMENT_SHADER, fs);
    p.program = gl::CreateProgram();
    gl::AttachShader(p.program, p.vertex);
    gl::AttachShader(p.program, p.fragment);
    gl::LinkProgram(p.program);
    return p;
}

uint32_t FinishShaderProgram(PendingShaderProgram& p, std::string& error) {
    if (!p.program) {
        error = std::string("the ") + ShaderProgramName(p.kind) + " program was never started";
        return 0;
    }
    GLint linked = 0;
    gl::GetProgramiv(p.program, GL_LINK_STATUS, &linked);
    if (!linked) {
        // The compile logs say more than the link's when a stage failed.
        for (GLuint shader : {p.vertex, p.fragment}) {
            GLint compiled = 0;
            gl::GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
            if (!compiled) {
                error = std::string(ShaderProgramName(p.kind)) + " program, " +
                        (shader == p.vertex ? "vertex" : "fragment") + " shader: " + InfoLog(shader, false);
                break;
            }
        }
        if (error.empty())
            error = std::string(ShaderProgramName(p.kind)) + " program, link: " + InfoLog(p.program, true);
    }
    gl::DeleteShader(p.vertex);
    gl::DeleteShader(p.fragment);
    const GLuint program = p.program;
    p = PendingShaderProgram{};
    if (!linked) {
        gl::DeleteProgram(program);
        return 0;
    }
    return program;
}

uint32_t BuildShaderProgram(ShaderProgramKind kind, std::string& error) {
    PendingShaderProgram p = StartShaderProgram(kind);
    return FinishShaderProgram(p, error);
}

} // namespace engine
