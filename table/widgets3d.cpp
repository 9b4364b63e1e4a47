#include "table/widgets3d.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"

namespace zr::table {

TexturePtr roundedTileTexture() {
    static const TexturePtr texture = [] {
        constexpr int n = 128;
        constexpr float radius = 30, edge = 1.5f;
        Image image;
        image.width = image.height = n;
        image.rgba.assign(n * n * 4, 255);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // Signed distance to a rounded square, antialiased over a pixel and a half.
                const float px = std::abs(x + 0.5f - n / 2.0f) - (n / 2.0f - radius - 1);
                const float py = std::abs(y + 0.5f - n / 2.0f) - (n / 2.0f - radius - 1);
                const float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f)) + std::min(std::max(px, py), 0.0f);
                const float alpha = std::clamp((radius - outside) / edge, 0.0f, 1.0f);
                // A faint top highlight gives the tile some depth.
                const float shade = 0.9f + 0.1f * (1.0f - static_cast<float>(y) / n);
                auto* p = &image.rgba[static_cast<std::size_t>((y * n + x) * 4)];
                p[0] = p[1] = p[2] = static_cast<std::uint8_t>(255 * shade);
                p[3] = static_cast<std::uint8_t>(255 * alpha);
            }
        }
        return std::make_shared<Texture>(std::move(image));
    }();
    return texture;
}

namespace {
// A size × size square in the x-y plane facing -z (like a text), uv (0, 0) at its top-left.
MeshPtr tileMesh(float size) {
    auto m = std::make_shared<Mesh>();
    const float h = size / 2;
    m->positions = {{-h, h, 0}, {h, h, 0}, {h, -h, 0}, {-h, -h, 0}};
    m->normals.assign(4, glm::vec3(0, 0, -1));
    m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

// A filled convex polygon in the x-y plane facing -z, scaled to the tile.
MeshPtr polygonMesh(const std::vector<glm::vec2>& points, float size) {
    auto m = std::make_shared<Mesh>();
    for (const glm::vec2& p : points) m->positions.push_back({p.x * size, p.y * size, 0});
    m->normals.assign(m->positions.size(), glm::vec3(0, 0, -1));
    // Counter-clockwise in x-y reads clockwise from -z: wind the fan the other way.
    for (std::uint32_t i = 1; i + 1 < points.size(); ++i) m->indices.insert(m->indices.end(), {0, i + 1, i});
    return m;
}

std::vector<glm::vec2> regularPolygon(int sides, float radius, float turnDegrees) {
    std::vector<glm::vec2> out;
    for (int i = 0; i < sides; ++i) {
        const float a = glm::radians(turnDegrees + 360.0f * static_cast<float>(i) / static_cast<float>(sides));
        out.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return out;
}

}  // namespace

std::vector<glm::vec2> dieIcon(std::string_view name) {
    if (name == "d4") return regularPolygon(3, 0.42f, 90);
    // Turned off the square so it reads as a die face, not as a highlight behind the caption.
    if (name == "d6" || name == "d_custom") return regularPolygon(4, 0.42f, 65);
    if (name == "d8") return regularPolygon(4, 0.42f, 90);
    if (name == "d10" || name == "d100") return {{0, 0.42f}, {0.34f, 0.04f}, {0, -0.42f}, {-0.34f, 0.04f}};
    if (name == "d12") return regularPolygon(5, 0.42f, 90);
    if (name == "d20") return regularPolygon(6, 0.42f, 90);
    if (name == "coin") return regularPolygon(24, 0.38f, 0);
    return {};
}

ObjectRef makeFaceText(Scene& scene, ObjectRef face, std::string name, glm::vec2 at, float size, Colour colour,
                       TextAnchor anchor, bool bold) {
    ObjectRef o = scene.create(std::move(name), face);
    o->setLocalPosition({at.x, at.y, -0.01f});
    auto& t = o->add<TextRenderer>();
    t.size = size;
    t.color = colour;
    t.anchor = anchor;
    t.bold = bold;
    return o;
}

ObjectRef makeVeil(Scene& scene, ObjectRef parent, std::string name, float size, Colour colour) {
    ObjectRef veil = scene.create(std::move(name), parent);
    veil->setLocalScale({size, size, 1});
    auto& quad = veil->add<MeshRenderer>();
    quad.mesh = quadMesh();
    auto m = std::make_shared<Material>();
    m->shading = Shading::Unlit;
    m->color = colour;
    m->transparent = true;
    m->doubleSided = true;
    quad.materials.push_back(std::move(m));
    quad.drawnOverTexts = true;
    return veil;
}

ObjectRef makeFlatText(Scene& scene, ObjectRef parent, std::string name, const std::string& text, float size,
                       Colour colour) {
    ObjectRef o = scene.create(std::move(name), parent);
    scene.noteMarkedText(o, text);
    auto& t = o->add<TextRenderer>();
    t.text = text;
    t.size = size;
    t.color = colour;
    t.bold = true;
    o->setLocalEulerAngles({90, 0, 0});
    return o;
}

ObjectRef makeTile(Scene& scene, ObjectRef parent, std::string name, const std::string& glyph, float size,
                   const TileStyle& style) {
    // Built like a text: in its local x-y plane, turned (90, 0, 0) to lie flat facing the camera.
    ObjectRef tile = scene.create(std::move(name), parent);
    tile->setLocalEulerAngles({90, 0, 0});
    auto& renderer = tile->add<MeshRenderer>();
    renderer.mesh = tileMesh(size);
    auto material = std::make_shared<Material>();
    material->name = "tile";
    material->shading = Shading::Unlit;
    material->color = style.fill;
    material->mainTexture = roundedTileTexture();
    material->transparent = true;
    material->doubleSided = true;
    material->depthWrite = true;  // the controls float above the table: nothing below shows through
    renderer.materials.push_back(material);
    scene.noteMarkedText(tile, glyph);
    auto& text = tile->add<TextRenderer>();
    text.text = glyph;
    // Long captions ("d100", a translated word) shrink to fit the tile.
    text.size = size * style.glyphSize;
    text.maxWidth = size * 0.82f;
    text.color = style.glyph;
    text.bold = true;
    // Just above its own tile, and still hidden by anything nearer the camera (an edit card).
    text.depthOffset = 0.01f;
    if (style.icon.size() >= 3) {
        ObjectRef icon = scene.create("icon", tile);
        icon->setLocalPosition({0, 0, -0.001f});
        auto& iconRenderer = icon->add<MeshRenderer>();
        iconRenderer.mesh = polygonMesh(style.icon, size);
        iconRenderer.sortingOrder = 1;  // over its tile
        auto iconMaterial = std::make_shared<Material>();
        iconMaterial->shading = Shading::Unlit;
        iconMaterial->color = style.iconColor;
        iconMaterial->transparent = true;
        iconMaterial->doubleSided = true;
        iconRenderer.materials.push_back(iconMaterial);
    }
    auto& box = tile->add<BoxCollider>();
    box.setSize({size, size, 0.02f});
    box.isTrigger = true;  // pressed, never collided with
    return tile;
}

namespace {
// The line break a corner group has on the scene's screen now.
int columnsFor(const cornergroup& group) {
    const Screen& screen = group.scene().screen();
    return screen.height >= screen.width ? group.portraitColumns : 0;
}
}  // namespace

glm::vec3 cornergroup::place(int i) const {
    const int columns = columnsFor(*this);
    if (columns <= 0) return first + static_cast<float>(i) * step;
    return first + static_cast<float>(i % columns) * step + static_cast<float>(i / columns) * portraitRow;
}

void cornergroup::onAfterFrame() {
    // Only a group that turns lays its tiles out again; the others keep what their builders placed.
    const int columns = columnsFor(*this);
    if (portraitColumns <= 0 || columns == laidOutColumns_) return;
    laidOutColumns_ = columns;
    int i = 0;
    for (ObjectRef tile : gameObject().children()) tile->setLocalPosition(place(i++));
}

ObjectRef addCornerTile(Scene& scene, std::string_view groupName, std::string name, const std::string& glyph,
                        const TileStyle& style) {
    for (cornergroup* group : scene.findComponents<cornergroup>(true)) {
        if (group->gameObject().name != groupName) continue;
        ObjectRef tile = makeTile(scene, group->object(), std::move(name), glyph, kTileSize, style);
        tile->setLocalPosition(group->place(group->count++));
        return tile;
    }
    log::warn("no corner group named '" + std::string(groupName) + "' for the tile '" + name + "'");
    return {};
}

std::optional<ViewRect> cornerTilesOnView(Scene& scene, const Camera& camera, std::string_view groupName) {
    const ObjectRef group = scene.find(groupName);
    if (!group) return std::nullopt;
    std::optional<ViewRect> out;
    for (const ObjectRef& tile : group->children()) {
        const auto* r = tile && tile->activeInHierarchy() ? tile->get<MeshRenderer>() : nullptr;
        if (!r) continue;
        const Bounds b = r->worldBounds();
        for (const glm::vec3& corner : {b.min, b.max}) {
            const glm::vec3 v = camera.worldToViewport(corner);
            const glm::vec2 p(v.x, v.y);
            if (!out) out = ViewRect{p, p};
            out->min = glm::min(out->min, p);
            out->max = glm::max(out->max, p);
        }
    }
    return out;
}

}  // namespace zr::table
