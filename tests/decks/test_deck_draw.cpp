// Drawing from the decks in the table world: the screen for the window's
// shape, the card's own text and picture, the failures, one screen at a time,
// closing, the strip, the steady turn, and the shipped decks' completeness.
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <set>

#include "../table/table_fixture.h"
#include "decks/deck_screen.h"
#include "decks/decks.h"
#include "lang/lang.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/ui/rect_transform.h"
#include "table/keys.h"

namespace zr::testing {
namespace {

// Draws cards by pressing the deck buttons of the table scene and checks the screen that opens.
// `press` triggers the button and flushes creations, after which `openScreen` finds the screen by
// its `destekapat` component. The button's own references, such as `txt`, `txtbas` and `kart`,
// lead to what the draw wrote on that screen, so they are read after a press. The language comes
// from the stored preference, which a test sets with `speak` before it presses.
class DeckDraw : public TableFixture {
protected:
    decks::tarotbutton& button(std::string_view name) {
        return *scene.find(name)->get<decks::tarotbutton>();
    }
    decks::tarotbutton& pictures() { return button(decks::kPictureDeckButton); }
    decks::tarotbutton& playing() { return button(decks::kPlayingDeckButton); }

    // Presses a deck button as the pointer does and lets the screen's creation run.
    ObjectRef press(decks::tarotbutton& b) {
        b.onPressBegin();
        scene.flushCreations();
        return openScreen();
    }
    // A press can destroy the previous screen while `findComponents` still lists it. Skipping
    // destroyed ones gives the new screen, or an empty reference when none is open.
    ObjectRef openScreen() {
        for (auto* screen : scene.findComponents<decks::destekapat>())
            if (!screen->gameObject().destroyed()) return screen->object();
        return {};
    }
    static std::string text(ObjectRef o) { return o ? o->get<TextRenderer>()->text : "<none>"; }
    // Needs an earlier draw by this button, since `kart` refers to the card on the screen it
    // opened.
    static TexturePtr picture(const decks::tarotbutton& b) {
        return b.kart->get<MeshRenderer>()->sharedMaterial()->mainTexture;
    }
    // Dereferences the result of the search, so it must not be called once the language object has
    // been destroyed.
    lang::aaDil& dil() { return *scene.find(lang::kDilObject)->get<lang::aaDil>(); }
    void speak(const std::string& language) { prefs.set(table::keys::language, language); }
};

TEST_F(DeckDraw, TheScreenFollowsTheWindowsShape) {
    struct Case {
        int width, height;
        const char* screen;
    } cases[] = {
        {1280, 720, "deckscreen(Clone)"},         // wider than high
        {720, 1280, "deckscreen_dikey(Clone)"},   // higher than wide
        {800, 800, "deckscreen_dikey(Clone)"},    // square: the ratio is exactly 1
    };
    for (const Case& c : cases) {
        scene.screen().width = c.width;
        scene.screen().height = c.height;
        ObjectRef screen = press(pictures());
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->name.str(), c.screen) << c.width << "x" << c.height;
        EXPECT_EQ(screen->position(), glm::vec3(0, decks::kDeckScreenHeight, 0));
        EXPECT_EQ(screen->tag, table::tags::deckRoot);
        frames(1);
    }
}

// Turned while a card is shown, the window gets the other screen with the same card,
// which stays alone and modal; a change that keeps the shape keeps the screen.
TEST_F(DeckDraw, TurningTheWindowShowsTheSameCardOnTheOtherScreen) {
    // The two decks take their texts from different readers, so both have to survive the turn.
    for (decks::tarotbutton* b : {&pictures(), &playing()}) {
        scene.screen() = Screen{1280, 720, 96};
        ObjectRef first = press(*b);
        ASSERT_TRUE(first);
        frames(1);
        // Kept from before the turn. The pick is random, so a fresh draw in place of the same card
        // would most likely show as another title or picture.
        const std::string title = text(b->txtbas), words = text(b->txt);
        const TexturePtr shown = picture(*b);
        // Still wider than high, so the very same screen object has to remain, not just one of the
        // same name.
        scene.screen() = Screen{1200, 700, 96};
        frames(2);
        EXPECT_EQ(openScreen(), first);
        scene.screen() = Screen{720, 1280, 96};
        frames(2);
        ObjectRef turned = openScreen();
        ASSERT_TRUE(turned);
        EXPECT_EQ(turned->name, "deckscreen_dikey(Clone)");
        // The screen for the old shape must be gone, not left underneath the new one.
        EXPECT_EQ(scene.findComponents<decks::destekapat>().size(), 1u);
        EXPECT_EQ(text(b->txtbas), title);
        EXPECT_EQ(text(b->txt), words);
        EXPECT_EQ(picture(*b), shown);
        EXPECT_TRUE(table::isLocked(scene));
        // Turning back replaces the screen a second time, so the card must also carry over from a
        // screen that was itself a replacement.
        scene.screen() = Screen{1280, 720, 96};
        frames(2);
        ASSERT_TRUE(openScreen());
        EXPECT_EQ(openScreen()->name, "deckscreen(Clone)");
        EXPECT_EQ(text(b->txtbas), title);
        // Closed here so that the next deck's press starts with no screen open.
        openScreen()->get<decks::destekapat>()->close();
        frames(2);
    }
}

TEST_F(DeckDraw, APictureCardShowsItsOwnTextInTheStoredLanguage) {
    for (const char* language : {"english", "turkish"}) {
        speak(language);
        std::set<std::string> seen;
        for (int i = 0; i < 12; ++i) {
            press(pictures());
            const TexturePtr card = picture(pictures());
            ASSERT_TRUE(card);
            seen.insert(card->name);
            // The expected text is looked up by the name of the picture on show, which ties text
            // and picture together whichever card was picked.
            const auto expected = dil().getdeckveriable(card->name, std::string(decks::kPictureDeckFile), language);
            // A card without an entry yields the text "null", not an empty optional. Without this
            // test "null" would equal "null" below and a missing text would pass.
            ASSERT_TRUE(expected && *expected != "null") << card->name;
            EXPECT_EQ(text(pictures().txt), *expected);
            EXPECT_EQ(text(pictures().txtbas), decks::deckTitle(*expected));
            EXPECT_FALSE(text(pictures().txtbas).empty());
            frames(1);
        }
        // With at least 22 cards, all equally likely, twelve draws would hardly ever give three or
        // fewer different ones.
        EXPECT_GT(seen.size(), 3u);  // the pick is random
    }
}

TEST_F(DeckDraw, APlayingCardShowsItsTitleCasedNameAndItsPicture) {
    speak("turkish");
    for (int i = 0; i < 8; ++i) {
        press(playing());
        const std::string title = text(playing().txtbas);
        const auto deck = dil().getplayingcard("playingcards/aDeckData", "cards", "turkish");
        ASSERT_TRUE(deck);
        // The three lists run in parallel, so the place of the shown title also finds its text and
        // its picture. `find` stops at the first match, so this relies on names that differ.
        const auto at = std::find(deck->names.begin(), deck->names.end(), title);
        ASSERT_NE(at, deck->names.end()) << title;
        const auto a = static_cast<std::size_t>(at - deck->names.begin());
        EXPECT_EQ(text(playing().txt), deck->texts[a]);
        EXPECT_EQ(picture(playing()), resources.texture("playingcards/" + deck->pictures[a], *images));
        // Casing the title again changes nothing, which shows that it was already cased when it
        // was written.
        EXPECT_EQ(title, toTitleCase(title));
        frames(1);
    }
}

// A screen with the optional picture-name text, as another deck's template may have.
ObjectRef screenWithPictureName(Scene& s) {
    ObjectRef screen = s.instantiate(TemplateRef{std::string(decks::kLandscapeScreen)});
    ObjectRef name = s.create("kartadi", screen->child(1));
    // The starting text "template" tells a name written by the draw from one that was never
    // touched.
    name->add<TextRenderer>().text = "template";
    return screen;
}

TEST_F(DeckDraw, FailuresShowErrorOrKeepTheTemplate) {
    scene.registerTemplate("test/screen", screenWithPictureName);
    decks::tarotbutton& b = playing();
    // From here on this button opens the registered template, which is what gives it a `kartadi`
    // to fill.
    b.domtprefab = TemplateRef{"test/screen"};

    press(b);  // the shipped playing cards, with the picture name
    ASSERT_TRUE(b.kartadi);
    EXPECT_NE(text(b.kartadi), "template");
    EXPECT_EQ(picture(b)->name, text(b.kartadi));
    frames(1);

    // The capture starts after the successful draw, so the count at the end takes in warnings from
    // the failing draws only.
    log::Capture capture(log::Level::warn);
    b.deck = "nosuchdeck";  // a missing deck file
    press(b);
    EXPECT_EQ(text(b.txt), "Error");
    EXPECT_EQ(text(b.txtbas), "Error");
    EXPECT_EQ(text(b.kartadi), "Error");
    EXPECT_FALSE(picture(b));  // the picture keeps what the template showed: nothing
    frames(1);

    decks::tarotbutton& p = pictures();
    p.deck = "playingcards";  // pictures the picture deck file has no entry for
    press(p);
    ASSERT_TRUE(picture(p));
    // The picture loads even so, and the text "null" is shown as it stands. It has no colon, so
    // the title rule returns it whole and the title reads the same.
    EXPECT_EQ(text(p.txt), "null");
    EXPECT_EQ(text(p.txtbas), "null");
    frames(1);

    p.deck = "spells";  // a deck folder without a single picture
    press(p);
    // With no card to pick there is no name to look up: the texts are empty, neither "Error" nor
    // "null".
    EXPECT_TRUE(p.tumkartlar.empty());
    EXPECT_EQ(text(p.txt), "");
    EXPECT_EQ(text(p.txtbas), "");
    EXPECT_FALSE(picture(p));
    EXPECT_GE(capture.lines.size(), 2u);
}

TEST_F(DeckDraw, WithoutTheLanguageObjectBothDecksReadError) {
    scene.destroy(scene.find(lang::kDilObject));
    // The frame lets the removal complete before the buttons look for the object.
    frames(1);
    log::Capture capture(log::Level::warn);
    for (decks::tarotbutton* b : {&pictures(), &playing()}) {
        press(*b);
        EXPECT_EQ(text(b->txt), "Error");
        EXPECT_EQ(text(b->txtbas), "Error");
        frames(1);
    }
    // One warning for each press, with the same wording for both kinds of deck.
    EXPECT_EQ(capture.count("deck draw: no object \"dil\""), 2);
}

TEST_F(DeckDraw, OneScreenAtATimeAndEachDrawWritesIntoItsOwn) {
    ObjectRef first = press(pictures());
    frames(1);
    speak("german");
    ObjectRef second = press(pictures());
    frames(1);
    EXPECT_FALSE(first);  // the first screen was closed by the second press
    ASSERT_TRUE(second);
    // The button's references must have moved on: `txt` is now the text on the second screen, not
    // the one that was closed.
    EXPECT_EQ(pictures().txt, second->findInChildren("aciklama"));
    EXPECT_EQ(scene.findComponents<decks::destekapat>().size(), 1u);
}

TEST_F(DeckDraw, EscapeOrTheCloseControlEndsTheScreenAndAnotherPanelKeepsItShut) {
    ASSERT_TRUE(press(pictures()));
    EXPECT_TRUE(table::isLocked(scene));
    scene.input().pressKey(Key::Escape);
    frames(1);
    scene.input().releaseKey(Key::Escape);
    frames(2);
    EXPECT_FALSE(openScreen());
    EXPECT_FALSE(table::isLocked(scene));

    ObjectRef screen = press(playing());
    frames(1);
    screen->findInChildren("destekapat")->get<decks::destekapatbutonu>()->onPressEnd();
    frames(2);
    EXPECT_FALSE(openScreen());

    ObjectRef panel = scene.create("someotherpanel");
    // The object has no components, so the tag alone is enough to make a press open nothing.
    panel->tag = std::string(table::tags::froze);
    EXPECT_FALSE(press(pictures()));
}

TEST_F(DeckDraw, TheStripHoldsSixteenItemsAThirdOfAWidthApart) {
    ObjectRef screen = press(pictures());
    ObjectRef strip = screen->findInChildren("destesirasi");
    ASSERT_TRUE(strip);
    // The content lies two levels down, as the first child of the strip's first child, so this
    // depends on the order of children in the template.
    ObjectRef content = strip->child(0)->child(0);
    ASSERT_EQ(content->childCount(), static_cast<std::size_t>(decks::kStripItems));
    const float w = content->child(0)->get<RectTransform>()->width();
    // With a width of 0 every expected position below would be 0, and items stacked on one spot
    // would pass.
    ASSERT_GT(w, 0);
    for (std::size_t i = 0; i < content->childCount(); ++i) {
        ObjectRef item = content->child(i);
        // Each item starts a third of its width after the one before: for w = 300, item 1 is at
        // 100 and item 2 at 200.
        EXPECT_FLOAT_EQ(item->get<RectTransform>()->anchoredPosition.x, w / 3 * static_cast<float>(i));
        EXPECT_FLOAT_EQ(item->localScale().x, decks::kStripItemScale);
        // Every item carries the builder too, switched off: it makes no strip of its own.
        EXPECT_TRUE(item->get<decks::insidedeckui>()->isitem);
        EXPECT_EQ(item->childCount(), 0u);
    }
    // Item 15 is the last of the sixteen, and 15 * w / 3 is 5 * w.
    EXPECT_FLOAT_EQ(content->child(15)->get<RectTransform>()->anchoredPosition.x, 5 * w);
    // The content is a fixed 2048 plus one step of w / 3 for each item: for w = 300 that is 2048 +
    // 1600 = 3648.
    EXPECT_FLOAT_EQ(content->get<RectTransform>()->sizeDelta.x, 2048 + 16 * w / 3);
}

TEST_F(DeckDraw, TheEmblemTurnsFortyFiveDegreesASecond) {
    ObjectRef o = scene.create("turning");
    auto& turn = o->add<decks::kart>();
    scene.flushCreations();
    // The steps are called by hand, so the result does not depend on how many of them a frame
    // holds. Each turns 45 * 0.02 = 0.9 degrees, and two make 1.8.
    turn.onPhysicsStep();
    turn.onPhysicsStep();  // two steps of 0.02 s
    const float angle = glm::degrees(glm::angle(o->rotation()));
    EXPECT_NEAR(angle, 1.8f, 1e-3f);
    // The angle alone does not tell the direction; a turn the other way would give an axis of -1
    // here.
    EXPECT_NEAR(glm::axis(o->rotation()).z, 1, 1e-3f);
}

TEST_F(DeckDraw, ADrawSlidesTheCardInAndPlaysASound) {
    ObjectRef screen = press(pictures());
    auto* entrance = pictures().kart->get<decks::kartgiris>();
    ASSERT_TRUE(entrance);
    EXPECT_TRUE(entrance->running());
    // No frame has run since the press, so the card must already be away from its resting place,
    // or it would flash there before sliding in.
    EXPECT_NE(pictures().kart->localPosition(), entrance->dinlenme);
    frames(30);
    EXPECT_FALSE(entrance->running());
    // Position and scale are compared exactly, so the slide has to end by setting the resting
    // values, not by coming close to them.
    EXPECT_EQ(pictures().kart->localPosition(), entrance->dinlenme);
    EXPECT_EQ(pictures().kart->localScale(), entrance->olcek);
    EXPECT_TRUE(screen->get<AudioSource>());
}

// Every shipped card has a picture and a text in every language, in the
// language's own table (not the english fallback).
TEST_F(DeckDraw, EveryShippedCardHasAPictureAndATextInEveryLanguage) {
    const std::vector<TexturePtr> cards = resources.textures(decks::kPictureDeck, *images);
    EXPECT_GE(cards.size(), 22u);
    const std::vector<std::string> languages = dil().langs;  // the offered languages
    EXPECT_EQ(languages.size(), 6u);
    for (const std::string& language : languages) {
        const auto table = dil().tables(decks::kPictureDeckFile).table(language);
        ASSERT_TRUE(table);
        // Equal counts, together with the lookup of each picture's name below, show that no text
        // lacks a picture either, provided the picture names differ.
        EXPECT_EQ(table->entries().size(), cards.size()) << language;
        for (const TexturePtr& card : cards) {
            const std::string* text = table->find(card->name);
            ASSERT_TRUE(text) << language << " " << card->name;
            EXPECT_FALSE(decks::deckTitle(*text).empty()) << language << " " << card->name;
            // The colon separates the title from the words. Without it `deckTitle` would return
            // the whole text, and the check above would still pass.
            EXPECT_NE(text->find(": "), std::string::npos) << language << " " << card->name;
        }
    }
    for (const std::string& language : languages) {
        const auto deck = dil().getplayingcard("playingcards/aDeckData", "cards", language);
        ASSERT_TRUE(deck) << language;
        EXPECT_EQ(deck->names.size(), 54u);
        // The count takes in entries that are no cards, so 54 here, with a text for each of the 54
        // names, leaves no room for stray ones.
        EXPECT_EQ(dil().getplayingcardcount("", "playingcards/aDeckData", language), 54) << language;
        for (std::size_t i = 0; i < deck->names.size(); ++i) {
            // A card that the language does not name gets an empty text and the deck still loads,
            // so the gap shows only here.
            EXPECT_FALSE(deck->texts[i].empty()) << language << " " << deck->names[i];
            EXPECT_TRUE(resources.texture("playingcards/" + deck->pictures[i], *images)) << deck->pictures[i];
        }
    }
}

}  // namespace
}  // namespace zr::testing
