#include "settings/settings_panel.h"

#include "settings/settings.h"

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/builders.h"
#include "platform/ui/rect_transform.h"
#include "table/panels.h"

namespace zr::settings {

namespace {
ObjectRef buildSettingsPanel(Scene& scene) {
    table::PanelParts parts = table::makeModalPanel(scene, "settingspanel", "Settings", {480, 300});
    ObjectRef text = makeLabel(scene, parts.panel, "Scale, borders, sound and colours will be set here.", {420, 60});
    text->get<RectTransform>()->anchorAt({0.5f, 0.5f}, {0, -10}, {420, 60});
    return parts.root;
}
}  // namespace

void registerSettingsPanel(Scene& scene) { scene.registerTemplate(std::string(kSettingsPanel), buildSettingsPanel); }

}  // namespace zr::settings
