// The language file: table extraction, lookups, the offered languages and
// what a broken file does.
#include <gtest/gtest.h>

#include "lang/lang.h"
#include "lang_fixture.h"

namespace zr::testing {
namespace {

TEST(LanguageTable, LookupsFollowTheFileAsItStands) {
    lang::LanguageFile file(kTestLanguageFile, "test file");
    ASSERT_TRUE(file.parsed());
    struct Case {
        const char* language;
        const char* key;
        const char* expected;
    } cases[] = {
        {"english", "@title", "Settings"},
        {"german", "@title", "Einstellungen"},      // at any depth; the first german element only
        {"turkish", "@ok", "Tamam"},
        {" turkish", "@title", "Settings"},         // a blank-led name matches no element: english
        {"klingon", "@title", "Settings"},          // a language the file has nowhere: english
        {"", "@ok", "OK"},                          // no language at all: english
        {"English", "@title", "Settings"},          // tag names are case-sensitive: english anyway
        {"english", "@dup", "second"},              // the last entry of a name wins
        {"english", "@Title", "@Title"},            // keys are exact: one letter's case misses
        {"english", "@missing", "@missing"},        // no entry: the key, "@" included
        {"german", "@dup", "@dup"},                 // a language with its own element does not borrow
        {"english", "@nested", "Bold and plain"},   // markup removed, blanks between the parts kept
        {"english", "plain", "an entry for a text that is not marked"},
    };
    for (const Case& c : cases) {
        auto table = file.table(c.language);
        ASSERT_TRUE(table) << c.language;
        EXPECT_EQ(table->lookup(c.key), c.expected) << "language '" << c.language << "', key " << c.key;
    }
}

TEST(LanguageTable, EntriesKeepDocumentOrderAndSkipNothing) {
    lang::LanguageFile file(kTestLanguageFile, "test file");
    auto english = file.table("english");
    ASSERT_TRUE(english);
    // Every "string" element counts as an entry, the nameless one too (lookups skip it).
    ASSERT_EQ(english->entries().size(), 9u);
    EXPECT_FALSE(english->entries()[5].name);
    EXPECT_EQ(english->entries()[5].text, "no name, ignored");
    EXPECT_EQ(*english->entries()[2].name, "@dup");
    EXPECT_EQ(english->entries()[3].text, "second");
    // Each table is extracted once and kept: a second lookup answers from the same table.
    EXPECT_EQ(file.table("english").get(), english.get());
    EXPECT_EQ(file.table("klingon")->lookup("@ok"), english->lookup("@ok"));
}

TEST(LanguageTable, OfferedLanguagesAreThePiecesVerbatim) {
    lang::LanguageFile file(kTestLanguageFile, "test file");
    EXPECT_EQ(file.offeredLanguages(), (std::vector<std::string>{"english", " turkish", "", "german"}));
}

TEST(LanguageTable, DeviceLocalesMapToShippedLanguages) {
    struct Case {
        const char* locale;
        const char* expected;
    } cases[] = {
        {"tr_TR.UTF-8", "turkish"}, {"de_AT", "german"},      {"de_DE.UTF-8", "german"},
        {"pt_BR", "portuguese"},    {"pt-PT", "portuguese"},  {"fr_CA.UTF-8", "french"},
        {"es_MX", "spanish"},       {"en_GB.UTF-8", "english"}, {"ja_JP.UTF-8", "english"},  // not shipped
        {"", "english"},            {"C", "english"},           {"POSIX", "english"},
    };
    for (const Case& c : cases) EXPECT_EQ(table::languageForLocale(c.locale), c.expected) << c.locale;
}

TEST(LanguageTable, BrokenFilesGiveNoTablesAndOneLine) {
    struct Case {
        const char* what;
        const char* xml;
        bool parses;
        bool offers;
    } cases[] = {
        {"not xml", "<aaDil><english>", false, false},
        {"empty", "", false, false},
        {"no english", "<aaDil><languages langs=\"turkish\"/><turkish/></aaDil>", true, true},
        {"no languages", "<aaDil><english><string name=\"@a\">A</string></english></aaDil>", true, false},
    };
    for (const Case& c : cases) {
        log::Capture log;
        lang::LanguageFile file(c.xml, c.what);
        EXPECT_EQ(file.parsed(), c.parses) << c.what;
        EXPECT_EQ(file.offeredLanguages().has_value(), c.offers) << c.what;
        const bool hasEnglish = file.table("klingon") != nullptr;
        EXPECT_EQ(hasEnglish, std::string(c.what) == "no languages") << c.what;
        EXPECT_EQ(file.table("klingon") != nullptr, hasEnglish);  // asking again logs nothing new
        EXPECT_EQ(log.lines.size(), 1u) << c.what;
    }
}

TEST_F(LangFixture, AaDilReadsTheOfferedLanguagesAndAnswersLookups) {
    auto* dil = makeDil()->get<lang::aaDil>();
    EXPECT_EQ(dil->langs, (std::vector<std::string>{"english", " turkish", "", "german"}));
    EXPECT_EQ(dil->getlanguageveriable("@title", "german"), "Einstellungen");
    ASSERT_TRUE(dil->yazilarGeneral);
    EXPECT_EQ(dil->getlanguageveriable("@title", " turkish"), "Settings");
    EXPECT_EQ(dil->getlanguageveriable("@nope", "turkish"), "@nope");
    // The deck readers reach other files through the same cache.
    EXPECT_EQ(&dil->tables("aaDil"), &dil->tables("aaDil"));
}

TEST_F(LangFixture, AMissingLanguageFileChangesNoTextAndLogsOnce) {
    std::filesystem::remove(root / "aaDil.xml");
    log::Capture log;
    auto* dil = makeDil()->get<lang::aaDil>();
    EXPECT_TRUE(dil->langs.empty());
    EXPECT_EQ(dil->getlanguageveriable("@title", "english"), "@title");
    EXPECT_EQ(makeMarkedLabel("@title")->get<UiText>()->text, "@title");
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(LangFixture, FirstStartOnATurkishDeviceStoresTurkish) {
    DeviceLocale device("tr_TR.UTF-8");
    makeDil();
    EXPECT_EQ(stored(), "turkish");
    // A stored choice is never overwritten by the device's language.
    prefs.set(table::keys::language, "german");
    table::applyDefaultLanguage(prefs);
    EXPECT_EQ(stored(), "german");
}

}  // namespace
}  // namespace zr::testing
