// The deck readers of aaDil over small deck files of their own, and the title rule.
#include <fstream>

#include "../lang/lang_fixture.h"
#include "decks/deck_screen.h"

namespace zr::testing {
namespace {

// A playing-card deck whose english table carries the card list (no "cards").
constexpr const char* kNoCardList = R"(<deck>
  <english>
    <string playingcard="spades_ace" name="ace of spades">The first of them all.</string>
    <string playingcard="hearts_2" name="two of hearts">Two hearts.</string>
    <string name="a note">not a card: no picture</string>
  </english>
  <turkish><string name="two of hearts">İki kupa.</string></turkish>
</deck>)";

// Gives each test a reader and lets it write the one deck file, `deck/aDeckData.xml`, under the
// fixture's root. The readers are given that path without its ending.
class DeckReaders : public LangFixture {
protected:
    void SetUp() override {
        LangFixture::SetUp();
        dil = makeDil()->get<lang::aaDil>();
    }

    // Replaces any earlier deck file. The unnamed stream closes at the end of its statement, so a
    // reader called next finds the whole text on disk.
    void writeDeck(const std::string& xml) {
        std::filesystem::create_directories(root / "deck");
        std::ofstream(root / "deck" / "aDeckData.xml") << xml;
    }

    lang::aaDil* dil = nullptr;
};

// In a text with a colon, the title ends at the first colon or the first "(", whichever comes
// first, and nothing is trimmed. A text with neither is a title as a whole, which is how "null"
// and "Error" reach the title unchanged.
TEST(DeckTitle, IsTheTextBeforeTheColonAndTheParenthesis) {
    struct Case {
        const char* text;
        const char* title;
    } cases[] = {
        {"Lantern: a light ahead.", "Lantern"},
        {"Lantern (lit): a light ahead.", "Lantern "},  // the blank before "(" stays
        {"Key(s) and more: text", "Key"},               // "(" before the first ":"
        {"A: b (c): d", "A"},
        {"no colon at all", "no colon at all"},
        {"null", "null"},
        {"Error", "Error"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(decks::deckTitle(c.text), c.title) << c.text;
}

TEST_F(DeckReaders, CardTextsByNameInTheLanguageOrEnglish) {
    writeDeck(R"(<deck>
      <english><string name="lantern">Lantern: light.</string><string name="seed">first</string>
               <string name="seed">Seed: the last one wins.</string></english>
      <turkish><group><string name="lantern">Fener: ışık.</string></group></turkish>
    </deck>)");
    EXPECT_EQ(dil->getdeckveriable("lantern", "deck/aDeckData", "english"), "Lantern: light.");
    // This entry sits inside a `<group>`, so entries are found in nested elements as well as
    // directly under the language.
    EXPECT_EQ(dil->getdeckveriable("lantern", "deck/aDeckData", "turkish"), "Fener: ışık.");
    // There is no german table, so the whole lookup moves to english, where the second `seed` has
    // replaced the first.
    EXPECT_EQ(dil->getdeckveriable("seed", "deck/aDeckData", "german"), "Seed: the last one wins.");
    EXPECT_EQ(dil->getdeckveriable("Lantern", "deck/aDeckData", "english"), "null");  // exact names only
    EXPECT_EQ(dil->getdeckveriable("seed", "deck/aDeckData", "turkish"), "null");     // no fallback per entry
    EXPECT_EQ(dil->getdeckveriable("lantern", "deck/aDeckData", ""), "Lantern: light.");
    ASSERT_TRUE(dil->yazilarDeck);
}

TEST_F(DeckReaders, AMissingOrBrokenDeckFileIsAFailure) {
    log::Capture capture(log::Level::warn);
    // A file that cannot be used gives an empty optional, or 0 for the count. That differs from
    // the text "null", which a readable file gives for an unknown name.
    EXPECT_EQ(dil->getdeckveriable("lantern", "nodeck/aDeckData", "english"), std::nullopt);
    EXPECT_EQ(dil->getplayingcard("nodeck/aDeckData", "cards", "english"), std::nullopt);
    EXPECT_EQ(dil->getplayingcardcount("", "nodeck/aDeckData", "english"), 0);
    // `</english>` arrives while `<string>` is still open, so this is not well-formed XML and no
    // entry of the file can be used.
    writeDeck("<deck><english><string name='x'>unclosed</english>");
    EXPECT_EQ(dil->getdeckveriable("x", "deck/aDeckData", "english"), std::nullopt);
    // This file is well formed, but german has no table and the english one it would fall back to
    // is missing too.
    writeDeck("<deck><turkish><string name='x'>no english</string></turkish></deck>");
    EXPECT_EQ(dil->getdeckveriable("x", "deck/aDeckData", "german"), std::nullopt);
    EXPECT_FALSE(capture.lines.empty());
}

TEST_F(DeckReaders, WithoutACardListTheEnglishTableListsTheCards) {
    writeDeck(kNoCardList);
    const auto deck = dil->getplayingcard("deck/aDeckData", "cards", "turkish");
    ASSERT_TRUE(deck);
    // Cards are the english entries with a `playingcard` attribute, in file order. The third has
    // none and is left out.
    EXPECT_EQ(deck->pictures, (std::vector<std::string>{"spades_ace", "hearts_2"}));
    EXPECT_EQ(deck->names, (std::vector<std::string>{"Ace Of Spades", "Two Of Hearts"}));
    // There is one text for each card, in card order. Turkish names only the two of hearts, so the
    // ace keeps its place with an empty text.
    EXPECT_EQ(deck->texts, (std::vector<std::string>{"", "İki kupa."}));
    // The count takes every entry of the language table, here 3 with the note, although only 2 of
    // them are cards.
    EXPECT_EQ(dil->getplayingcardcount("ignored", "deck/aDeckData", "english"), 3);
    // As the language table, english holds an entry that is no card: its draw fails.
    log::Capture capture(log::Level::warn);
    EXPECT_EQ(dil->getplayingcard("deck/aDeckData", "cards", "english"), std::nullopt);
}

TEST_F(DeckReaders, LanguageEntriesNameCardsAfterTitleCasing) {
    const std::string list = R"(<cards><string playingcard="spades_ace" name="ace of spades"/>
                                       <string playingcard="hearts_2" name="two of hearts"/>
                                       <string name="no picture, no card"/></cards>)";
    // Names are title-cased and then compared exactly: "two of hearts" becomes "Two Of Hearts" and
    // matches, while "TWO of Hearts" keeps its capitals and names no card. One entry that names no
    // card fails the whole deck, but a card without an entry only gets an empty text.
    struct Case {
        const char* what;
        const char* entries;  // the turkish table
        bool drawn;
        std::vector<std::string> texts;
    } cases[] = {
        {"any case that title-cases alike", R"(<string name="Ace of SPADES">Maça ası</string>
                                               <string name="two OF hearts">Kupa ikilisi</string>)",
         false, {}},  // "SPADES" stays in capitals: names no card
        {"mixed case", R"(<string name="aCe oF sPaDeS">Maça ası</string><string name="TWO of Hearts">x</string>)",
         false, {}},  // "TWO" stays too
        {"lower case, a later entry overwrites", R"(<string name="ace of spades">Maça ası</string>
                                                    <string name="Two Of Hearts">eski</string>
                                                    <string name="two of hearts">Kupa ikilisi</string>)",
         true, {"Maça ası", "Kupa ikilisi"}},
        {"one card lacking", R"(<string name="ace of spades">Maça ası</string>)", true, {"Maça ası", ""}},
        {"a name of no card", R"(<string name="ace of spades">Maça ası</string><string name="joker">?</string>)",
         false, {}},
        {"a nameless entry is no entry", R"(<string>free text</string><string name="ace of spades">a</string>)",
         true, {"a", ""}},
    };
    for (const Case& c : cases) {
        // The english table can be empty because `<cards>` supplies the list and turkish has a
        // table of its own.
        writeDeck("<deck>" + list + "<english/><turkish>" + c.entries + "</turkish></deck>");
        dil = makeDil()->get<lang::aaDil>();  // a fresh reader: the file changed
        log::Capture capture(log::Level::warn);
        const auto deck = dil->getplayingcard("deck/aDeckData", "cards", "turkish");
        EXPECT_EQ(deck.has_value(), c.drawn) << c.what;
        // A failed deck holds no value to look into, so the loop moves on once it has seen exactly
        // one warning, even where two entries are wrong.
        if (!deck) {
            EXPECT_EQ(capture.lines.size(), 1u) << c.what;
            continue;
        }
        EXPECT_EQ(deck->names, (std::vector<std::string>{"Ace Of Spades", "Two Of Hearts"})) << c.what;
        EXPECT_EQ(deck->texts, c.texts) << c.what;
    }
}

TEST_F(DeckReaders, ACardWithoutANameFailsTheDeck) {
    // Language entries find their card by its name, so a card with only a picture could never be
    // given a text. It fails the deck instead of being dropped from it.
    writeDeck(R"(<deck><cards><string playingcard="spades_ace"/></cards><english/></deck>)");
    log::Capture capture(log::Level::warn);
    EXPECT_EQ(dil->getplayingcard("deck/aDeckData", "cards", "english"), std::nullopt);
    EXPECT_EQ(capture.lines.size(), 1u);
}

}  // namespace
}  // namespace zr::testing
