// The interface widgets: components on objects under a Canvas, each laid out
// by the object's RectTransform. Public fields are the widget's settings;
// std::function fields are its notifications (bound by whoever builds the
// panel; copying an object copies the bindings as they are).
//
// Notifications run inside the frame's pointer pass or keyboard pass; they
// may create and destroy objects, including their own widget's object.
#pragma once
#include <cstddef>
#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/colour.h"
#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/style.h"
#include "platform/ui/ui_draw.h"

namespace zr {

class FontBackend;
class Input;
class UiPainter;
struct UiNode;

// ---- graphics ----

// Screen-space text. Its object sits on the interface layer (5): onCreated
// moves an object still on the default layer there, so lookups that treat
// layer-5 text as screen-space text find this component.
class UiText : public Cloneable<UiText> {
public:
    std::string text;
    Colour color = style::kBodyText;
    float fontSize = style::kBodySize;  // height of one em, canvas units
    UiAlign align = UiAlign::Left;
    UiVAlign valign = UiVAlign::Middle;
    bool wrap = true;   // break lines at spaces to fit the rectangle's width
    bool bold = false;
    float lineSpacing = style::kLineSpacing;  // line advance, ems
    // A text too long for its rectangle (a word or unwrapped line too wide, or
    // more lines than its height holds) is drawn smaller, down to this fraction
    // of fontSize; 1 keeps the size whatever happens.
    float minFontScale = style::kMinTextScale;
    // Without wrap: a line still too wide at the smallest size is cut at a
    // character and ends in "…" (a player's long set name) instead of being
    // clipped mid-letter. `text` itself is never changed.
    bool ellipsis = false;

    void onCreated() override;
    // The size it is drawn at in a box of that size (canvas units).
    float fittedFontSize(FontBackend& font, glm::vec2 box) const;
    // The lines as drawn in a width (canvas units): at newlines, and at spaces when wrap is set.
    std::vector<std::string> lines(FontBackend& font, float width) const;

    void paint(UiPainter& painter, const UiNode& node) const;  // called by buildUiDrawList
};

// A filled rectangle or a texture: panels, backgrounds, icons.
class UiImage : public Cloneable<UiImage> {
public:
    Colour color{1, 1, 1, 1};  // fill, or the tint of the texture
    TexturePtr texture;        // none: a plain rectangle
    float cornerRadius = 0;    // canvas units
    float borderWidth = 0;     // canvas units; 0 = no border
    Colour borderColor{0, 0, 0, 0};
    float shadow = 0;          // canvas units of soft shadow
    bool raycastTarget = false;  // takes presses (so they never reach the table), e.g. a panel background

    void paint(UiPainter& painter, const UiNode& node, float tint) const;
};

// A dimmed full-canvas image behind a modal dialog, whatever its parent's
// rectangle. It takes presses, so nothing under the dialog reacts. Create it
// before the dialog's other children so it draws beneath them.
class ModalDim : public Cloneable<ModalDim, UiImage> {
public:
    ModalDim() {
        color = style::kModalDim;
        raycastTarget = true;
    }
};

// ---- interactive widgets ----

// Where the pointer is, for a widget.
struct UiPointerEvent {
    glm::vec2 screen{0};  // pixels, bottom-left origin
    glm::vec2 canvas{0};  // canvas units of the widget's own canvas
};

// Base of everything that takes the pointer. A widget that is not interactable
// still takes presses (they stop at it) but does nothing, and draws itself and
// its children at reduced alpha with grey text.
class Selectable : public Component {
public:
    bool interactable = true;
    // A widget that is not interactable because it shows the choice in force
    // (one button of an on/off pair) draws as it is instead of greyed out.
    bool showsChoice = false;

    bool hovered() const { return hovered_; }
    bool pressed() const { return pressed_; }
    // Hit test in the widget's canvas units; the own rectangle by default.
    virtual bool hitTest(glm::vec2 canvasPoint) const;

    // Called by the interface router (platform/ui/ui.cpp) only.
    virtual void pointerEnter() { hovered_ = true; }
    virtual void pointerLeave() { hovered_ = false; }
    virtual void pointerDown(const UiPointerEvent&) { pressed_ = true; }
    virtual void pointerDrag(const UiPointerEvent&) {}
    virtual void pointerUp(const UiPointerEvent&) { pressed_ = false; }
    // Press and release on this widget, not handed to a scroll area meanwhile.
    virtual void click(const UiPointerEvent&) {}
    // True for widgets that drag themselves (sliders, scroll areas): a drag that
    // begins on them is never handed to a surrounding scroll area.
    virtual bool dragsItself() const { return false; }
    // The press was handed to a scroll area: forget it without a click.
    virtual void cancelPress() { pressed_ = false; }

protected:
    bool hovered_ = false;
    bool pressed_ = false;
};

// A button (zr::Button names the pointer buttons). Draws through the UiImage
// on its object, tinted while hovered or pressed; calls onClick on a click
// while interactable.
class UiButton : public Cloneable<UiButton, Selectable> {
public:
    std::function<void()> onClick;
    float hoverTint = style::kHoverTint;
    float pressedTint = style::kPressedTint;

    // The factor its image's colour is multiplied by now (1 when idle or disabled).
    float currentTint() const;
    void click(const UiPointerEvent&) override;
};

enum class ContentType {
    Standard,  // any single-line text
    Integer,   // digits with one optional leading '-'
};

// A single-line text entry box. Pressing it gives it the keyboard focus (one
// field at a time); a press anywhere else takes the focus away. While focused
// it reads typed text (Input::textInput) and the keys Backspace, Delete, Left,
// Right, Home, End (held keys repeat). Enter commits: onEndEdit, then onSubmit.
// Escape, or a press elsewhere, ends editing with onEndEdit only.
class InputField : public Cloneable<InputField, Selectable> {
public:
    std::string text;
    std::string placeholder;  // shown, muted, while text is empty
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;   // code points; 0 = no limit
    float fontSize = style::kBodySize;
    Colour textColor = style::kBodyText;

    std::function<void(const std::string&)> onValueChanged;  // after every change of text
    std::function<void(const std::string&)> onEndEdit;       // when editing ends: Enter, or the focus moves away
    std::function<void(const std::string&)> onSubmit;        // Enter only, after onEndEdit

    bool focused() const { return focused_; }
    // Takes the keyboard focus (from any other field); the caret goes to the end.
    void focus();
    // Gives the focus up, raising onEndEdit; nothing when not focused.
    void blur();
    // Caret as a byte offset into text, on a character boundary.
    std::size_t caretPosition() const;
    // Replaces the text from code (not filtered by the content type) and
    // raises onValueChanged when it differs. The caret goes to the end.
    void setText(std::string value);
    // Types text at the caret, one character at a time; characters the content
    // type refuses (or beyond the limit) are dropped. Returns true if any was taken.
    bool insert(std::string_view utf8);
    // Whether the content type lets a character go in at a byte position of a text.
    static bool accepts(ContentType type, std::string_view current, std::size_t at, char32_t character);

    // Called by the interface router.
    void pointerDown(const UiPointerEvent& e) override;
    void handleKeyboard(const Input& input, double time);
    void paint(UiPainter& painter, const UiNode& node) const;

    void onDestroyed() override { focused_ = false; }
    void onActiveChanged(bool active) override;

private:
    void changed();
    void commit(bool submit);
    bool erase(std::size_t from, std::size_t to);
    std::size_t caretFromCanvasX(float x) const;
    float scrollFor(FontBackend& font, float innerWidth) const;

    bool focused_ = false;
    std::size_t caret_ = 0;
    double lastEdit_ = 0;   // caret blinks from here
    double repeatAt_ = 0;   // next auto-repeat of a held editing key
    int repeatKey_ = -1;
};

struct DropdownOption {
    std::string caption;
};

// A choice among options. A click opens the list of options below the
// dropdown (above when there is no room below) over everything else; a click
// on an option selects it, a press anywhere else just closes the list.
class Dropdown : public Cloneable<Dropdown, Selectable> {
public:
    std::vector<DropdownOption> options;
    std::string captionText;  // shown on the closed dropdown; refreshShownValue() writes it
    float fontSize = style::kBodySize;
    std::function<void(int)> onValueChanged;  // the new position
    std::function<void()> onPointerEnter;     // the pointer came over the dropdown or its open list
    std::function<void()> onPointerLeave;

    int value() const { return value_; }
    // A value equal to the current one does nothing. Any other value is clamped
    // to [0, count - 1] (-1 becomes the first option), the caption refreshed and
    // onValueChanged raised, just as when the user chooses; even when the clamped
    // value is the one already held. Nothing at all happens with no options.
    void setValue(int value);
    // The same without the notification.
    void setValueWithoutNotify(int value);
    // Shows the caption of the selected option ("" when out of range).
    void refreshShownValue();
    void addOptions(const std::vector<std::string>& captions);
    void clearOptions();

    bool isOpen() const { return open_; }
    void show();
    void hide();

    // The open list on the canvas: its panel and the options shown in it.
    struct ListLayout {
        UiRect panel;           // canvas units
        float itemHeight = 0;
        int first = 0;          // first option shown (the list scrolls when it cannot fit)
        int count = 0;          // options shown
        UiRect item(int index) const;  // rectangle of option `index` (first <= index < first + count)
    };
    ListLayout listLayout() const;
    // The option under a canvas point in the open list, or -1.
    int optionAt(glm::vec2 canvasPoint) const;
    bool listContains(glm::vec2 canvasPoint) const;
    // Scrolls a list too long for the screen by whole options.
    void scrollList(int options);

    // Called by the interface router.
    void hoverList(glm::vec2 canvasPoint);  // highlights the option under the pointer
    bool hitTest(glm::vec2 canvasPoint) const override;
    void pointerEnter() override;
    void pointerLeave() override;
    void pointerDown(const UiPointerEvent& e) override;
    void click(const UiPointerEvent& e) override;
    void paint(UiPainter& painter, const UiNode& node) const;
    void paintList(UiPainter& painter, const UiNode& node) const;

private:
    void set(int value, bool notify);
    int value_ = 0;
    bool open_ = false;
    int listScroll_ = 0;
    int hoveredOption_ = -1;
    int pressedOption_ = -1;
};

// A value between minValue and maxValue set by dragging the knob (or pressing the track).
class Slider : public Cloneable<Slider, Selectable> {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;  // values snap to whole numbers
    std::function<void(float)> onValueChanged;

    // The value, clamped to the current range (and rounded when wholeNumbers).
    float value() const;
    // Clamps (and snaps) and raises onValueChanged when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;  // 0 at minValue, 1 at maxValue

    // The track and knob on the canvas.
    UiRect trackRect() const;
    glm::vec2 knobCenter() const;

    bool dragsItself() const override { return true; }
    void pointerDown(const UiPointerEvent& e) override;
    void pointerDrag(const UiPointerEvent& e) override;
    void paint(UiPainter& painter, const UiNode& node) const;

private:
    float clampValue(float v) const;
    void setFromPointer(glm::vec2 canvasPoint);
    float value_ = 0;
    float grabOffset_ = 0;  // knob centre minus the pointer, while dragging the knob
};

// A viewport that clips its content and moves it vertically by the mouse
// wheel, by dragging (mouse or touch, with a little inertia) and from code.
// The content is laid out as usual; the area shifts its anchoredPosition.y
// from where it was first seen by scroll(), which stays within
// [0, content height - viewport height].
class ScrollArea : public Cloneable<ScrollArea, Selectable> {
public:
    ObjectRef content;            // none: the first child
    float wheelStep = style::kWheelStep;  // canvas units per wheel notch
    bool inertia = true;

    GameObject* contentObject() const;
    float scroll() const { return scroll_; }
    void setScroll(float offset);  // clamped
    float maxScroll() const;
    // Scrolls by a wheel amount (positive: towards the top of the content).
    void wheel(float notches);

    void onFrame() override;  // keeps the offset in range as the content changes; inertia
    void remapReferences(const ReferenceMap& map) override;

    bool dragsItself() const override { return true; }
    void pointerDown(const UiPointerEvent& e) override;
    void pointerDrag(const UiPointerEvent& e) override;
    void pointerUp(const UiPointerEvent& e) override;

private:
    void apply();
    ObjectRef bound_;            // the content the base position belongs to
    glm::vec2 base_{0};
    float scroll_ = 0;
    float velocity_ = 0;         // canvas units / s, after a flick
    float lastPointerY_ = 0;
    double lastDragTime_ = 0;
};

}  // namespace zr
