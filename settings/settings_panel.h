// The settings panel template (kSettingsPanel). Until its controls land it is
// a titled panel with its close control.
#pragma once

namespace zr {
class Scene;
}

namespace zr::settings {

void registerSettingsPanel(Scene& scene);

}  // namespace zr::settings
