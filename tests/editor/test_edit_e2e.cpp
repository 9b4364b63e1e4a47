// The edit card through the real app, driven by a script as a player would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/runner.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "table/contract.h"
#include "table/die.h"

namespace fs = std::filesystem;
using namespace zr;

namespace {

// Writes a script into a scratch folder, runs the app headless until frame() returns false, then
// inspects the scene it leaves behind. The script brings one d20 to rest and types a label and a
// modifier on its card. The checks follow both values into the die's component, its child texts
// and the total. They run before finish(), while the app still holds the scene they refer to.
TEST(EditCardEndToEnd, ALabelAndAModifierTypedOnTheCardReachTheDieAndTheTotal) {
    const fs::path dir = fs::temp_directory_path() / ("zarmasa-edit-e2e-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the app starts.
    std::ofstream(dir / "script.txt") << "click bar\nframes 2\nclick d20button\nframes 3\nclick bar\nframes 2\n"
                                         "wait-rest 600\nframes 5\n"
                                         "click editmode\nframes 2\nclick editdiebutton\nframes 3\n"
                                         "click labelfield\nframes 2\ntype attack\nframes 1\nclick ok\nframes 2\n"
                                         "click modifierfield\nframes 2\ntype 3\nframes 1\nclick ok\nframes 2\n"
                                         "click kapat\nframes 5\n";
    app::Options options;
    options.headless = true;
    options.script = dir / "script.txt";
    options.prefs = dir / "prefs.sqlite3";
    options.seed = 7;
    options.resources = ZARMASA_DEFAULT_RESOURCES;
    app::App app(options);
    ASSERT_TRUE(app.start());
    while (app.frame()) {
    }
    Scene& scene = app.scene();
    const auto dice = scene.findAllWithTag(table::tags::die);
    ASSERT_EQ(dice.size(), 1u);
    ObjectRef die = dice.front();
    EXPECT_TRUE(table::startsWith(die->name, "d20"));
    EXPECT_EQ(die->get<table::publiczarscrpit>()->label, "attack");
    EXPECT_EQ(die->child(0)->child(0)->get<TextRenderer>()->text, "attack");
    const std::string value = die->child(0)->get<TextRenderer>()->text;
    // The text is the face followed by the modifier: "14+3" puts plus at 2, and 2 + 2 equals the
    // size 4, so nothing trails the modifier. The face is read back from the text, and the total
    // must then be "17".
    const auto plus = value.find("+3");
    ASSERT_NE(plus, std::string::npos) << value;
    EXPECT_EQ(plus + 2, value.size()) << value;
    const int face = std::stoi(value.substr(0, plus));
    EXPECT_EQ(scene.find("toplam")->get<TextRenderer>()->text, std::to_string(face + 3));
    // The card closed, the texts are back, the table is free.
    EXPECT_FALSE(scene.find("kart(Clone)"));
    // Shifting by the layer's index brings its bit to the lowest place, where 1 means the camera
    // draws that layer.
    EXPECT_TRUE((scene.mainCamera()->cullingMask >> scene.layerNamed("yazilar")) & 1);
    EXPECT_FALSE(table::isLocked(scene));
    EXPECT_EQ(app.finish(), app::kExitOk);
    fs::remove_all(dir);
}

}  // namespace
