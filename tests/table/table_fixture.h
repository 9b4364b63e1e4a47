// A real main scene for table tests: in-memory preferences, the packaged
// resources, the real image codec (theme skins need it), a 1280 × 720 screen
// and a fixed frame time.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_scene.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/media/image_sdl.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderers.h"
#include "table/contract.h"
#include "table/dice_templates.h"
#include "table/die.h"

namespace zr::testing {

class TableFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Preferences written before the scene loads, e.g. borders off.
    virtual void presetPrefs() {}

    void SetUp() override {
        presetPrefs();
        scene.setPrefs(&prefs);
        scene.setResources(&resources);
        scene.setImages(images.get());
        scene.screen() = {1280, 720, 96};
        scene.random().seed(1234);
        app::registerTable(scene);
        scene.loadScene(std::string(app::kMainScene));
        frames(1);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            scene.step(kFrame);
            scene.input().endFrame();
        }
    }

    // A die as the spawn buttons make it: tagged, its fields set before its creation runs.
    ObjectRef spawn(const std::string& kind) {
        ObjectRef die = scene.instantiate(TemplateRef{table::templatePathFor(kind)}, {0, 1, 0});
        die->tag = "zardegeri";
        scene.flushCreations();
        return die;
    }

    static table::publiczarscrpit& dieOf(ObjectRef die) { return *die->get<table::publiczarscrpit>(); }
    static std::string displayText(ObjectRef die) { return die->child(0)->get<TextRenderer>()->text; }

    Prefs prefs = Prefs::inMemory();
    Resources resources{ZARMASA_DEFAULT_RESOURCES};
    std::unique_ptr<ImageCodec> images = makeSdlImageCodec();
    Scene scene;
};

}  // namespace zr::testing
