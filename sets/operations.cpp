/*
 * Turns the dice on the table into a stored set string and back into dice, and edits the list of
 * set names. Saving, moving and deleting share one path: change the preferences in memory, write
 * them out, then rebuild the set panel. The rebuild comes last because the panel reads its rows
 * from those preferences. Recalling leaves the store alone and presses the add-dice bar's spawn
 * buttons instead, so the bar has to be open first.
 */
#include "sets/operations.h"

#include "platform/core/html_colour.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/core/text.h"
#include "platform/prefs/prefs.h"
#include "sets/store.h"
#include "table/contract.h"
#include "table/die.h"
#include "table/keys.h"
#include "table/panel_opener.h"
#include "table/spawning.h"

namespace zr::sets {

namespace {

DieRecord recordOf(const table::publiczarscrpit& die) {
    // Filled by position, in the order writeRecord writes the fields: button, skin, faces, label,
    // modifier, text colour, body colour.
    return {die.prefabloc, die.overrideskin, std::to_string(die.dkac), die.label,
            die.modifier,  die.textcolor,    die.diebackgroundcolor};
}

void saveStore(Prefs& prefs) {
    if (!prefs.save()) log::warn("dice sets: the store could not be written; the change stays in memory");
}

// The spawn button a record names, if it may be pressed for a recall.
table::createdice* spawnButtonFor(Scene& scene, const DieRecord& die) {
    if (die.button.empty() || die.button == table::names::clearButton) return nullptr;
    if (die.button == table::names::customDieButton && !parseInt(die.faces)) return nullptr;
    ObjectRef button = scene.find(die.button);
    return button ? button->get<table::createdice>() : nullptr;
}

}  // namespace

std::string tableAsSetString(Scene& scene) {
    std::string out;
    for (ObjectRef o : scene.findAllWithTag(table::tags::die)) {
        const auto* die = o->get<table::publiczarscrpit>();
        if (die && !die->pasif) out += writeRecord(recordOf(*die));
    }
    return out;
}

void saveTableAsSet(Scene& scene, const std::string& name) {
    Prefs& prefs = scene.prefs();
    const std::string setString = tableAsSetString(scene);
    // Saving under a listed name replaces its string, while the list keeps its single entry in the
    // old place.
    prefs.setString(setKey(name), setString);
    prefs.set(table::keys::diceset, listWithName(prefs.get(table::keys::diceset), name));
    saveStore(prefs);
    log::debug("dice set '" + name + "' saved: " + setString);
    rebuildSetPanel(scene);
}

std::vector<ObjectRef> recallSet(Scene& scene, std::string_view setString) {
    const ReadSet set = readSet(setString);
    // Starts from the pieces readSet rejected. With three readable records, one damaged, and one
    // of the three naming no spawn button, the warning says 2 of 4.
    int skipped = set.skipped;
    // When the bar does not open, each record counts as skipped and the closing press is left out.
    const bool barOpened = table::fakeBarButton(scene, "ac");
    std::vector<ObjectRef> made;
    for (const DieRecord& die : set.records) {
        log::debug("dice set colours: text " + toHtmlStringRGBA(die.textcolor) + ", body " + toHtmlStringRGBA(die.bodycolor));
        table::createdice* button = barOpened ? spawnButtonFor(scene, die) : nullptr;
        if (!button) {
            ++skipped;
            continue;
        }
        if (ObjectRef o = button->creator(true, die.skin, die.faces, die.label, die.modifier, die.textcolor,
                                          die.bodycolor))
            made.push_back(o);
    }
    if (barOpened) table::fakeBarButton(scene, "kapat");
    if (skipped > 0)
        log::warn("dice set: " + std::to_string(skipped) + " of " +
                  std::to_string(set.records.size() + static_cast<std::size_t>(set.skipped)) +
                  " records could not be recalled (damaged, or naming no spawn button)");
    return made;
}

void moveSet(Scene& scene, const std::string& name, int step) {
    Prefs& prefs = scene.prefs();
    const auto moved = listMoved(prefs.get(table::keys::diceset), name, step);
    // A name that is not listed leaves store and panel untouched. A step past either end still
    // saves and rebuilds, with the order unchanged.
    if (!moved) return;
    prefs.set(table::keys::diceset, *moved);
    saveStore(prefs);
    rebuildSetPanel(scene);
}

void deleteSet(Scene& scene, const std::string& name) {
    Prefs& prefs = scene.prefs();
    // The key stays with an empty string; leaving the list is what removes the row.
    prefs.setString(setKey(name), "");
    prefs.set(table::keys::diceset, listWithout(prefs.get(table::keys::diceset), name));
    saveStore(prefs);
    rebuildSetPanel(scene);
}

void rebuildSetPanel(Scene& scene) {
    ObjectRef sets = scene.find(table::names::sets);
    if (auto* opener = sets ? sets->get<table::infobuttonscript>() : nullptr) opener->run(true);
}

}  // namespace zr::sets
