// Dice sets end to end: the real app driven by a script as a player drives
// it, and the real executable killed right after a save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/runner.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderers.h"
#include "sets/operations.h"
#include "sets/store.h"
#include "table/contract.h"
#include "table/die.h"
#include "table/keys.h"

namespace fs = std::filesystem;
using namespace zr;

namespace {

// Gives each test its own directory for the script, the prefs store and the dump. The process id
// and the test name go into the path, so test processes running side by side do not share a store.
class SetsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zarmasa-sets-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run skips TearDown, so a directory of the same name may still hold a store with
        // a saved set. It has to go first, or the test would start with sets already listed.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

// A file that cannot be opened gives an empty string, so a missing dump shows up as failed
// searches in the caller and not as an error here.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The component is dereferenced unchecked: pass only a live object that carries it.
table::publiczarscrpit& dieOf(ObjectRef die) { return *die->get<table::publiczarscrpit>(); }

// Until the edit card lets a script type a label, the run gives the fields
// by hand while nothing is saved yet: the d6 dice a label, the d7 a modifier
// and the d20 a text colour.
void giveFields(Scene& scene) {
    // Once a set is listed this does nothing, so the recalled dice are left alone and the fields
    // checked on them can only have come from the stored set.
    if (!scene.prefs().get(table::keys::diceset).empty()) return;
    for (ObjectRef o : scene.findAllWithTag(table::tags::die)) {
        auto& die = dieOf(o);
        if (die.prefabloc == "d6button") die.label = "sneak";
        if (die.prefabloc == "d?button") die.modifier = "3";
        if (die.prefabloc == "d20button") die.textcolor = Colour(1, 0.5f, 0, 1);
    }
}

TEST_F(SetsEndToEnd, ATableSavedAsASetComesBackAfterAClear) {
    const fs::path dump = dir / "recalled.json";
    // Puts out a d20, two d6 and a seven-sided die, saves them as "attack", clears the table,
    // recalls the set and dumps. The temporary stream closes at the end of the statement, so the
    // script is complete on disk before the app starts.
    std::ofstream(dir / "script.txt") << "click bar\nframes 2\n"
                                         "click d20button\nframes 3\nclick d6button\nframes 3\nclick d6button\nframes 3\n"
                                         "click d?button\nframes 3\ntype 7\nframes 1\nclick ok\nframes 3\n"
                                         "click sets\nframes 3\nclick additem\nframes 3\n"
                                         "type attack\nframes 1\nclick ok\nframes 3\n"
                                         "click close\nframes 2\nclick fircabutton\nframes 3\n"
                                         "click sets\nframes 3\nclick set:attack\nframes 3\n"
                                         "dump " + dump.string() + "\n";
    app::Options options;
    options.headless = true;
    options.script = dir / "script.txt";
    options.prefs = dir / "prefs.sqlite3";
    options.seed = 7;
    app::App app(options);
    ASSERT_TRUE(app.start());
    std::string saved;
    // giveFields runs after each frame, and the script waits three frames after each die, so the
    // fields are set before the save is clicked.
    while (app.frame()) {
        giveFields(app.scene());
        // Keeps the first non-empty text of the set, as the save wrote it. Later frames cannot
        // replace it, so the recalled table is compared with the original save.
        if (saved.empty()) saved = app.scene().prefs().getString("Diceset_attack");
    }
    Scene& scene = app.scene();

    EXPECT_EQ(scene.prefs().get(table::keys::diceset), "attack,");
    const sets::ReadSet set = sets::readSet(saved);
    ASSERT_EQ(set.records.size(), 4u);
    // The two d6 have the same kind and modifier, so they count as one entry, and the stored
    // modifier "3" is shown as +3.
    EXPECT_EQ(sets::summariseSet(saved), "d20 · 2×d6 · d7 +3");

    const auto dice = scene.findAllWithTag(table::tags::die);
    ASSERT_EQ(dice.size(), 4u);  // the clear removed the first four
    EXPECT_EQ(sets::tableAsSetString(scene), saved);  // every field as saved, in order
    // The orange's green channel was 0.5: 0.5 × 255 = 127.5 is stored as 128, so it comes back as
    // 128/255 and not as 0.5.
    EXPECT_EQ(dieOf(dice[0]).textcolor, Colour(1, 128 / 255.0f, 0, 1));  // in steps of 1/255
    EXPECT_EQ(dieOf(dice[1]).label, "sneak");
    EXPECT_EQ(dieOf(dice[2]).label, "sneak");
    EXPECT_EQ(dieOf(dice[3]).dkac, 7);
    EXPECT_EQ(dieOf(dice[3]).modifier, "3");
    EXPECT_EQ(table::typeTextOf(dice[3])->get<TextRenderer>()->text, "d7");

    const std::string json = readFile(dump);
    EXPECT_NE(json.find("\"Diceset_attack\": \"" + saved + "\""), std::string::npos);
    EXPECT_NE(json.find("\"text\": \"sneak\""), std::string::npos);
    EXPECT_NE(json.find("\"text\": \"d7\""), std::string::npos);
    EXPECT_EQ(app.finish(), app::kExitOk);
}

// The store is saved with the press: a kill -9 right after loses nothing.
TEST_F(SetsEndToEnd, AKillRightAfterASaveKeepsTheSet) {
    // The dump is the script's last command, so this file appearing tells the parent that the save
    // has already been clicked.
    const fs::path marker = dir / "saved.json";
    const fs::path prefsFile = dir / "prefs.sqlite3";
    std::ofstream(dir / "script.txt") << "click bar\nframes 2\nclick d6button\nframes 3\nclick d12button\nframes 3\n"
                                         "click sets\nframes 3\nclick additem\nframes 3\n"
                                         // A click's release, which presses the button, comes a frame
                                         // after its press: the dump waits for it.
                                         "type keep\nframes 1\nclick ok\nframes 2\n"
                                         "dump " + marker.string() + "\n";
    const fs::path binary = fs::path(ZARMASA_BINARY_DIR) / "zarmasa";
    ASSERT_TRUE(fs::exists(binary));
    // Both strings are built before the fork, so the child only has to pass their pointers to
    // execl.
    const std::string script = (dir / "script.txt").string();
    const std::string prefsArg = prefsFile.string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Silences the child's log. If execl fails, _exit leaves at once without running the
        // parent's copied exit handlers or flushing its buffers. The huge frame count keeps the
        // app running after the script ends, so the kill finds it alive.
        std::freopen("/dev/null", "w", stderr);
        ::execl(binary.c_str(), "zarmasa", "--headless", "--script", script.c_str(), "--frames", "100000000",
                "--prefs", prefsArg.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    bool marked = false;
    // Polls every 50 ms, at most 1200 times, so a run that gets stuck fails after about a minute.
    for (int i = 0; i < 1200 && !marked; ++i) {
        marked = fs::exists(marker);
        if (!marked) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(child, SIGKILL);
    // The child is killed and reaped before any assertion can return from the test, so a failure
    // leaves no process behind and the store has no other user when it is opened below.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(marked) << "the run never reached its dump";
    // An app that exited by itself could have written its store on the way out, and then the test
    // would prove nothing about the kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the app ended before the kill";

    Prefs prefs(prefsFile);
    EXPECT_EQ(prefs.get(table::keys::diceset), "keep,");
    const sets::ReadSet set = sets::readSet(prefs.getString("Diceset_keep"));
    ASSERT_EQ(set.records.size(), 2u);
    // Records stand in the order the dice were put out.
    EXPECT_EQ(set.records[0].button, "d6button");
    EXPECT_EQ(set.records[1].button, "d12button");
}

}  // namespace
