/*
 * Builds the settings panel as a template and drives it while it is open. buildSettingsPanel lays
 * out the controls and binds them to the settings component; onCreated then finds the camera,
 * stacks the rows and loads the stored values into the controls. From there the handlers write the
 * preferences first and afterwards pass the change to the camera's components or to the
 * controller. Resetting everything goes through its own dialog and ends by reloading the active
 * scene.
 */
#include "settings/settings_panel.h"

#include <algorithm>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/text.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/builders.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "settings/settings.h"
#include "table/camera_rig.h"
#include "table/contract.h"
#include "table/controller.h"
#include "table/keys.h"
#include "table/panels.h"

namespace zr::settings {

namespace {

constexpr float kPanelWidth = 580;
constexpr float kRowHeight = style::kControlHeight;
constexpr float kCaptionWidth = table::slots::settingsCaptionWidth;  // the row's caption column
constexpr float kPairWidth = 130;     // each button of an on/off pair
constexpr float kScreenMargin = 24;   // the panel keeps this far from the canvas edges
// A caption too long for its column ("Couleurs et habillages") breaks onto a second,
// tighter line instead of being drawn smaller than the others.
constexpr float kCaptionLineSpacing = 1.1f;
// The modifier row: a field wide enough for any sensible modifier, and the rest for
// its reset button, whose caption is long in French and German.
constexpr float kModifierFieldWidth = 86;
// The field and this button take 86 + 144 = 230 of the row, and the two square step buttons, the
// gaps and the caption column need the rest. A wider value here has to be checked against
// kInnerWidth.
constexpr float kModifierResetWidth = 144;

ObjectRef cameraObject(Scene& scene) {
    Camera* camera = scene.mainCamera();
    return camera ? camera->object() : ObjectRef();
}

// Null when the scene had no main camera or that camera lacks the component, so callers test the
// result before they touch the scale.
table::ResponsiveCamera* responsiveCamera(const settings& panel) {
    return panel.kam ? panel.kam->get<table::ResponsiveCamera>() : nullptr;
}

// One button of an on/off pair: the one whose state is in force is not
// interactable and shows itself chosen (amber); the other is a plain button.
void showPairButton(ObjectRef button, bool inForce) {
    auto* b = button ? button->get<UiButton>() : nullptr;
    if (!b) return;
    b->interactable = !inForce;
    b->showsChoice = true;
    if (auto* image = button->get<UiImage>()) image->color = inForce ? style::kAccent : style::kSecondary;
    if (ObjectRef caption = button->child(0))
        if (auto* t = caption->get<UiText>()) t->color = inForce ? style::kAccentText : style::kSecondaryText;
}

// The controller is looked up on each call instead of being kept in a field. Where the object or
// its component is absent the call does nothing, and a modifier change then reaches only the store
// and the field.
void callSetDegerModifier(Scene& scene) {
    if (ObjectRef general = scene.find(table::names::generalscripts))
        if (auto* controller = general->get<table::zarsenaryosu>()) controller->setdegermodifier();
}

// A row of the panel: its caption on the left and a stack for its controls beside it.
struct Row {
    ObjectRef object;
    Stack controls;
};

// Shared by the scroll area, the captioned rows, the slot rows and the reset row, so that their
// edges line up: the panel's 580 less the padding on both sides.
constexpr float kInnerWidth = kPanelWidth - 2 * style::kPadding;

// The returned stack already holds the caption, so the first control a caller adds lands to the
// right of the caption column. Controls must be created under the returned object, which is the
// parent the stack lays out.
Row addCaptionedRow(Scene& scene, ObjectRef rows, std::string name, std::string caption) {
    ObjectRef row = makeUiObject(scene, rows, std::move(name), {kInnerWidth, kRowHeight});
    Stack line(row, Stack::Direction::Right, 0, style::kSpacing);
    ObjectRef label = line.add(makeLabel(scene, row, std::move(caption), {kCaptionWidth, kRowHeight}));
    label->get<UiText>()->lineSpacing = kCaptionLineSpacing;
    line.gap(style::kSpacing);
    return {row, line};
}

}  // namespace

// Does for an existing slot what addCaptionedRow does for a new row. Slots start at size 0 by 0,
// and giving this one a height is what makes stackRows() include it, so the call has to come
// before the panel's onCreated().
Stack captionedSlotRow(Scene& scene, ObjectRef slot, std::string caption) {
    slot->get<RectTransform>()->sizeDelta = {kInnerWidth, kRowHeight};
    ObjectRef label = makeLabel(scene, slot, std::move(caption), {kCaptionWidth, kRowHeight});
    label->get<UiText>()->lineSpacing = kCaptionLineSpacing;
    Stack line(slot, Stack::Direction::Right, 0, style::kSpacing);
    line.add(label);
    line.gap(style::kSpacing);
    return line;
}

namespace {

// Wraps a member function as a click handler. The Ref is tested when the click arrives, so a
// handler that outlives the panel, such as the one in the confirmation dialog, does nothing
// instead of calling into a destroyed component.
template <class Method>
std::function<void()> call(Ref<settings> self, Method method) {
    return [self, method] {
        if (self) (self.get()->*method)();
    };
}

ObjectRef buildSettingsPanel(Scene& scene) {
    // The height of 0 is a placeholder; stackRows() sets the real one when the content's height is
    // known.
    table::PanelParts parts = table::makeModalPanel(scene, "settingspanel", "@settings.title", {kPanelWidth, 0});
    auto& panel = parts.panel->add<settings>();
    const Ref<settings> self = panel.ref<settings>();

    // The rows scroll inside the panel; stackRows() places them once the slots are filled.
    ObjectRef scroll = makeScrollArea(scene, parts.panel, {kInnerWidth, 0});
    scroll->name = "rows";
    // The scroll area's first child is the content that moves. stackRows() climbs from it to the
    // viewport and then to the panel, so this nesting of three levels must stay as it is.
    panel.rows = scroll->child(0);
    ObjectRef rows = panel.rows;

    Row scale = addCaptionedRow(scene, rows, "scalerow", "@settings.scale");
    panel.slider = scale.controls.add(makeSlider(scene, scale.object, kMinScale, kMaxScale, 1.0f, false, {250, 32}));
    panel.slider->name = "scaleslider";
    panel.slider->get<Slider>()->onValueChanged = [self](float) {
        if (self) self->OnValueChanged();
    };
    panel.value = scale.controls.add(makeLabel(scene, scale.object, "", {60, kRowHeight}));
    panel.value->name = "value";

    Row borders = addCaptionedRow(scene, rows, "bordersrow", "@settings.borders");
    panel.physicalbordersonbuttonV = borders.controls.add(
        makeButton(scene, borders.object, "@settings.on", call(self, &settings::physicalbordersonbutton), false,
                   {kPairWidth, kRowHeight}));
    panel.physicalbordersoffbuttonV = borders.controls.add(
        makeButton(scene, borders.object, "@settings.off", call(self, &settings::physicalbordersoffbutton), false,
                   {kPairWidth, kRowHeight}));

    panel.physicalbordersonbuttonV->name = "borderson";
    panel.physicalbordersoffbuttonV->name = "bordersoff";

    Row sound = addCaptionedRow(scene, rows, "soundrow", "@settings.sound");
    panel.unmutebutton = sound.controls.add(
        makeButton(scene, sound.object, "@settings.on", call(self, &settings::unmute), false, {kPairWidth, kRowHeight}));
    panel.mutebutton = sound.controls.add(
        makeButton(scene, sound.object, "@settings.off", call(self, &settings::mute), false, {kPairWidth, kRowHeight}));

    panel.unmutebutton->name = "unmute";
    panel.mutebutton->name = "mute";

    Row modifier = addCaptionedRow(scene, rows, "modifierrow", "@settings.modifier");
    modifier.controls.add(makeButton(scene, modifier.object, "−", call(self, &settings::modifierminus), false,
                                     {kRowHeight, kRowHeight}))->name = "minus";
    panel.modifier = modifier.controls.add(
        makeInputField(scene, modifier.object, "0", ContentType::Integer, {kModifierFieldWidth, kRowHeight}));
    panel.modifier->name = "modifierfield";
    // Typed text is handled when editing ends, not at each keystroke, so a half-typed number is
    // never stored.
    panel.modifier->get<InputField>()->onEndEdit = [self](const std::string&) {
        if (self) self->modifierrefresh();
    };
    modifier.controls.add(makeButton(scene, modifier.object, "+", call(self, &settings::modifierplus), false,
                                     {kRowHeight, kRowHeight}))->name = "plus";
    modifier.controls.add(makeButton(scene, modifier.object, "@settings.reset", call(self, &settings::resmodi), false,
                                     {kModifierResetWidth, kRowHeight}))->name = "resmodi";

    // Other features fill these and give them their height.
    for (std::string_view slot : {table::slots::language, table::slots::publicColours, table::slots::publicSkins})
        makeUiObject(scene, rows, std::string(slot), {0, 0});

    // Built at the column's width so that centring works before the rows are stacked.
    ObjectRef resets = makeUiObject(scene, rows, "resetrow", {kInnerWidth, kRowHeight});
    // Two buttons of 260 with 20 between them take 540, which has to fit inside kInnerWidth.
    Stack resetLine(resets, Stack::Direction::Right, 0, 20);
    resetLine.add(makeButton(scene, resets, "@settings.resetscale", call(self, &settings::Res), false, {260, kRowHeight}))
        ->name = "res";
    resetLine.add(makeButton(scene, resets, "@settings.resetall", call(self, &settings::askResAll), false,
                             {260, kRowHeight}))->name = "resall";
    resetLine.centre();

    // The close control sweeps every panel, as the other close buttons do.
    if (ObjectRef close = parts.panel->findInChildren("close"))
        close->get<UiButton>()->onClick = call(self, &settings::CloseButton);
    return parts.root;
}

}  // namespace

// The order matters: kam must be set before responsiveCamera() can find anything, and the slider
// must have the camera's multiplier before showScale() reads it. The borders and sound buttons are
// only painted from the store here; their handlers are not run.
void settings::onCreated() {
    Scene& s = scene();
    kam = cameraObject(s);
    stackRows();
    if (auto* rc = responsiveCamera(*this))
        if (auto* sl = slider ? slider->get<Slider>() : nullptr) sl->setValue(rc->scalemultiplier);
    // The label is written here too: a slider already at the camera's value raises no change.
    showScale();
    const Prefs& prefs = s.prefs();
    showBorders(prefs.get(table::keys::bordersOff) != 0);
    showSound(prefs.get(table::keys::mute) != 0);
    // Sets the field's text directly and not through storeModifier(), so opening the panel neither
    // writes the modifier nor calls the controller.
    modifiervalue = prefs.get(table::keys::modifier);
    if (auto* field = modifier ? modifier->get<InputField>() : nullptr) field->text = std::to_string(modifiervalue);
}

// Points a copied panel at its own objects. Each ObjectRef field of the class has to be in this
// list; one left out would keep referring to the object it held before the copy.
void settings::remapReferences(const ReferenceMap& map) {
    for (ObjectRef* ref : {&value, &slider, &kam, &physicalbordersonbuttonV, &physicalbordersoffbuttonV, &mutebutton,
                           &unmutebutton, &modifier, &rows})
        map.remap(*ref);
}

// Stacks the rows in child order (empty slots take no room) and sizes the
// panel to them, scrolling when they are taller than the canvas allows.
void settings::stackRows() {
    if (!rows) return;
    Stack column(rows, Stack::Direction::Down, 0, style::kSpacing);
    for (const ObjectRef& row : rows->children())
        if (auto* rt = row ? row->get<RectTransform>() : nullptr; rt && rt->sizeDelta.y > 0) column.add(row, Stack::Align::Fill);
    const float content = column.extent();
    // The content keeps its full height even when the viewport below is made shorter; that
    // difference is what can be scrolled.
    rows->get<RectTransform>()->sizeDelta.y = content;

    ObjectRef viewport = rows->parent();
    ObjectRef panel = viewport ? viewport->parent() : ObjectRef();
    if (!viewport || !panel) return;
    // The space above the rows: the padding, a title line of 1.4 times its font size, and one gap.
    const float top = style::kPadding + style::kTitleSize * 1.4f + style::kSpacing;
    // Without a canvas to measure, the panel simply takes the full height of its content.
    float available = content;
    // Subtracts the margins, the title area and the bottom padding, so the finished panel is at
    // most 48 lower than the canvas: on a canvas 720 high it stops at 672. Shorter content wins
    // the min and the panel shrinks to it.
    if (auto* canvas = scene().find(table::names::canvas) ? scene().find(table::names::canvas)->get<Canvas>() : nullptr)
        available = std::min(content, canvas->rect().h - 2 * kScreenMargin - top - style::kPadding);
    // On a very low canvas the subtraction above could reach zero or less; at least one row stays
    // visible, even if the panel then exceeds its margins.
    available = std::max(available, kRowHeight);
    // Hung from the panel's top centre, with a negative y to move down below the title. The offset
    // is measured from the top edge, so the change of panel height on the next line leaves it
    // valid.
    viewport->get<RectTransform>()->anchorAt({0.5f, 1}, {0, -top}, {kInnerWidth, available});
    panel->get<RectTransform>()->sizeDelta.y = top + available + style::kPadding;
}

void settings::destroyfroze() { table::panelSweep(scene()); }

// Shows the slider's own value, not the stored one, so the slider must be up to date before this
// is called.
void settings::showScale() {
    auto* sl = slider ? slider->get<Slider>() : nullptr;
    auto* label = value ? value->get<UiText>() : nullptr;
    if (sl && label) label->text = formatF1(sl->value());
}

// The two buttons get opposite flags, so exactly one of them is marked as in force. With off true,
// the off button turns amber and stops taking clicks while the on button becomes clickable.
void settings::showBorders(bool off) {
    showPairButton(physicalbordersonbuttonV, !off);
    showPairButton(physicalbordersoffbuttonV, off);
}

void settings::showSound(bool muted) {
    showPairButton(mutebutton, muted);
    showPairButton(unmutebutton, !muted);
}

void settings::OnValueChanged() {
    auto* sl = slider ? slider->get<Slider>() : nullptr;
    if (!sl) return;
    showScale();
    Prefs& prefs = scene().prefs();
    prefs.set(table::keys::scalemultiplier, sl->value());
    prefs.save();
    // Reads the value back from the store instead of taking it from the slider, so the camera runs
    // with the same number that a later read of the key returns.
    if (auto* rc = responsiveCamera(*this)) rc->scalemultiplier = prefs.get(table::keys::scalemultiplier);
}

// The slider and its label are not updated, because the panel is swept away at the end; the next
// one opened takes its value from the camera in onCreated().
void settings::Res() {
    Prefs& prefs = scene().prefs();
    prefs.set(table::keys::scalemultiplier, 1.0f);
    prefs.save();
    if (auto* rc = responsiveCamera(*this)) rc->scalemultiplier = 1;
    destroyfroze();
}

// The dialog is built detached, filled, sized to its column and only then placed on the canvas.
// Its height starts at 0, so fitToColumn() has to follow the last addition to the column.
void settings::askResAll() {
    Scene& s = scene();
    table::PanelParts parts = table::makeModalPanel(s, "resetconfirm", "@settings.resetall.title", {460, 0});
    Stack column = table::contentColumn(parts);
    column.add(makeLabel(s, parts.panel,
                         "@settings.resetall.text",
                         {420, 56}),
               Stack::Align::Centre);
    column.gap(style::kSpacing);
    ObjectRef buttons = column.addRow(s, kRowHeight, "buttons");
    Stack line(buttons, Stack::Direction::Right, 0, 20);
    // Cancel captures the dialog and the scene rather than this component, so it destroys only the
    // dialog and does not depend on the settings panel still being there.
    const ObjectRef dialog = parts.root;
    Scene* scenePtr = &s;
    line.add(makeButton(s, buttons, "@common.cancel", [scenePtr, dialog] { scenePtr->destroy(dialog); }, false,
                        {170, kRowHeight}))->name = "cancel";
    const Ref<settings> self = ref<settings>();
    line.add(makeButton(s, buttons, "@settings.reset", call(self, &settings::ResAll), true, {170, kRowHeight}))->name = "ok";
    line.centre();
    table::fitToColumn(parts, column);
    parts.root->setParent(s.find(table::names::canvas), false);
}

// The wipe comes first, since it would also erase the defaults written after it. The scale is
// stored explicitly as 1 because a stored 0 counts as never stored. The fields and buttons of this
// panel are not all brought up to date, as the reload at the end replaces them.
void settings::ResAll() {
    Scene& s = scene();
    Prefs& prefs = s.prefs();
    prefs.deleteAll();
    prefs.set(table::keys::scalemultiplier, 1.0f);
    prefs.set(table::keys::dicetheme, 1);
    if (auto* rc = responsiveCamera(*this)) rc->scalemultiplier = 1;
    // Runs the ordinary handler, so the borders key is written and the camera is told in the same
    // way as on a click.
    physicalbordersonbutton();
    table::applyDefaultLanguage(prefs);
    prefs.save();
    // Called after the wipe and the save, so the controller is told only when the old modifier is
    // gone from the store.
    callSetDegerModifier(s);
    destroyfroze();
    // Last: outside a frame the reload happens at once and takes this panel with it.
    s.loadScene(s.activeSceneName());
}

void settings::mute() {
    Prefs& prefs = scene().prefs();
    prefs.set(table::keys::mute, 1);
    prefs.save();
    if (auto* k = kam ? kam->get<table::kamera>() : nullptr) k->mute();
    showSound(true);
}

void settings::unmute() {
    Prefs& prefs = scene().prefs();
    prefs.set(table::keys::mute, 0);
    prefs.save();
    if (auto* k = kam ? kam->get<table::kamera>() : nullptr) k->mute();
    showSound(false);
}

// The key is inverted: it stores 1 when the borders are off, so switching them on writes 0.
// setfizikselsinirer() is given no value, in this handler or its counterpart, which is why the
// store is written before the call.
void settings::physicalbordersonbutton() {
    Prefs& prefs = scene().prefs();
    prefs.set(table::keys::bordersOff, 0);
    prefs.save();
    showBorders(false);
    if (auto* k = kam ? kam->get<table::kamera>() : nullptr) k->setfizikselsinirer();
}

void settings::physicalbordersoffbutton() {
    Prefs& prefs = scene().prefs();
    prefs.set(table::keys::bordersOff, 1);
    prefs.save();
    showBorders(true);
    if (auto* k = kam ? kam->get<table::kamera>() : nullptr) k->setfizikselsinirer();
}

// The common last step of plus, minus, reset and typed input: callers set modifiervalue first, and
// this brings the store, the field and the controller in line with it. The controller's call
// carries no value, so the key is set before it.
void settings::storeModifier() {
    Prefs& prefs = scene().prefs();
    prefs.set(table::keys::modifier, modifiervalue);
    if (auto* field = modifier ? modifier->get<InputField>() : nullptr) field->text = std::to_string(modifiervalue);
    callSetDegerModifier(scene());
    prefs.save();
}

void settings::modifierplus() {
    // A plain + 1 at 2147483647 would overflow a signed integer, which is undefined in C++, hence
    // the saturating add here and in modifierminus().
    modifiervalue = saturatingAdd(modifiervalue, 1);
    storeModifier();
}

void settings::modifierminus() {
    modifiervalue = saturatingAdd(modifiervalue, -1);
    storeModifier();
}

void settings::resmodi() {
    modifiervalue = 0;
    storeModifier();
}

// With 5 in force, an empty field stores 0 and "12" stores 12, while "abc" puts "5" back and
// returns before storeModifier(), so neither the store nor the controller is touched.
void settings::modifierrefresh() {
    auto* field = modifier ? modifier->get<InputField>() : nullptr;
    if (!field) return;
    if (field->text.empty()) {
        modifiervalue = 0;
    } else if (const auto typed = parseInt(field->text)) {
        modifiervalue = *typed;
    } else {
        // Not a whole number: nothing changes, and the field shows the value in force again.
        log::info("global modifier '" + field->text + "' is not a whole number; kept " + std::to_string(modifiervalue));
        field->text = std::to_string(modifiervalue);
        return;
    }
    storeModifier();
}

// Hands over the builder under kSettingsPanel, the same key that the settings button's TemplateRef
// uses, so the two must stay equal for the button to open this panel.
void registerSettingsPanel(Scene& scene) {
    scene.registerTemplate(std::string(kSettingsPanel), buildSettingsPanel);
}

}  // namespace zr::settings
