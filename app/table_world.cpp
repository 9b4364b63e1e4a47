/*
 * Builds the main scene and steps it at a fixed frame time; load() comes first, since the other
 * helpers act on the scene it fills.
 */
#include "app/table_world.h"

#include "app/content.h"
#include "platform/core/object.h"
#include "table/contract.h"
#include "table/dice_templates.h"
#include "table/table.h"

namespace zr::app {

TableWorld::TableWorld(const std::filesystem::path& resourceDir) : resources(resourceDir) {
    scene.setPrefs(&prefs);
    scene.setResources(&resources);
}

void TableWorld::load(ImageCodec* images, Screen screen, unsigned seed) {
    if (images) scene.setImages(images);
    scene.screen() = screen;
    scene.random().seed(seed);
    registerContent(scene);
    scene.loadScene(std::string(table::kMainScene));
    frames(1);
}

void TableWorld::frames(int n) {
    for (int i = 0; i < n; ++i) {
        scene.step(kFrame);
        // Input ends after the step, so a press made before frames() is still there for the first
        // step.
        scene.input().endFrame();
    }
}

ObjectRef TableWorld::spawn(const std::string& kind, const glm::vec3& at) {
    ObjectRef die = scene.instantiate(TemplateRef{table::templatePathFor(kind)}, at);
    // If this gives an empty ref, the tag is skipped and the caller gets the empty ref back.
    if (die) die->tag = std::string(table::tags::die);
    scene.flushCreations();
    return die;
}

void TableWorld::holdTable() {
    // Without the holder or its component no item is set, yet the button still goes down.
    if (ObjectRef holder = scene.find(table::names::itemdetection))
        if (auto* detection = holder->get<table::itemdetection>()) detection->item = scene.find("yer");
    scene.input().pressButton(Button::Primary);
}

void TableWorld::releaseTable() { scene.input().releaseButton(Button::Primary); }

}  // namespace zr::app
