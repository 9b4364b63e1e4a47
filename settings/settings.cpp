/*
 * Hooks the settings feature into a scene: it registers the panel and appearance parts, then
 * extends the main scene, where the button and the camera's setting field receive the same
 * template reference. A scene without a kamera gets only the button.
 */
#include "settings/settings.h"

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "settings/appearance.h"
#include "settings/settings_panel.h"
#include "table/camera_rig.h"
#include "table/contract.h"
#include "table/panel_opener.h"
#include "table/table.h"

namespace zr::settings {

namespace {

void addSettingsButton(Scene& scene) {
    const TemplateRef panel{std::string(kSettingsPanel)};
    table::addPanelButton(scene, table::names::tarot, std::string(table::names::settings), "⚙", panel);
    // The S key opens the same panel.
    if (auto* camera = scene.findComponent<table::kamera>(true)) camera->setting = panel;
}

}  // namespace

void registerSettings(Scene& scene) {
    registerSettingsPanel(scene);
    registerAppearance(scene);
    scene.extendScene(std::string(table::kMainScene), addSettingsButton);
}

}  // namespace zr::settings
