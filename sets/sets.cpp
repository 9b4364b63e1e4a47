/*
 * Connects the dice-set feature to a scene: it registers the dialog and panel templates, then
 * extends the main scene with a step that adds the panel's button and gives the custom-die button
 * its dialog.
 */
#include "sets/sets.h"

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "sets/d_creator.h"
#include "sets/set_panel.h"
#include "table/contract.h"
#include "table/panel_opener.h"
#include "table/spawning.h"
#include "table/table.h"

namespace zr::sets {

namespace {

void addSetsButton(Scene& scene) {
    table::addPanelButton(scene, table::names::tarot, std::string(table::names::sets), "☰",
                          TemplateRef{std::string(kSetPanel)});
}

// The custom-die button of the add-dice bar (hidden while the bar is closed) opens the dialog.
void attachCustomDieDialog(Scene& scene) {
    for (auto* spawner : scene.findComponents<table::createdice>(true))
        if (spawner->gameObject().name == table::names::customDieButton)
            spawner->prefab = TemplateRef{std::string(kCustomDieDialog)};
}

}  // namespace

void registerSets(Scene& scene) {
    registerDialogTemplates(scene);
    registerSetPanel(scene);
    // This step passes on template names only, which the two calls above have registered.
    scene.extendScene(std::string(table::kMainScene), [](Scene& s) {
        addSetsButton(s);
        attachCustomDieDialog(s);
    });
}

}  // namespace zr::sets
