// The screen-space interface: panels, texts and controls drawn over the table
// by the renderer, and usable headless (tests and --frames runs lay out, hit
// test and click exactly as with a window).
//
// Pieces:
//   canvas.h          Canvas, the interface root (object "Canvas"), and its CanvasScaler
//   rect_transform.h  RectTransform layout rectangles, UiRect, frames
//   widgets.h         UiText, UiImage, ModalDim, UiButton, InputField, Dropdown, Slider, ScrollArea
//   builders.h        makePanel, makeButton, makeInputField, ... in the one style (style.h)
//
// Pointer. A Canvas installs Scene::interfacePointerHook. Each frame, before
// the table's colliders are tested, the hook:
//   - finds the topmost interface element under the pointer (in draw order,
//     open dropdown lists first, scroll-area clipping respected); elements
//     that take the pointer are the interactive widgets and images marked
//     raycastTarget;
//   - handles the primary press there (pointer down, drags, release; a click
//     is a press and a release on the same widget), moves the keyboard focus
//     to a pressed input field and away from it on any other press, hands a
//     drag that starts inside a scroll area to the area, sends the wheel to
//     the scroll area under the pointer, and sends hover enter / leave;
//   - runs the focused input field's keyboard editing;
//   - returns true while the pointer is over such an element, while the
//     interface holds a press that began on it, and while a dropdown list is
//     open (the list closes on the next press, which goes nowhere else). The
//     scene then gives the table no press and no pointer-over.
// So a panel's background (a raycastTarget image) keeps presses off the table.
// Notifications (onClick, onValueChanged, ...) run inside the hook; objects
// they instantiate get onCreated() before the hook returns.
//
// Drawing. buildUiDrawList turns every active Canvas into draw commands for
// platform/gl: canvases by sortOrder, then each canvas's objects in hierarchy
// order (parents before children, children in order; on one object its
// images, then the widget's own drawing, then its texts), converted to screen
// pixels with the canvas's scale factor, clipped by scroll areas; open
// dropdown lists come last, on top. Text is wrapped here (one Text command
// per line, wrap = false), measured with the scene's font.
#pragma once
#include <glm/vec2.hpp>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/style.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/widgets.h"

namespace zr {

class Scene;

// Every active Canvas's elements as draw commands, back to front, in screen pixels.
UiDrawList buildUiDrawList(Scene& scene);

// The widget that would take a press at a screen point (topmost), or nullptr.
// Images marked raycastTarget take presses but are not widgets: for them this
// returns nullptr while interfaceTakesPointerAt returns true.
Selectable* interfaceWidgetAt(Scene& scene, glm::vec2 screenPixels);
// Whether an interface element that takes the pointer lies under a screen point.
bool interfaceTakesPointerAt(Scene& scene, glm::vec2 screenPixels);

// The input field that has the keyboard focus, or nullptr. The app starts SDL
// text input (and the on-screen keyboard) while there is one, and keyboard
// shortcuts should stay quiet meanwhile.
InputField* focusedInputField(Scene& scene);
// Screen rectangle (pixels) of the focused field, for placing an input method
// window; size 0 when nothing is focused.
UiRect focusedInputRect(Scene& scene);

// Installs the router on the scene's interfacePointerHook (a Canvas does this
// when created); installing twice keeps one router.
void installInterfaceRouter(Scene& scene);
// Removes it if it is the installed hook.
void removeInterfaceRouter(Scene& scene);

}  // namespace zr
