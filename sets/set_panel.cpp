#include "sets/set_panel.h"

#include "sets/sets.h"

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/builders.h"
#include "platform/ui/rect_transform.h"
#include "table/panels.h"

namespace zr::sets {

namespace {
ObjectRef buildSetPanel(Scene& scene) {
    table::PanelParts parts = table::makeModalPanel(scene, "setpanel", "Dice sets", {480, 300});
    ObjectRef text = makeLabel(scene, parts.panel, "Saved dice sets will be listed here.", {420, 60});
    text->get<RectTransform>()->anchorAt({0.5f, 0.5f}, {0, -10}, {420, 60});
    return parts.root;
}
}  // namespace

void registerSetPanel(Scene& scene) { scene.registerTemplate(std::string(kSetPanel), buildSetPanel); }

}  // namespace zr::sets
