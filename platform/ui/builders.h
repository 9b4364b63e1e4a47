// Builders for panel content in the one interface style (style.h). Each makes
// an object (with a RectTransform, on the interface layer 5) under a parent and
// returns it; callers place it through its RectTransform and set the widget's
// fields. Every builder returns none (and logs) when the parent is none.
//
// Placement: a new element is centred on its parent with the given size. To
// put it elsewhere: obj->get<RectTransform>()->anchorAt({0.5f, 1}, {0, -60}, size)
// (top centre, 60 below the top edge), or ->stretch(left, bottom, right, top).
#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/ui/style.h"
#include "platform/ui/widgets.h"

namespace zr {

class Scene;

// The interface root: an object (default name "Canvas") with a Canvas; the
// router is installed when its creation runs.
ObjectRef makeCanvas(Scene& scene, std::string name = "Canvas");
// A bare interface object with a RectTransform of the given size.
ObjectRef makeUiObject(Scene& scene, ObjectRef parent, std::string name, glm::vec2 size = {100, 100});

// A dark rounded panel that takes presses. With a title, the title text is the
// panel's first child, across the top inside the padding.
ObjectRef makePanel(Scene& scene, ObjectRef parent, glm::vec2 size, std::string title = {});
// Text (body size and colour by default), left-aligned, wrapping, vertically centred.
ObjectRef makeLabel(Scene& scene, ObjectRef parent, std::string text, glm::vec2 size = {240, 28},
                    float fontSize = style::kBodySize, Colour color = style::kBodyText);
// A button with a caption (its only child, a UiText). Primary buttons are amber.
ObjectRef makeButton(Scene& scene, ObjectRef parent, std::string text, std::function<void()> onClick,
                     bool primary = false, glm::vec2 size = {160, style::kControlHeight});
ObjectRef makeInputField(Scene& scene, ObjectRef parent, std::string placeholder = {},
                         ContentType contentType = ContentType::Standard,
                         glm::vec2 size = {240, style::kControlHeight});
// Options in order; the first is selected and shown.
ObjectRef makeDropdown(Scene& scene, ObjectRef parent, const std::vector<std::string>& options = {},
                       glm::vec2 size = {240, style::kControlHeight});
// Value is set without a notification.
ObjectRef makeSlider(Scene& scene, ObjectRef parent, float minValue, float maxValue, float value,
                     bool wholeNumbers = false, glm::vec2 size = {240, 32});
ObjectRef makeImage(Scene& scene, ObjectRef parent, Colour color, glm::vec2 size, float cornerRadius = 0);
// A full-canvas dim; create it before a dialog's other children so it lies beneath them.
ObjectRef makeModalDim(Scene& scene, ObjectRef parent);
// A clipping viewport with a content child (its first child): stretched across
// the viewport's width, anchored to its top, height `contentHeight`.
ObjectRef makeScrollArea(Scene& scene, ObjectRef parent, glm::vec2 size, float contentHeight = 0);
// A thin horizontal line, e.g. under a title.
ObjectRef makeSeparator(Scene& scene, ObjectRef parent, float width);

// Lays elements out one after another inside a parent, so that a panel reads
// as a list of rows: a column runs down from the parent's top edge, a row runs
// right from its left edge and centres its elements vertically. Elements keep
// the size they were built with, except that a column's `Fill` stretches one
// across the column. Placement only: the stack owns nothing and may go out of
// scope once the panel is built.
class Stack {
public:
    enum class Direction { Down, Right };
    enum class Align { Start, Centre, Fill };  // across the direction (columns only)

    // `inset` keeps elements off the parent's edges on every side.
    Stack(ObjectRef parent, Direction direction = Direction::Down, float inset = style::kPadding,
          float spacing = style::kSpacing);

    // Places `element` (a child of the parent) after the last one; returns it.
    ObjectRef add(ObjectRef element, Align align = Align::Start);
    // An empty row object `height` high across the column, placed like an
    // element; fill it with its own Stack(row, Direction::Right, 0).
    ObjectRef addRow(Scene& scene, float height, std::string name = "Row");
    // Extra space before the next element.
    void gap(float distance);
    // Moves every element of a row so the row's elements sit centred in it.
    void centre();
    // Length used along the direction from the parent's edge, insets included:
    // the height a column's parent needs to hold it.
    float extent() const;

private:
    ObjectRef parent_;
    Direction direction_;
    float inset_, spacing_;
    float cursor_;
    std::vector<ObjectRef> placed_;
};

}  // namespace zr
