// The dice-set feature: the set panel, opened by its button in the top-right
// group, and the name / face-count dialog behind the custom-die button.
#pragma once
#include <string_view>

namespace zr {
class Scene;
}

namespace zr::sets {

inline constexpr std::string_view kSetPanel = "panels/sets";
inline constexpr std::string_view kCustomDieDialog = "dialogs/d_creator";

// Registers the panel and dialog templates, adds the sets button to the main
// scene and hands the custom-die button its dialog.
void registerSets(Scene& scene);

}  // namespace zr::sets
