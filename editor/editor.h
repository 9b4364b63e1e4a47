// The die editor: edit mode, the per-die edit card and its text entry box.
//
// The edit-mode toggle (tag "editbtn", the pencil below the "+" in the top-left
// group) shows and hides a small button group on every die: a pencil that opens
// the die's edit card and a cross that removes the die. The card floats over
// the table at the centre of the view and shows an inert preview copy of the
// die, its label and its modifier as tappable fields (each opens the text entry
// box), and a sign button for the modifier. A press that begins on the card's
// face closes it, and so does Escape; the die then shows its new label and text
// colour.
//
// Shapes other features rely on:
//  - Every die template (table::dieKinds()) gets its button group three levels
//    below the die: die -> value display -> group "editbuttons" -> buttons. The
//    group is tagged "froze" from its creation on (it holds the modal lock while
//    shown; a die not yet created locks nothing) and its name starts with
//    "editbutton", so panel sweeps only hide it.
//  - The card (kCardTemplate, table::hosts::editCard, for every die kind
//    custom dice included) has kartanimasyonu on its root. Its first child
//    marks where the preview copy sits. Its face is the child named kCardFace;
//    every field and control sits on the face (two levels below the root).
//  - The face holds an empty row, table::slots::dieAppearance, under the
//    modifier row. It is reserved for the die's colour and skin controls: a
//    feature fills it with Scene::extendTemplate(table::hosts::editCard, ...),
//    finding the row with findInChildren. The row's origin is the middle of its
//    top edge in the card's x-z plane (x right, z up the screen; the face's top
//    lies towards +y, the camera); its content hangs below it (towards -z), at
//    most kAppearanceRowWidth card units wide. When the card is created it
//    measures how deep the content's renderers reach and makes room for it
//    (an empty row takes none); a card too tall for the view is drawn smaller.
//    Controls there reach the die through the card (`spesificdie`), may read the
//    preview (`createddie`) and call `getdicedata()` after changing the die.
//    Their texts must not lie on the layer "yazilar", which the card hides.
#pragma once
#include <glm/vec3.hpp>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "table/contract.h"

namespace zr {
class Scene;
}

namespace zr::editor {

inline constexpr std::string_view kCardTemplate = table::hosts::editCard;
inline constexpr std::string_view kEditBoxTemplate = "editor/editbox";

inline constexpr std::string_view kCardFace = "yuz";
inline constexpr float kAppearanceRowWidth = table::slots::dieAppearanceWidth;
// The preview copy's texts are drawn on this layer while "yazilar" is hidden.
inline constexpr std::string_view kPreviewTextLayer = "onizleme";

// Registers the card and entry box templates, adds the button group to every
// die template and the edit-mode toggle to the main scene. Call after the
// table feature.
void registerEditor(Scene& scene);

// The edit card, on the card's root. Instantiated at (0, 10, 0), the camera's
// own position: its face lies lower, between the camera and the table.
class kartanimasyonu : public Cloneable<kartanimasyonu>, public table::DieCard {
public:
    ObjectRef spesificdie;   // the die being edited; set right after the card is made
    ObjectRef createddie;    // the preview copy, a child of the card; none before the first preview
    bool dikey = true;       // the card's size follows the view height (false: the view width)
    bool ignorescale = false;  // never rescaled
    glm::vec3 scal{1};       // local scale at creation
    float width = 0;         // the view width of the last frame, world units
    float perfectwidth = 0;  // width factor of the last frame
    float perfectheight = 0; // height factor of the last frame

    // Rebuilds the preview copy from the die as it is now; nothing once the die is gone.
    void getdicedata();
    // Shows / hides the layer "yazilar" on the main camera.
    void showsometext();
    void hidesometext();
    // Closes as a press on the card does: shows the texts, hides the edit groups,
    // destroys the other modal objects and the card.
    void close();

    // The controls in the appearance row see the card as this.
    ObjectRef editedDie() const override { return spesificdie; }
    ObjectRef previewCopy() const override { return createddie; }
    void refreshPreview() override { getdicedata(); }
    void refit() override;

    void onCreated() override;
    void onFrame() override;
    void onPressEnd() override;
    void onDestroyed() override;
    void remapReferences(const ReferenceMap& map) override;

private:
    void rescale();
    void keepClearOfCornerButtons();
    void showLabelOnPreview();
    void placePreviewTexts();

    glm::vec3 previewTextScale_{1};  // the preview's value display scale, and its label's
    glm::vec3 previewLabelAt_{0};    //   place under it, as the die has them
    bool previewFitted_ = false;    // the preview's texts were placed for:
    std::string previewFitFor_;     //   these texts
    float previewFitScale_ = 0;     //   at this card scale
    // The window the card was fitted to, and the one seen last frame: a card fits
    // itself again once a changed window has stood for a frame (the corner buttons
    // it keeps clear of move to the new window in between).
    int fittedWidth_ = 0, fittedHeight_ = 0, seenWidth_ = 0, seenHeight_ = 0;
};

}  // namespace zr::editor
