// The decks and the floating d20 end to end: the real app driven by scripts
// as a player drives it, in English and in Turkish.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../app/scripted_run.h"
#include "app/table_world.h"
#include "decks/deck_screen.h"
#include "decks/decks.h"
#include "lang/lang.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "table/contract.h"
#include "table/keys.h"

namespace fs = std::filesystem;
using namespace zr;

namespace {

// Each test writes the language preference into its own directory, plays a text script through the
// app, and inspects the scene the script leaves behind in a callback. The directory has to exist
// before either the preference store or a scene dump is written there, and it goes away with the
// test. Expected card texts are looked up through the running scene's own language object, so they
// are not spelled out here.
class DecksEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes running side by side out of each
        // other's preferences.
        dir = fs::temp_directory_path() / ("zarmasa-decks-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a run that died before TearDown may have left preferences
        // under this same name.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the script in the app with a store that speaks `language`.
    void run(const std::string& script, const std::string& language, const std::function<void(Scene&)>& check) {
        {
            // The inner block destroys this store before runScript is given the same directory.
            Prefs prefs(dir / "prefs.sqlite3");
            prefs.set(table::keys::language, language);
        }
        zr::testing::runScript(dir, script, check);
    }

    fs::path dir;
};

std::string textIn(ObjectRef screen, std::string_view name) {
    ObjectRef o = screen ? screen->findInChildren(name) : ObjectRef{};
    return o ? o->get<TextRenderer>()->text : "<none>";
}

ObjectRef openScreen(Scene& scene) {
    for (auto* s : scene.findComponents<decks::destekapat>()) return s->object();
    return {};
}

lang::aaDil& dilOf(Scene& scene) { return *scene.find(lang::kDilObject)->get<lang::aaDil>(); }

TEST_F(DecksEndToEnd, DrawFromEachDeckInEnglishAndTurkish) {
    for (const char* language : {"english", "turkish"}) {
        // The picture deck: its text is the deck file's for the picture shown.
        run("frames 5\nclick tarotbutton\nframes 30\n", language, [&](Scene& scene) {
            ObjectRef screen = openScreen(scene);
            ASSERT_TRUE(screen) << language;
            ObjectRef card = screen->findInChildren("kart");
            // The texture's name tells the test which card was drawn and is the key to its
            // expected text.
            const TexturePtr picture = card->get<MeshRenderer>()->sharedMaterial()->mainTexture;
            ASSERT_TRUE(picture);
            const auto text = dilOf(scene).getdeckveriable(picture->name, std::string(decks::kPictureDeckFile), language);
            ASSERT_TRUE(text);
            EXPECT_EQ(textIn(screen, "aciklama"), *text);
            EXPECT_EQ(textIn(screen, "baslik"), decks::deckTitle(*text));
            // Without this, a lookup yielding the word "null" on both sides would pass the
            // comparison above.
            EXPECT_NE(textIn(screen, "aciklama"), "null");
            EXPECT_TRUE(table::isLocked(scene));
        });
        // The playing cards.
        run("frames 5\nclick kartbutton\nframes 30\n", language, [&](Scene& scene) {
            ObjectRef screen = openScreen(scene);
            ASSERT_TRUE(screen) << language;
            const auto deck = dilOf(scene).getplayingcard("playingcards/aDeckData", "cards", language);
            ASSERT_TRUE(deck);
            // Names and texts run in parallel: a title found at index 2 must be shown with
            // texts[2].
            const auto at = std::find(deck->names.begin(), deck->names.end(), textIn(screen, "baslik"));
            ASSERT_NE(at, deck->names.end());
            EXPECT_EQ(textIn(screen, "aciklama"), deck->texts[static_cast<std::size_t>(at - deck->names.begin())]);
        });
    }
    // Escape or the close control: the screen is gone and the table free.
    for (const char* close : {"key tap escape", "click destekapat"}) {
        run(std::string("frames 5\nclick kartbutton\nframes 30\n") + close + "\nframes 5\n", "turkish",
            [&](Scene& scene) {
                EXPECT_FALSE(openScreen(scene)) << close;
                EXPECT_FALSE(table::isLocked(scene)) << close;
            });
    }
}

TEST_F(DecksEndToEnd, CloneTheFloatingD20ThreeTimesAndReset) {
    // Where the die stands on screen at the start: the same scene built outside the app.
    glm::vec2 at{0};
    {
        app::TableWorld world(ZARMASA_DEFAULT_RESOURCES);
        world.load(nullptr, {1280, 720, 96}, 3);
        at = glm::vec2(world.scene.mainCamera()->worldToScreen(world.scene.find("floatingd20")->position()));
    }
    std::ostringstream script;
    // The script's mouse y runs opposite to worldToScreen's: on the 720 pixel high view, 500
    // becomes 220.
    script << "frames 5\nmouse " << at.x << " " << 720 - at.y << "\nframes 2\n";
    for (int i = 0; i < 3; ++i) script << "press middle\nframes 1\nrelease middle\nframes 20\n";
    // The dump must come before Escape, because the callback sees only the scene after the reset
    // has removed the clones.
    script << "dump " << (dir / "cloned.json").string() << "\n";
    script << "key down escape\nframes 10\nkey up escape\nframes 5\n";
    run(script.str(), "english", [&](Scene& scene) {
        EXPECT_TRUE(scene.findAllWithTag(table::tags::d20copy).empty());
        ObjectRef die = scene.find("floatingd20");
        ASSERT_TRUE(die);
        // The tolerance leaves room for drift in the five frames after Escape is released.
        EXPECT_NEAR(die->position().x, 0.55f, 0.05f);
    });
    std::ifstream in(dir / "cloned.json");
    std::stringstream json;
    json << in.rdbuf();
    std::size_t clones = 0;
    // This matches the dump's exact spacing and quotes, so a change in its formatting would bring
    // the count to zero.
    for (std::size_t p = json.str().find("\"tag\": \"kopya\""); p != std::string::npos; p = json.str().find("\"tag\": \"kopya\"", p + 1))
        ++clones;
    EXPECT_EQ(clones, 3u);
}

}  // namespace
