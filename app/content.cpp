// The game's content: every feature, registered in the order its scene
// extensions place their buttons (the top-right group fills from the corner).
#include "app/content.h"

#include "decks/decks.h"
#include "editor/editor.h"
#include "lang/lang.h"
#include "platform/core/scene.h"
#include "sets/sets.h"
#include "settings/settings.h"
#include "spells/spells.h"
#include "table/table.h"

namespace zr::app {

void registerContent(Scene& scene) {
    table::registerTable(scene);
    lang::registerLang(scene);
    editor::registerEditor(scene);
    settings::registerSettings(scene);
    sets::registerSets(scene);
    spells::registerSpells(scene);
    decks::registerDecks(scene);
}

}  // namespace zr::app
