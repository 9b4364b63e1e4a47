/*
 * Draws the interface and routes the pointer, both from one flattened tree. collectUiNodes() walks
 * the root canvases and gives each object its rectangle, clip and fade in canvas units;
 * buildUiDrawList() paints the nodes from first to last, and hitTest() reads them backwards so
 * that the topmost element wins. The router sits in the scene as its pointer hook, remembers the
 * hover and the held press between calls, and reports whether the interface took the pointer. Text
 * helpers measure, wrap, shorten and shrink strings through the font backend, and the painter
 * turns canvas units into pixel commands.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <memory>
#include <unordered_map>

#include "platform/core/backends.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/painter.h"

namespace zr {

// ---- text ----

float measureText(FontBackend& font, std::string_view text, float fontSize) {
    if (text.empty()) return 0;
    // The font reports widths at size 1, so the result is scaled to the size asked for.
    return font.layout(text).width * fontSize;
}

std::vector<std::size_t> characterBoundaries(std::string_view text) {
    std::vector<std::size_t> out;
    // A byte of the form 10xxxxxx continues a UTF-8 character and any other starts one. For the
    // bytes 61 C3 A9 (two characters) the offsets are 0, 1 and, from the push below, the end at 3.
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) out.push_back(i);
    out.push_back(text.size());
    return out;
}

std::string ellipsize(FontBackend& font, std::string_view text, float fontSize, float width) {
    if (measureText(font, text, fontSize) <= width) return std::string(text);
    static constexpr std::string_view kEllipsis = "…";
    const std::vector<std::size_t> cuts = characterBoundaries(text);
    // The widths grow with the run, so the first run that no longer fits ends the search.
    std::string_view best;
    // The bound leaves out the full text, which is already known not to fit.
    for (std::size_t k = 1; k + 1 < cuts.size(); ++k) {
        const std::string_view run = text.substr(0, cuts[k]);
        if (measureText(font, std::string(run) + std::string(kEllipsis), fontSize) > width) break;
        best = run;
    }
    while (!best.empty() && best.back() == ' ') best.remove_suffix(1);
    return std::string(best) + std::string(kEllipsis);
}

namespace {

// Splits a word too long for the width into pieces that fit (at least one character each).
void breakLongWord(FontBackend& font, std::string_view word, float fontSize, float width,
                   std::vector<std::string>& lines, std::string& rest) {
    const std::vector<std::size_t> cuts = characterBoundaries(word);
    std::size_t start = 0;
    for (std::size_t k = 1; k < cuts.size(); ++k) {
        const std::string_view piece = word.substr(start, cuts[k] - start);
        // The second condition keeps at least one character in a piece even when that character
        // alone is too wide; without it an empty piece would be pushed.
        if (measureText(font, piece, fontSize) > width && cuts[k - 1] > start) {
            lines.emplace_back(word.substr(start, cuts[k - 1] - start));
            start = cuts[k - 1];
        }
    }
    // The last piece is handed back rather than pushed, so the words after it can join it on the
    // same line.
    rest = std::string(word.substr(start));
}

// Greedy wrapping: a word joins the current line while it fits, else the line is pushed and the
// word starts the next one. An empty paragraph still pushes one empty line, so blank lines keep
// their height.
void wrapParagraph(FontBackend& font, std::string_view paragraph, float fontSize, float width,
                   std::vector<std::string>& lines) {
    std::string line;
    std::size_t at = 0;
    while (at <= paragraph.size()) {
        std::size_t space = paragraph.find(' ', at);
        if (space == std::string_view::npos) space = paragraph.size();
        const std::string_view word = paragraph.substr(at, space - at);
        at = space + 1;
        if (word.empty() && space < paragraph.size()) continue;  // runs of spaces fold into one
        const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        // The 0.01 of slack keeps text that exactly fills the width from wrapping over a rounding
        // error.
        if (measureText(font, candidate, fontSize) <= width + 0.01f) {
            line = candidate;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
        if (measureText(font, word, fontSize) <= width + 0.01f) line = std::string(word);
        else breakLongWord(font, word, fontSize, width, lines, line);
    }
    lines.push_back(line);
}

}  // namespace

// Newlines split the text first, then each paragraph wraps on its own. Empty text gives no lines,
// while a trailing newline gives a last empty one: "a" plus a newline yields two lines. With
// wrapping off, or a width of 0 or less, paragraphs stay whole.
std::vector<std::string> wrapText(FontBackend& font, std::string_view text, float fontSize, float width, bool wrap) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(at, end - at);
        // Drops the carriage return of a CRLF ending, which would otherwise reach the font as a
        // character.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        if (wrap && width > 0) wrapParagraph(font, paragraph, fontSize, width, lines);
        else lines.emplace_back(paragraph);
        at = end + 1;
    }
    return lines;
}

namespace {

// Width at size 1 of the widest piece that wrapping cannot break without
// cutting a word: each word when wrapping, each line otherwise.
float widestUnbreakable(FontBackend& font, std::string_view text, bool wrap) {
    float widest = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = wrap ? text.find_first_of(" \n", at) : text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        widest = std::max(widest, measureText(font, text.substr(at, end - at), 1.0f));
        at = end + 1;
    }
    return widest;
}

}  // namespace

float fitTextSize(FontBackend& font, std::string_view text, float fontSize, float width, float height, bool wrap,
                  float lineSpacing, float minScale) {
    if (text.empty() || width <= 0 || fontSize <= 0 || minScale >= 1) return fontSize;
    const float floor = fontSize * std::max(0.0f, minScale);
    float size = fontSize;
    // Width is proportional to size, so the limit is found by one division: a piece 5 wide at size
    // 1 in a box 60 wide allows size 12.
    if (const float widest = widestUnbreakable(font, text, wrap); widest > 0) size = std::min(size, width / widest);
    if (height > 0 && lineSpacing > 0) {
        // Shrinking can only lower the line count, so step down until the lines fit.
        auto linesHeight = [&](float s) {
            return static_cast<float>(wrapText(font, text, s, width, wrap).size()) * s * lineSpacing;
        };
        while (size > floor && linesHeight(size) > height + 0.01f) size *= 0.95f;
    }
    // Both the width limit and the last 5% step can end below the floor. From 18 with a floor of
    // 10.8, ten steps reach about 10.78, which is raised to 10.8 here.
    return std::max(size, floor);
}

// ---- painter ----

UiPainter::UiPainter(Scene& scene, UiDrawList& out) : out_(out), font_(scene.font()), time_(scene.time().time) {}

Colour UiPainter::faded(const UiNode& node, Colour c) const {
    c.a *= node.alpha;
    return c;
}

Colour UiPainter::textColour(const UiNode& node, Colour c) const {
    // Disabled text takes the grey but keeps its own alpha, so translucent text stays translucent
    // before the node's fade is applied.
    if (node.disabled) c = {style::kDisabledText.r, style::kDisabledText.g, style::kDisabledText.b, c.a};
    return faded(node, c);
}

namespace {

// False when the clip leaves nothing to draw (the command is then skipped:
// an empty clip in a command would read as "no clip").
bool applyClip(const UiNode& node, UiDrawCommand& cmd, const UiRect* extra) {
    bool has = node.clipped;
    UiRect clip = node.clip;
    if (extra) {
        // The extra clip can only narrow the node's own clip; it stands alone when the node has
        // none.
        clip = has ? clip.intersect(*extra) : *extra;
        has = true;
    }
    if (!has) return true;
    if (clip.w <= 0 || clip.h <= 0) return false;
    const float k = node.pixelsPerUnit;
    cmd.clipX = clip.x * k;
    cmd.clipY = clip.y * k;
    cmd.clipW = clip.w * k;
    cmd.clipH = clip.h * k;
    return true;
}

void setRect(UiDrawCommand& cmd, const UiRect& r, float k) {
    cmd.x = r.x * k;
    cmd.y = r.y * k;
    cmd.w = r.w * k;
    cmd.h = r.h * k;
}

}  // namespace

void UiPainter::rect(const UiNode& node, const UiRect& r, Colour color, float radius, float borderWidth,
                     Colour borderColor, float shadow) {
    if (r.w <= 0 || r.h <= 0) return;
    // An element without a fill may still have a border or a shadow to draw, hence three separate
    // tests.
    const bool fill = color.a > 0, border = borderWidth > 0 && borderColor.a > 0, hasShadow = shadow > 0;
    if (!fill && !border && !hasShadow) return;
    UiDrawCommand cmd;
    cmd.kind = UiDrawCommand::Kind::Rect;
    if (!applyClip(node, cmd, nullptr)) return;
    const float k = node.pixelsPerUnit;
    setRect(cmd, r, k);
    cmd.color = faded(node, color);
    // The radius is capped at half the shorter side: 14 on a bar 20 high becomes 10, then is
    // scaled to pixels.
    cmd.cornerRadius = std::min(radius, std::min(r.w, r.h) * 0.5f) * k;
    cmd.borderWidth = border ? borderWidth * k : 0;
    cmd.borderColor = faded(node, borderColor);
    // A shadow would show through a faded (disabled) element: flat is the calmer look.
    cmd.shadow = node.alpha >= 0.99f ? shadow * k : 0;
    out_.push_back(std::move(cmd));
}

void UiPainter::image(const UiNode& node, const UiRect& r, const TexturePtr& texture, Colour tint, float radius) {
    if (r.w <= 0 || r.h <= 0 || !texture) return;
    UiDrawCommand cmd;
    cmd.kind = UiDrawCommand::Kind::Image;
    if (!applyClip(node, cmd, nullptr)) return;
    const float k = node.pixelsPerUnit;
    setRect(cmd, r, k);
    cmd.color = faded(node, tint);
    cmd.cornerRadius = radius * k;
    cmd.texture = texture;
    out_.push_back(std::move(cmd));
}

void UiPainter::text(const UiNode& node, const UiRect& r, std::string_view text, Colour color, float fontSize,
                     UiAlign align, UiVAlign valign, bool wrap, bool bold, float lineSpacing) {
    if (text.empty() || fontSize <= 0) return;
    const std::vector<std::string> lines = wrapText(font_, text, fontSize, r.w, wrap);
    const float lineHeight = fontSize * lineSpacing;
    const float total = lineHeight * static_cast<float>(lines.size());
    float top = r.y + r.h;
    // top is the upper edge of the block of lines. With 40 of text in a box 100 high at y 0,
    // Middle gives 70, leaving 30 above and 30 below. Text taller than the box overflows evenly at
    // both ends.
    if (valign == UiVAlign::Middle) top = r.y + (r.h + total) * 0.5f;
    else if (valign == UiVAlign::Bottom) top = r.y + total;
    const float k = node.pixelsPerUnit;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A blank line needs no command but still takes up its slot, because positions are counted
        // from i.
        if (lines[i].empty()) continue;
        UiDrawCommand cmd;
        cmd.kind = UiDrawCommand::Kind::Text;
        // The clip is the same for each line of the node, so an empty one ends the whole text.
        if (!applyClip(node, cmd, nullptr)) return;
        setRect(cmd, {r.x, top - lineHeight * static_cast<float>(i + 1), r.w, lineHeight}, k);
        cmd.text = lines[i];
        cmd.color = textColour(node, color);
        cmd.fontPixels = fontSize * k;
        cmd.align = align;
        cmd.valign = UiVAlign::Middle;
        cmd.wrap = false;
        cmd.bold = bold;
        out_.push_back(std::move(cmd));
    }
}

void UiPainter::textLine(const UiNode& node, float x, const UiRect& r, std::string_view text, Colour color,
                         float fontSize, bool bold, const UiRect& clip) {
    if (text.empty() || fontSize <= 0) return;
    UiDrawCommand cmd;
    cmd.kind = UiDrawCommand::Kind::Text;
    if (!applyClip(node, cmd, &clip)) return;
    // The box grows to the text's width plus one em, so a line longer than r is cut by the clip
    // rather than by its own box.
    const float width = std::max(r.w, measureText(font_, text, fontSize) + fontSize);
    setRect(cmd, {x, r.y, width, r.h}, node.pixelsPerUnit);
    cmd.text = std::string(text);
    cmd.color = textColour(node, color);
    cmd.fontPixels = fontSize * node.pixelsPerUnit;
    cmd.align = UiAlign::Left;
    cmd.valign = UiVAlign::Middle;
    cmd.bold = bold;
    out_.push_back(std::move(cmd));
}

// ---- the flattened tree ----

namespace {

using ContentMap = std::unordered_map<const GameObject*, ScrollArea*>;

// Each scroll area's content object, so the walk can clip it and presses can find the area.
ContentMap scrollContents(Scene& scene) {
    ContentMap out;
    // Only enabled areas are mapped, so a disabled one does not clip its content.
    for (ScrollArea* area : scene.findComponents<ScrollArea>())
        if (area->enabled)
            if (const GameObject* c = area->contentObject()) out[c] = area;
    return out;
}

bool hasCanvasAncestor(const GameObject& object) {
    for (const GameObject* o = object.parent().get(); o; o = o->parent().get())
        if (o->get<Canvas>()) return true;
    return false;
}

std::vector<Canvas*> rootCanvases(Scene& scene) {
    std::vector<Canvas*> out;
    // A nested canvas is left out because the walk from its outer canvas visits it like any other
    // object; starting from it as well would draw it twice.
    for (Canvas* c : scene.findComponents<Canvas>())
        if (c->enabled && !c->gameObject().destroyed() && !hasCanvasAncestor(c->gameObject())) out.push_back(c);
    // The stable sort keeps canvases of equal sortOrder in the order the scene lists them.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

// Depth-first walk of one canvas. A parent is appended before its children and siblings follow in
// order, so later entries lie above earlier ones. Clip, fade and disabled state pass down through
// the parent's node. The struct holds references, so the map, root frame and output must outlive
// it.
struct Walk {
    const ContentMap& contents;
    const UiFrame& root;
    Canvas* canvas;
    float pixelsPerUnit;
    std::vector<UiNode>& out;

    void visit(GameObject& object, const UiFrame& frame, const UiNode* parent) {
        UiNode node;
        node.object = &object;
        node.canvas = canvas;
        node.pixelsPerUnit = pixelsPerUnit;
        node.frame = frame;
        node.rect = frame.canvasRect();
        if (parent) {
            node.clipped = parent->clipped;
            node.clip = parent->clip;
            node.alpha = parent->alpha;
            node.disabled = parent->disabled;
        }
        // The clip starts at the content object, not at the area, so the area's own background is
        // left whole. Nested areas intersect, leaving only what both viewports show.
        if (auto it = contents.find(&object); it != contents.end()) {
            const UiRect viewport = frameOf(it->second->gameObject()).canvasRect();
            node.clip = node.clipped ? node.clip.intersect(viewport) : viewport;
            node.clipped = true;
        }
        // Fades multiply down the tree: a disabled widget inside another one is drawn at 0.4 * 0.4
        // = 0.16. A widget with showsChoice set keeps its full look even when it is not
        // interactable.
        if (const Selectable* s = object.get<Selectable>(); s && s->enabled && !s->interactable && !s->showsChoice) {
            node.alpha *= style::kDisabledAlpha;
            node.disabled = true;
        }
        out.push_back(node);
        const UiNode self = node;  // out may reallocate below
        for (const ObjectRef& child : object.children()) {
            GameObject* c = child.get();
            // Skipping an inactive object here hides its whole subtree, since the walk does not go
            // below it.
            if (!c || !c->activeSelf() || c->destroyed()) continue;
            visit(*c, childFrame(frame, *c, root), &self);
        }
    }
};

}  // namespace

// The rectangles are copies, so layout changes made later show only in the next collection.
std::vector<UiNode> collectUiNodes(Scene& scene) {
    std::vector<UiNode> out;
    const ContentMap contents = scrollContents(scene);
    for (Canvas* canvas : rootCanvases(scene)) {
        const UiFrame root = canvas->frame();
        Walk walk{contents, root, canvas, canvas->scaleFactor(), out};
        walk.visit(canvas->gameObject(), root, nullptr);
    }
    return out;
}

// ---- drawing ----

UiDrawList buildUiDrawList(Scene& scene) {
    UiDrawList out;
    UiPainter painter(scene, out);
    const std::vector<UiNode> nodes = collectUiNodes(scene);
    // These pointers into nodes stay valid because that vector is not changed while drawing.
    std::vector<std::pair<const Dropdown*, const UiNode*>> openLists;
    for (const UiNode& node : nodes) {
        const GameObject& object = *node.object;
        const UiButton* button = object.get<UiButton>();
        // A button tints the images on its own object only; its children are painted with their
        // own tint, 1 unless they are buttons too.
        const float tint = button && button->enabled ? button->currentTint() : 1.0f;
        // Three passes fix the layers within an object, whatever order its components were added
        // in: images at the back, then fields, dropdowns and sliders, then text.
        for (const auto& component : object.components()) {
            if (!component->enabled) continue;
            if (const auto* image = dynamic_cast<const UiImage*>(component.get())) image->paint(painter, node, tint);
        }
        for (const auto& component : object.components()) {
            if (!component->enabled) continue;
            const Component* c = component.get();
            if (const auto* field = dynamic_cast<const InputField*>(c)) field->paint(painter, node);
            else if (const auto* dropdown = dynamic_cast<const Dropdown*>(c)) {
                dropdown->paint(painter, node);
                if (dropdown->isOpen()) openLists.emplace_back(dropdown, &node);
            } else if (const auto* slider = dynamic_cast<const Slider*>(c)) slider->paint(painter, node);
        }
        for (const auto& component : object.components()) {
            if (!component->enabled) continue;
            if (const auto* text = dynamic_cast<const UiText*>(component.get())) text->paint(painter, node);
        }
    }
    // Open lists come after all nodes so that they cover elements later in the tree; hitTest()
    // tries them first to match.
    for (const auto& [dropdown, node] : openLists) dropdown->paintList(painter, *node);
    return out;
}

// ---- hit testing ----

namespace {

struct UiHit {
    bool any = false;               // an element that takes the pointer is there
    Selectable* widget = nullptr;   // the widget that handles it (may be none: a panel background)
    GameObject* object = nullptr;   // the element hit
};

// Looks at the component and its own object only; usable() also asks about the ancestors.
bool active(const Component& c) { return c.enabled && !c.gameObject().destroyed(); }

// The widget a press on an object goes to: the object's own, else its
// nearest ancestor's; scroll contents lead to their area.
Selectable* handlerFor(GameObject* object, const ContentMap& contents) {
    for (GameObject* o = object; o; o = o->parent().get()) {
        if (Selectable* s = o->get<Selectable>(); s && active(*s)) return s;
        // Comes after the widget test, so a button inside a list gets its own press and only bare
        // content passes it to the area.
        if (auto it = contents.find(o); it != contents.end()) return it->second;
        // Stops at the nearest canvas, so a press in a nested canvas is not handed to widgets
        // outside it.
        if (o->get<Canvas>()) break;
    }
    return nullptr;
}

ScrollArea* scrollAreaAround(GameObject* object, const ContentMap& contents) {
    for (GameObject* o = object; o; o = o->parent().get()) {
        // An area asked about itself must yield the one around it, so its own component is
        // skipped. The content map is still consulted for the object, since it may be the content
        // of an area.
        if (o != object)
            if (ScrollArea* a = o->get<ScrollArea>(); a && active(*a)) return a;
        if (auto it = contents.find(o); it != contents.end()) return it->second;
        if (o->get<Canvas>()) break;
    }
    return nullptr;
}

UiHit hitTest(const std::vector<UiNode>& nodes, const ContentMap& contents, glm::vec2 screen) {
    UiHit hit;
    // Open lists lie above everything, so they are tested before the nodes and without regard to
    // the node's clip.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const glm::vec2 p = screen / it->pixelsPerUnit;
        if (Dropdown* d = it->object->get<Dropdown>(); d && active(*d) && d->listContains(p))
            return {true, d, it->object};
    }
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const glm::vec2 p = screen / it->pixelsPerUnit;
        // The part of an element that is scrolled out of its viewport cannot be hit.
        if (it->clipped && !it->clip.contains(p)) continue;
        GameObject* o = it->object;
        bool takes = false;
        // A widget decides by its own hitTest(); failing that, an enabled image with raycastTarget
        // takes the pointer. An object with neither lets it through to whatever lies behind.
        if (Selectable* s = o->get<Selectable>(); s && active(*s) && s->hitTest(p)) takes = true;
        if (!takes && it->rect.contains(p)) {
            for (const UiImage* image : o->getAll<UiImage>())
                takes = takes || (image->enabled && image->raycastTarget);
        }
        if (takes) return {true, handlerFor(o, contents), o};
    }
    return hit;
}

UiPointerEvent eventFor(const Selectable& s, glm::vec2 screen) {
    const Canvas* c = canvasOf(s.gameObject());
    // An object outside any Canvas is laid out in screen pixels, so its factor is 1.
    const float k = c ? c->scaleFactor() : 1.0f;
    return {screen, screen / k};
}

bool anyListOpen(const std::vector<UiNode>& nodes) {
    for (const UiNode& n : nodes)
        if (const Dropdown* d = n.object->get<Dropdown>(); d && active(*d) && d->isOpen()) return true;
    return false;
}

void closeLists(const std::vector<UiNode>& nodes) {
    for (const UiNode& n : nodes)
        if (Dropdown* d = n.object->get<Dropdown>()) d->hide();
}

// Asked again after notifications, which may have disabled, deactivated or destroyed the widget
// since it was hit.
bool usable(const Ref<Selectable>& r) {
    const Selectable* s = r.get();
    return s && active(*s) && s->gameObject().activeInHierarchy();
}

// What the router remembers between frames.
struct RouterState {
    // Kept as references that are tested before use, because a widget may be gone by the next
    // frame.
    Ref<Selectable> hovered;
    Ref<Selectable> pressed;    // the widget the held press goes to (none: it went nowhere)
    bool pressActive = false;   // a press that began on the interface is held
    // Set once a held press has moved from its first widget to a scroll area; such a press ends
    // without a click.
    bool handedToScroll = false;
    glm::vec2 pressStart{0};    // screen pixels
};

}  // namespace

// The hook itself; a named type so the scene's hook can be recognised as ours.
class InterfaceRouter {
public:
    InterfaceRouter() : state_(std::make_shared<RouterState>()) {}
    bool operator()(Scene& scene) { return route(scene, *state_); }

private:
    static bool route(Scene& scene, RouterState& st);
    std::shared_ptr<RouterState> state_;  // shared: std::function copies its target
};

// Handles one frame of input in a fixed order: hover, press or drag, release, wheel, keyboard. The
// nodes and the hit are taken once at the start, before any notification runs. The result is true
// when the pointer belongs to the interface and the scene should leave it alone.
bool InterfaceRouter::route(Scene& scene, RouterState& st) {
    const Input& input = scene.input();
    const glm::vec2 pointer = input.pointer();
    const std::vector<UiNode> nodes = collectUiNodes(scene);
    const ContentMap contents = scrollContents(scene);
    // Read before the press is handled, because the press that closes a list must still count as
    // the interface's.
    const bool listWasOpen = anyListOpen(nodes);
    const UiHit hit = hitTest(nodes, contents, pointer);
    // Objects made by a notification get onCreated() before the next one runs.
    auto settle = [&scene] { scene.flushCreations(); };

    // Hover.
    const Ref<Selectable> hoverNow = hit.widget ? hit.widget->ref<Selectable>() : Ref<Selectable>();
    if (!(st.hovered == hoverNow)) {
        const Ref<Selectable> left = st.hovered;
        // The new hover is stored before the callbacks run, and hoverNow is read again only after
        // pointerLeave() has finished, as that may change the widget about to be entered.
        st.hovered = hoverNow;
        if (Selectable* s = left.get()) s->pointerLeave();
        settle();
        if (Selectable* s = hoverNow.get()) s->pointerEnter();
        settle();
    }
    for (const UiNode& n : nodes)
        if (Dropdown* d = n.object->get<Dropdown>(); d && d->isOpen()) d->hoverList(pointer / n.pixelsPerUnit);

    // A press begins.
    if (input.buttonDown(Button::Primary)) {
        st.pressActive = false;
        st.pressed = {};
        st.handedToScroll = false;
        // A widget that is not interactable gets no press but still blocks it, because hit.any
        // stays true.
        Selectable* target = hit.widget && hit.widget->interactable ? hit.widget : nullptr;
        // A press on an open dropdown or its list goes on to that dropdown instead of closing the
        // lists here.
        const bool onOpenList = listWasOpen && dynamic_cast<Dropdown*>(target) &&
                                static_cast<Dropdown*>(target)->isOpen();
        if (listWasOpen && !onOpenList) {
            // An open list is modal: the press only closes it.
            closeLists(nodes);
            target = nullptr;
        }
        // The field loses focus before the new press is delivered, so whatever blur() sets off is
        // done when the target's pointerDown() runs. A press on the focused field itself leaves
        // the focus alone.
        InputField* focused = focusedInputField(scene);
        if (focused && focused != target) {
            focused->blur();
            settle();
        }
        // Marked active even when no widget takes the press, so a drag from a bare panel stays
        // with the interface until release. A press that began elsewhere leaves the flag false and
        // gets no drag or click here, even if it moves onto a panel.
        if (hit.any || listWasOpen) {
            st.pressActive = true;
            st.pressStart = pointer;
            if (target && usable(target->ref<Selectable>())) {
                st.pressed = target->ref<Selectable>();
                target->pointerDown(eventFor(*target, pointer));
                settle();
            }
        }
    } else if (st.pressActive && input.button(Button::Primary)) {
        // A drag inside a scroll area that began on something else moves the area instead.
        if (Selectable* t = st.pressed.get(); t && !st.handedToScroll && !t->dragsItself()) {
            // Measured in canvas units so that the threshold keeps its proportion on any screen:
            // at a scale of 2, 8 units are 16 pixels.
            const float moved = glm::length(eventFor(*t, pointer).canvas - eventFor(*t, st.pressStart).canvas);
            if (moved > style::kDragThreshold) {
                if (ScrollArea* area = scrollAreaAround(&t->gameObject(), contents); area && area->interactable) {
                    // The first widget is told that its press is off before the area takes over,
                    // so only one widget holds the press at a time.
                    t->cancelPress();
                    st.pressed = area->ref<Selectable>();
                    st.handedToScroll = true;
                    // The area's press is placed where the pointer first went down, not where the
                    // threshold was crossed, so the drag sent below covers the whole distance.
                    area->pointerDown(eventFor(*area, st.pressStart));
                }
            }
        }
        // Runs in each frame the button stays held after the first, whether or not the pointer
        // moved.
        if (Selectable* t = st.pressed.get(); t && usable(st.pressed)) {
            t->pointerDrag(eventFor(*t, pointer));
            settle();
        }
    }

    // The press ends (also when the release was missed, e.g. the window lost focus).
    if (st.pressActive && (input.buttonUp(Button::Primary) || !input.button(Button::Primary))) {
        // This block is not an else branch of the press above, so a press and release reported in
        // the same frame still make a click. The state is copied and cleared first, so the press
        // is already over when pointerUp() and click() run.
        const Ref<Selectable> pressed = st.pressed;
        const bool handed = st.handedToScroll;
        st.pressActive = false;
        st.pressed = {};
        st.handedToScroll = false;
        if (Selectable* t = pressed.get()) {
            const UiPointerEvent e = eventFor(*t, pointer);
            t->pointerUp(e);
            settle();
            const bool released = input.buttonUp(Button::Primary);
            // A click needs a real release over the widget that held the press, and no hand-over
            // to scrolling. The widget is checked again because pointerUp() may have changed it. A
            // missed release ends with pointerUp() alone.
            if (released && !handed && hit.widget == pressed.get() && usable(pressed) && pressed->interactable) {
                pressed->click(e);
                settle();
            }
        }
    }

    // The wheel goes to an open list under the pointer, else to the scroll area under it.
    if (input.wheel() != 0 && hit.any) {
        // The sign is flipped for scrollList(): a wheel value of 2.4 gives -2, and 0.3 still gives
        // a full step of -1.
        const int notches = input.wheel() > 0 ? -1 : 1;
        if (auto* d = dynamic_cast<Dropdown*>(hit.widget); d && d->isOpen() && d->listContains(eventFor(*d, pointer).canvas)) {
            d->scrollList(notches * std::max(1, static_cast<int>(std::round(std::abs(input.wheel())))));
        } else {
            ScrollArea* area = dynamic_cast<ScrollArea*>(hit.widget);
            // Looking outward from the hit object lets the wheel scroll a list while the pointer
            // is over a button in it.
            if (!area) area = scrollAreaAround(hit.object, contents);
            if (area && area->interactable) area->wheel(input.wheel());
        }
    }

    // Keyboard for the focused field.
    if (InputField* field = focusedInputField(scene); field && field->interactable) {
        // The field is looked up after the pointer steps, so one that gained focus in this frame
        // already receives this frame's keys.
        field->handleKeyboard(input, scene.time().time);
        settle();
    }

    // Searched afresh, since a click above may have just opened a list that listWasOpen does not
    // know of.
    bool listOpen = false;
    for (Dropdown* d : scene.findComponents<Dropdown>()) listOpen = listOpen || (active(*d) && d->isOpen());
    // An open list claims the pointer over the whole screen, so a press beside it does not reach
    // the scene behind.
    return hit.any || st.pressActive || listWasOpen || listOpen;
}

void installInterfaceRouter(Scene& scene) {
    // An installed router is kept, so a second canvas does not wipe the hover and the held press.
    if (scene.interfacePointerHook.target<InterfaceRouter>()) return;
    scene.interfacePointerHook = InterfaceRouter();
}

void removeInterfaceRouter(Scene& scene) {
    // target() yields null for a hook of another type, so a hook installed by other code stays in
    // place.
    if (scene.interfacePointerHook.target<InterfaceRouter>()) scene.interfacePointerHook = nullptr;
}

// ---- queries ----

Selectable* interfaceWidgetAt(Scene& scene, glm::vec2 screenPixels) {
    // Each query collects the whole tree again: the answer matches the current layout, but
    // repeated calls are costly.
    return hitTest(collectUiNodes(scene), scrollContents(scene), screenPixels).widget;
}

bool interfaceTakesPointerAt(Scene& scene, glm::vec2 screenPixels) {
    return hitTest(collectUiNodes(scene), scrollContents(scene), screenPixels).any;
}

// Focus is stored in the fields, not in the router, so this scans the scene at each call and
// returns the first enabled field that has it.
InputField* focusedInputField(Scene& scene) {
    for (InputField* f : scene.findComponents<InputField>())
        if (f->focused() && f->enabled && !f->gameObject().destroyed()) return f;
    return nullptr;
}

UiRect focusedInputRect(Scene& scene) {
    const InputField* f = focusedInputField(scene);
    // Without a focused field the rectangle has size 0, which contains() treats as holding no
    // point.
    if (!f) return {};
    const UiRect r = frameOf(f->gameObject()).canvasRect();
    const Canvas* c = canvasOf(f->gameObject());
    const float k = c ? c->scaleFactor() : 1.0f;
    return {r.x * k, r.y * k, r.w * k, r.h * k};
}

}  // namespace zr
