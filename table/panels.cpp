#include "table/panels.h"

#include <algorithm>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/builders.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "table/contract.h"
#include "table/layout.h"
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

constexpr float kBullet = 28;
constexpr float kHelpWidth = 660;      // inside a 720-unit-wide portrait canvas
constexpr float kHelpWideWidth = 960;  // on a landscape canvas: fewer lines, so it stays clear of the edges
constexpr float kHelpMargin = 24;      // from the canvas edges
constexpr float kHelpText = kHelpWidth - 2 * style::kPadding - kBullet;  // beside the bullet column
constexpr float kHelpLineSpacing = 1.45f;

// The help's points, in order; each is a key of the language table.
constexpr std::string_view kHelpPoints[] = {"@help.add",   "@help.shake", "@help.space",  "@help.drag", "@help.edit",
                                            "@help.scale", "@help.keys",  "@help.corner", "@help.d20",  "@help.total"};

// Lays the help's points out by the lines their texts take. Translations are
// put in when the texts are created, so this waits for the first frame, when
// every text holds its own language's words; it lays them out again when the
// window turns between the wide and the narrow panel.
class helplayout : public Cloneable<helplayout> {
public:
    std::vector<ObjectRef> points;  // the rows: a bullet and a wrapping text each

    void onFrame() override {
        ObjectRef panel = gameObject().parent();
        if (!panel) return;
        const float width = panelWidth();
        if (width == laidOut_) return;
        laidOut_ = width;
        const float textWidth = width - 2 * style::kPadding - kBullet;
        panel->get<RectTransform>()->sizeDelta.x = width;
        Stack column(panel);
        column.gap(style::kTitleSize * 1.4f + style::kSpacing);
        for (const ObjectRef& row : points) {
            ObjectRef text = row ? row->child(1) : ObjectRef();
            auto* t = text ? text->get<UiText>() : nullptr;
            if (!t) continue;
            const auto lines = static_cast<float>(std::max<std::size_t>(1, t->lines(scene().font(), textWidth).size()));
            const float height = lines * t->fontSize * t->lineSpacing;
            row->get<RectTransform>()->sizeDelta = {width - 2 * style::kPadding, height};
            text->get<RectTransform>()->anchorAt({0, 1}, {kBullet, 0}, {textWidth, height});
            column.add(row, Stack::Align::Fill);
        }
        panel->get<RectTransform>()->sizeDelta.y = column.extent();
    }
    void remapReferences(const ReferenceMap& map) override {
        for (ObjectRef& row : points) map.remap(row);
    }

private:
    float laidOut_ = 0;  // the panel width the points were laid out for
    // Wider where the canvas is wide enough, never wider than it allows.
    float panelWidth() const {
        ObjectRef canvasObject = scene().find(names::canvas);
        const auto* canvas = canvasObject ? canvasObject->get<Canvas>() : nullptr;
        if (!canvas) return kHelpWidth;
        const float room = canvas->rect().w - 2 * kHelpMargin;
        return room >= kHelpWideWidth ? kHelpWideWidth : kHelpWidth;
    }
};

// Draws the help panel at the scale its room was fitted to, never larger than built:
// interface text keeps its size when a panel is scaled up, so a larger panel would
// only leave its rows half empty. The room takes the panel's size first.
class helpscale : public Cloneable<helpscale> {
public:
    ObjectRef panel;

    void onAfterFrame() override {
        auto* own = gameObject().get<RectTransform>();
        auto* shown = panel ? panel->get<RectTransform>() : nullptr;
        if (!own || !shown) return;
        own->sizeDelta = shown->sizeDelta;
        own->anchoredPosition = shown->anchoredPosition;
        const float fitted = std::min(1.0f, gameObject().localScale().x);
        panel->setLocalScale({fitted, fitted, 1});
    }
    void remapReferences(const ReferenceMap& map) override { map.remap(panel); }
};

ObjectRef buildHelpPanel(Scene& scene) {
    PanelParts parts = makeModalPanel(scene, "infopanel", "@help.title", {kHelpWidth, 0});
    Stack column = contentColumn(parts);
    const float lineHeight = style::kBodySize * kHelpLineSpacing;
    std::vector<ObjectRef> points;
    for (std::string_view key : kHelpPoints) {
        ObjectRef row = column.addRow(scene, lineHeight, "point");
        makeLabel(scene, row, "•", {kBullet, lineHeight})->get<RectTransform>()->anchorAt({0, 1}, {0, 0}, {kBullet, lineHeight});
        ObjectRef text = makeLabel(scene, row, std::string(key), {kHelpText, lineHeight});
        text->get<RectTransform>()->anchorAt({0, 1}, {kBullet, 0}, {kHelpText, lineHeight});
        auto* t = text->get<UiText>();
        t->lineSpacing = kHelpLineSpacing;
        t->valign = UiVAlign::Top;
        points.push_back(row);
    }
    fitToColumn(parts, column);
    ObjectRef layout = makeUiObject(scene, parts.panel, "layout", {0, 0});
    layout->add<helplayout>().points = std::move(points);
    // The room the view gives the panel and its margins: an empty stand-in of the panel's
    // size, fitted to the view between the corner groups; the panel follows it down.
    ObjectRef room = makeUiObject(scene, parts.root, "room", parts.panel->get<RectTransform>()->sizeDelta);
    ObjectRef frame = makeUiObject(scene, room, "frame", {0, 0});
    frame->get<RectTransform>()->stretch(-kHelpMargin, -kHelpMargin, -kHelpMargin, -kHelpMargin);
    for (const glm::vec2 at : {glm::vec2(0, 0.5f), glm::vec2(1, 0.5f), glm::vec2(0.5f, 1), glm::vec2(0.5f, 0)})
        makeUiObject(scene, frame, "edge", {0, 0})->get<RectTransform>()->anchorAt(at, {0, 0}, {0, 0});
    frame->add<autoscaler>().ui = true;  // its children: the left, right, top and bottom edges
    room->add<helpscale>().panel = parts.panel;
    return parts.root;
}

}  // namespace

void registerHelpPanel(Scene& scene) { scene.registerTemplate(std::string(kHelpPanel), buildHelpPanel); }

}  // namespace zr::table
