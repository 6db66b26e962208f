#pragma once
// Shader programs of the renderer. Sources are written once for GLSL 3.30 core and GLSL ES 3.00;
// the version line and precision statements are added to suit the context.
#include <cstdint>
#include <string>

namespace engine {

/// Vertex attribute slots shared by the programs and the vertex array setup.
enum ShaderAttribute : uint32_t {
    ATTR_POSITION = 0,
    ATTR_NORMAL = 1,
    ATTR_COLOR = 2,
    ATTR_UV = 8,
    ATTR_CORNER = 10, ///< where a blob vertex lies on its disc, -1..1
};

/// LIT_SHADOWED is LIT plus the shadow-map lookup; frames without shadows use the cheaper LIT.
enum class ShaderProgramKind { LIT, LIT_SHADOWED, SHADOW_DEPTH, BLOB, SKY, UI, PARTICLE };

/// Compiles and links a program; 0 with the compiler's log in `error` on failure.
uint32_t BuildShaderProgram(ShaderProgramKind kind, std::string& error);

} // namespace engine
