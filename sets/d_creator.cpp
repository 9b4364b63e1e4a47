#include "sets/d_creator.h"

#include "sets/sets.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/text.h"
#include "platform/render/renderers.h"
#include "platform/ui/builders.h"
#include "platform/ui/rect_transform.h"
#include "table/contract.h"
#include "table/dice_templates.h"
#include "table/die.h"
#include "table/panels.h"
#include "table/spawning.h"

namespace zr::sets {

void d_creator::onCreated() { table::panelSweep(scene(), "editbutton", root()); }

void d_creator::clickclosebutton() {
    if (ObjectRef r = root()) scene().destroy(r);
}

void d_creator::clickbutton() {
    auto* field = sad ? sad->get<InputField>() : nullptr;
    const std::string text = field ? field->text : std::string();
    if (text.empty()) {
        clickclosebutton();
        return;
    }
    if (isdiceset) {
        log::info("saving dice sets is not available yet");
        clickclosebutton();
        return;
    }
    const auto faces = parseInt(text);
    if (!faces) return;  // not a whole number: no die, the dialog stays open
    table::spawnCustomDie(scene(), d_, *faces, text);
    clickclosebutton();
}

namespace {

ObjectRef buildCustomDieDialog(Scene& scene) {
    constexpr glm::vec2 kWide{360, style::kControlHeight};
    constexpr glm::vec2 kHalf{170, style::kControlHeight};
    table::PanelParts parts = table::makeModalPanel(scene, "d_creatorpanel", "Custom die", {420, 0});
    auto& dialog = parts.panel->add<d_creator>();
    dialog.d_ = TemplateRef{table::templatePathFor("d_custom")};
    const Ref<d_creator> self = dialog.ref<d_creator>();

    Stack column = table::contentColumn(parts);
    column.add(makeLabel(scene, parts.panel, "Number of faces", {360, 28}), Stack::Align::Centre);
    ObjectRef field = column.add(makeInputField(scene, parts.panel, "e.g. 12", ContentType::Integer, kWide),
                                 Stack::Align::Centre);
    field->name = "sad";
    dialog.sad = field;
    column.gap(style::kSpacing);
    ObjectRef buttons = column.addRow(scene, style::kControlHeight, "buttons");
    Stack row(buttons, Stack::Direction::Right, 0, 20);
    row.add(makeButton(scene, buttons, "Cancel", [self] {
        if (self) self->clickclosebutton();
    }, false, kHalf))->name = "cancel";
    row.add(makeButton(scene, buttons, "OK", [self] {
        if (self) self->clickbutton();
    }, true, kHalf))->name = "ok";
    row.centre();
    table::fitToColumn(parts, column);

    if (auto* input = field->get<InputField>()) {
        input->onSubmit = [self](const std::string&) {
            if (self) self->clickbutton();
        };
        input->focus();
    }
    return parts.root;
}

}  // namespace

void registerDialogTemplates(Scene& scene) { scene.registerTemplate(std::string(kCustomDieDialog), buildCustomDieDialog); }

}  // namespace zr::sets
