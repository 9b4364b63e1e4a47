// The renderer's GLSL programs. Sources keep to what GLSL ES 3.00 shares with
// GLSL 3.30 core, so a WebGL 2 build only swaps kGlslVersionLine.
#pragma once
#include <string>

#include "platform/gl/gl_resources.h"

namespace zr::gl {

// The first line of every shader, and the only place the dialect is named.
inline constexpr const char* kGlslVersionLine = "#version 330 core\n";

enum class ProgramKind {
    MeshLit,        // base colour × main texture, soft wrap-around light
    MeshDiceTheme,  // base colour × cube texture sampled by the object-space position
    MeshMetallic,   // steel: Blinn-Phong highlight and a fake environment gradient
    MeshUnlit,      // base colour × main texture
    MeshShadow,     // soft radial blob from the uv centre
    Text,           // signed-distance-field glyphs, world or screen
    UiRect,         // rounded rectangle with border and soft shadow, screen pixels
    UiImage,        // textured rectangle, screen pixels
    EdgeSmooth,     // the drawn scene copied with its polygon edges smoothed
    Count
};

// Vertex attribute locations shared by the sources and the vertex arrays.
inline constexpr GLuint kAttribPosition = 0;
inline constexpr GLuint kAttribNormal = 1;  // meshes
inline constexpr GLuint kAttribUv = 2;
inline constexpr GLuint kAttribSolid = 3;  // text: 1 for untextured bars (underline)
inline constexpr GLuint kAttribColor = 4;         // text: fill colour
inline constexpr GLuint kAttribOutlineColor = 5;  // text
inline constexpr GLuint kAttribEdges = 6;         // text: glyph edge and outline width, atlas units

enum class ShaderStage { Vertex, Fragment };

// Full source of one stage of a program, version line included.
std::string shaderSource(ProgramKind kind, ShaderStage stage);

// Compiles and links a program. On failure: an empty program and one log
// line carrying GL's info log.
GlProgram buildProgram(ProgramKind kind);

const char* programName(ProgramKind kind);

}  // namespace zr::gl
