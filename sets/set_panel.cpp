#include "sets/set_panel.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/builders.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "sets/operations.h"
#include "sets/sets.h"
#include "sets/store.h"
#include "table/contract.h"
#include "table/keys.h"
#include "table/panels.h"

namespace zr::sets {

namespace {

constexpr float kScreenMargin = 12;     // between the panel and the screen's edges
constexpr float kMaxPanelWidth = 640;
constexpr float kRowInset = 3;          // gap above and below a row's face
constexpr float kRowButton = 48;        // the row's buttons: a fingertip
constexpr float kRowButtonGap = 6;
constexpr Colour kDeleteGlyph = style::hex(0xF07A6A);
constexpr float kMatchWhileOpen = 1.0f;
constexpr float kMatchClosed = 0.5f;
// The row's buttons, in the order buildSetItem lays them out under the face's fourth child.
constexpr std::size_t kUpButton = 0, kDownButton = 1;

void disableRowButton(ObjectRef row, std::size_t which) {
    const ObjectRef face = row ? row->child(0) : ObjectRef();
    const ObjectRef buttons = face ? face->child(3) : ObjectRef();
    const ObjectRef button = buttons ? buttons->child(which) : ObjectRef();
    if (auto* b = button ? button->get<UiButton>() : nullptr) b->interactable = false;
}

CanvasScaler* canvasScaler(Scene& scene) {
    ObjectRef canvas = scene.find(table::names::canvas);
    auto* c = canvas ? canvas->get<Canvas>() : nullptr;
    return c ? &c->scaler : nullptr;
}

// The canvas in canvas units as it is while the panel is open (scaled by the screen's height).
glm::vec2 canvasSizeWhileOpen(Scene& scene) {
    CanvasScaler scaler;
    if (const CanvasScaler* s = canvasScaler(scene)) scaler = *s;
    scaler.matchWidthOrHeight = kMatchWhileOpen;
    const glm::vec2 pixels(std::max(1, scene.screen().width), std::max(1, scene.screen().height));
    return pixels / scaler.scaleFactor(pixels);
}

void setText(ObjectRef o, const std::string& text) {
    if (auto* t = o ? o->get<UiText>() : nullptr) t->text = text;
}

ObjectRef makeRowRoot(Scene& scene, std::string name) {
    ObjectRef row = scene.create(std::move(name));
    row->setLayer(kLayerUI);
    auto& rt = row->add<RectTransform>();
    rt.anchorMin = {0, 1};
    rt.anchorMax = {1, 1};
    rt.pivot = {0.5f, 1};
    rt.sizeDelta = {0, kRowHeight};
    return row;
}

ObjectRef makeRowButton(Scene& scene, ObjectRef parent, std::string name, const std::string& glyph,
                        std::function<void()> onClick) {
    ObjectRef b = makeButton(scene, parent, glyph, std::move(onClick), false, {kRowButton, kRowButton});
    b->name = std::move(name);
    if (auto* image = b->get<UiImage>()) image->color = style::kFieldBackground;
    return b;
}

ObjectRef buildSetItem(Scene& scene) {
    ObjectRef row = makeRowRoot(scene, "dicesets_item");
    row->tag = std::string(kSetItemTag);
    const Ref<dicesets_item> self = row->add<dicesets_item>().ref<dicesets_item>();

    // The face: the whole row is the recall button; the small buttons sit on it.
    ObjectRef face = makeUiObject(scene, row, "face");
    face->get<RectTransform>()->stretch(0, kRowInset, 0, kRowInset);
    auto& image = face->add<UiImage>();
    image.color = style::kSecondary;
    image.cornerRadius = style::kControlRadius;
    face->add<UiButton>().onClick = [self] {
        if (self) self->click();
    };

    const float buttonsWidth = 3 * kRowButton + 2 * kRowButtonGap;
    const float textRight = buttonsWidth + 2 * style::kSpacing;
    ObjectRef name = makeLabel(scene, face, "", {}, style::kBodySize, style::kTitleText);
    name->name = "baslik";
    name->get<RectTransform>()->stretch(style::kPadding, 30, textRight, 6);
    name->get<UiText>()->bold = true;
    name->get<UiText>()->wrap = false;
    // A long name shrinks a little, then ends in "…" before the row's buttons, so
    // the list's names keep about one size.
    name->get<UiText>()->minFontScale = 0.85f;
    name->get<UiText>()->ellipsis = true;
    // The set string is kept for whoever reads the row, never drawn: it is not for people.
    ObjectRef raw = makeLabel(scene, face, "");
    raw->name = "aciklama";
    raw->get<UiText>()->enabled = false;
    ObjectRef summary = makeLabel(scene, face, "", {}, style::kSmallSize, style::kBodyText);
    summary->name = "summary";
    summary->get<RectTransform>()->stretch(style::kPadding, 7, textRight, 34);
    summary->get<UiText>()->wrap = false;
    summary->get<UiText>()->ellipsis = true;

    ObjectRef buttons = makeUiObject(scene, face, "buttons", {buttonsWidth, kRowButton});
    buttons->get<RectTransform>()->anchorAt({1, 0.5f}, {-style::kSpacing + 4, 0}, {buttonsWidth, kRowButton});
    Stack line(buttons, Stack::Direction::Right, 0, kRowButtonGap);
    line.add(makeRowButton(scene, buttons, "up", "▲", [self] {
        if (self) self->yukaritasi();
    }));
    line.add(makeRowButton(scene, buttons, "down", "▼", [self] {
        if (self) self->asagitasi();
    }));
    ObjectRef remove = line.add(makeRowButton(scene, buttons, "delete", "✕", [self] {
        if (self) self->itemsil();
    }));
    // Red, so it never reads as the panel's close control.
    if (auto* glyph = remove->child(0) ? remove->child(0)->get<UiText>() : nullptr) glyph->color = kDeleteGlyph;
    return row;
}

ObjectRef buildAddSetItem(Scene& scene) {
    ObjectRef row = makeRowRoot(scene, "dicesets_additem");
    auto& add = row->add<dicesets_additem>();
    add.adddicesetmenu = TemplateRef{std::string(kSetNameDialog)};
    const Ref<dicesets_additem> self = add.ref<dicesets_additem>();
    ObjectRef button = makeButton(scene, row, "@sets.add", [self] {
        if (self) self->AddDicesetMenu();
    }, true);
    button->name = "additem";
    button->get<RectTransform>()->stretch(0, kRowInset + 2, 0, kRowInset + 2);
    return row;
}

// The panel root holds a frame (dim, panel, title, close, the list's
// viewport) and, as its second child, the list area the rows go in. The list
// area sits over the viewport, which clips and scrolls it.
ObjectRef buildSetPanel(Scene& scene) {
    const glm::vec2 canvas = canvasSizeWhileOpen(scene);
    const float panelWidth = std::min(kMaxPanelWidth, canvas.x - 2 * kScreenMargin);
    const float listWidth = panelWidth - 2 * style::kPadding;
    const std::size_t count = setNames(scene.prefs().get(table::keys::diceset)).size();
    const float listHeight = static_cast<float>(count) * kRowHeight + kRowHeight;

    table::PanelParts parts = table::makeModalPanel(scene, "sidepanel", "@sets.title", {panelWidth, 0});
    auto& panel = parts.root->add<sidepanel>();
    panel.item = TemplateRef{std::string(kSetItem)};
    panel.additem = TemplateRef{std::string(kAddSetItem)};

    ObjectRef frame = makeUiObject(scene, parts.root, "frame");
    frame->get<RectTransform>()->stretch();
    for (ObjectRef child : std::vector<ObjectRef>(parts.root->children()))
        if (!(child == frame)) child->setParent(frame, false);

    Stack column = table::contentColumn(parts);
    const float top = column.extent() - style::kPadding;
    const float fits = canvas.y - 2 * kScreenMargin - top - style::kPadding;
    const float viewHeight = std::max(kRowHeight, std::min(listHeight, fits));
    ObjectRef viewport = column.add(makeUiObject(scene, parts.panel, "list", {listWidth, viewHeight}),
                                    Stack::Align::Centre);
    table::fitToColumn(parts, column);
    const float panelHeight = parts.panel->get<RectTransform>()->sizeDelta.y;

    ObjectRef content = makeUiObject(scene, parts.root, "content", {listWidth, listHeight});
    auto* rt = content->get<RectTransform>();
    rt->pivot = {0.5f, 1};
    rt->anchoredPosition = {0, panelHeight * 0.5f - top};
    viewport->add<ScrollArea>().content = content;
    return parts.root;
}

}  // namespace

// ---- sidepanel ----

void sidepanel::onCreated() {
    if (CanvasScaler* scaler = canvasScaler(scene())) scaler->matchWidthOrHeight = kMatchWhileOpen;
    builtWidth_ = scene().screen().width;
    builtHeight_ = scene().screen().height;
    resetitemlist();
}

void sidepanel::onFrame() {
    // A replaced panel's destruction may run after its successor's creation.
    if (CanvasScaler* scaler = canvasScaler(scene()); scaler && scaler->matchWidthOrHeight == kMatchClosed)
        scaler->matchWidthOrHeight = kMatchWhileOpen;
    // Sized for the window it opened in: a panel built for a landscape window runs off a
    // portrait one. Built again for the new window.
    const Screen& screen = scene().screen();
    if (screen.width == builtWidth_ && screen.height == builtHeight_) return;
    builtWidth_ = screen.width;
    builtHeight_ = screen.height;
    rebuildSetPanel(scene());
}

void sidepanel::onDestroyed() {
    if (CanvasScaler* scaler = canvasScaler(scene())) scaler->matchWidthOrHeight = kMatchClosed;
}

void sidepanel::close() { scene().destroy(object()); }

void sidepanel::resetitemlist() {
    Scene& s = scene();
    content = gameObject().child(1);
    for (ObjectRef row : s.findAllWithTag(kSetItemTag)) s.destroy(row);
    items = setNames(s.prefs().get(table::keys::diceset));
    setlist(item, items);
    if (auto* rt = content ? content->get<RectTransform>() : nullptr)
        rt->setHeight(static_cast<float>(items.size()) * kRowHeight + kRowHeight);
}

ObjectRef sidepanel::placeRow(const TemplateRef& tmpl, int index) {
    Scene& s = scene();
    ObjectRef row = s.instantiate(tmpl, content->position());
    if (!row) return {};
    row->setParent(content, true);
    row->setLocalScale(glm::vec3(1));
    const auto* rt = row->get<RectTransform>();
    const float h = rt ? rt->height() : kRowHeight;
    row->setLocalPosition({0, -h * static_cast<float>(index), 0});
    return row;
}

void sidepanel::setlist(const TemplateRef& tmpl, const std::vector<std::string>& names) {
    if (!content) return;
    Prefs& prefs = scene().prefs();
    for (std::size_t i = 0; i < names.size(); ++i) {
        ObjectRef row = placeRow(tmpl, static_cast<int>(i));
        if (auto* item = row ? row->get<dicesets_item>() : nullptr) {
            item->baslik = names[i];
            item->aciklama = prefs.getString(setKey(names[i]));
        }
        // The first set cannot go up nor the last down: their arrows look disabled.
        if (i == 0) disableRowButton(row, kUpButton);
        if (i + 1 == names.size()) disableRowButton(row, kDownButton);
    }
    placeRow(additem, static_cast<int>(names.size()));
}

// ---- dicesets_item ----

void dicesets_item::onCreated() {
    ObjectRef face = gameObject().child(0);
    if (!face) return;
    if (!baslik.empty()) setText(face->child(0), baslik);
    if (!aciklama.empty()) setText(face->child(1), aciklama);
    const std::string summary = summariseSet(aciklama);
    if (summary.empty()) {
        // Set here, after the builders: the key is handed to the language feature by hand.
        setText(face->child(2), "@sets.nodice");
        scene().noteMarkedText(face->child(2), "@sets.nodice");
    } else {
        setText(face->child(2), summary);
    }
    face->name = "set:" + baslik;
    if (ObjectRef buttons = face->child(3)) {
        for (ObjectRef b : buttons->children()) b->name = b->name.str() + ":" + baslik;
    }
}

std::string dicesets_item::shownName() const {
    ObjectRef face = gameObject().child(0);
    ObjectRef name = face ? face->child(0) : ObjectRef();
    const auto* text = name ? name->get<UiText>() : nullptr;
    return text ? text->text : baslik;
}

void dicesets_item::click() { recallSet(scene(), aciklama); }
void dicesets_item::tasi(int step) { moveSet(scene(), shownName(), step); }
void dicesets_item::itemsil() { deleteSet(scene(), shownName()); }

// ---- dicesets_additem ----

ObjectRef dicesets_additem::AddDicesetMenu() {
    Scene& s = scene();
    return s.instantiate(adddicesetmenu, {0, 1, 0}, glm::quat(1, 0, 0, 0), s.find(table::names::canvas), false);
}

void registerSetPanel(Scene& scene) {
    scene.registerTemplate(std::string(kSetPanel), buildSetPanel);
    scene.registerTemplate(std::string(kSetItem), buildSetItem);
    scene.registerTemplate(std::string(kAddSetItem), buildAddSetItem);
}

}  // namespace zr::sets
