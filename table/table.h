// The dice table feature: the main scene (floor, height references, contract
// objects, the table camera and the corner groups), the dice templates, the
// spawn bar, the total and the help panel. Other features register after it
// and add their own buttons to its corner groups through scene extensions of
// kMainScene (see addCornerTile in table/widgets3d.h).
#pragma once
#include <string_view>

namespace zr {
class Scene;
}

namespace zr::table {

inline constexpr std::string_view kMainScene = "main";
inline constexpr std::string_view kHelpPanel = "panels/info";

// Registers the table's materials, templates and the "main" scene builder.
// The scene's resources must be installed first.
void registerTable(Scene& scene);

}  // namespace zr::table
