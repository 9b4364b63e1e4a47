// The dice-set feature: saved dice sets in the preferences store, the set
// panel opened by its button in the top-right group (recall, move, delete,
// save the table as a set), the set-name dialog, and the custom-die dialog
// behind the custom-die button.
#pragma once
#include <string_view>

namespace zr {
class Scene;
}

namespace zr::sets {

inline constexpr std::string_view kSetPanel = "panels/sets";
inline constexpr std::string_view kSetNameDialog = "dialogs/setname";
inline constexpr std::string_view kCustomDieDialog = "dialogs/d_creator";
inline constexpr std::string_view kOlderCustomDieDialog = "dialogs/diecreator";

// Registers the panel and dialog templates, adds the sets button to the main
// scene and hands the custom-die button its dialog.
void registerSets(Scene& scene);

}  // namespace zr::sets
