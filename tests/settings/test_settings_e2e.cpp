// The settings panel through the real app: what a player sets is in force
// after a restart with the same store.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>
#include <fstream>

#include "../app/scripted_run.h"
#include "app/runner.h"
#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderers.h"
#include "table/camera_rig.h"
#include "table/contract.h"
#include "table/die.h"
#include "table/keys.h"
#include "platform/render/camera.h"

namespace fs = std::filesystem;
using namespace zr;

namespace {

// Runs scripted input through the whole app and looks at the scene each run leaves. Every play
// call within a test uses the same directory, so a later run starts from the store an earlier one
// wrote. The first two tests set things in one run and check them in a second whose script never
// sets them again. The third checks each of its runs on its own scene. The directory is emptied
// before each test, so nothing passes from one test to the next.
class SettingsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two test processes running at once out of each other's store.
        // Within one process the path is the same for each test, which is why it is removed before
        // it is created.
        dir = fs::temp_directory_path() / ("zarmasa-settings-e2e-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void play(const std::string& script, const std::function<void(Scene&)>& check) {
        zr::testing::runScript(dir, script, check);
    }

    fs::path dir;
};

// Starting from an emptied store, two presses on plus bring the modifier from 0 to 2. The first
// run's check is empty because only the state after the restart counts here.
TEST_F(SettingsEndToEnd, WhatThePlayerSetsHoldsAfterARestart) {
    // S opens the panel; a press on the middle of the scale track sets the middle of its range.
    play("frames 2\nkey tap S\nframes 2\nclick scaleslider\nframes 1\nclick bordersoff\nframes 1\nclick mute\n"
         "frames 1\nclick plus\nframes 1\nclick plus\nframes 1\nclick close\nframes 2\n",
         [](Scene&) {});
    // This script only lets frames pass, so whatever differs from the defaults below must have
    // come from the store.
    play("frames 3\n", [](Scene& scene) {
        const Prefs& prefs = scene.prefs();
        // The value depends on where the press lands on the track, so it is compared with a
        // tolerance. A middle of 1.75 means the two ends of the range add up to 3.5; changing
        // either end changes this number.
        EXPECT_NEAR(prefs.get(table::keys::scalemultiplier), 1.75f, 0.02f);
        EXPECT_NEAR(scene.findComponent<table::ResponsiveCamera>()->scalemultiplier, 1.75f, 0.02f);
        EXPECT_EQ(prefs.get(table::keys::bordersOff), 1);
        EXPECT_FALSE(scene.find(table::kamera::borderName(0)));
        EXPECT_EQ(prefs.get(table::keys::mute), 1);
        EXPECT_FALSE(scene.findComponent<AudioListener>()->enabled);
        EXPECT_EQ(scene.find("globalmodifier")->get<TextRenderer>()->text, "+2");
    });
}

TEST_F(SettingsEndToEnd, AGreenTableAndWhiteNumbersHoldAfterARestart) {
    play("frames 2\nkey tap S\nframes 2\nclick appearance\nframes 2\nclick tablepreset1\nframes 1\n"
         "click numberpreset1\nframes 1\nkey tap escape\nframes 2\n",
         [](Scene& scene) { EXPECT_FALSE(scene.find("appearanceboard")); });
    // Number colour can only be seen on a die, so the second run has to make one before the check.
    play("frames 2\nclick bar\nframes 2\nclick d6button\nframes 20\n", [](Scene& scene) {
        const Colour background = scene.mainCamera()->background;
        // Only asks that green outweighs the other two channels, so the preset's exact shade may
        // change without breaking the test.
        EXPECT_GT(background.g, background.r);
        EXPECT_GT(background.g, background.b);
        const auto dice = scene.findAllWithTag(table::tags::die);
        ASSERT_EQ(dice.size(), 1u);
        const auto* die = dice[0]->get<table::publiczarscrpit>();
        EXPECT_TRUE(die->golge);
        // The colour is checked twice: as the die's script holds it, and on the renderer that
        // draws a number.
        EXPECT_EQ(die->textcolor, kWhite);
        EXPECT_EQ(dice[0]->child(1)->get<TextRenderer>()->color, kWhite);  // a face number
    });
}

TEST_F(SettingsEndToEnd, ADiesCardGivesThatDieARedBodyOrItsOwnSkinAndNoOtherDie) {
    // The steps that lead to a die's card are the same in both runs; only what is pressed on the
    // card differs.
    const std::string openFirstCard = "click bar\nframes 2\nwait-rest 300\nclick editmode\nframes 2\nclick editdiebutton\nframes 3\n";
    play("frames 2\nclick bar\nframes 2\nclick d?button\nframes 2\ntype 7\nframes 1\nclick ok\nframes 3\n"
         "click d?button\nframes 2\ntype 7\nframes 1\nclick ok\nframes 3\n" +
             openFirstCard + "click diebody2\nframes 2\nclick kapat\nframes 3\n",
         [](Scene& scene) {
             const auto dice = scene.findAllWithTag(table::tags::die);
             ASSERT_EQ(dice.size(), 2u);
             int red = 0, green = 0;
             for (ObjectRef d : dice) {
                 const Colour c = d->get<table::publiczarscrpit>()->diebackgroundcolor;
                 // Each comparison adds 0 or 1. Pure green has no red and full green, so it fails
                 // the red test and no die can be counted in both sums.
                 red += c.r > 0.8f && c.g < 0.3f;
                 green += c == Colour(0, 1, 0, 1);
             }
             EXPECT_EQ(red, 1);
             EXPECT_EQ(green, 1);
         });
    // Both dice start at skin 1 and four presses on forward take one of them to 1 + 4 = 5. The
    // stored dicetheme must still be 1, which shows that the card changed one die and not the
    // setting for all.
    play("frames 2\nclick bar\nframes 2\nclick d6button\nframes 2\nclick d6button\nframes 3\n" + openFirstCard +
             "click forward\nframes 1\nclick forward\nframes 1\nclick forward\nframes 1\nclick forward\nframes 1\n"
             "click kapat\nframes 3\n",
         [](Scene& scene) {
             std::vector<std::string> skins;
             for (ObjectRef d : scene.findAllWithTag(table::tags::die))
                 skins.push_back(d->get<table::publiczarscrpit>()->overrideskin);
             // Sorted because the test does not depend on which die's card opened or on the order
             // in which the dice are found.
             std::sort(skins.begin(), skins.end());
             EXPECT_EQ(skins, (std::vector<std::string>{"1", "5"}));
             EXPECT_EQ(scene.prefs().get(table::keys::dicetheme), 1);
         });
}

}  // namespace
