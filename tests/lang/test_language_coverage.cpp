// The packaged language file against the app: it offers the six languages,
// every language has every english entry, and every marked text the main
// scene and the templates show has an english entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lang/lang.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/render/renderers.h"
#include "platform/ui/widgets.h"
#include "table/keys.h"
#include "tests/table/table_fixture.h"

namespace zr::testing {
namespace {

lang::LanguageFile packagedFile() {
    Resources resources{ZARMASA_DEFAULT_RESOURCES};
    return lang::LanguageFile(resources.text(lang::kLanguageFile).value_or(""), "aaDil");
}

std::set<std::string> keysOf(const lang::LanguageTable& table) {
    std::set<std::string> keys;
    for (const lang::LanguageEntry& entry : table.entries())
        if (entry.name) keys.insert(*entry.name);
    return keys;
}

TEST(LanguageCoverage, EveryOfferedLanguageHasEveryEnglishEntry) {
    lang::LanguageFile file = packagedFile();
    ASSERT_TRUE(file.parsed());
    const std::vector<std::string> offered(std::begin(table::kOfferedLanguages), std::end(table::kOfferedLanguages));
    EXPECT_EQ(file.offeredLanguages(), offered);
    const std::set<std::string> english = keysOf(*file.table("english"));
    EXPECT_GT(english.size(), 20u);
    for (const std::string& language : offered) {
        auto table = file.table(language);
        ASSERT_TRUE(table) << language;
        const std::set<std::string> own = keysOf(*table);
        for (const std::string& key : english) EXPECT_TRUE(own.count(key)) << language << " lacks " << key;
        for (const std::string& key : own) EXPECT_TRUE(english.count(key)) << language << " has " << key << " that english lacks";
        for (const lang::LanguageEntry& entry : table->entries())
            EXPECT_FALSE(entry.text.empty()) << language << ": " << entry.name.value_or("(no name)") << " is empty";
    }
}

// Keys written into texts after their builders ran (a row's "No dice", a
// caption chosen by state) never pass the template scan above: every key the
// program's sources spell out must have an english entry too.
TEST(LanguageCoverage, EveryKeyInTheSourcesHasAnEnglishEntry) {
    const std::filesystem::path root = std::filesystem::path(ZARMASA_DEFAULT_RESOURCES).parent_path();
    const std::regex key(R"re("(@[a-z][a-z0-9]*\.[a-z0-9.]+)")re");
    std::set<std::string> keys;
    for (const char* folder : {"platform", "table", "sets", "editor", "decks", "spells", "lang", "settings", "app"}) {
        if (!std::filesystem::is_directory(root / folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h") continue;
            std::stringstream text;
            text << std::ifstream(entry.path()).rdbuf();
            const std::string source = text.str();
            for (std::sregex_iterator it(source.begin(), source.end(), key), end; it != end; ++it) keys.insert((*it)[1]);
        }
    }
    EXPECT_GT(keys.size(), 20u);
    lang::LanguageFile file = packagedFile();
    auto english = file.table("english");
    ASSERT_TRUE(english);
    for (const std::string& k : keys) EXPECT_TRUE(english->find(k)) << k << " is in the sources but not in english";
}

// The marked texts of one object, as its builder left them.
void collectMarked(const GameObject& o, std::set<std::string>& out) {
    auto note = [&](const std::string& text) {
        if (!text.empty() && text.front() == '@') out.insert(text);
    };
    if (auto* t = o.get<UiText>()) note(t->text);
    if (auto* t = o.get<TextRenderer>()) note(t->text);
    if (auto* f = o.get<InputField>()) note(f->placeholder);
    if (auto* d = o.get<Dropdown>()) {
        note(d->captionText);
        for (const DropdownOption& option : d->options) note(option.caption);
    }
}

class LanguageCoverageInScene : public TableFixture {
protected:
    // Records every object handed to the marked-text hook, then passes it on.
    void recordMarkedTexts() {
        auto original = scene.markedTextHook;
        scene.markedTextHook = [this, original](ObjectRef o) {
            handed.push_back(o);
            if (original) original(o);
        };
    }
    // Reads the recorded objects' keys before their creation translates them.
    void takeKeys() {
        for (const ObjectRef& o : handed)
            if (o) collectMarked(*o, keys);
        handed.clear();
    }
    std::vector<ObjectRef> handed;
    std::set<std::string> keys;
};

TEST_F(LanguageCoverageInScene, EveryMarkedTextOfTheSceneAndTheTemplatesHasAnEnglishEntry) {
    recordMarkedTexts();
    scene.loadScene(std::string(table::kMainScene));  // outside a frame: at once, before creation
    takeKeys();
    frames(1);
    for (const std::string& path : scene.templatePaths()) {
        ObjectRef root = scene.instantiate(TemplateRef{path});
        takeKeys();
        frames(1);
        scene.destroy(root);
        frames(1);
    }
    EXPECT_GT(keys.size(), 10u);
    lang::LanguageFile file = packagedFile();
    auto english = file.table("english");
    ASSERT_TRUE(english);
    for (const std::string& key : keys) EXPECT_TRUE(english->find(key)) << key << " has no english entry";
}

}  // namespace
}  // namespace zr::testing
