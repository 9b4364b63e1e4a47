/*
 * Assembles the GLSL text of every program from string constants and turns it into linked GL
 * programs. buildProgram asks shaderSource for both stages; shaderSource finds the two bodies
 * through sourcesOf and puts the version line, the default precision and an optional define in
 * front. compile then hands each text to GL, and a failure to compile or link comes back as an
 * empty object after a log line carrying infoLog's text. buildProgram needs a current GL context,
 * while shaderSource and programName only handle strings and work without one. Nothing is kept
 * between calls.
 */
#include "platform/gl/shaders.h"

#include <vector>

#include "platform/core/log.h"

namespace zr::gl {
namespace {

// Default precision for both stages: required by GLSL ES, accepted and ignored by desktop GLSL.
constexpr const char* kPrecision = "precision highp float;\nprecision highp int;\n";

// Shared by the five mesh programs. The locations must match the kAttrib constants, since nothing
// here binds attributes by name. Normals go through their own matrix because the model matrix
// would tilt them under uneven scaling, and interpolation shortens them, so the fragment stage
// normalizes again. v_localPos is the position before u_model: the dice theme looks up its cube
// texture with it, which keeps the picture fixed to the body while it turns.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
uniform mat3 u_normalMatrix;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec3 v_localPos;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_normal = u_normalMatrix * a_normal;
    v_uv = a_uv;
    v_localPos = a_position;
    gl_Position = u_viewProjection * world;
}
)";

// Shared by every mesh shading; the SHADING_* define picks the body.
constexpr const char* kMeshFragment = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec3 v_localPos;
out vec4 o_color;
uniform vec4 u_color;
uniform mat4 u_model;
uniform sampler2D u_mainTex;
uniform samplerCube u_cube;
uniform vec3 u_cameraPos;
uniform vec3 u_cameraForward;
uniform int u_orthographic;

// From above, a little to the upper left of the screen (-x, +z).
const vec3 kLightDir = vec3(-0.3162, 0.9036, 0.2892);

vec3 surfaceNormal() {
    vec3 n = normalize(v_normal);
    return gl_FrontFacing ? n : -n;
}

vec3 toCamera() {
    return u_orthographic == 1 ? -u_cameraForward : normalize(u_cameraPos - v_worldPos);
}

// Wrap-around diffuse with ambient: tops bright, sides darker, nothing black.
vec3 softLight(vec3 albedo, vec3 n) {
    float wrap = 0.55;
    float d = clamp((dot(n, kLightDir) + wrap) / (1.0 + wrap), 0.0, 1.0);
    float sky = 0.5 + 0.5 * n.y;
    return albedo * (0.30 + 0.08 * sky + 0.64 * d);
}

void main() {
#if defined(SHADING_LIT)
    vec4 albedo = u_color * texture(u_mainTex, v_uv);
    o_color = vec4(softLight(albedo.rgb, surfaceNormal()), albedo.a);
#elif defined(SHADING_DICE_THEME)
    vec3 dir = v_localPos;
    if (dot(dir, dir) < 1e-10) dir = vec3(0.0, 1.0, 0.0);
    vec4 albedo = u_color * texture(u_cube, normalize(dir));
    o_color = vec4(softLight(albedo.rgb, surfaceNormal()), albedo.a);
#elif defined(SHADING_METALLIC)
    vec3 n = surfaceNormal();
    vec3 v = toCamera();
    vec3 h = normalize(kLightDir + v);
    vec3 steel = u_color.rgb * vec3(0.72, 0.75, 0.80);
    float d = clamp((dot(n, kLightDir) + 0.4) / 1.4, 0.0, 1.0);
    // A fake studio around the object: the reflection bent by where on the
    // body the fragment lies, so even a flat face seen head-on shows a sheen.
    vec3 rel = (v_worldPos - u_model[3].xyz) / max(length(u_model[0].xyz), 1e-4);
    vec3 rr = normalize(reflect(-v, n) + 0.9 * rel);
    float g = clamp(0.5 + 0.5 * dot(rr, vec3(-0.4536, 0.5544, 0.6975)), 0.0, 1.0);
    vec3 env = mix(vec3(0.14, 0.15, 0.18), vec3(0.96, 0.98, 1.0), smoothstep(0.3, 0.95, g));
    float highlight = pow(max(dot(n, h), 0.0), 64.0);
    vec3 col = steel * (0.16 + 0.30 * d) + env * steel * 0.6 + vec3(0.85) * highlight;
    o_color = vec4(col, u_color.a);
#elif defined(SHADING_UNLIT)
    o_color = u_color * texture(u_mainTex, v_uv);
#elif defined(SHADING_SHADOW)
    float r = length(v_uv - vec2(0.5)) * 2.0;
    float a = 1.0 - smoothstep(0.1, 1.0, r);
    o_color = vec4(u_color.rgb, u_color.a * a);
#endif
}
)";

// Texts come in batches: each vertex carries its text's colours and edges.
constexpr const char* kTextVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in float a_solid;
layout(location = 4) in vec4 a_color;
layout(location = 5) in vec4 a_outlineColor;
layout(location = 6) in vec2 a_edges;
uniform mat4 u_mvp;
out vec2 v_uv;
out float v_solid;
out vec4 v_color;
out vec4 v_outlineColor;
out vec2 v_edges;
void main() {
    v_uv = a_uv;
    v_solid = a_solid;
    v_color = a_color;
    v_outlineColor = a_outlineColor;
    v_edges = a_edges;
    gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

// The atlas holds 0.5 on the glyph edge; fwidth keeps the ramp about a pixel
// wide at every zoom. An edge (v_edges.x) below 0.5 thickens (bold); the outline
// (v_edges.y) widens outwards.
constexpr const char* kTextFragment = R"(
in vec2 v_uv;
in float v_solid;
in vec4 v_color;
in vec4 v_outlineColor;
in vec2 v_edges;
out vec4 o_color;
uniform sampler2D u_atlas;
void main() {
    float d = v_solid > 0.5 ? 1.0 : texture(u_atlas, v_uv).r;
    float w = max(fwidth(d) * 0.7, 0.002);
    float fill = smoothstep(v_edges.x - w, v_edges.x + w, d);
    vec4 col = vec4(v_color.rgb, v_color.a * fill);
    if (v_edges.y > 0.0) {
        float edge = max(v_edges.x - v_edges.y, w);
        float outer = smoothstep(edge - w, edge + w, d);
        float a = mix(v_outlineColor.a * outer, v_color.a, fill);
        vec3 rgb = mix(v_outlineColor.rgb, v_color.rgb, fill);
        col = vec4(rgb, a);
    }
    if (col.a < 0.004) discard;
    o_color = col;
}
)";

// Serves both UI programs. v_pos carries the untransformed pixel position, because the rectangle's
// fragment stage works out its shape from pixel distances and not from the quad's edges; the quad
// may therefore be larger than the rectangle.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_projection;
out vec2 v_pos;
out vec2 v_uv;
void main() {
    v_pos = a_position;
    v_uv = a_uv;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

// roundedBox gives the signed distance in pixels to the outline, negative inside. The radius is
// clamped to half the shorter side: a 100 × 40 box asking for 50 gets 20, a pill. The border lies
// inside the box, so with u_border 2 it covers distances from -2 to 0. The shadow is black, at
// most 0.35 opaque, shifted down by 0.35 of its size, and composed under the fill: a fill alpha of
// 0.5 over 0.35 gives 0.5 + 0.35 × 0.5 = 0.675. The discard also keeps the division by outA away
// from zero.
constexpr const char* kUiRectFragment = R"(
in vec2 v_pos;
in vec2 v_uv;
out vec4 o_color;
uniform vec4 u_rect;  // x, y, w, h in pixels
uniform float u_radius;
uniform float u_border;
uniform float u_shadow;
uniform vec4 u_color;
uniform vec4 u_borderColor;

float roundedBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
    vec2 halfSize = u_rect.zw * 0.5;
    vec2 centre = u_rect.xy + halfSize;
    float r = clamp(u_radius, 0.0, min(halfSize.x, halfSize.y));
    float dist = roundedBox(v_pos - centre, halfSize, r);
    float aa = 0.7;
    float inside = 1.0 - smoothstep(-aa, aa, dist);
    vec4 fill = u_color;
    if (u_border > 0.0) {
        float inner = 1.0 - smoothstep(-aa, aa, dist + u_border);
        fill = mix(u_borderColor, u_color, inner);
    }
    float a = fill.a * inside;
    float sa = 0.0;
    if (u_shadow > 0.0) {
        float sd = roundedBox(v_pos - centre + vec2(0.0, u_shadow * 0.35), halfSize, r);
        sa = 0.35 * (1.0 - smoothstep(-u_shadow, u_shadow, sd));
    }
    float outA = a + sa * (1.0 - a);
    if (outA < 0.002) discard;
    o_color = vec4(fill.rgb * a / outA, outA);
}
)";

// The colour multiplies the texel, so opaque white leaves the picture unchanged and a lower alpha
// fades it as a whole.
constexpr const char* kUiImageFragment = R"(
in vec2 v_pos;
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_image;
uniform vec4 u_color;
void main() {
    o_color = u_color * texture(u_image, v_uv);
}
)";

// Rectangles given in clip space with their frame coordinates.
constexpr const char* kScreenVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 2) in vec2 a_uv;
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = vec4(a_position, 0.0, 1.0);
}
)";

// Smooths the stair steps of polygon edges in the drawn scene, far cheaper than
// multisampling on a software rasteriser. Where the brightness around a pixel
// changes sharply, the edge's direction comes from the four diagonal corners (each
// a bilinear average of a 2 × 2 block) and the pixel is blended with samples along
// that edge; the wider blend is kept unless it brings in a brightness from beyond
// the neighbourhood, i.e. reaches across another edge.
constexpr const char* kEdgeSmoothFragment = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_image;
uniform vec2 u_texel;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 at(vec2 offset) { return texture(u_image, v_uv + offset).rgb; }
void main() {
    vec3 centre = at(vec2(0.0));
    float lm = luma(centre);
    float nw = luma(at(vec2(-0.5, 0.5) * u_texel));
    float ne = luma(at(vec2(0.5, 0.5) * u_texel));
    float sw = luma(at(vec2(-0.5, -0.5) * u_texel));
    float se = luma(at(vec2(0.5, -0.5) * u_texel));
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.04, hi * 0.125)) {
        o_color = vec4(centre, 1.0);
        return;
    }
    // Along the edge: at right angles to the brightness gradient.
    vec2 dir = vec2((nw + ne) - (sw + se), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    dir *= 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir, vec2(-4.0), vec2(4.0)) * u_texel;
    vec3 near = 0.5 * (at(dir * (-1.0 / 6.0)) + at(dir * (1.0 / 6.0)));
    vec3 wide = 0.5 * near + 0.25 * (at(dir * -0.5) + at(dir * 0.5));
    float lw = luma(wide);
    o_color = vec4(lw < lo || lw > hi ? near : wide, 1.0);
}
)";

// Borrowed pointers to the string constants above, which live as long as the program, so copies
// need no ownership.
struct Sources {
    const char* vertex;
    const char* fragment;
    const char* define;  // nullptr: none
};

// The mesh kinds share both bodies and differ only in the define. A mesh entry without one would
// compile to an empty main and leave o_color unwritten. A define must be spelled exactly as in the
// fragment text's #if chain. The switch has no default label, so compilers that check enum
// switches can point out a new kind that lacks a case.
Sources sourcesOf(ProgramKind kind) {
    switch (kind) {
        case ProgramKind::MeshLit: return {kMeshVertex, kMeshFragment, "SHADING_LIT"};
        case ProgramKind::MeshDiceTheme: return {kMeshVertex, kMeshFragment, "SHADING_DICE_THEME"};
        case ProgramKind::MeshMetallic: return {kMeshVertex, kMeshFragment, "SHADING_METALLIC"};
        case ProgramKind::MeshUnlit: return {kMeshVertex, kMeshFragment, "SHADING_UNLIT"};
        case ProgramKind::MeshShadow: return {kMeshVertex, kMeshFragment, "SHADING_SHADOW"};
        case ProgramKind::Text: return {kTextVertex, kTextFragment, nullptr};
        case ProgramKind::UiRect: return {kUiVertex, kUiRectFragment, nullptr};
        case ProgramKind::UiImage: return {kUiVertex, kUiImageFragment, nullptr};
        case ProgramKind::EdgeSmooth: return {kScreenVertex, kEdgeSmoothFragment, nullptr};
        case ProgramKind::Count: break;
    }
    // Reached for Count or a value outside the enum; the unlit sources keep the returned pointers
    // valid, because shaderSource appends them without a null check.
    return {kMeshVertex, kMeshFragment, "SHADING_UNLIT"};
}

// Shaders and programs have separate query functions in GL, so isProgram must match the kind of
// object passed.
std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating null in the length: 0 means no log and 1 an empty one, so both
    // give an empty string.
    if (length <= 1) return {};
    std::vector<char> text(static_cast<std::size_t>(length));
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    // Built from the pointer alone, the string ends at GL's terminating null and does not carry it
    // along.
    return std::string(text.data());
}

// Compiles one stage; kind only serves the log message. The caller tests the result for emptiness,
// as the GL error itself goes no further than the log.
GlShader compile(GLenum type, const std::string& source, ProgramKind kind) {
    GlShader shader(glCreateShader(type));
    const char* text = source.c_str();
    // The null length array tells GL that the text is null-terminated. GL copies the source during
    // this call, so the string may go away afterwards.
    glShaderSource(shader.get(), 1, &text, nullptr);
    glCompileShader(shader.get());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        log::error(std::string("gl: ") + programName(kind) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                   " shader does not compile: " + infoLog(shader.get(), false));
        return {};
    }
    return shader;
}

}  // namespace

// Short names for log lines; compile and buildProgram put them in their error messages. A new kind
// needs a case here as well as in sourcesOf, or its errors are logged under the question mark.
const char* programName(ProgramKind kind) {
    switch (kind) {
        case ProgramKind::MeshLit: return "lit";
        case ProgramKind::MeshDiceTheme: return "dice-theme";
        case ProgramKind::MeshMetallic: return "metallic";
        case ProgramKind::MeshUnlit: return "unlit";
        case ProgramKind::MeshShadow: return "shadow";
        case ProgramKind::Text: return "text";
        case ProgramKind::UiRect: return "ui-rect";
        case ProgramKind::UiImage: return "ui-image";
        case ProgramKind::EdgeSmooth: return "edge-smooth";
        case ProgramKind::Count: break;
    }
    return "?";
}

// The order is fixed by GLSL: the version directive must come before everything but blanks and
// comments, and the define must stand ahead of the #if chain that tests it. For MeshLit the result
// is the version line, two precision lines, "#define SHADING_LIT", then the body. The define goes
// into both stages, though only the fragment text looks at it.
std::string shaderSource(ProgramKind kind, ShaderStage stage) {
    const Sources s = sourcesOf(kind);
    std::string out = kGlslVersionLine;
    out += kPrecision;
    if (s.define) out += std::string("#define ") + s.define + "\n";
    out += stage == ShaderStage::Vertex ? s.vertex : s.fragment;
    return out;
}

// Both stages are compiled before either result is tested, so one run logs the errors of both.
GlProgram buildProgram(ProgramKind kind) {
    GlShader vs = compile(GL_VERTEX_SHADER, shaderSource(kind, ShaderStage::Vertex), kind);
    GlShader fs = compile(GL_FRAGMENT_SHADER, shaderSource(kind, ShaderStage::Fragment), kind);
    if (!vs || !fs) return {};
    GlProgram program(glCreateProgram());
    glAttachShader(program.get(), vs.get());
    glAttachShader(program.get(), fs.get());
    glLinkProgram(program.get());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    // The linked program keeps its own executable and no longer needs the shader objects. GL puts
    // off deleting a shader while it is attached, so detaching lets both go with their owners.
    // This happens before the status test so that a failed link is covered too.
    glDetachShader(program.get(), vs.get());
    glDetachShader(program.get(), fs.get());
    if (ok != GL_TRUE) {
        // The link log belongs to the program object, so it can still be read after the shaders
        // are detached.
        log::error(std::string("gl: ") + programName(kind) + " program does not link: " + infoLog(program.get(), true));
        return {};
    }
    return program;
}

}  // namespace zr::gl
