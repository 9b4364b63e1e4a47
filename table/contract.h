// The table's scene contract: the names, tags and layers components find each
// other by, the modal lock and its sweeps, the pointer-target holder, the
// global dice scale holder and the marker of what the dice's values keep clear of. Components never keep references across templates;
// they look objects up through these names every time they need them.
#pragma once
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/colour.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "table/keys.h"

namespace zr {
class GameObject;
class Scene;
}

namespace zr::table {

// Objects found by name.
namespace names {
inline constexpr std::string_view canvas = "Canvas";
inline constexpr std::string_view itemdetection = "itemdetection";
inline constexpr std::string_view scaletext = "scaletext";
inline constexpr std::string_view generalscripts = "generalscripts";
inline constexpr std::string_view bar = "bar";
inline constexpr std::string_view sets = "sets";
inline constexpr std::string_view settings = "settings";
inline constexpr std::string_view deger = "deger";
inline constexpr std::string_view plusgroup = "plusgroup";
inline constexpr std::string_view tarot = "tarot";
inline constexpr std::string_view fakeui = "fakeui";
inline constexpr std::string_view alt = "alt";
inline constexpr std::string_view ust = "ust";
inline constexpr std::string_view customDieButton = "d?button";
inline constexpr std::string_view clearButton = "fircabutton";
inline constexpr std::string_view koruma = "koruma";
inline constexpr std::string_view dil = "dil";  // the language tables, and the decks' card texts
}  // namespace names

// Templates other features add controls to (Scene::extendTemplate), and the
// named empty slot objects inside them where those controls go (found with
// GameObject::findInChildren on the fresh tree).
namespace hosts {
inline constexpr std::string_view settingsPanel = "panels/settings";
inline constexpr std::string_view editCard = "editor/kart";
}  // namespace hosts
namespace slots {
inline constexpr std::string_view language = "languageslot";         // settings panel: the language dropdown
inline constexpr std::string_view publicColours = "colourslot";      // settings panel: background and text colours
inline constexpr std::string_view publicSkins = "skinslot";          // settings panel: theme stepping, skins on/off
inline constexpr std::string_view dieAppearance = "appearanceslot";  // edit card: the die's colours and skin
// The edit card's appearance row: its origin is the middle of its top edge, its
// content hangs below it (towards -z) at most this many card units wide.
inline constexpr float dieAppearanceWidth = 0.68f;
// A row in a settings panel slot lines up with the panel's own rows: a caption
// this wide on the left, then its controls. The slot is stacked as a row once
// its height is set.
inline constexpr float settingsCaptionWidth = 170;
}  // namespace slots

namespace tags {
inline constexpr std::string_view froze = "froze";
inline constexpr std::string_view die = "zardegeri";
inline constexpr std::string_view d20copy = "kopya";
inline constexpr std::string_view floor = "yer";
inline constexpr std::string_view left = "sol";
inline constexpr std::string_view right = "sag";
inline constexpr std::string_view bottom = "alt";
inline constexpr std::string_view top = "ust";
inline constexpr std::string_view valueDisplay = "karumadeger";
inline constexpr std::string_view addDiceBar = "eklemebari";
inline constexpr std::string_view plusButton = "plusbutton";
inline constexpr std::string_view infoButton = "infobtn";
inline constexpr std::string_view editButton = "editbtn";
inline constexpr std::string_view deckRoot = "deckof";
inline constexpr std::string_view deckButton = "tarotbtn";
}  // namespace tags

// The die edit card as the controls placed on it see it (the editor's card
// implements it): the edited die, its preview copy and the preview's refresh.
class DieCard {
public:
    virtual ~DieCard() = default;
    virtual ObjectRef editedDie() const = 0;    // none once the die is gone
    virtual ObjectRef previewCopy() const = 0;  // none before the first preview
    virtual void refreshPreview() = 0;          // replaces the preview by a fresh copy of the die
    virtual void refit() = 0;                   // lays the card out again after its rows were shown or hidden
};
// A playing-card deck as read from its deck file: three index-aligned lists.
struct PlayingCards {
    std::vector<std::string> pictures;  // texture names under the deck's picture folder
    std::vector<std::string> names;     // the English card names, title-cased
    std::vector<std::string> texts;     // each card's text in the chosen language ("" when it has none)
};

// The decks' card texts as the language feature reads them from a deck file
// (its component on the object names::dil implements this). Both readers log
// and return nullopt on failure.
class DeckTexts {
public:
    virtual ~DeckTexts() = default;
    // The text of the last entry named `name` in the language's table; "null" when none has it.
    virtual std::optional<std::string> getdeckveriable(const std::string& name, const std::string& deckPath,
                                                       const std::string& language) = 0;
    // The cards of the list `cardListName` with their texts in `language`.
    virtual std::optional<PlayingCards> getplayingcard(const std::string& deckPath, const std::string& cardListName,
                                                       const std::string& language) = 0;
};

// The card `object` sits on: the nearest DieCard on it or its parents, or nullptr.
DieCard* dieCardOf(GameObject& object);

// The table is locked exactly while an active object tagged "froze" exists.
bool isLocked(const Scene& scene);

// The panel sweep: every active "froze" object is deactivated when its name starts
// with keepPrefix and destroyed otherwise; `spare` is left alone.
void panelSweep(Scene& scene, std::string_view keepPrefix = "editbutton", ObjectRef spare = {});

bool startsWith(std::string_view text, std::string_view prefix);

// A table target is what a table press may begin on: the floor, a die, a d20 copy.
bool isTableTarget(const GameObject& object);

// The pointer-target holder (on the object named "itemdetection") and the
// marker on every object a table press can begin on (floor, dice, d20 copies).
class itemdetection : public Cloneable<itemdetection> {
public:
    ObjectRef item;  // only the holder's is read: the object the current table press began on

    void onPressBegin() override;
    void onPressEnd() override;
    void remapReferences(const ReferenceMap& map) override;
};

// The holder's item, or none when the holder is missing.
ObjectRef heldItem(const Scene& scene);
void clearHeldItem(Scene& scene);

// The global dice scale: every die multiplies its creation scale by `deger`.
class scaletext : public Cloneable<scaletext> {
public:
    float deger = 1.5f;
};

// The global dice scale, or 1 when the holder is missing.
float globalDiceScale(const Scene& scene);

// Marks something over the table that the dice's values keep clear of, such as the
// floating d20 and its label: after every frame it measures what it and its children
// draw, seen from above, and a value takes no spot that overlaps that.
class valueobstacle : public Cloneable<valueobstacle> {
public:
    void onAfterFrame() override;
    // The x-z box of what was drawn in the last frame; `drawn` is false when nothing was.
    glm::vec2 lo{0}, hi{0};
    bool drawn = false;
};

}  // namespace zr::table
