// The settings feature: the settings panel, opened by its button in the
// top-right group and by the S key.
#pragma once
#include <string_view>

namespace zr {
class Scene;
}

namespace zr::settings {

inline constexpr std::string_view kSettingsPanel = "panels/settings";

// Registers the panel template and adds the settings button to the main scene.
void registerSettings(Scene& scene);

}  // namespace zr::settings
