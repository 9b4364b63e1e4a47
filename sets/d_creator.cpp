/*
 * Builds modal dialogs that ask for a die's face count or a name for a set, and acts on the
 * answer. The registered builders each make a panel with one text field and two buttons, put a
 * component on that panel and give it a reference to the field. OK and Enter lead to the same
 * method of the component, which reads the field's text at that moment, spawns a die or saves the
 * table, and then destroys the dialog. Text that yields no number or no storable name leaves the
 * dialog open.
 */
#include "sets/d_creator.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/text.h"
#include "platform/ui/builders.h"
#include "platform/ui/rect_transform.h"
#include "sets/operations.h"
#include "sets/sets.h"
#include "sets/store.h"
#include "table/contract.h"
#include "table/dice_templates.h"
#include "table/die.h"
#include "table/panels.h"
#include "table/spawning.h"

namespace zr::sets {

namespace {

// A field that is gone, or has no InputField, reads as empty text, which clickbutton takes as a
// request to close.
std::string inputText(ObjectRef field) {
    const auto* input = field ? field->get<InputField>() : nullptr;
    return input ? input->text : std::string();
}

void destroyRoot(Scene& scene, ObjectRef root) {
    if (root) scene.destroy(root);
}

}  // namespace

// prefabloc is set after the spawn, replacing whatever the component held. If the spawn gives no
// object, or one without that component, the step is skipped and the result returned as it is.
ObjectRef makeDialogDie(Scene& scene, const TemplateRef& tmpl, int faces, const std::string& facesText) {
    ObjectRef die = table::spawnCustomDie(scene, tmpl, faces, facesText);
    if (auto* d = die ? die->get<table::publiczarscrpit>() : nullptr) d->prefabloc = table::names::customDieButton;
    return die;
}

// ---- d_creator ----

void d_creator::onCreated() { table::panelSweep(scene(), "editbutton", root()); }

void d_creator::clickclosebutton() { destroyRoot(scene(), root()); }

void d_creator::clickbutton() {
    const std::string text = inputText(sad);
    if (text.empty()) {
        clickclosebutton();
        return;
    }
    // Empty text has already closed the dialog in either mode, so both branches below work on at
    // least one character.
    if (isdiceset) {
        const auto name = storableSetName(text);
        if (!name) {
            log::info("dice set name '" + text + "' is only separators; nothing saved");
            return;
        }
        const ObjectRef dialog = root();  // the panel rebuild may already sweep it away
        saveTableAsSet(scene(), *name);
        destroyRoot(scene(), dialog);
        return;
    }
    const auto faces = parseInt(text);
    if (!faces) return;  // not a whole number: no die, the dialog stays open
    // The number and the text it came from both go along: for "12" the call receives 12 and "12".
    makeDialogDie(scene(), d_, *faces, text);
    clickclosebutton();
}

// ---- diecreator ----

void diecreator::okbutton() {
    // With isdieset true, OK and Enter do nothing; Cancel still closes, as it is not routed
    // through this component.
    if (isdieset) return;
    const std::string text = inputText(input);
    // Empty text has no case of its own here, unlike in d_creator: it goes through parseInt like
    // any other.
    const auto faces = parseInt(text);
    if (!faces) return;
    makeDialogDie(scene(), prefabtwo, *faces, text);
    // This component sits on the panel, so the panel's parent is destroyed. Cancel destroys the
    // captured root instead; the two agree only while the panel is a direct child of the root.
    destroyRoot(scene(), gameObject().parent());
}

namespace {

// These are views, so the characters must outlive them; the constants below point at string
// literals, and makeEntryDialog copies them into strings.
struct DialogWords {
    std::string_view title, prompt, placeholder, ok;
};

struct EntryDialog {
    table::PanelParts parts;
    ObjectRef field;
    ObjectRef cancel;
    ObjectRef ok;
};

// A titled modal dialog with a prompt, one text field and Cancel / OK; the
// caller binds the buttons (Cancel and the close control destroy the root
// until it does).
EntryDialog makeEntryDialog(Scene& scene, std::string rootName, const DialogWords& words, ContentType type) {
    // Two buttons and the gap between them match the field's width: 170 + 20 + 170 = 360.
    constexpr glm::vec2 kWide{360, style::kControlHeight};
    constexpr glm::vec2 kHalf{170, style::kControlHeight};
    EntryDialog d;
    d.parts = table::makeModalPanel(scene, std::move(rootName), std::string(words.title), {420, 0});
    Stack column = table::contentColumn(d.parts);
    column.add(makeLabel(scene, d.parts.panel, std::string(words.prompt), {360, 28}), Stack::Align::Centre);
    d.field = column.add(makeInputField(scene, d.parts.panel, std::string(words.placeholder), type, kWide),
                         Stack::Align::Centre);
    d.field->name = "sad";
    column.gap(style::kSpacing);
    ObjectRef buttons = column.addRow(scene, style::kControlHeight, "buttons");
    Stack row(buttons, Stack::Direction::Right, 0, 20);
    d.cancel = row.add(makeButton(scene, buttons, "@sets.cancel", {}, false, kHalf));
    d.cancel->name = "cancel";
    d.ok = row.add(makeButton(scene, buttons, std::string(words.ok), {}, true, kHalf));
    d.ok->name = "ok";
    row.centre();
    // Must come after the last addition to the column, because the panel was created with height 0
    // and is fitted to what the column holds.
    table::fitToColumn(d.parts, column);
    // Typing can start without a press on the field. Another field being edited loses the focus
    // and raises its onEndEdit.
    if (auto* input = d.field->get<InputField>()) input->focus();
    return d;
}

// Binds OK (and Enter in the field) to `ok`, Cancel to `cancel`.
void bindEntryDialog(const EntryDialog& d, const std::function<void()>& ok, const std::function<void()>& cancel) {
    d.ok->get<UiButton>()->onClick = ok;
    d.cancel->get<UiButton>()->onClick = cancel;
    // onSubmit is raised by Enter only, so Escape or a press elsewhere ends editing without
    // confirming.
    d.field->get<InputField>()->onSubmit = [ok](const std::string&) { ok(); };
}

constexpr DialogWords kCustomDieWords{"@sets.customdie.title", "@sets.customdie.faces", "@sets.customdie.placeholder",
                                      "@sets.ok"};
constexpr DialogWords kSetNameWords{"@sets.name.title", "@sets.name.label", "@sets.name.placeholder", "@sets.save"};
constexpr int kSetNameLimit = 40;  // code points: a name still reads on one row

ObjectRef buildNameOrFacesDialog(Scene& scene, bool isdiceset) {
    EntryDialog d = isdiceset ? makeEntryDialog(scene, "setnamepanel", kSetNameWords, ContentType::Standard)
                              : makeEntryDialog(scene, "d_creatorpanel", kCustomDieWords, ContentType::Integer);
    auto& dialog = d.parts.panel->add<d_creator>();
    dialog.d_ = TemplateRef{table::templatePathFor("d_custom")};
    dialog.sad = d.field;
    dialog.isdiceset = isdiceset;
    // The limit counts code points, not bytes: 40 two-byte letters fit and take 80 bytes. The face
    // count field keeps its default limit.
    if (isdiceset) d.field->get<InputField>()->characterLimit = kSetNameLimit;
    // The bindings outlive this function, so they hold a Ref and test it on each call instead of
    // keeping the local reference.
    const Ref<d_creator> self = dialog.ref<d_creator>();
    bindEntryDialog(d, [self] { if (self) self->clickbutton(); }, [self] { if (self) self->clickclosebutton(); });
    return d.parts.root;
}

ObjectRef buildOlderCustomDieDialog(Scene& scene) {
    EntryDialog d = makeEntryDialog(scene, "diecreatorpanel", kCustomDieWords, ContentType::Integer);
    auto& dialog = d.parts.panel->add<diecreator>();
    dialog.prefabtwo = TemplateRef{table::templatePathFor("d_custom")};
    dialog.input = d.field;
    const Ref<diecreator> self = dialog.ref<diecreator>();
    // Cancel needs only the scene and the root, not the component. The scene is held by pointer
    // and so must outlive the dialog.
    Scene* s = &scene;
    const ObjectRef root = d.parts.root;
    bindEntryDialog(d, [self] { if (self) self->okbutton(); }, [s, root] { destroyRoot(*s, root); });
    return d.parts.root;
}

}  // namespace

void registerDialogTemplates(Scene& scene) {
    scene.registerTemplate(std::string(kCustomDieDialog), [](Scene& s) { return buildNameOrFacesDialog(s, false); });
    scene.registerTemplate(std::string(kSetNameDialog), [](Scene& s) { return buildNameOrFacesDialog(s, true); });
    scene.registerTemplate(std::string(kOlderCustomDieDialog), buildOlderCustomDieDialog);
}

}  // namespace zr::sets
