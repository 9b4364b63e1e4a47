#include "sets/d_creator.h"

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
    ObjectRef die = scene().instantiate(d_, {0, 1, 0});
    if (!die) return;
    if (auto* d = die->get<table::publiczarscrpit>()) d->dkac = *faces;
    die->tag = std::string(table::tags::die);
    if (auto* type = table::typeTextOf(die) ? table::typeTextOf(die)->get<TextRenderer>() : nullptr)
        type->text = "d" + text;
    clickclosebutton();
}

namespace {

ObjectRef buildCustomDieDialog(Scene& scene) {
    table::PanelParts parts = table::makeModalPanel(scene, "d_creatorpanel", "Custom die", {420, 260});
    auto& dialog = parts.panel->add<d_creator>();
    dialog.d_ = TemplateRef{table::templatePathFor("d_custom")};
    ObjectRef hint = makeLabel(scene, parts.panel, "Number of faces", {360, 28});
    hint->get<RectTransform>()->anchorAt({0.5f, 1}, {0, -70}, {360, 28});
    ObjectRef field = makeInputField(scene, parts.panel, "e.g. 12", ContentType::Integer, {360, style::kControlHeight});
    field->name = "sad";
    field->get<RectTransform>()->anchorAt({0.5f, 1}, {0, -104}, {360, style::kControlHeight});
    dialog.sad = field;
    const Ref<d_creator> self = dialog.ref<d_creator>();
    if (auto* input = field->get<InputField>())
        input->onSubmit = [self](const std::string&) {
            if (self) self->clickbutton();
        };
    ObjectRef ok = makeButton(scene, parts.panel, "OK", [self] {
        if (self) self->clickbutton();
    }, true, {170, style::kControlHeight});
    ok->name = "ok";
    ok->get<RectTransform>()->anchorAt({0.5f, 0}, {95, style::kPadding + 4}, {170, style::kControlHeight});
    ObjectRef cancel = makeButton(scene, parts.panel, "Cancel", [self] {
        if (self) self->clickclosebutton();
    }, false, {170, style::kControlHeight});
    cancel->name = "cancel";
    cancel->get<RectTransform>()->anchorAt({0.5f, 0}, {-95, style::kPadding + 4}, {170, style::kControlHeight});
    if (auto* input = field->get<InputField>()) input->focus();
    return parts.root;
}

}  // namespace

void registerDialogTemplates(Scene& scene) { scene.registerTemplate(std::string(kCustomDieDialog), buildCustomDieDialog); }

}  // namespace zr::sets
