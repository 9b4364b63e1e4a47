// The editor's small components: the edit buttons and their groups, the card's
// field bindings, the text entry box and the closing helpers.
#pragma once
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/ui/widgets.h"

namespace zr {
class TextRenderer;
}

namespace zr::editor {

// On the edit-mode toggle (tagged "editbtn") and on every die's edit button.
// Neither checks the modal lock.
class editdiebutton : public Cloneable<editdiebutton> {
public:
    TemplateRef prefab;   // the card when diecreator is clear
    TemplateRef prefab_;  // the card when diecreator is set (custom dice)
    bool diecreator = false;

    // The toggle flips every button group, shown or hidden; an edit button opens
    // its die's card (closing one already open) and hides the other modal objects.
    void onPressBegin() override;

private:
    void toggleGroups();
    void openCard();
};

// A button group's remove button, in the group's units (the pencil is 1 × 1 at
// its centre): its edge and where it stands, up and to the right of the pencil.
inline constexpr float kRemoveSize = 0.6f;
inline constexpr glm::vec3 kRemoveAt{0.85f, 0, 0.45f};

// On each die's button group. When created it takes the tag "froze" (so it holds
// the modal lock while shown) and hides itself, or removes itself from a die
// template's tree that carries no die component; while shown it floats
// over its die, flat, the same size on screen whatever the dice scale (placed
// after the die has moved this frame).
class editdiebuttonparent : public Cloneable<editdiebuttonparent> {
public:
    void onCreated() override;
    void onAfterFrame() override;
};

// A tappable text of the card bound to the die's label, or (num) its modifier;
// with `minus` it is the modifier's sign button instead.
class baglanti : public Cloneable<baglanti> {
public:
    ObjectRef text;        // the card's world-space text shown and bound to the die
    TemplateRef editbox;   // the text entry box
    std::string baslik;    // the box's title
    std::string aciklama;  // the box's description
    bool num = false;      // bound to the modifier, whole numbers only
    ObjectRef spesificdie; // taken from the card on creation
    bool minus = false;    // the sign button: flips the number in `text`
    ObjectRef hint;        // optional: shown while `text` is empty

    void onCreated() override;
    void onFrame() override;
    void onPressBegin() override;
    void remapReferences(const ReferenceMap& map) override;

    // Flips the sign of a whole number in decimal ("5" -> "-5", "-007" -> "7");
    // anything else, or a result that does not fit 32 bits, comes back unchanged.
    static std::string flipSign(const std::string& number);

private:
    void openEntryBox();
};

// The text entry box: a screen-space dialog with one input field. It holds the
// modal lock while open (its root is tagged "froze"), so typing reaches no table key.
class editbox : public Cloneable<editbox> {
public:
    ObjectRef baslik;    // title text (UiText)
    ObjectRef edittbox;  // the input field
    ObjectRef aciklama;  // description text (UiText)
    ObjectRef host;      // the card's text that receives the entry

    // Writes the entry into the host and closes. A whole-number field takes ""
    // or a whole number, written in plain decimal; anything else keeps the box open.
    // A host that is gone (the card closed meanwhile) just closes the box.
    void ok();
    void cancel();
    // "" stays "", a whole number becomes its plain decimal form, anything else none.
    static std::optional<std::string> normaliseWholeNumber(const std::string& entry);

    void onCreated() override;
    void onDestroyed() override;
    void remapReferences(const ReferenceMap& map) override;

private:
    void setOverlay(bool shown);
    void closeBox();
};

// Destroys the object three levels above it (at a die's button depth, the die),
// unless that is a passive preview copy.
class destroyself : public Cloneable<destroyself> {
public:
    void onPressBegin() override;
};

// A screen-space element that destroys its parent when a press on it is released.
class destroygui : public Cloneable<destroygui, Selectable> {
public:
    void pointerUp(const UiPointerEvent& event) override;
};

// Bound to a screen-space button: kapa() destroys the button's parent.
class MessageBoxDismiss : public Cloneable<MessageBoxDismiss> {
public:
    void kapa();
};

// Keeps the world text on its object within `width` (its own local units): a
// text longer than that is drawn smaller than `size`, never larger; the text
// itself is left whole (a field's text is the die's data).
class FitText : public Cloneable<FitText> {
public:
    float width = 1;
    float size = 0.1f;
    // Above 0: a text of several words that would shrink on one line may break
    // into lines `width` wide instead, as long as they stay this high, when that
    // draws it larger.
    float height = 0;

    void onAfterFrame() override;

private:
    std::string fitted_;  // the text the size was worked out for
    bool done_ = false;
};

// The share of its size (at most 1) at which `text` is no wider than `width`
// local units.
float shareThatFits(const TextRenderer& text, float width);

// Carries nothing and does nothing; templates may hold it.
class deletefroze : public Cloneable<deletefroze> {};

}  // namespace zr::editor
