// The spell card's components. `spells` fills the card's nine texts from one
// random record of the spell table when the card is created; `kartduzeni`
// fits those texts into the card and the card into the view; `kartkapat` is
// the close control; `buyubutonu` opens a card.
#pragma once
#include <glm/vec2.hpp>
#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene.h"
#include "spells/spell_table.h"
#include "spells/spells.h"

namespace zr::spells {

class spells : public Cloneable<spells> {
public:
    std::vector<std::string> turkceortak;  // the records of the spell table
    // Field 1 to 9 of every record, one slot per record (raw, quotes removed).
    std::vector<std::string> one, two, three, four, five, six, seven, eight, nine;
    // The nine display targets (world-space texts), one per field, in order.
    ObjectRef bir, iki, uc, dort, bes, alti, yedi, sekiz, dokuz;

    // Reads the table and shows one random spell. Without a table, or with a
    // record of fewer than nine fields, the displays keep their texts.
    void onCreated() override;
    void remapReferences(const ReferenceMap& map) override;

    // The record shown, or -1 when none is.
    int shown() const { return shown_; }

private:
    std::array<std::vector<std::string>*, kSpellFields> columns();
    std::array<ObjectRef*, kSpellFields> displays();
    void show(std::size_t record);
    int shown_ = -1;
};

// One text that must stay within a width: drawn smaller when longer.
struct FitLine {
    ObjectRef text;
    float width = 0;  // local units of the text's parent
};

class kartduzeni : public Cloneable<kartduzeni> {
public:
    ObjectRef body;              // scaled and centred to fit the view
    std::vector<FitLine> lines;  // one-line texts shrunk to their widths
    ObjectRef description;       // wraps at its own wrap width; shrunk until it fits the height
    float descriptionHeight = 0; // local units
    glm::vec2 extent{1, 1};      // the card with its controls in the body's units (x, z)
    float viewShare = 0.9f;      // of the view's shorter fit the card takes

    // Runs after `spells` (added after it on the same object): fits the texts once.
    void onCreated() override;
    // Keeps the card centred in the view and as large as fits, as the view changes.
    void onAfterFrame() override;
    void remapReferences(const ReferenceMap& map) override;

    void fitTexts();
    void fitToView();
};

// The card's close control: destroys the card.
class kartkapat : public Cloneable<kartkapat> {
public:
    ObjectRef kart;
    void onPressEnd() override;
    void remapReferences(const ReferenceMap& map) override;
};

// Opens a spell card. A card already shown is replaced by a fresh draw;
// any other panel keeps the press from doing anything.
class buyubutonu : public Cloneable<buyubutonu> {
public:
    TemplateRef kart{std::string(kSpellCard)};
    ObjectRef open();
    void onPressEnd() override { open(); }
};

// World height of the card: above the floating controls, below the camera's near plane.
inline constexpr float kCardHeight = 8.0f;

}  // namespace zr::spells
