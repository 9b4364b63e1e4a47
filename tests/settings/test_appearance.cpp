// Colours and skins on the real table: sliders pinned at their ends, the
// background with its shadows, the common text colour kept as stored, theme
// stepping with its wrap, skins on and off, and damaged stored values.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "../table/table_fixture.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "settings/appearance.h"
#include "editor/editor.h"
#include "table/keys.h"
#include "table/spawning.h"

namespace zr::testing {
namespace {

namespace keys = table::keys;

class Appearance : public TableFixture {
protected:
    // Opens the board and runs a frame, so its pickers have taken up the stored values before a
    // test reads them.
    ObjectRef open() {
        ObjectRef board = settings::openAppearanceBoard(scene);
        frames(1);
        EXPECT_TRUE(board);
        return board;
    }
    // Looks for the swatch inside the named section because the board holds several pickers. The
    // reference points into the board and must not be used once the board is closed.
    settings::themeselector& picker(ObjectRef board, std::string_view section) {
        return *board->findInChildren(section)->findInChildren("swatch")->get<settings::themeselector>();
    }
    static std::string text(ObjectRef o) { return o->get<TextRenderer>()->text; }
    // Drops the depth and keeps the pixel position, the form the pointer takes. Screen y grows
    // upwards.
    glm::vec2 screenOf(glm::vec3 world) {
        const glm::vec3 s = scene.mainCamera()->worldToScreen(world);
        return {s.x, s.y};
    }
    // A press and release on a world object, as a player's tap.
    void tap(ObjectRef o) {
        scene.input().movePointer(screenOf(o->position()));
        scene.input().pressButton(Button::Primary);
        // The press needs a frame of its own before the release, so the button sees the two as
        // separate events.
        frames(1);
        scene.input().releaseButton(Button::Primary);
        frames(1);
    }
    Colour background() { return scene.mainCamera()->background; }
    // Counts the dice on the table that hold a shadow at this moment. A lost or removed shadow
    // lowers the count, so it can be compared before and after a colour change.
    int shadows() {
        int n = 0;
        for (ObjectRef d : scene.findAllWithTag(table::tags::die)) n += dieOf(d).golge ? 1 : 0;
        return n;
    }
};

TEST_F(Appearance, DraggingPastEitherEndPinsTheKnobAndShowsZeroOr255) {
    ObjectRef board = open();
    settings::themeselector& p = picker(board, "backgroundpicker");
    ObjectRef knob = p.rb;
    auto& slider = *knob->get<settings::sliderbutton>();
    Input& input = scene.input();
    // The pointer has to be on the knob before the press, since the press decides what is dragged.
    input.movePointer(screenOf(knob->position()));
    input.pressButton(Button::Primary);
    frames(1);
    // Far left of the window, so the knob must stop at the track's 0 end instead of following the
    // pointer.
    input.movePointer({-500, 300});
    frames(1);
    EXPECT_EQ(text(p.r), "0");
    EXPECT_FLOAT_EQ(knob->position().x, slider.min->position().x);
    // The amber fill runs from the track's 0 end to the knob.
    const Renderer& fill = *knob->parent()->findInChildren("fill")->get<MeshRenderer>();
    // With the knob at the 0 end the fill has no width left.
    EXPECT_NEAR(fill.worldBounds().max.x - fill.worldBounds().min.x, 0.0f, 1e-4f);
    input.movePointer({5000, 300});
    frames(1);
    EXPECT_EQ(text(p.r), "255");
    EXPECT_FLOAT_EQ(knob->position().x, slider.max->position().x);
    // At 255 the fill covers the whole track, from the 0 end to the knob at the other end.
    EXPECT_NEAR(fill.worldBounds().min.x, slider.min->position().x, 1e-4f);
    EXPECT_NEAR(fill.worldBounds().max.x, knob->position().x, 1e-4f);
    input.releaseButton(Button::Primary);
    frames(1);
    EXPECT_EQ(prefs.get(keys::rBackground), 255);  // stored while dragging
    // Released: moving the pointer no longer drags.
    input.movePointer({-500, 300});
    // Had the drag outlived the release, this frame would bring the value back to 0.
    frames(1);
    EXPECT_EQ(text(p.r), "255");
}

TEST_F(Appearance, SetValueOnAUnitTrackPutsTheKnobAtTheFractionAndShowsTheValue) {
    // A track built by hand, one unit long, so that the knob's x is the fraction itself.
    ObjectRef track = scene.create("track");
    ObjectRef knob = scene.create("knob", track);
    scene.create("min", track)->setPosition({0, 0, 0});
    scene.create("max", track)->setPosition({1, 0, 0});
    ObjectRef value = scene.create("value");
    value->add<TextRenderer>();
    auto& slider = knob->add<settings::sliderbutton>();
    // Children count in order of creation: the knob is 0, min is 1 and max is 2. The ends and the
    // result text are linked before the first frame, so the slider never runs without them.
    slider.min = track->child(1);
    slider.max = track->child(2);
    slider.result = value;
    frames(1);
    slider.setvalue(128);
    // 0 + (1 - 0) × 128/255, about 0.502. The text shows the whole number and not the fraction.
    EXPECT_FLOAT_EQ(knob->position().x, 128.0f / 255.0f);
    EXPECT_EQ(text(value), "128");
}

TEST_F(Appearance, BackgroundColourGivesEveryDieAShadowAndBlackTakesThemAway) {
    spawn("d6");
    // Two dice, so the count shows that every die gets its shadow and not just the first.
    spawn("d20", {0.5f, 1, 0});
    frames(2);
    ASSERT_EQ(shadows(), 0);  // a black table casts none
    ObjectRef board = open();
    tap(board->findInChildren("tablepreset1"));  // card-table green
    EXPECT_EQ(shadows(), 2);
    EXPECT_GT(background().g, background().r);
    // The colour rebuilt from the store must equal the one the camera draws, or the table would
    // change colour at the next start.
    EXPECT_EQ(table::backgroundColour(prefs), background());
    EXPECT_GT(prefs.get(keys::gBackground), 0);
    tap(board->findInChildren("tablepreset0"));  // black
    EXPECT_EQ(shadows(), 0);
    EXPECT_EQ(background(), kBlack);
    EXPECT_EQ(prefs.get(keys::gBackground), 0);
}

// Opened in a window of any shape, the board covers no top-right control and
// still takes about half the view's shorter side or more.
TEST_F(Appearance, TheBoardStaysClearOfTheTopRightControlsInEveryWindowShape) {
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{320, 240}, Case{1280, 720}, Case{720, 1280}, Case{720, 720}, Case{2560, 720}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The shape must be set before the scene is loaded, as the load is what stands for a start
        // in such a window.
        scene.screen() = {c.width, c.height, 96};  // a first start in a window of this shape
        scene.loadScene(std::string(table::kMainScene));
        frames(2);
        ObjectRef board = open();
        const Bounds face = board->findInChildren("face")->get<MeshRenderer>()->worldBounds();
        // Two opposite corners are projected, and the larger and smaller values are picked
        // afterwards, so the result does not depend on which corner comes out higher or further
        // right.
        const glm::vec2 a = screenOf(face.min), b = screenOf(face.max);
        const float top = std::max(a.y, b.y), side = std::abs(b.x - a.x);
        for (const ObjectRef& tile : scene.find(table::names::tarot)->children()) {
            const Bounds t = tile->get<MeshRenderer>()->worldBounds();
            const float tileBottom = std::min(screenOf(t.min).y, screenOf(t.max).y);
            EXPECT_LT(top, tileBottom) << tile->name.str();
        }
        // For the 320 × 240 window the board must be wider than 0.45 × 240 = 108 pixels.
        EXPECT_GT(side, 0.45f * static_cast<float>(std::min(c.width, c.height)));
        // Closes the board, so the next shape starts without the old one.
        table::panelSweep(scene);
        frames(1);
    }
}

TEST_F(Appearance, OutOfRangeStoredBackgroundReadsBlackAndIsResetByThePicker) {
    prefs.set(keys::rBackground, 300);
    // Read before the board opens, because opening it rewrites the stored value. A channel of 300
    // makes the colour black; it is not clamped to a full red.
    EXPECT_EQ(table::backgroundColour(prefs), kBlack);
    ObjectRef board = open();
    settings::themeselector& p = picker(board, "backgroundpicker");
    // Opening the board is enough for the reset; no slider has been touched.
    EXPECT_EQ(prefs.get(keys::rBackground), 0);
    EXPECT_EQ(text(p.r), "0");
    EXPECT_EQ(background(), kBlack);
}

TEST_F(Appearance, OpeningAndClosingTheBoardKeepsTheCommonTextColourAsStored) {
    // The text colour is stored as fractions from 0 to 1, while the background keys hold whole
    // numbers from 0 to 255.
    prefs.set(keys::rText, 0.2f);
    prefs.set(keys::gText, 0.4f);
    prefs.set(keys::bText, 0.6f);
    ObjectRef board = open();
    frames(2);
    table::panelSweep(scene);
    frames(1);
    // The reference turns false once its object is gone, which shows that the sweep really closed
    // the board before the values are checked.
    EXPECT_FALSE(board);
    EXPECT_FLOAT_EQ(prefs.get(keys::rText), 0.2f);
    EXPECT_FLOAT_EQ(prefs.get(keys::gText), 0.4f);
    EXPECT_FLOAT_EQ(prefs.get(keys::bText), 0.6f);
}

TEST_F(Appearance, TextPresetStoresTheCommonColourAndShowsItOnTheSampleDie) {
    ObjectRef board = open();
    settings::themeselector& p = picker(board, "textpicker");
    tap(board->findInChildren("numberpreset1"));  // white
    EXPECT_FLOAT_EQ(prefs.get(keys::rText), 1.0f);
    EXPECT_FLOAT_EQ(prefs.get(keys::bText), 1.0f);
    // The sample die has to exist before its colour is read through the reference.
    ASSERT_TRUE(p.spesifcdie);
    EXPECT_EQ(dieOf(p.spesifcdie).textcolor, kWhite);
    // The sample is shown only: not a die on the table.
    EXPECT_EQ(scene.findAllWithTag(table::tags::die).size(), 0u);
}

TEST_F(Appearance, ADieColourBeyondOneOpensWithTheChannelPinnedAtItsEnd) {
    ObjectRef die = spawn("d6");
    frames(1);
    dieOf(die).textcolor = Colour(1.2f, 0.5f, 0.5f, 1);
    // Instantiated directly, so that the picker can be handed the die before its first frame.
    ObjectRef board = scene.instantiate(TemplateRef{std::string(settings::kAppearanceBoard)});
    auto& p = picker(board, "textpicker");
    // Both fields must be set before the frame below, in which the picker reads its starting
    // colour. Left public, it would show the common colour instead of the die's.
    p.ispublic = false;  // a die's own text colour, as on its card
    p.spesifcdie = die;
    frames(1);
    // 1.2 × 255 = 306 is held at 255, and 0.5 × 255 = 127.5 shows as 128.
    EXPECT_EQ(text(p.r), "255");
    EXPECT_EQ(text(p.g), "128");
    // Child 2 of the track marks its 255 end.
    EXPECT_FLOAT_EQ(p.rb->position().x, p.rb->parent()->child(2)->position().x);
}

TEST_F(Appearance, ThemeStepsWrapAtBothEndsAndAreStored) {
    const int themes = resources.count("themes");
    // With a single theme each step would land on the same number and the wrap could not be seen.
    ASSERT_GE(themes, 2);
    // Themes are numbered from 1, so the count is also the last theme. Forward from it gives 1,
    // and back from 1 gives the last again.
    prefs.set(keys::dicetheme, themes);
    ObjectRef board = open();
    ObjectRef number = board->findInChildren("skinnumber");
    EXPECT_EQ(text(number), std::to_string(themes));
    tap(board->findInChildren("forward"));
    EXPECT_EQ(prefs.get(keys::dicetheme), 1);
    EXPECT_EQ(text(number), "1");
    tap(board->findInChildren("back"));
    EXPECT_EQ(prefs.get(keys::dicetheme), themes);
    EXPECT_EQ(text(number), std::to_string(themes));
}

TEST_F(Appearance, AFreshStorePreviewsTheFirstTheme) {
    ASSERT_EQ(prefs.get(keys::dicetheme), 0);  // no die made yet
    ObjectRef board = open();
    // Opening the board stores the theme it previews, so the 0 of a fresh store is replaced
    // without a press.
    EXPECT_EQ(prefs.get(keys::dicetheme), 1);
    EXPECT_EQ(text(board->findInChildren("skinnumber")), "1");
}

TEST_F(Appearance, SkinsOffStopsTheStepButtonsAndTurnsTheBoxRed) {
    ObjectRef board = open();
    ObjectRef box = board->findInChildren("skinenabler");
    ObjectRef mark = board->findInChildren("checkmark");
    // Green stands for skins on. The stored key is the other way round: 1 means off.
    EXPECT_EQ(box->get<MeshRenderer>()->material()->color, Colour(0, 1, 0, 1));
    tap(box);
    EXPECT_EQ(prefs.get(keys::skinOff), 1);
    EXPECT_EQ(box->get<MeshRenderer>()->material()->color, Colour(1, 0, 0, 1));
    EXPECT_FALSE(mark->get<TextRenderer>()->enabled);
    // Read after skins are switched off, so a change found below can only come from the two step
    // buttons.
    const int before = prefs.get(keys::dicetheme);
    tap(board->findInChildren("forward"));
    tap(board->findInChildren("back"));
    EXPECT_EQ(prefs.get(keys::dicetheme), before);
    tap(box);
    EXPECT_EQ(prefs.get(keys::skinOff), 0);
    EXPECT_TRUE(mark->get<TextRenderer>()->enabled);
}

TEST_F(Appearance, ADiesOwnSkinStepsOnlyWhenItHoldsANumberAndNeverOverflows) {
    struct Case {
        const char* skin;
        const char* shown;  // the number the buttons show
        const char* after;  // the die's skin after a press forward
    };
    const Case cases[] = {
        {"metalic", "", "metalic"},                // no number: nothing to step
        {"", "", ""},                              // follows the global theme
        {"2147483647", "1", "2"},                  // no such theme: wrapped to 1 on opening, then stepped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        ObjectRef die = spawn("d6");
        frames(1);
        dieOf(die).overrideskin = c.skin;
        ObjectRef board = scene.instantiate(TemplateRef{std::string(settings::kAppearanceBoard)});
        ObjectRef forward = board->findInChildren("forward");
        // Each step button holds its own reference to the die. Both are set before the first
        // frame, because one left empty would still work on the global theme.
        forward->get<settings::skinselectorbuttons>()->spesificdie = die;
        board->findInChildren("back")->get<settings::skinselectorbuttons>()->spesificdie = die;
        frames(1);
        // The oversized number already shows as 1 here, before any press. It is the largest 32-bit
        // int, so adding one to it directly would overflow.
        EXPECT_EQ(text(board->findInChildren("skinnumber")), c.shown);
        const int theme = prefs.get(keys::dicetheme);
        // The press is called directly, without pointer or frame, so the die's new skin can be
        // read on the next line.
        forward->get<settings::skinselectorbuttons>()->onPressEnd();
        EXPECT_EQ(dieOf(die).overrideskin, c.after);
        EXPECT_EQ(prefs.get(keys::dicetheme), theme);  // a die's own skin leaves the global theme
        table::panelSweep(scene);
        frames(1);
    }
}

// A die's own card: the card's rows edit that die only.
class CardAppearance : public Appearance {
protected:
    // The die is handed over before the card's first frame, in which its rows decide what to show.
    // Callers can read the rows as soon as this returns.
    ObjectRef openCard(ObjectRef die) {
        ObjectRef card = scene.instantiate(TemplateRef{std::string(table::hosts::editCard)}, {0, 10, 0});
        card->get<editor::kartanimasyonu>()->spesificdie = die;
        frames(1);
        return card;
    }
    // A seven-sided die from the custom template, with a frame run so that it is set up before a
    // card opens on it.
    ObjectRef customDie() {
        ObjectRef die = table::spawnCustomDie(scene, TemplateRef{table::templatePathFor("d_custom")}, 7, "7");
        frames(1);
        return die;
    }
    // False as well when a parent of the named row is hidden, so it tells what a player sees and
    // not just the row's own switch.
    static bool shown(ObjectRef card, std::string_view name) { return card->findInChildren(name)->activeInHierarchy(); }
};

TEST_F(CardAppearance, SteppingOnACardChangesOnlyThatDiesSkin) {
    ObjectRef first = spawn("d6"), second = spawn("d6", {0.5f, 1, 0});
    frames(1);
    const int theme = prefs.get(keys::dicetheme);
    ObjectRef card = openCard(first);
    EXPECT_FALSE(shown(card, "bodypicker"));  // a themed die has no body colour to pick
    ASSERT_TRUE(shown(card, "ownskin"));
    // New dice here carry their own skin number, "1", so the card has something to step.
    EXPECT_EQ(text(card->findInChildren("skinnumber")), "1");
    tap(card->findInChildren("forward"));
    EXPECT_EQ(dieOf(first).overrideskin, "2");
    EXPECT_EQ(text(card->findInChildren("skinnumber")), "2");
    // The second die keeps its number, which shows that the step wrote to one die and not to
    // something they share.
    EXPECT_EQ(dieOf(second).overrideskin, "1");
    EXPECT_EQ(prefs.get(keys::dicetheme), theme);
}

TEST_F(CardAppearance, ACustomDiesBodyTakesThePickedColourAndOthersKeepTheirs) {
    ObjectRef die = customDie(), other = customDie();
    ObjectRef card = openCard(die);
    ASSERT_TRUE(shown(card, "bodypicker"));
    EXPECT_FALSE(shown(card, "ownskin"));  // a custom die wears no skin
    tap(card->findInChildren("diebody2"));  // red
    // The colour is taken from the die itself and then compared with its material, so the stored
    // field and the drawn colour must agree.
    const Colour red = dieOf(die).diebackgroundcolor;
    EXPECT_GT(red.r, 0.8f);
    EXPECT_LT(red.g, 0.3f);
    EXPECT_EQ(die->get<MeshRenderer>()->material()->color, red);
    // Both dice started with this green; the one without a card keeps it.
    EXPECT_EQ(dieOf(other).diebackgroundcolor, Colour(0, 1, 0, 1));
}

TEST_F(CardAppearance, ADieRemovedWhileItsCardIsOpenIsNotWritten) {
    ObjectRef die = spawn("d6");
    frames(1);
    ObjectRef card = openCard(die);
    // The card stays open with a reference to a die that no longer exists. The frame after this
    // lets the removal take effect before the buttons are pressed.
    scene.destroy(die);
    frames(1);
    tap(card->findInChildren("dienumber1"));
    tap(card->findInChildren("forward"));
    // A fresh store holds 0 here, so any other value would mean that the picker fell back to the
    // common colour when its die was gone.
    EXPECT_FLOAT_EQ(prefs.get(keys::rText), 0.0f);  // a die's picker never writes the common colour
}

}  // namespace
}  // namespace zr::testing
