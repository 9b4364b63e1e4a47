// The deck screen templates and their strip item (internal to decks/).
#pragma once
#include <string_view>

namespace zr {
class Scene;
}

namespace zr::decks {

// The strip item template: one small card back.
inline constexpr std::string_view kStripItem = "decks/stripitem";
inline constexpr float kStripItemWidth = 150;  // canvas units, before the strip's item scale

// World height of a deck screen's visible content: above the floating
// controls (5) and the floating d20, below the camera (10, near plane 0.3).
inline constexpr float kDeckContentHeight = 8.5f;

// Registers the landscape and portrait deck screens and the strip item.
void registerScreens(Scene& scene);

}  // namespace zr::decks
