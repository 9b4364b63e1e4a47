// The settings panel ("panels/settings"), opened by the settings button and
// the S key. Until its controls land it is a titled panel with its close control.
#pragma once

namespace zr {
class Scene;
}

namespace zr::settings {

void registerSettingsPanel(Scene& scene);

}  // namespace zr::settings
