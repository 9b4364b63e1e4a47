// The settings feature: the settings panel, opened by its button in the
// top-right group and by the S key.
#pragma once
#include <string_view>

#include "table/contract.h"

namespace zr {
class Scene;
}

namespace zr::settings {

// Other features add their rows to it through the slots of table/contract.h.
inline constexpr std::string_view kSettingsPanel = table::hosts::settingsPanel;

// Registers the panel template and adds the settings button to the main scene.
void registerSettings(Scene& scene);

}  // namespace zr::settings
