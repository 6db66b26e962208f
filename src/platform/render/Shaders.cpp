#include "platform/render/Shaders.h"

#include "platform/render/GlFunctions.h"

#include <vector>

namespace engine {

namespace {

// Vertex colours arrive as the bytes of 0xRRGGBBAA in little-endian order (A, B, G, R), hence .wzyx.
const char* LIT_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aRow0;
layout(location = 4) in vec4 aRow1;
layout(location = 5) in vec4 aRow2;
layout(location = 6) in vec4 aTint;
layout(location = 7) in vec4 aParams;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uShadowNormalOffset;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vShadowPos;
out vec2 vParams;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
    vec3 c0 = vec3(aRow0.x, aRow1.x, aRow2.x);
    vec3 c1 = vec3(aRow0.y, aRow1.y, aRow2.y);
    vec3 c2 = vec3(aRow0.z, aRow1.z, aRow2.z);
    // The cofactor matrix is the inverse transpose up to the determinant, so stretched models keep
    // correct normals without a per-instance normal matrix; the sign keeps mirrored ones pointing out.
    vec3 n = cross(c1, c2) * aNormal.x + cross(c2, c0) * aNormal.y + cross(c0, c1) * aNormal.z;
    n *= sign(dot(c0, cross(c1, c2)));
    vNormal = n;
    vWorld = world;
    vColor = aColor.wzyx * aTint;
    vParams = aParams.xy;
    vShadowPos = uLightViewProj * vec4(world + normalize(n) * uShadowNormalOffset, 1.0);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* LIT_FRAGMENT = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vShadowPos;
in vec2 vParams;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPos;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
layout(location = 0) out vec4 fragColor;

float Shadow() {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Four bilinear-filtered comparisons: a 3x3 texel footprint, soft enough for a toy-like look.
    float d = uShadowTexel * 0.75;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-d, -d), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(d, -d), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-d, d), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(d, d), p.z));
    return s * 0.25;
}

void main() {
    vec3 color = vColor.rgb;
    if (vParams.x < 0.5) {
        vec3 n = normalize(vNormal);
        float direct = max(dot(n, uToLight), 0.0);
        if (vParams.y > 0.5 && direct > 0.0) direct *= 1.0 - uShadowStrength * (1.0 - Shadow());
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        color *= ambient + uLightColor * direct;
    }
    float fog = smoothstep(uFogRange.x, uFogRange.y, distance(vWorld, uCameraPos));
    fragColor = vec4(mix(color, uFogColor, fog), 1.0);
}
)";

const char* SHADOW_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aRow0;
layout(location = 4) in vec4 aRow1;
layout(location = 5) in vec4 aRow2;
uniform mat4 uLightViewProj;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    gl_Position = uLightViewProj * vec4(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p), 1.0);
}
)";

const char* SHADOW_FRAGMENT = R"(
void main() {}
)";

// One triangle over the whole screen at the far plane; drawn after the meshes, so only pixels that
// nothing covers pay for it.
const char* SKY_VERTEX = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* SKY_FRAGMENT = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 color = mix(uSkyHorizon, uSkyTop, pow(up, 0.6));
    fragColor = vec4(color, 1.0);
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

std::string Header() {
    if (gl::IsEs()) {
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
               "precision mediump sampler2D;\n";
    }
    return "#version 330 core\n";
}

uint32_t Compile(GLenum stage, const char* body, std::string& error) {
    const std::string source = Header() + body;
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
    case ShaderProgramKind::LIT: vs = LIT_VERTEX, fs = LIT_FRAGMENT; break;
    case ShaderProgramKind::SHADOW_DEPTH: vs = SHADOW_VERTEX, fs = SHADOW_FRAGMENT; break;
    case ShaderProgramKind::SKY: vs = SKY_VERTEX, fs = SKY_FRAGMENT; break;
    case ShaderProgramKind::UI: vs = UI_VERTEX, fs = UI_FRAGMENT; break;
    }
    const uint32_t v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    const uint32_t f = Compile(GL_FRAGMENT_SHADER, fs, error);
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
