// The table world for gtest: a real main scene with every feature, in-memory
// preferences, the packaged resources, the real image codec (theme skins need
// it), a 1280 × 720 screen and a fixed frame time.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/table_world.h"
#include "platform/core/object.h"
#include "platform/media/image_sdl.h"
#include "platform/physics/physics.h"
#include "platform/render/renderers.h"
#include "table/contract.h"
#include "table/dice_templates.h"
#include "table/die.h"
#include "table/table.h"

namespace zr::testing {

class TableFixture : public ::testing::Test, public app::TableWorld {
protected:
    TableFixture() : app::TableWorld(ZARMASA_DEFAULT_RESOURCES) {}

    // Preferences written before the scene loads, e.g. borders off.
    virtual void presetPrefs() {}

    void SetUp() override {
        presetPrefs();
        load(images.get());
    }

    static table::publiczarscrpit& dieOf(ObjectRef die) { return *die->get<table::publiczarscrpit>(); }
    static std::string displayText(ObjectRef die) { return die->child(0)->get<TextRenderer>()->text; }

    std::unique_ptr<ImageCodec> images = makeSdlImageCodec();
};

}  // namespace zr::testing
