// Saving, recalling, moving and deleting dice sets on a live scene. Every
// write goes to the preferences store and is saved at once, so a set
// survives a crash or a kill right after the press. Each operation copes
// with "sets" and "bar" being hidden: the store is still written, only the
// panel rebuild or the spawn buttons are missing.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"

namespace zr {
class Scene;
}

namespace zr::sets {

// The set string of the dice on the table (objects tagged "zardegeri", in
// lookup order), leaving out passive preview copies.
std::string tableAsSetString(Scene& scene);

// Stores the table under `name` (a storable name, see storableSetName),
// listing the name once, saves the store and rebuilds the set panel.
void saveTableAsSet(Scene& scene, const std::string& name);

// Spawns a set's dice through the spawn buttons of the add-dice bar, which
// is opened for it and closed after. Records that name no active spawn
// button, name the clear button, or give the custom-die button no whole
// face count are skipped (one log line for all of them). Returns the dice made.
std::vector<ObjectRef> recallSet(Scene& scene, std::string_view setString);

// Moves a set one place (-1 up, +1 down); nothing when it is not listed.
void moveSet(Scene& scene, const std::string& name, int step);

// Deletes a set: its string is emptied and its entries leave the list.
void deleteSet(Scene& scene, const std::string& name);

// Closes the open panels and opens a fresh set panel through the info
// button on "sets"; nothing when that button is missing or hidden.
void rebuildSetPanel(Scene& scene);

}  // namespace zr::sets
