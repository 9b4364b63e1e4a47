// Registration: the card and entry box templates, the button group added to
// every die template, and the edit-mode toggle in the top-left group.
#include "editor/editor.h"

#include "editor/edit_components.h"
#include "editor/edit_templates.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "table/contract.h"
#include "table/dice_templates.h"
#include "table/table.h"
#include "table/widgets3d.h"

namespace zr::editor {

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
