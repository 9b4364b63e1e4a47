// The set panel ("panels/sets"): one row per saved set, in list order, and
// the add-set row below the last. Pressing a row recalls its set; its
// buttons move it up or down or delete it; the add-set row opens the
// set-name dialog. The list scrolls when there are more sets than fit. It is
// sized for the window it opens in, and built again when the window changes
// while it is open.
//
// Shape the code relies on: the panel root carries `sidepanel` and its
// second child is the list area; a row carries `dicesets_item`, is tagged
// "dicesetsitem", and the first child of its first child shows the set
// name, the second child the set string (kept, not drawn: the third child,
// a summary of the dice, is what people read).
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/scene.h"

namespace zr::sets {

inline constexpr float kRowHeight = 70;  // canvas units, the set rows and the add-set row
inline constexpr std::string_view kSetItem = "panels/sets/item";
inline constexpr std::string_view kAddSetItem = "panels/sets/additem";
inline constexpr std::string_view kSetItemTag = "dicesetsitem";

// On the set panel's root. The interface is scaled by the screen's height
// while the panel is open (scaler match 1) and back to 0.5 once it closes.
class sidepanel : public Cloneable<sidepanel> {
public:
    ObjectRef content;               // the list area, the root's second child (taken on each rebuild)
    TemplateRef item;                // one set row
    TemplateRef additem;             // the add-set row
    std::vector<std::string> items;  // the set names shown

    // Rebuilds the rows from the store; the list area is (names × 70) + 70 high.
    void resetitemlist();
    // Rows from `tmpl` for the names, then the add-set row below them.
    void setlist(const TemplateRef& tmpl, const std::vector<std::string>& names);
    void close();

    void onCreated() override;
    void onFrame() override;
    void onDestroyed() override;
    void remapReferences(const ReferenceMap& map) override { map.remap(content); }

private:
    ObjectRef placeRow(const TemplateRef& tmpl, int index);
    int builtWidth_ = 0, builtHeight_ = 0;  // the screen the panel was sized for
};

// One row of the set panel.
class dicesets_item : public Cloneable<dicesets_item> {
public:
    std::string baslik;    // the set name
    std::string aciklama;  // the set string stored under "Diceset_" + baslik

    void click();          // recalls the set
    void yukaritasi() { tasi(-1); }
    void asagitasi() { tasi(+1); }
    void tasi(int step);   // moves the set shown by `step` places
    void itemsil();        // deletes the set shown
    void item() {}

    // Shows the name, the set string and the summary; names the row's controls
    // after the set ("set:NAME", "up:NAME", "down:NAME", "delete:NAME").
    void onCreated() override;

private:
    std::string shownName() const;
};

// The add-set row.
class dicesets_additem : public Cloneable<dicesets_additem> {
public:
    TemplateRef adddicesetmenu;  // the set-name dialog

    // Opens the set-name dialog under "Canvas"; returns it.
    ObjectRef AddDicesetMenu();
};

// Registers the set panel, its two row templates and the set-name dialog.
void registerSetPanel(Scene& scene);

}  // namespace zr::sets
