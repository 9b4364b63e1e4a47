// The spell card read from small spell tables written for each case, and the
// card in the real main scene: opening, drawing again, closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/media/font_ttf.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "spells/spell_card.h"
#include "spells/spells.h"
#include "table/contract.h"
#include "tests/table/table_fixture.h"

using namespace zr;
using Spells = zr::spells::spells;

namespace {

using Shown = std::array<std::string, 9>;

// A scene whose resources hold nothing but the spell table a test writes.
class SpellCard : public ::testing::Test {
protected:
    // Each test gets a directory named after itself, holding an empty spells folder. The table is
    // left out on purpose: a test writes its own, or none to see what the card does without one.
    // Resources, font and templates must be in place before the first draw.
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("zarmasa-spells-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "spells");
        resources = std::make_unique<Resources>(root);
        scene.setResources(resources.get());
        scene.setFont(font.get());
        spells::registerSpells(scene);
        // The line arrives as a view, so it is copied into a string to keep it past the call.
        log::setSink([this](log::Level, std::string_view line) { logged.emplace_back(line); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to be replaced before the fixture is
        // destroyed; a later log line would otherwise write to a dead object.
        log::setSink({});
        std::filesystem::remove_all(root);
    }

    void writeTable(const std::string& text) {
        // Binary mode keeps the line ends exactly as the case wrote them, which the Windows case
        // needs. The temporary stream closes at the end of the statement, so the file is complete
        // before a card reads it.
        std::ofstream(root / "spells" / "turkcekarisik.txt", std::ios::binary) << text;
    }

    // flushCreations runs the card's creation at once, so its texts are filled in and fitted on
    // return without a frame passing. Tests rewrite the table between draws and expect the new
    // contents, so a card must not rely on a table read for an earlier one.
    ObjectRef draw() {
        ObjectRef card = scene.instantiate(TemplateRef{std::string(spells::kSpellCard)}, {0, spells::kCardHeight, 0});
        scene.flushCreations();
        return card;
    }

    static Shown shownTexts(ObjectRef card) {
        const Spells& s = *card->get<Spells>();
        // In field order, so position k here matches field k of the record; the expected arrays
        // depend on it.
        const ObjectRef targets[] = {s.bir, s.iki, s.uc, s.dort, s.bes, s.alti, s.yedi, s.sekiz, s.dokuz};
        Shown out;
        for (std::size_t k = 0; k < out.size(); ++k) out[k] = targets[k]->get<TextRenderer>()->text;
        return out;
    }

    // What each record looks like on the card, drawing until every record came up (or 200 draws).
    std::map<int, Shown> everyRecordShown(std::size_t records) {
        std::map<int, Shown> seen;
        // Which record comes up is random, so repeats simply overwrite the same entry. If one
        // never appears, the map stays short and the caller's size check fails.
        for (int i = 0; i < 200 && seen.size() < records; ++i) {
            ObjectRef card = draw();
            seen[card->get<Spells>()->shown()] = shownTexts(card);
            scene.destroy(card);
        }
        return seen;
    }

    bool loggedLine(const std::string& part) const {
        for (const std::string& l : logged)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path root;
    std::unique_ptr<Resources> resources;
    std::unique_ptr<FontBackend> font = makeTtfFontBackend(findDejaVuSans());
    // Declared after resources and font, so it is destroyed before them; it holds plain pointers
    // to both.
    Scene scene;
    std::vector<std::string> logged;
};

// The two records share no letter, so a field taken from the wrong record or the wrong place shows
// up at once.
const Shown kFirst{"a", "b", "c", "d", "e", "f", "g", "h", "i"};
const Shown kSecond{"j", "k", "l", "m", "n", "o", "p", "q", "r"};
const Shown kNothing{};

TEST_F(SpellCard, ReadsRecordsOnTheirOwnLinesAndLineBreakPairs) {
    // records lists what each record must show, in table order: its index is the number shown()
    // gives for it.
    struct Case {
        const char* what;
        std::string table;
        std::vector<Shown> records;
    };
    // In these literals a double backslash before n puts the two characters backslash and n in the
    // file, while a single one puts a real line break there. For example, the name written Ka,
    // backslash, n, ya must read Kaya, while the same pair in the description splits One. and Two.
    // onto two lines.
    const Case cases[] = {
        {"one record a line: the line break before the second stays out of its name",
         "\"a--b--c--d--e--f--g--h--i\",\n\"j--k--l--m--n--o--p--q--r\"\n", {kFirst, kSecond}},
        {"Windows line ends",
         "\"a--b--c--d--e--f--g--h--i\",\r\n\"j--k--l--m--n--o--p--q--r\"\r\n", {kFirst, kSecond}},
        {"backslash-n breaks the description and joins the words elsewhere",
         "\"Ka\\nya--b--c--d--e--f--One.\\nTwo.--h--i\\n\"",
         {{"Kaya", "b", "c", "d", "e", "f", "One.\nTwo.", "h", "i"}}},
        {"line breaks already in the description stay, a Windows one as one break",
         "\"a--b--c--d--e--f--One.\r\nTwo.\nThree.--h--i\"",
         {{"a", "b", "c", "d", "e", "f", "One.\nTwo.\nThree.", "h", "i"}}},
        {"eleven fields: the first nine",
         "\"a--b--c--d--e--f--g--h--i--ten--eleven\"", {kFirst}},
        {"one record without any separator", "a--b--c--d--e--f--g--h--i", {kFirst}},
        {"Turkish letters pass through", "\"Kör Ğ--ı--ş--ç--ö--ü--İ--â--Ş\"",
         {{"Kör Ğ", "ı", "ş", "ç", "ö", "ü", "İ", "â", "Ş"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeTable(c.table);
        const std::map<int, Shown> seen = everyRecordShown(c.records.size());
        ASSERT_EQ(seen.size(), c.records.size());
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            // Checked before at(), which throws on an absent key.
            ASSERT_TRUE(seen.count(static_cast<int>(i)));
            EXPECT_EQ(seen.at(static_cast<int>(i)), c.records[i]);
        }
    }
}

// One short record makes the whole table unusable: in the second case records 1 and 3 are
// complete, yet no spell is shown. The log has to name the record, since the card itself gives no
// hint.
TEST_F(SpellCard, AShortRecordShowsNoSpellAndSaysWhichRecord) {
    struct Case {
        const char* what;
        std::string table;
        const char* logLine;
    };
    // Records are counted from 1 in the log. After a trailing separator only a line break is left,
    // and text without a field separator still counts as one field, hence 1 of 9. Empty text gives
    // one such record for the same reason.
    const Case cases[] = {
        {"a trailing separator leaves an empty last record",
         "\"a--b--c--d--e--f--g--h--i\",\n\"j--k--l--m--n--o--p--q--r\",\n", "record 3 of 3 has 1 of 9 fields"},
        {"a record of eight fields in the middle",
         "\"a--b--c--d--e--f--g--h--i\",\"j--k--l--m--n--o--p--q\",\"a--b--c--d--e--f--g--h--i\"",
         "record 2 of 3 has 8 of 9 fields"},
        {"an empty table", "", "record 1 of 1 has 1 of 9 fields"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Otherwise a line logged by an earlier case could satisfy this one.
        logged.clear();
        writeTable(c.table);
        ObjectRef card = draw();
        ASSERT_TRUE(card);
        // -1 stands for no record; real ones count from 0.
        EXPECT_EQ(card->get<Spells>()->shown(), -1);
        EXPECT_EQ(shownTexts(card), kNothing);
        EXPECT_TRUE(loggedLine(c.logLine));
        scene.destroy(card);
    }
}

// No table is written, so the resource is absent rather than empty. The card must still be
// created, with blank texts and an empty record list.
TEST_F(SpellCard, WithoutATableTheCardShowsNothingAndLogs) {
    ObjectRef card = draw();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->get<Spells>()->shown(), -1);
    EXPECT_EQ(shownTexts(card), kNothing);
    EXPECT_TRUE(card->get<Spells>()->turkceortak.empty());
    EXPECT_TRUE(loggedLine("no spell table"));
}

TEST_F(SpellCard, LogsTheNineCounts) {
    writeTable("\"a--b--c--d--e--f--g--h--i\",\"j--k--l--m--n--o--p--q--r\"");
    ObjectRef card = draw();
    // One count for each of the nine fields. All are 2 because both records are complete.
    EXPECT_TRUE(loggedLine("2 2 2 2 2 2 2 2 2"));
    // The list holds the ninth field of each record in table order: i from the first and r from
    // the second.
    EXPECT_EQ(card->get<Spells>()->nine, (std::vector<std::string>{"i", "r"}));
}

TEST_F(SpellCard, AShortDescriptionIsDrawnLargerButNeverPastItsPlace) {
    // The template's size, before its creation fits it.
    ObjectRef blank = scene.instantiate(TemplateRef{std::string(spells::kSpellCard)});
    // Read with no flushCreations in between, because the fitting done at creation would already
    // have changed it.
    const float templateSize = blank->get<spells::kartduzeni>()->description->get<TextRenderer>()->size;
    scene.destroy(blank);
    writeTable("\"a--b--c--d--e--f--Kısa bir büyü.--h--i\"");
    ObjectRef card = draw();
    const auto& layout = *card->get<spells::kartduzeni>();
    const TextRenderer& d = *layout.description->get<TextRenderer>();
    // A short text may grow, but only to 1.3 times the template size: from a size of 1.0 the
    // result must lie above 1.2 and at most at 1.3. The small addition allows for float rounding.
    EXPECT_GT(d.size, 1.2f * templateSize);
    EXPECT_LE(d.size, 1.3f * templateSize + 1e-5f);
    const Bounds b = d.localBounds();
    EXPECT_LE(b.max.y - b.min.y, layout.descriptionHeight);
}

TEST_F(SpellCard, LongTextsStayInsideTheCard) {
    const std::string longName = "Kuzeyin Unutulmuş Buzullarının Sonsuz Uğultulu Fırtınası";
    std::string longDescription;
    // Fourteen sentences are far more than the place holds at the template size, so wrapping and
    // shrinking both have to work.
    for (int i = 0; i < 14; ++i) longDescription += "Uzun bir cümle daha yazılır ve kart onu sığdırmalıdır. ";
    writeTable("\"" + longName + "--b--c--d--e--f--" + longDescription + "\\nSon satır.--h--i\"");
    ObjectRef card = draw();
    const auto& layout = *card->get<spells::kartduzeni>();
    // Each single-line text has its own allowed width and must shrink until it fits.
    for (const spells::FitLine& line : layout.lines) {
        const Bounds b = line.text->get<TextRenderer>()->localBounds();
        EXPECT_LE(b.max.x - b.min.x, line.width + 1e-4f) << line.text->name;
    }
    const TextRenderer& d = *layout.description->get<TextRenderer>();
    // The text must be kept whole, not cut to fit. The space that ends the last repeated sentence
    // stays in front of the break.
    EXPECT_EQ(d.text, longDescription + "\nSon satır.");
    const Bounds b = d.localBounds();
    EXPECT_LE(b.max.y - b.min.y, layout.descriptionHeight);
    EXPECT_LE(b.max.x - b.min.x, d.wrapWidth * 1.02f);  // glyph edges may pass the advance a little
    // The text itself has just one line break, so more than three in the shown text can only come
    // from wrapping.
    const std::string shown = d.shownText();
    EXPECT_GT(std::count(shown.begin(), shown.end(), '\n'), 3);
}

// ---- in the real main scene, with the shipped table ----

class SpellCardOnTable : public zr::testing::TableFixture {
protected:
    // The base SetUp comes first because it provides the scene searched here. opener is a plain
    // pointer into the button, usable only while the button exists.
    void SetUp() override {
        TableFixture::SetUp();
        button = scene.find(spells::kSpellButton);
        ASSERT_TRUE(button);
        opener = button->get<spells::buyubutonu>();
        ASSERT_TRUE(opener);
    }
    // Other panels carry the froze tag too, so the Spells component decides what counts as a card.
    std::vector<ObjectRef> cards() const {
        std::vector<ObjectRef> out;
        for (ObjectRef o : scene.findAllWithTag(table::tags::froze))
            if (o->get<Spells>()) out.push_back(o);
        return out;
    }
    // A real pointer press: the target's world position is projected to the screen, then moving,
    // pressing and releasing each get a frame of their own, so the scene sees them as separate
    // events. The target has to be in view and not covered.
    void press(ObjectRef target) {
        const glm::vec3 p = scene.mainCamera()->worldToScreen(target->position());
        scene.input().movePointer({p.x, p.y});
        frames(1);
        scene.input().pressButton(Button::Primary);
        frames(1);
        scene.input().releaseButton(Button::Primary);
        frames(1);
    }
    ObjectRef button;
    spells::buyubutonu* opener = nullptr;
};

TEST_F(SpellCardOnTable, APressDrawsASpellAndAnotherPressDrawsAgain) {
    ObjectRef first = opener->open();
    frames(1);
    ASSERT_TRUE(first);
    EXPECT_TRUE(table::isLocked(scene));
    EXPECT_GE(first->get<Spells>()->shown(), 0);
    EXPECT_GE(first->get<Spells>()->turkceortak.size(), 80u);
    // The table is already locked by the first card, yet opening works: a spell card gives way to
    // the next one. The old reference turns false and just one card remains.
    ObjectRef second = opener->open();
    frames(1);
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(cards().size(), 1u);
}

TEST_F(SpellCardOnTable, AnotherPanelKeepsTheButtonFromOpening) {
    // A bare object with the froze tag is enough to count as an open panel. Unlike a spell card it
    // is not replaced, so open returns an empty reference and creates nothing.
    ObjectRef panel = scene.create("someotherpanel");
    panel->tag = std::string(table::tags::froze);
    EXPECT_FALSE(opener->open());
    EXPECT_TRUE(cards().empty());
}

TEST_F(SpellCardOnTable, EscapeAndTheCloseControlCloseTheCard) {
    ObjectRef card = opener->open();
    frames(1);
    // The key is released again after a frame, so the second half of the test does not start with
    // it held down.
    scene.input().pressKey(Key::Escape);
    frames(1);
    scene.input().releaseKey(Key::Escape);
    frames(1);
    EXPECT_FALSE(card);
    EXPECT_FALSE(table::isLocked(scene));

    // Opened afresh, since the first card is gone. This time it closes through a pointer press on
    // the control, which covers the hit test as well as the handler.
    card = opener->open();
    frames(2);
    ObjectRef close = scene.find("close");
    ASSERT_TRUE(close);
    press(close);
    EXPECT_FALSE(card);
    EXPECT_FALSE(table::isLocked(scene));
}

TEST_F(SpellCardOnTable, TheCardFitsTheViewInBothOrientations) {
    for (const Screen screen : {Screen{1280, 720, 96}, Screen{720, 1280, 96}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        // Changes the screen of the running scene, then lets two frames pass so that the camera
        // can adapt before the card is placed.
        scene.screen() = screen;
        frames(2);
        ObjectRef card = opener->open();
        frames(2);
        const Camera& cam = *scene.mainCamera();
        Bounds all;
        // The card's own pieces and its close control, not the dim under them.
        for (MeshRenderer* r : scene.findComponents<MeshRenderer>())
            for (ObjectRef p = r->gameObject().parent(); p; p = p->parent())
                if (p->name == "body" && p->parent() == card) {
                    // Reached when climbing from a renderer's parent finds the body object
                    // directly under this card. The dim lies outside body, and counting it would
                    // make the area much larger than the card.
                    const Bounds b = r->worldBounds();
                    all.encapsulate(b.min);
                    all.encapsulate(b.max);
                }
        // The two opposite corners are projected to the view, where 0 to 1 spans the screen in
        // each direction. With both corners inside that range, the whole card is visible.
        const glm::vec3 lo = cam.worldToViewport(all.min), hi = cam.worldToViewport(all.max);
        for (float v : {lo.x, hi.x, lo.y, hi.y}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
        // Large enough to read: the card is taller than most of the screen's shorter side.
        const float shorter = static_cast<float>(std::min(screen.width, screen.height));
        // The view height is turned into pixels to compare it with the shorter side. That side is
        // 720 in both orientations, so the card must be taller than 540 pixels each time.
        EXPECT_GT((hi.y - lo.y) * static_cast<float>(screen.height), 0.75f * shorter);
        EXPECT_GT(card->position().y, 5.0f);  // above the floating controls
        // Leaves room for the near plane below a height of 10; anything closer to the camera than
        // nearClip would not be drawn.
        EXPECT_LT(card->position().y, 10.0f - cam.nearClip);
        // Removed, with a frame to let it go, so that the next orientation opens a new card on an
        // unlocked table.
        scene.destroy(card);
        frames(1);
    }
}

}  // namespace
