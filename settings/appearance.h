// Colours and skins: world-space sliders and colour pickers, the skin step
// buttons, the skins on/off check box and the table background's component.
//
// The controls are world objects, pressed through their colliders and dragged
// with the pointer seen through the main camera. They sit on the appearance
// board (kAppearanceBoard: the table background, the common text colour and
// the global skin, previewed on a sample die), which the settings panel opens
// in its place, and on a die's edit card (that die's text colour, body colour
// and own skin), found through table::DieCard.
//
// Shapes the components rely on:
//  - A slider knob (sliderbutton) is child 0 of its track; the track's
//    children 1 and 2 are its 0 and 255 ends (`min`, `max`).
//  - A colour picker (themeselector) carries the swatch's renderer and points
//    at the three knobs and their value texts.
//  - The skin step buttons share a parent whose child 0 is the die they
//    preview on (the board's sample die; on a card, the card's die is used).
#pragma once
#include <span>
#include <string_view>

#include "platform/core/colour.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/material.h"

namespace zr {
class Scene;
}

namespace zr::settings {

inline constexpr std::string_view kAppearanceBoard = "settings/appearance";

// A knob on a track: its world x between `min` and `max` stands for 0 to 255.
class sliderbutton : public Cloneable<sliderbutton> {
public:
    ObjectRef min, max;  // the track's ends; only their world x is used
    ObjectRef result;    // the value text
    ObjectRef button;    // the knob; none: this object
    bool onmd = false;   // a drag that began on the slider lasts

    // Puts the knob at value i (0 to 255) and shows the value.
    void setvalue(int i);
    // The shown value: the knob's place rounded to an integer, halves to even.
    int shownValue() const;

    void onCreated() override;
    void onPressBegin() override { onmd = true; }
    void onFrame() override;
    void remapReferences(const ReferenceMap& map) override;

private:
    void showValue();
    bool ends(float& left, float& right) const;  // false for a track without length
};

// One colour, three sliders. Flags pick what it edits: the table background
// (ispublic, not textcolor), the common text colour (ispublic, textcolor), a
// die's text colour (neither) or a die's body colour (diebackcolor).
class themeselector : public Cloneable<themeselector> {
public:
    ObjectRef r, g, b;     // the channels' value texts
    ObjectRef rb, gb, bb;  // the knobs
    ObjectRef spesifcdie;  // the die edited or previewed; from the card when not set
    Colour mycolor{0, 0, 0, 0};
    bool diebackcolor = false;
    bool ispublic = false;
    bool textcolor = false;

    // True when every value lies in 0 to 255 (and for none).
    static bool aralikcontrol(std::span<const int> values);
    // Moves the three knobs to a colour's channels (a preset swatch's press).
    void setSliders(const Colour& colour);
    bool backgroundMode() const { return ispublic && !textcolor; }

    void onCreated() override;
    // After the frame's updates, so a knob dragged this frame is applied this frame.
    void onAfterFrame() override;
    void onDestroyed() override;
    void remapReferences(const ReferenceMap& map) override;

private:
    void startDieMode();
    void startBackgroundMode();
    void startPublicTextMode();
    void clampTexts();
    void apply(const Colour& c, const int (&channels)[3]);
    void setSwatch(const Colour& c);
    bool dragging() const;
    bool wasDragging_ = false;
};

// A swatch that sets its picker's three sliders to one colour.
class colourpreset : public Cloneable<colourpreset> {
public:
    ObjectRef picker;  // the themeselector's object
    Colour colour{0, 0, 0, 1};
    void onPressEnd() override;
    void remapReferences(const ReferenceMap& map) override;
};

// A step button of the skin: "back" steps down, any other name up. On a card
// it steps the die's own skin; elsewhere the global "dicetheme", previewed on
// child 0 of its parent.
class skinselectorbuttons : public Cloneable<skinselectorbuttons> {
public:
    MaterialPtr thememat;
    int resourcescount = 0;  // theme files, counted on creation
    ObjectRef name;          // the number's text
    ObjectRef spesificdie;   // the card's die; none on the board

    void onCreated() override;
    void onPressEnd() override;
    void remapReferences(const ReferenceMap& map) override;

private:
    void changediceskin(int n, ObjectRef target);
    void showNumber(const std::string& text);
    void refreshCard();
};

// Skins on and off for the whole table ("skin_off"): green with its check
// mark while on, red without it while off. On a card it shows and does nothing.
class skinenabler : public Cloneable<skinenabler> {
public:
    ObjectRef checkmark;
    ObjectRef spesificdie;

    void onCreated() override;
    void onPressEnd() override;
    void remapReferences(const ReferenceMap& map) override;

private:
    void show(bool off);
};

// On the table's floor: applies the stored background at creation and ends
// edit mode when a press begins on the table.
class arkaplanresmi : public Cloneable<arkaplanresmi> {
public:
    void onCreated() override;
    void onPressBegin() override;
};

// The board's root: follows the view's centre and size, closes with ✕ and with
// every panel sweep (it is tagged "froze").
class appearanceboard : public Cloneable<appearanceboard> {
public:
    void onFrame() override;
};

// Registers the board's template, the colour row of the settings panel, the
// card's colour and skin rows and the floor's component.
void registerAppearance(Scene& scene);

// Opens the board in the settings panel's place.
ObjectRef openAppearanceBoard(Scene& scene);

}  // namespace zr::settings
