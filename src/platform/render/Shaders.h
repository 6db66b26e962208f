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
    ATTR_MODEL_ROW0 = 3, ///< rows 0..2 of the instance's 3x4 model matrix
    ATTR_MODEL_ROW1 = 4,
    ATTR_MODEL_ROW2 = 5,
    ATTR_TINT = 6,   ///< material colour
    ATTR_PARAMS = 7, ///< x: unlit, y: receives shadows
    ATTR_UV = 8,
};

enum class ShaderProgramKind { LIT, SHADOW_DEPTH, SKY, UI };

/// Compiles and links a program; 0 with the compiler's log in `error` on failure.
uint32_t BuildShaderProgram(ShaderProgramKind kind, std::string& error);

} // namespace engine
