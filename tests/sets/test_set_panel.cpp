// The set panel and the dialogs on the real table: the panel's shape, the
// canvas scaler, saving, recalling, moving and deleting through the rows,
// and the stores and scenes that must not lose a set or crash.
#include <string>
#include <vector>

#include "../table/table_fixture.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "sets/d_creator.h"
#include "sets/operations.h"
#include "sets/set_panel.h"
#include "sets/sets.h"
#include "sets/store.h"
#include "table/keys.h"
#include "table/layout.h"
#include "table/panel_opener.h"
#include "table/spawning.h"

namespace zr::testing {
namespace {

using sets::dicesets_item;
using sets::sidepanel;

// Builds one stored record with the real writer, so the tests follow its format. Each record
// brings its own end mark, which is why records can simply be joined to form a set. The last two
// values are the same defaults that the custom die test passes to creator().
std::string record(const std::string& button, const std::string& faces = "0", const std::string& label = "",
                   const std::string& modifier = "") {
    return sets::writeRecord({button, "", faces, label, modifier, {0, 0, 0, 0}, {0, 1, 0, 1}});
}

class SetPanel : public TableFixture {
protected:
    // Sets stored before the scene loads: name, set string.
    std::vector<std::pair<std::string, std::string>> stored;

    // Writes `stored` the way the program keeps it: one list of names, each followed by a comma
    // ("fire,empty,coin,"), and one entry per set under its own key, such as Diceset_fire. A
    // derived fixture fills `stored` first and then calls this.
    void presetPrefs() override {
        std::string list;
        for (const auto& [name, setString] : stored) {
            list += name + ",";
            prefs.setString(sets::setKey(name), setString);
        }
        prefs.set(table::keys::diceset, list);
    }

    void openPanel() {
        scene.find(table::names::sets)->get<table::infobuttonscript>()->run(false);
        frames(2);
    }
    // Returns all panels, not just the first, so that a test can notice an old one left behind by
    // a rebuild.
    std::vector<sidepanel*> panels() { return scene.findComponents<sidepanel>(); }
    std::vector<ObjectRef> rows() { return scene.findAllWithTag(sets::kSetItemTag); }
    // Looks the row up anew on each call. Moving or deleting a set rebuilds the panel with new
    // rows, so don't keep the reference past the next frames. When the name is missing the test
    // fails and the first row stands in for the result, so at least one row must exist.
    dicesets_item& row(const std::string& name) {
        for (ObjectRef r : rows())
            if (r->get<dicesets_item>()->baslik == name) return *r->get<dicesets_item>();
        ADD_FAILURE() << "no row " << name;
        return *rows().front()->get<dicesets_item>();
    }
    float scalerMatch() { return scene.find("Canvas")->get<Canvas>()->scaler.matchWidthOrHeight; }
    std::string list() { return prefs.get(table::keys::diceset); }
    std::vector<ObjectRef> dice() { return scene.findAllWithTag(table::tags::die); }

    // Saves under `typed` in the open set-name dialog, opened first from the add-set row if need be.
    void saveAs(const std::string& typed) {
        // A dialog may already be open, either after a refused name or because the test made it
        // itself. It is used as it is, which also lets this work when there is no add-set row.
        if (!scene.findComponent<sets::d_creator>()) {
            scene.findComponent<sets::dicesets_additem>()->AddDicesetMenu();
            frames(1);
        }
        auto* dialog = scene.findComponent<sets::d_creator>();
        // The same component serves the custom die dialog; isdiceset tells the two apart. A
        // failure here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(dialog && dialog->isdiceset);
        dialog->sad->get<InputField>()->text = typed;
        dialog->clickbutton();
        frames(2);
    }
};

TEST_F(SetPanel, WithNoSetsOnlyTheAddRowShows) {
    openPanel();
    ASSERT_EQ(panels().size(), 1u);
    sidepanel& panel = *panels().front();
    EXPECT_EQ(panel.content, panel.gameObject().child(1));
    // One row of 70, the add-set row alone.
    EXPECT_EQ(panel.content->get<RectTransform>()->height(), 70.0f);
    EXPECT_TRUE(rows().empty());
    ASSERT_EQ(panel.content->childCount(), 1u);
    EXPECT_EQ(panel.content->child(0)->localPosition(), glm::vec3(0));
    EXPECT_TRUE(panel.content->child(0)->get<sets::dicesets_additem>());
}

class ThreeSets : public SetPanel {
protected:
    void presetPrefs() override {
        // The three cases are a set with repeated dice and a modifier, a name with nothing stored
        // in it, and a single die. They must be assigned before the base call, which writes them
        // to the preferences.
        stored = {{"fire", record("d6button") + record("d6button") + record("d20button", "0", "", "3")},
                  {"empty", ""},
                  {"coin", record("coinbutton")}};
        SetPanel::presetPrefs();
    }
};

TEST_F(ThreeSets, RowsStackUnderEachOtherAndShowNameAndSummary) {
    openPanel();
    sidepanel& panel = *panels().front();
    EXPECT_EQ(panel.items, (std::vector<std::string>{"fire", "empty", "coin"}));
    // Three sets and the add-set row: 4 * 70 = 280. The rows then sit at 0, -70, -140 and -210.
    EXPECT_EQ(panel.content->get<RectTransform>()->height(), 280.0f);
    ASSERT_EQ(panel.content->childCount(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(panel.content->child(i)->localPosition().y, -70.0f * i);
    EXPECT_TRUE(panel.content->child(3)->get<sets::dicesets_additem>());

    ObjectRef first = panel.content->child(0);
    ObjectRef face = first->child(0);
    EXPECT_EQ(face->child(0)->get<UiText>()->text, "fire");
    EXPECT_EQ(face->child(1)->get<UiText>()->text, prefs.getString("Diceset_fire"));  // the set string, kept
    // Equal dice are counted together, and the modifier follows its die: two d6 records and a d20
    // with "3".
    EXPECT_EQ(face->child(2)->get<UiText>()->text, "2×d6 · d20 +3");
    EXPECT_EQ(first->get<dicesets_item>()->aciklama, prefs.getString("Diceset_fire"));
    EXPECT_TRUE(scene.find("set:coin"));
    EXPECT_TRUE(scene.find("delete:empty"));
}

// 0.5 weighs width and height equally, and 1 follows the height alone. A rebuild removes one panel
// and makes another, so the old one's closing must not put 0.5 back while the new one is open;
// three rounds in a row would show that.
TEST_F(ThreeSets, TheScalerFollowsTheHeightWhileAPanelIsOpenAcrossRebuilds) {
    EXPECT_EQ(scalerMatch(), 0.5f);
    openPanel();
    EXPECT_EQ(scalerMatch(), 1.0f);
    for (int i = 0; i < 3; ++i) {
        sets::rebuildSetPanel(scene);
        frames(2);
        EXPECT_EQ(panels().size(), 1u);
        EXPECT_EQ(scalerMatch(), 1.0f);
    }
    panels().front()->close();
    frames(2);
    EXPECT_TRUE(panels().empty());
    EXPECT_EQ(scalerMatch(), 0.5f);
    EXPECT_FALSE(table::isLocked(scene));
}

// Opened on a landscape window and the window turned upright, the panel is built again
// for it and lies on screen.
TEST_F(ThreeSets, ThePanelIsBuiltAgainForAWindowTurnedWhileItIsOpen) {
    openPanel();
    const auto panelOnScreen = [&] {
        // Fetched on each call, because the rebuild replaces the panel and an earlier reference
        // would point to the old one.
        ObjectRef panel = panels().front()->gameObject().findInChildren("Panel");
        const UiRect view = canvasOf(*panel)->rect(), shown = panel->get<RectTransform>()->canvasRect();
        return shown.x >= 0 && shown.y >= 0 && shown.x + shown.w <= view.w && shown.y + shown.h <= view.h;
    };
    ASSERT_TRUE(panelOnScreen());
    scene.screen() = Screen{720, 1280, 96};
    // Time for the new size to be noticed, the old panel to go and the new one to be built.
    frames(3);
    ASSERT_EQ(panels().size(), 1u);
    EXPECT_TRUE(panelOnScreen());
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(scalerMatch(), 1.0f);
}

TEST_F(ThreeSets, MoveAndDeleteWriteTheListAndRebuildThePanel) {
    openPanel();
    // Moves the set one place up: "fire,empty,coin," becomes "fire,coin,empty,".
    row("coin").yukaritasi();
    frames(2);
    EXPECT_EQ(list(), "fire,coin,empty,");
    EXPECT_EQ(panels().size(), 1u);
    EXPECT_EQ(panels().front()->items, (std::vector<std::string>{"fire", "coin", "empty"}));
    row("fire").yukaritasi();  // first up: unchanged
    frames(2);
    row("empty").asagitasi();  // last down: unchanged
    frames(2);
    EXPECT_EQ(list(), "fire,coin,empty,");
    // Those two arrows, and only those, look disabled in the rebuilt panel.
    auto arrow = [&](const std::string& name, std::size_t which) {
        // In a row's first child, child 3 holds the two arrows: 0 moves the set up and 1 moves it
        // down.
        return row(name).gameObject().child(0)->child(3)->child(which)->get<UiButton>()->interactable;
    };
    EXPECT_FALSE(arrow("fire", 0));
    EXPECT_TRUE(arrow("fire", 1));
    EXPECT_TRUE(arrow("coin", 0));
    EXPECT_TRUE(arrow("coin", 1));
    EXPECT_TRUE(arrow("empty", 0));
    EXPECT_FALSE(arrow("empty", 1));
    row("fire").itemsil();
    frames(2);
    EXPECT_EQ(list(), "coin,empty,");
    // Deleting clears the set's own entry as well as its name in the list.
    EXPECT_EQ(prefs.getString("Diceset_fire"), "");
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(ThreeSets, ARowRecallsItsDiceThroughTheSpawnButtonsAndClosesTheBar) {
    openPanel();
    row("fire").click();
    frames(2);
    const auto onTable = dice();
    // Two d6 and then the d20, in the order of the records, so the d20 is index 2.
    ASSERT_EQ(onTable.size(), 3u);
    // prefabloc holds the name of the spawn button, the same name a record starts with, so a
    // recalled die can be saved again.
    EXPECT_EQ(dieOf(onTable[2]).prefabloc, "d20button");
    EXPECT_EQ(dieOf(onTable[2]).modifier, "3");
    // Recalling uses the buttons on the bar, yet must leave it closed.
    EXPECT_FALSE(scene.find("bar")->get<table::artibutonu>()->acik);
    EXPECT_EQ(panels().size(), 1u);  // the recall leaves the panel open
    row("empty").click();            // no dice, and the bar still ends closed
    frames(2);
    EXPECT_EQ(dice().size(), 3u);
    EXPECT_FALSE(scene.findWithTag("eklemebari"));
}

TEST_F(SetPanel, SavingTheTableListsTheNameOnceAndKeepsTheNewestContent) {
    spawn("d20");
    // This die is spawned by the fixture and not by a button, so its button name is filled in by
    // hand.
    ObjectRef d6 = spawn("d6");
    dieOf(d6).prefabloc = "d6button";
    dieOf(d6).label = "sneak, attack<";  // separators would split the record
    openPanel();
    saveAs("my,set");
    // The comma ends a name in the list, so it is taken out of what was typed: "my,set" is stored
    // as "myset".
    EXPECT_EQ(list(), "myset,");
    const sets::ReadSet saved = sets::readSet(prefs.getString("Diceset_myset"));
    ASSERT_EQ(saved.records.size(), 2u);
    // Index 1 is the d6, spawned second. Its label has lost the comma and the "<" but kept the
    // space.
    EXPECT_EQ(saved.records[1].label, "sneak attack");
    EXPECT_EQ(panels().size(), 1u);  // the panel was rebuilt, the dialog closed
    EXPECT_FALSE(scene.findComponent<sets::d_creator>());
    ASSERT_EQ(rows().size(), 1u);

    // With one die fewer, saving under the same name must replace the content, leaving one record
    // and one entry in the list.
    scene.destroy(d6);
    frames(1);
    saveAs("myset");
    EXPECT_EQ(list(), "myset,");
    EXPECT_EQ(sets::readSet(prefs.getString("Diceset_myset")).records.size(), 1u);
}

TEST_F(SetPanel, ANameOfOnlySeparatorsSavesNothingAndKeepsTheDialog) {
    openPanel();
    // Both characters are separators, so nothing is left to use as a name.
    saveAs(",<");
    EXPECT_EQ(list(), "");
    EXPECT_TRUE(scene.findComponent<sets::d_creator>());
    scene.findComponent<sets::d_creator>()->clickclosebutton();
    frames(1);
    // The lock belongs to the dialog: the table is free again although the set panel is still
    // open.
    EXPECT_FALSE(table::isLocked(scene));
}

TEST_F(SetPanel, ThePassivePreviewCopyIsNotSaved) {
    spawn("d6");
    ObjectRef preview = spawn("d8");
    dieOf(preview).pasif = true;
    // Two dice are on the table, but the one marked pasif is left out, so there is one record.
    EXPECT_EQ(sets::readSet(sets::tableAsSetString(scene)).records.size(), 1u);
}

TEST_F(SetPanel, ACustomDieFromTheDialogIsSavedAndRecalledWithItsFaces) {
    // Opens the bar before its custom die button is looked up by name.
    scene.find("bar")->get<table::artibutonu>()->fakebutton("ac");
    frames(1);
    scene.find("d?button")->get<table::createdice>()->creator(false, "", "", "", "", {0, 0, 0, 0}, {0, 1, 0, 1});
    frames(1);
    auto* dialog = scene.findComponent<sets::d_creator>();
    // Here the shared dialog has to be in its custom die mode, not in the mode for naming a set.
    ASSERT_TRUE(dialog && !dialog->isdiceset);
    dialog->sad->get<InputField>()->text = "7";
    dialog->clickbutton();
    frames(2);
    ASSERT_EQ(dice().size(), 1u);
    EXPECT_EQ(dieOf(dice()[0]).prefabloc, "d?button");

    const std::string saved = sets::tableAsSetString(scene);
    EXPECT_EQ(sets::summariseSet(saved), "d7");
    // The table is emptied and a frame run, so that the die checked below can only come from the
    // recall.
    for (ObjectRef d : dice()) scene.destroy(d);
    frames(1);
    const auto made = sets::recallSet(scene, saved);
    ASSERT_EQ(made.size(), 1u);
    // The number of faces survives the round trip through the stored text, and the die's own
    // caption is made from it again.
    EXPECT_EQ(dieOf(made[0]).dkac, 7);
    EXPECT_EQ(table::typeTextOf(made[0])->get<TextRenderer>()->text, "d7");
}

TEST_F(SetPanel, TheOlderCustomDieDialogMakesADieUnlessItIsInSetMode) {
    // Made straight from its template under the canvas, as this test uses no button to open it.
    ObjectRef root = scene.instantiate(TemplateRef{std::string(sets::kOlderCustomDieDialog)}, {0, 1, 0},
                                       glm::quat(1, 0, 0, 0), scene.find("Canvas"), false);
    frames(1);
    auto* dialog = root->child(1)->get<sets::diecreator>();
    ASSERT_TRUE(dialog);
    dialog->input->get<InputField>()->text = "";
    dialog->okbutton();  // not a whole number: stays open
    dialog->isdieset = true;
    dialog->input->get<InputField>()->text = "12";
    dialog->okbutton();  // set mode: nothing
    frames(1);
    EXPECT_TRUE(dice().empty());
    // The text 12 is still in the field, so leaving set mode is the only change that lets the same
    // press make a die.
    dialog->isdieset = false;
    dialog->okbutton();
    frames(2);
    ASSERT_EQ(dice().size(), 1u);
    EXPECT_EQ(dieOf(dice()[0]).dkac, 12);
    EXPECT_EQ(dieOf(dice()[0]).prefabloc, "d?button");
    // Success also destroys the dialog, which leaves this reference empty.
    EXPECT_FALSE(root);
}

// A store edited by hand or written by a broken build: only whole records
// naming a spawn button that may be pressed come back; nothing crashes.
class DamagedStore : public SetPanel {
protected:
    void presetPrefs() override {
        // The two records that must come through in each damaged set: a d6 labelled "ok" and a
        // custom die with 9 faces.
        const std::string good = record("d6button", "0", "ok") + record("d?button", "9");
        // More than a million characters of records cut short or naming an unknown button, with
        // the good ones added after them, so reading has to get through all of it.
        std::string huge;
        while (huge.size() < 1'000'000) huge += "d6button<<0<<<,nonsense<<0<<<00000000<00000000<,";
        // The faults in "mixed" are a record cut short, an empty button name, an object that is no
        // spawn button, an unknown button, one field more than the writer's seven, and face counts
        // that are empty, a word or too large. The last entry has an empty name.
        stored = {
            {"mixed", "short<record," + record("") + record("Canvas") + record("nosuchbutton") + good +
                          "d6button<1<0<a<b<c<00000000<00FF00FF<," + record("d?button", "") +
                          record("d?button", "seven") + record("d?button", "99999999999") + "tail without comma"},
            {"clear", record("d4button") + record("fircabutton") + record("d4button")},
            {"huge", huge + good},
            {"", good},
        };
        SetPanel::presetPrefs();
    }
};

TEST_F(DamagedStore, OpensAndRecallsOnlyTheGoodRecords) {
    // Must exist before the recall, since it counts the warnings logged from here on.
    log::Capture capture(log::Level::warn);
    openPanel();
    // The empty name counts as a set too and gets its own row.
    ASSERT_EQ(rows().size(), 4u);
    row("mixed").click();
    frames(2);
    ASSERT_EQ(dice().size(), 2u);
    EXPECT_EQ(dieOf(dice()[0]).label, "ok");
    EXPECT_EQ(dieOf(dice()[1]).dkac, 9);
    EXPECT_EQ(panels().size(), 1u);  // no record opened the custom-die dialog
    // Ten records end with a comma and two of them are good, so eight are reported; the tail
    // without a comma is not counted.
    EXPECT_EQ(capture.count("dice set: 8 of 10 records"), 1);

    row("clear").click();  // the clear button is not pressed mid-recall
    frames(2);
    // Two d4 join the two dice from before. Had the clear button been pressed, fewer than four
    // would remain.
    EXPECT_EQ(dice().size(), 4u);
    row("huge").click();
    frames(2);
    EXPECT_EQ(dice().size(), 6u);
    row("").click();
    frames(2);
    EXPECT_EQ(dice().size(), 8u);
    EXPECT_FALSE(scene.findWithTag("eklemebari"));
}

// H hides the corner groups, "sets" and "bar" with them.
TEST_F(ThreeSets, HiddenButtonsLoseNoSetAndCrashNothing) {
    ObjectRef d6 = spawn("d6");
    dieOf(d6).prefabloc = "d6button";
    scene.input().pressKey(Key::H);
    frames(1);
    // Hidden objects are not found by name, so the set operations have to cope with getting
    // nothing back for "sets" and "bar".
    ASSERT_FALSE(scene.find(table::names::sets));
    ASSERT_FALSE(scene.find(table::names::bar));

    // The dialog is made directly, because the button that leads to it is hidden. saveAs then
    // finds it open and skips the add-set row.
    ObjectRef dialog = scene.instantiate(TemplateRef{std::string(sets::kSetNameDialog)}, {0, 1, 0},
                                         glm::quat(1, 0, 0, 0), scene.find("Canvas"), false);
    frames(1);
    saveAs("late");
    EXPECT_EQ(list(), "fire,empty,coin,late,");
    EXPECT_FALSE(dialog);
    // Dice are made through the bar's buttons, so with the bar hidden the recall gives an empty
    // result and the stored set stays as it was.
    EXPECT_TRUE(sets::recallSet(scene, prefs.getString("Diceset_fire")).empty());
    // -1 is one place up, which puts "late" before "coin".
    sets::moveSet(scene, "late", -1);
    EXPECT_EQ(list(), "fire,empty,late,coin,");
    sets::deleteSet(scene, "fire");
    EXPECT_EQ(list(), "empty,late,coin,");
    // Lets any work left over from these calls run, so that a crash in a later frame would show
    // here.
    frames(2);
}

}  // namespace
}  // namespace zr::testing
