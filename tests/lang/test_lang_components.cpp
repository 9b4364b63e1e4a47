// aaDilObject and langoptions in a small scene: substitution on creation,
// the default language in the lookup path, and the language dropdown.
#include <gtest/gtest.h>

#include "lang/lang.h"
#include "lang_fixture.h"
#include "platform/render/renderers.h"

namespace zr::testing {
namespace {

TEST_F(LangFixture, MarkedTextsAreTranslatedOnceByTheirComponent) {
    prefs.set(table::keys::language, "german");
    makeDil();
    ObjectRef label = makeMarkedLabel("@title");
    EXPECT_EQ(label->get<UiText>()->text, "Einstellungen");
    EXPECT_EQ(label->get<lang::aaDilObject>(), nullptr);  // it removed itself

    // A world text is found by its component, even on the interface layer.
    ObjectRef world = scene.create("worldtext");
    world->setLayer(kLayerUI);
    world->add<TextRenderer>().text = "@hint";
    world->add<lang::aaDilObject>();
    scene.flushCreations();
    EXPECT_EQ(world->get<TextRenderer>()->text, "Hier tippen");

    // A screen text on the default layer (its own creation moves it to layer 5 later).
    ObjectRef early = scene.create("early", canvas);
    early->add<lang::aaDilObject>();
    early->add<UiText>().text = "@ok";
    scene.flushCreations();
    EXPECT_EQ(early->get<UiText>()->text, "OK");

    // Only marked texts change, even when an entry of that name exists.
    EXPECT_EQ(makeMarkedLabel("plain")->get<UiText>()->text, "plain");
}

// Records that its creation ran.
struct CreationProbe : Cloneable<CreationProbe> {
    bool created = false;
    void onCreated() override { created = true; }
};

TEST_F(LangFixture, TheComponentAfterTheSelfRemovingOneIsStillCreated) {
    makeDil();
    ObjectRef object = scene.create("text", canvas);
    object->add<UiText>().text = "@ok";
    object->add<lang::aaDilObject>();
    auto& probe = object->add<CreationProbe>();
    scene.flushCreations();  // all three are created in one pass over the object
    EXPECT_TRUE(probe.created);
    EXPECT_EQ(object->get<UiText>()->text, "OK");
    EXPECT_EQ(object->components().size(), 2u);
}

TEST_F(LangFixture, AnObjectWithoutTextIsLeftAloneAndStillLosesTheComponent) {
    makeDil();
    ObjectRef bare = scene.create("bare");
    auto& component = bare->add<lang::aaDilObject>();
    EXPECT_TRUE(component.istext);
    scene.flushCreations();
    EXPECT_EQ(bare->get<lang::aaDilObject>(), nullptr);
}

TEST_F(LangFixture, PlaceholdersAndDropdownCaptionsAreTranslated) {
    prefs.set(table::keys::language, "german");
    makeDil();
    ObjectRef field = makeInputField(scene, canvas, "@hint");
    field->add<lang::aaDilObject>();
    ObjectRef dropdown = makeDropdown(scene, canvas, {"@choice", "@title", "d12"});
    dropdown->add<lang::aaDilObject>();
    scene.flushCreations();
    EXPECT_EQ(field->get<InputField>()->placeholder, "Hier tippen");
    auto* d = dropdown->get<Dropdown>();
    // german has no "@choice": its own table answers with the key.
    EXPECT_EQ(d->options[0].caption, "@choice");
    EXPECT_EQ(d->options[1].caption, "Einstellungen");
    EXPECT_EQ(d->options[2].caption, "d12");
}

TEST_F(LangFixture, ATextCreatedBeforeDilOnAFirstStartUsesTheDeviceLanguage) {
    DeviceLocale device("tr_TR.UTF-8");
    ObjectRef label = makeLabel(scene, canvas, "@title");
    label->add<lang::aaDilObject>();
    scene.create(std::string(lang::kDilObject))->add<lang::aaDil>();  // created after the text
    scene.flushCreations();
    EXPECT_EQ(label->get<UiText>()->text, "Ayarlar");
    EXPECT_EQ(stored(), "turkish");
}

TEST_F(LangFixture, WithoutDilNothingChangesAndOneLineIsLogged) {
    log::Capture log;
    ObjectRef label = makeMarkedLabel("@title");
    EXPECT_EQ(label->get<UiText>()->text, "@title");
    EXPECT_EQ(label->get<lang::aaDilObject>(), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}

// ---- the dropdown ----

struct Dropdowns {
    static Dropdown& of(ObjectRef panel) { return *panel->child(1)->get<Dropdown>(); }
    static lang::langoptions& options(ObjectRef panel) { return *panel->child(1)->get<lang::langoptions>(); }
};

TEST_F(LangFixture, TheDropdownListsTheOfferedLanguagesAndShowsTheStoredOne) {
    prefs.set(table::keys::language, "german");
    makeDil();
    ObjectRef panel = openSettings();
    Dropdown& d = Dropdowns::of(panel);
    // Verbatim, in file order; the empty piece is not offered.
    ASSERT_EQ(d.options.size(), 3u);
    EXPECT_EQ(d.options[1].caption, " turkish");
    EXPECT_EQ(Dropdowns::options(panel).langs, (std::vector<std::string>{"english", " turkish", "german"}));
    // Listed at another index: the notification stores the same value and rebuilds nothing.
    EXPECT_EQ(d.value(), 2);
    EXPECT_EQ(d.captionText, "german");
    EXPECT_EQ(stored(), "german");
    frames(1);
    EXPECT_EQ(scene.findAllWithTag(table::tags::froze).size(), 1u);
    EXPECT_TRUE(panel);
    EXPECT_EQ(panel->child(0)->get<UiText>()->text, "Einstellungen");
}

TEST_F(LangFixture, AStoredLanguageListedNowhereClampsToTheFirst) {
    prefs.set(table::keys::language, "klingon");
    makeDil();
    ObjectRef panel = openSettings();
    EXPECT_EQ(Dropdowns::of(panel).value(), 0);
    EXPECT_EQ(stored(), "english");
    frames(1);
    EXPECT_TRUE(panel);  // the pointer was not over it: nothing rebuilt
}

TEST_F(LangFixture, AChoiceStoresAndRebuildsOnlyTheSettingsPanel) {
    prefs.set(table::keys::language, "english");
    makeDil();
    ObjectRef outside = makeMarkedLabel("@ok");  // a text elsewhere on screen
    ObjectRef panel = openSettings();
    EXPECT_EQ(panel->child(0)->get<UiText>()->text, "Settings");
    auto& options = Dropdowns::options(panel);
    options.pointerneterset(true);
    Dropdowns::of(panel).setValue(2);
    EXPECT_EQ(stored(), "german");
    frames(1);
    EXPECT_FALSE(panel);
    auto panels = scene.findAllWithTag(table::tags::froze);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->child(0)->get<UiText>()->text, "Einstellungen");
    EXPECT_EQ(Dropdowns::of(panels[0]).value(), 2);
    EXPECT_EQ(outside->get<UiText>()->text, "OK");  // keeps its language until made again
}

TEST_F(LangFixture, AChoiceWithoutThePointerOnlyStores) {
    prefs.set(table::keys::language, "english");
    makeDil();
    ObjectRef panel = openSettings();
    Dropdowns::of(panel).setValue(2);
    EXPECT_EQ(stored(), "german");
    frames(1);
    EXPECT_TRUE(panel);
}

TEST_F(LangFixture, AChoiceFindsTheSettingsButtonWhileItsGroupIsHidden) {
    prefs.set(table::keys::language, "english");
    makeDil();
    ObjectRef group = scene.create("tarot");
    settingsButton->setParent(group);
    ObjectRef panel = openSettings();
    group->setActive(false);  // H hides the corner groups
    Dropdowns::options(panel).pointerneterset(true);
    Dropdowns::of(panel).setValue(1);
    EXPECT_EQ(stored(), " turkish");
    frames(1);
    auto panels = scene.findAllWithTag(table::tags::froze);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_FALSE(panel);
    // A blank-led language has no element of its own: english.
    EXPECT_EQ(panels[0]->child(0)->get<UiText>()->text, "Settings");
}

}  // namespace
}  // namespace zr::testing
