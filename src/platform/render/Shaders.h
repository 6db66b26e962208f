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
/// BLENDED draws blob shadows and particles; SKY, UI and UI_PLAIN the sky, the UI's pictures and its
/// plain colours, in the same vertex layout and blend state (see Shaders.cpp).
enum class ShaderProgramKind { LIT, LIT_SHADOWED, SHADOW_DEPTH, BLENDED, SKY, UI, UI_PLAIN };
/// How many kinds there are, for tables by kind.
constexpr int SHADER_PROGRAM_KINDS = 7;
/// "lit", "blended", ...: for messages.
const char* ShaderProgramName(ShaderProgramKind kind);

/// A program whose compile and link have been issued but not yet checked.
struct PendingShaderProgram {
    ShaderProgramKind kind = ShaderProgramKind::LIT;
    uint32_t vertex = 0, fragment = 0, program = 0; ///< 0: nothing pending
};

/// Issues the compile and link of a program without waiting for them: a driver that compiles in
/// the background (GL_KHR_parallel_shader_compile) works on every program started before the first
/// FinishShaderProgram.
PendingShaderProgram StartShaderProgram(ShaderProgramKind kind);
/// The linked program, or 0 with the compiler's log in `error`; `pending` is emptied either way.
uint32_t FinishShaderProgram(PendingShaderProgram& pending, std::string& error);
/// Compiles and links a program; 0 with the compiler's log in `error` on failure.
uint32_t BuildShaderProgram(ShaderProgramKind kind, std::string& error);

} // namespace engine
