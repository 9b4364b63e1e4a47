// The playable table end to end: the real app, headless, driven by scripts as
// a player would drive it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/runner.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderers.h"
#include "platform/ui/widgets.h"
#include "table/contract.h"
#include "table/dice_templates.h"
#include "table/die.h"
#include "table/layout.h"
#include "platform/render/camera.h"

namespace fs = std::filesystem;
using namespace zr;

namespace {

// Plays input scripts through the headless app and inspects the scene that each run leaves behind.
// `play` writes the script, starts the app, steps it until `frame()` reports the end, hands the
// scene to the check and then finishes the app. Each test has a directory of its own, and the runs
// within one test share the preference file in it, so a stored value carries over from one run to
// the next.
class TableEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() / ("zarmasa-e2e-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the script on the real app and hands the scene as the run left it to `check`.
    void play(const std::string& script, const std::function<void(Scene&)>& check, int width = 1280,
              int height = 720) {
        const fs::path file = dir / "script.txt";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the script before the app opens it.
        std::ofstream(file) << script;
        app::Options options;
        options.headless = true;
        options.script = file;
        options.prefs = dir / "prefs.sqlite3";
        options.seed = 99;
        options.width = width;
        options.height = height;
        app::App app(options);
        // A failed ASSERT returns from `play` alone, not from the calling test: the check is
        // skipped and the test goes on with the failure recorded.
        ASSERT_TRUE(app.start());
        while (app.frame()) {
        }
        // The check comes before `finish`, while the scene is still as the last frame left it.
        check(app.scene());
        EXPECT_EQ(app.finish(), app::kExitOk);
    }

    // Stores the modifier through a separate `Prefs` on the app's own file, so it has to be called
    // before the `play` that should load it.
    void presetModifier(int modifier) {
        Prefs prefs(dir / "prefs.sqlite3");
        prefs.setInt("modifier", modifier);
        ASSERT_TRUE(prefs.save());
    }

    static std::string text(Scene& scene, std::string_view name) {
        ObjectRef o = scene.find(name);
        return o && o->get<TextRenderer>() ? o->get<TextRenderer>()->text : "<none>";
    }
    static std::vector<ObjectRef> dice(Scene& scene) { return scene.findAllWithTag("zardegeri"); }

    fs::path dir;
};

// Press on an empty part of the table, away from where dice spawn.
constexpr const char* kThrow =
    "mouse 1000 600\n"
    "press\n"
    "frames 30\n"
    "release\n"
    "wait-rest 600\n"
    "frames 10\n";

TEST_F(TableEndToEnd, FourDiceThrownAndSummedThenCleared) {
    presetModifier(2);
    const std::string script = std::string(
                                   "click bar\nframes 2\n"
                                   "click d6button\nframes 2\nclick d6button\nframes 2\nclick d6button\nframes 2\n"
                                   "click d20button\nframes 2\n") +
                               kThrow;
    play(script, [](Scene& scene) {
        const auto onTable = dice(scene);
        ASSERT_EQ(onTable.size(), 4u);
        int sum = 0;
        for (ObjectRef die : onTable) {
            const std::string shown = die->child(0)->get<TextRenderer>()->text;
            ASSERT_FALSE(shown.empty());
            sum += std::stoi(shown);
        }
        // The total is the faces shown plus the stored modifier, whatever was rolled: faces 3, 5,
        // 1 and 14 make 23, and the text reads "25".
        EXPECT_EQ(text(scene, "toplam"), std::to_string(sum + 2));
        // The press on the table closed the bar.
        EXPECT_FALSE(scene.find("bar")->get<table::artibutonu>()->acik);
    });
    play("click bar\nframes 2\nclick fircabutton\nframes 3\n", [](Scene& scene) {
        EXPECT_TRUE(dice(scene).empty());
        // The modifier is still 2 in the shared preference file, so a table without dice reads "2"
        // and not "0".
        EXPECT_EQ(text(scene, "toplam"), "2");
    });
}

TEST_F(TableEndToEnd, CustomDieDialogMakesAD12) {
    // The `x` typed after 12 has no effect on the face count: the die made is still a "d12".
    play("click bar\nframes 2\nclick d?button\nframes 3\ntype 12x\nframes 1\nclick ok\nframes 3\n" + std::string(kThrow),
         [](Scene& scene) {
             EXPECT_FALSE(table::isLocked(scene));  // the dialog closed
             const auto onTable = dice(scene);
             ASSERT_EQ(onTable.size(), 1u);
             ObjectRef die = onTable.front();
             EXPECT_TRUE(table::startsWith(die->name, "d_custom"));
             EXPECT_EQ(table::typeTextOf(die)->get<TextRenderer>()->text, "d12");
             const int shown = std::stoi(die->child(0)->get<TextRenderer>()->text);
             EXPECT_GE(shown, 0);
             EXPECT_LE(shown, 12);
         });
}

TEST_F(TableEndToEnd, AFaceCountThatIsNotAWholeNumberLeavesTheDialogOpen) {
    // A lone `-` gives no number, so `ok` spawns nothing and the lock held by the open dialog
    // stays.
    play("click bar\nframes 2\nclick d?button\nframes 3\ntype -\nframes 1\nclick ok\nframes 3\n", [](Scene& scene) {
        EXPECT_TRUE(table::isLocked(scene));
        EXPECT_TRUE(dice(scene).empty());
    });
}

TEST_F(TableEndToEnd, EscapeClosesAnOpenPanelAndATapClosesTheBar) {
    play("click settings\nframes 2\nkey down escape\nframes 1\nkey up escape\nframes 1\n", [](Scene& scene) {
        EXPECT_FALSE(table::isLocked(scene));
    });
    play("click bar\nframes 2\nmouse 900 500\npress\nframes 1\nrelease\nframes 1\n", [](Scene& scene) {
        EXPECT_FALSE(scene.find("bar")->get<table::artibutonu>()->acik);
        // The tagged object is checked as well as the flag, since a bar marked closed could still
        // have left its object in the scene.
        EXPECT_FALSE(scene.findWithTag("eklemebari"));
    });
}

TEST_F(TableEndToEnd, CornerGroupsStayInTheirCornersAtEveryShape) {
    // The first and last sizes share the 16:9 shape and differ in resolution only; the middle one
    // is portrait.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}, std::pair{1920, 1080}}) {
        play("frames 2\n", [&](Scene& scene) {
            Camera* cam = scene.mainCamera();
            auto viewport = [&](std::string_view name) { return cam->worldToViewport(scene.find(name)->position()); };
            // Viewport coordinates run from 0 to 1 across the screen, so 0 and 1 are its edges.
            // `plusgroup` is pinned on both axes, `tarot` and `deger` on one each.
            EXPECT_NEAR(viewport("plusgroup").x, 0, 1e-3);
            EXPECT_NEAR(viewport("plusgroup").y, 1, 1e-3);
            EXPECT_NEAR(viewport("tarot").x, 1, 1e-3);
            EXPECT_NEAR(viewport("deger").y, 0, 1e-3);
            // Every spawn button is on screen.
            scene.find("bar")->get<table::artibutonu>()->fakebutton("ac");
            // The bar was opened by a direct call with no frame after it, so the buttons are
            // measured where that call left them.
            for (const auto& kind : table::dieKinds()) {
                const glm::vec3 v = cam->worldToViewport(scene.find(kind.buttonName)->position());
                EXPECT_TRUE(v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1) << kind.buttonName << " at " << w << "x" << h;
            }
        }, w, h);
    }
}

}  // namespace
