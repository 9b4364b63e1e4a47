// The main scene: the table floor, the height references, the contract
// objects, the table camera and the corner groups with their controls.
// Shared by the executable, the tests and the benchmarks.
#pragma once
#include <string_view>

namespace zr {
class Scene;
}

namespace zr::app {

inline constexpr std::string_view kMainScene = "main";

// Registers the table's materials, templates and the "main" scene builder.
// The scene's resources and preferences must be installed first.
void registerTable(Scene& scene);

// Builds the main scene into an empty scene (what loadScene("main") runs).
void buildMainScene(Scene& scene);

}  // namespace zr::app
