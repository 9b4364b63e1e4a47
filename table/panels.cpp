#include "table/panels.h"

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/builders.h"
#include "platform/ui/rect_transform.h"
#include "table/contract.h"
#include "table/table.h"

namespace zr::table {

PanelParts makeModalPanel(Scene& scene, std::string rootName, const std::string& title, glm::vec2 size) {
    PanelParts parts;
    parts.root = scene.create(std::move(rootName));
    parts.root->tag = std::string(tags::froze);
    parts.root->setLayer(kLayerUI);
    makeModalDim(scene, parts.root);
    parts.panel = makePanel(scene, parts.root, size, title);
    const ObjectRef root = parts.root;
    Scene* s = &scene;
    ObjectRef close = makeButton(scene, parts.panel, "✕", [s, root] { s->destroy(root); }, false, {40, 40});
    close->name = "close";
    // Level with the title, in the top-right corner.
    close->get<RectTransform>()->anchorAt({1, 1}, {-style::kPadding, -13}, {40, 40});
    return parts;
}

Stack contentColumn(const PanelParts& parts) {
    Stack column(parts.panel);
    column.gap(style::kTitleSize * 1.4f + style::kSpacing);
    return column;
}

void fitToColumn(const PanelParts& parts, const Stack& column) {
    if (auto* rt = parts.panel ? parts.panel->get<RectTransform>() : nullptr) rt->sizeDelta.y = column.extent();
}

namespace {
constexpr const char* kHelpText =
    "•  Press + to open the dice bar, then a die to add it.\n"
    "•  Hold anywhere on the table to shake the dice; let go to throw.\n"
    "•  Space shakes them too, but only while a press on the table is held.\n"
    "•  Drag a die and flick it to roll it alone. Right-click a die to remove it.\n"
    "•  Scroll or pinch to make the dice bigger or smaller.\n"
    "•  S opens the settings, H hides the buttons, Escape closes panels.\n"
    "•  Bottom left: the total of every die plus the global modifier.";

ObjectRef buildHelpPanel(Scene& scene) {
    PanelParts parts = makeModalPanel(scene, "infopanel", "How to play", {720, 0});
    Stack column = contentColumn(parts);
    ObjectRef text = column.add(makeLabel(scene, parts.panel, kHelpText, {680, 270}), Stack::Align::Centre);
    text->get<UiText>()->lineSpacing = 1.55f;
    fitToColumn(parts, column);
    return parts.root;
}
}  // namespace

void registerHelpPanel(Scene& scene) { scene.registerTemplate(std::string(kHelpPanel), buildHelpPanel); }

}  // namespace zr::table
