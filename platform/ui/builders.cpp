/*
 * Assembles interface objects from components and lays them out in rows or columns. The make
 * functions that take a parent go through makeUiObject(), which sets the layer and the
 * RectTransform, then add their own component; without a parent they pass back an empty reference,
 * so callers have to check the result. Stack places finished elements along one axis by moving a
 * cursor by each element's sizeDelta, so sizes must be set before an element is added.
 */
#include "platform/ui/builders.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace zr {

ObjectRef makeCanvas(Scene& scene, std::string name) {
    ObjectRef canvas = scene.create(std::move(name));
    canvas->setLayer(kLayerUI);
    canvas->add<Canvas>();
    return canvas;
}

ObjectRef makeUiObject(Scene& scene, ObjectRef parent, std::string name, glm::vec2 size) {
    if (!parent) {
        log::warn("ui: cannot make '" + name + "' without a parent");
        return {};
    }
    ObjectRef o = scene.create(std::move(name), parent);
    o->setLayer(kLayerUI);
    o->add<RectTransform>().sizeDelta = size;
    return o;
}

ObjectRef makePanel(Scene& scene, ObjectRef parent, glm::vec2 size, std::string title) {
    ObjectRef panel = makeUiObject(scene, parent, "Panel", size);
    if (!panel) return {};
    auto& image = panel->add<UiImage>();
    image.color = style::kPanel;
    image.cornerRadius = style::kPanelRadius;
    image.shadow = style::kPanelShadow;
    image.borderWidth = style::kPanelEdgeWidth;
    image.borderColor = style::kPanelEdge;
    image.raycastTarget = true;
    if (!title.empty()) {
        ObjectRef t = makeLabel(scene, panel, std::move(title), {}, style::kTitleSize, style::kTitleText);
        t->name = "Title";
        auto* rt = t->get<RectTransform>();
        // The x anchors 0 and 1 stretch the title across the panel, so sizeDelta.x is a difference
        // from the panel's width: one padding less on either side. The top pivot makes the strip
        // hang one padding below the panel's top edge.
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->anchoredPosition = {0, -style::kPadding};
        rt->sizeDelta = {-2 * style::kPadding, style::kTitleSize * 1.4f};
        auto* text = t->get<UiText>();
        text->bold = true;
        text->wrap = false;
    }
    return panel;
}

ObjectRef makeLabel(Scene& scene, ObjectRef parent, std::string text, glm::vec2 size, float fontSize, Colour color) {
    ObjectRef label = makeUiObject(scene, parent, "Label", size);
    if (!label) return {};
    // Must run before the move below, which leaves the text unspecified.
    scene.noteMarkedText(label, text);
    auto& t = label->add<UiText>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    return label;
}

ObjectRef makeButton(Scene& scene, ObjectRef parent, std::string text, std::function<void()> onClick, bool primary,
                     glm::vec2 size) {
    ObjectRef button = makeUiObject(scene, parent, "Button", size);
    if (!button) return {};
    auto& image = button->add<UiImage>();
    image.color = primary ? style::kAccent : style::kSecondary;
    image.cornerRadius = style::kControlRadius;
    image.shadow = style::kButtonShadow;
    image.raycastTarget = true;
    button->add<UiButton>().onClick = std::move(onClick);
    // The caption gets its rectangle from stretch() below, so no size is given here.
    ObjectRef caption = makeLabel(scene, button, std::move(text), {}, style::kBodySize,
                                  primary ? style::kAccentText : style::kSecondaryText);
    caption->name = "Text";
    caption->get<RectTransform>()->stretch(8, 0, 8, 0);
    auto* t = caption->get<UiText>();
    t->align = UiAlign::Center;
    t->bold = true;
    return button;
}

ObjectRef makeInputField(Scene& scene, ObjectRef parent, std::string placeholder, ContentType contentType,
                         glm::vec2 size) {
    ObjectRef field = makeUiObject(scene, parent, "InputField", size);
    if (!field) return {};
    scene.noteMarkedText(field, placeholder);
    auto& f = field->add<InputField>();
    f.placeholder = std::move(placeholder);
    f.contentType = contentType;
    return field;
}

ObjectRef makeDropdown(Scene& scene, ObjectRef parent, const std::vector<std::string>& options, glm::vec2 size) {
    ObjectRef dropdown = makeUiObject(scene, parent, "Dropdown", size);
    if (!dropdown) return {};
    // Notes at most one option per dropdown, the first that starts with '@': from "1", "@a" and
    // "@b" only "@a" is passed on. The empty test is needed because front() on an empty string is
    // undefined.
    for (const std::string& option : options)
        if (!option.empty() && option.front() == '@') {
            scene.noteMarkedText(dropdown, option);
            break;
        }
    auto& d = dropdown->add<Dropdown>();
    d.addOptions(options);
    d.refreshShownValue();
    return dropdown;
}

ObjectRef makeSlider(Scene& scene, ObjectRef parent, float minValue, float maxValue, float value, bool wholeNumbers,
                     glm::vec2 size) {
    ObjectRef slider = makeUiObject(scene, parent, "Slider", size);
    if (!slider) return {};
    auto& s = slider->add<Slider>();
    // The limits and the whole-number mode are set before the value, so the setter already finds
    // the slider's final range.
    s.minValue = minValue;
    s.maxValue = maxValue;
    s.wholeNumbers = wholeNumbers;
    s.setValueWithoutNotify(value);
    return slider;
}

ObjectRef makeImage(Scene& scene, ObjectRef parent, Colour color, glm::vec2 size, float cornerRadius) {
    ObjectRef o = makeUiObject(scene, parent, "Image", size);
    if (!o) return {};
    auto& image = o->add<UiImage>();
    image.color = color;
    image.cornerRadius = cornerRadius;
    return o;
}

ObjectRef makeModalDim(Scene& scene, ObjectRef parent) {
    ObjectRef o = makeUiObject(scene, parent, "Dim");
    if (!o) return {};
    o->add<ModalDim>();
    return o;
}

ObjectRef makeScrollArea(Scene& scene, ObjectRef parent, glm::vec2 size, float contentHeight) {
    ObjectRef viewport = makeUiObject(scene, parent, "ScrollArea", size);
    if (!viewport) return {};
    ObjectRef content = makeUiObject(scene, viewport, "Content");
    auto* rt = content->get<RectTransform>();
    // Pinned to the viewport's top edge with a top pivot, so a larger contentHeight extends the
    // content downwards; the zero width delta keeps it as wide as the viewport.
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, contentHeight};
    viewport->add<ScrollArea>().content = content;
    return viewport;
}

ObjectRef makeSeparator(Scene& scene, ObjectRef parent, float width) {
    ObjectRef o = makeImage(scene, parent, style::kSeparator, {width, 1});
    if (o) o->name = "Separator";
    return o;
}

Stack::Stack(ObjectRef parent, Direction direction, float inset, float spacing)
    : parent_(parent), direction_(direction), inset_(inset), spacing_(spacing), cursor_(inset) {}

// Spacing goes in before each element but the first. Going down, inset 10, spacing 5 and heights
// 20 and 30 put the tops at 10 and 35, leave the cursor at 65 and make extent() 75. In a rightward
// stack align is not used. An element without a RectTransform is returned unplaced.
ObjectRef Stack::add(ObjectRef element, Align align) {
    auto* rt = element ? element->get<RectTransform>() : nullptr;
    if (!rt) {
        log::warn("ui: a stack can only place interface objects");
        return element;
    }
    if (!placed_.empty()) cursor_ += spacing_;
    const glm::vec2 size = rt->sizeDelta;
    if (direction_ == Direction::Right) {
        rt->anchorAt({0, 0.5f}, {cursor_, 0}, size);
        cursor_ += size.x;
    } else {
        switch (align) {
            case Align::Start: rt->anchorAt({0, 1}, {inset_, -cursor_}, size); break;
            case Align::Centre: rt->anchorAt({0.5f, 1}, {0, -cursor_}, size); break;
            case Align::Fill:
                rt->anchorMin = {0, 1};
                rt->anchorMax = {1, 1};
                rt->pivot = {0.5f, 1};
                rt->anchoredPosition = {0, -cursor_};
                rt->sizeDelta = {-2 * inset_, size.y};
                break;
        }
        cursor_ += size.y;
    }
    placed_.push_back(element);
    return element;
}

ObjectRef Stack::addRow(Scene& scene, float height, std::string name) {
    // Fill replaces the width of 0 in a downward stack. With an empty parent, add() receives an
    // empty reference, logs a warning and returns it.
    return add(makeUiObject(scene, parent_, std::move(name), {0, height}), Align::Fill);
}

// Comes on top of the spacing: gap(10) with spacing 5 leaves 15 between two elements.
void Stack::gap(float distance) { cursor_ += distance; }

// Call once, after the last add(): the shift is added to positions already set while the cursor
// stays, so a second call would shift again and later elements would miss it. With a parent width
// of 200 and an extent of 135 the shift is 32.5, turning insets of 10 into margins of 42.5.
void Stack::centre() {
    if (direction_ != Direction::Right || !parent_) return;
    const float width = frameOf(*parent_).rect.w;
    const float shift = (width - (cursor_ + inset_)) * 0.5f;
    for (ObjectRef element : placed_)
        if (auto* rt = element ? element->get<RectTransform>() : nullptr) rt->anchoredPosition.x += shift;
}

float Stack::extent() const { return cursor_ + inset_; }

}  // namespace zr
