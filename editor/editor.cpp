// Registration: the card and entry box templates, the button group added to
// every die template, and the edit-mode toggle in the top-left group.
#include "editor/editor.h"

#include <map>

#include "editor/edit_components.h"
#include "editor/edit_templates.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "table/contract.h"
#include "table/dice_templates.h"
#include "table/table.h"
#include "table/widgets3d.h"

namespace zr::editor {

std::string caption(std::string_view key) {
    static const std::map<std::string_view, std::string_view> english = {
        {"title", "Edit die"},
        {"label", "Label"},
        {"labelhint", "Tap to add a label"},
        {"labelhelp", "A name shown under the die's value."},
        {"modifier", "Modifier"},
        {"modifierhelp", "A whole number added to the die's value."},
        {"sign", "Flip the sign"},
        {"colours", "Colours and skin"},
        {"done", "Done"},
        {"entrylabel", "Type a label"},
        {"entrynumber", "Whole number"},
        {"ok", "OK"},
        {"cancel", "Cancel"},
    };
    const auto it = english.find(key);
    return it != english.end() ? std::string(it->second) : "@editor." + std::string(key);
}

namespace {

void addEditModeToggle(Scene& scene) {
    table::TileStyle style;
    style.glyphSize = 0.6f;
    ObjectRef toggle = table::addCornerTile(scene, table::names::plusgroup, "editmode", "✎", style);
    if (!toggle) return;
    toggle->tag = std::string(table::tags::editButton);
    toggle->add<editdiebutton>();
}

}  // namespace

void registerEditor(Scene& scene) {
    registerCardTemplate(scene);
    registerEditBoxTemplate(scene);
    for (const table::DieKind& kind : table::dieKinds())
        scene.extendTemplate(table::templatePathFor(kind.name), addButtonGroup);
    scene.extendScene(std::string(table::kMainScene), addEditModeToggle);
}

}  // namespace zr::editor
