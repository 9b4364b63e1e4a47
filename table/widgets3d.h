// Flat world-space controls for the table: rounded tiles with a glyph, lying
// in the x-z plane facing the camera above. They are pressed through their
// box collider like any table object.
#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/colour.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"

namespace zr {
class Camera;
class Scene;
}

namespace zr::table {

struct TileStyle {
    Colour fill{0.16f, 0.18f, 0.24f, 0.92f};
    Colour glyph{0.95f, 0.96f, 0.98f, 1};
    float glyphSize = 0.5f;  // of the tile's edge
    // An optional silhouette behind the glyph: a convex polygon in tile units (-0.5..0.5, y up).
    std::vector<glm::vec2> icon;
    Colour iconColor{0.27f, 0.31f, 0.4f, 1};
};

// The silhouette of a die kind as seen on its spawn button ("d6" a square, "d20" a hexagon...).
std::vector<glm::vec2> dieIcon(std::string_view dieName);

// A tile `size` × `size` world units centred at its local origin, with a
// collider for presses and its glyph as its own text. Like a text it is built
// in its local x-y plane and turned (90, 0, 0): children placed on the table's
// axes need the opposite turn.
ObjectRef makeTile(Scene& scene, ObjectRef parent, std::string name, const std::string& glyph, float size,
                   const TileStyle& style = {});
// A text on a card's face, which is built in its local x-y plane like a text:
// at (at.x, at.y), 0.01 towards the camera. The text itself is left empty.
ObjectRef makeFaceText(Scene& scene, ObjectRef face, std::string name, glm::vec2 at, float size, Colour colour,
                       TextAnchor anchor, bool bold = false);
// The veil that dims the table under a card or dialog: a square `size` wide in its
// parent's local x-y plane, seen from both sides, drawn over the world's texts beyond
// it (Renderer::drawnOverTexts) so that dice values and the total dim with the dice.
inline constexpr Colour kTableVeil{0.02f, 0.02f, 0.05f, 0.6f};
ObjectRef makeVeil(Scene& scene, ObjectRef parent, std::string name, float size, Colour colour = kTableVeil);
// A flat text lying in the x-z plane, readable from above.
ObjectRef makeFlatText(Scene& scene, ObjectRef parent, std::string name, const std::string& text, float size,
                       Colour colour);

// The corner controls' tile edge and the gap between tiles, world units
// (72 px and 11 px at the default view).
inline constexpr float kTileSize = 0.2f;
inline constexpr float kTileGap = 0.03f;

// A corner group lays the tiles added to it out in a line from its corner:
// tile i sits at `first` + i × `step`, in the group's local axes. With
// `portraitColumns` set, on screens at least as high as wide (where a long row
// would run into the add-dice bar) the line breaks after that many tiles and
// goes on one `portraitRow` further; it turns whenever the window does.
class cornergroup : public Cloneable<cornergroup> {
public:
    glm::vec3 first{0};
    glm::vec3 step{0};
    int portraitColumns = 0;  // 0: one line in every shape
    glm::vec3 portraitRow{0};
    int count = 0;  // tiles placed so far

    // Where tile i stands for the scene's screen now.
    glm::vec3 place(int i) const;
    void onAfterFrame() override;

private:
    int laidOutColumns_ = 0;  // the line break the tiles stand at (0: none)
};

// Adds a kTileSize tile to the next place of the named corner group (found
// also while hidden). Returns none, with a log line, when there is no such group.
ObjectRef addCornerTile(Scene& scene, std::string_view groupName, std::string name, const std::string& glyph,
                        const TileStyle& style = {});

// A rectangle on the view, in viewport units (0-1, from the bottom-left).
struct ViewRect {
    glm::vec2 min{0}, max{0};
};
// What the active tiles of the named corner group cover on the camera's view,
// or nullopt when the group is missing, hidden or empty. A panel that must not
// cover the corner buttons keeps out of it.
std::optional<ViewRect> cornerTilesOnView(Scene& scene, const Camera& camera, std::string_view groupName);

// The rounded-square texture the tiles use (white, alpha-shaped), made once.
TexturePtr roundedTileTexture();

}  // namespace zr::table
