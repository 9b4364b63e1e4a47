// Command-line options and the script language: what parses, what is refused
// and how the errors read; the script player's frame-by-frame input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

using namespace zr;
using namespace zr::app;

// Checks the option parser, the resource lookup, the script parser and the script player inside
// the test process. The parser tests feed in text and compare the resulting fields or the error
// message. The player tests share a fixture whose play() parses a script, lets the player set the
// input before each frame, steps a real scene and then ends the input frame. An InputLog in that
// scene notes what the input said during each step, so a test can tell in which frame a command
// took effect.
TEST(Options, ValuesLandInTheirFields) {
    const ParsedOptions p = parseOptions({"--size", "720x1280", "--seed=42", "--headless", "--frames", "10",
                                          "--script", "s.txt", "--screenshot", "a.png", "--dump", "d.json",
                                          "--prefs", "p.db", "--resources", "res", "--fullscreen"});
    ASSERT_TRUE(p.ok()) << p.error;
    const Options& o = p.options;
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_TRUE(o.headless && o.fullscreen && o.fixedRun());
    EXPECT_EQ(o.frames, 10);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.dump, "d.json");
    EXPECT_EQ(o.prefs, "p.db");
    EXPECT_EQ(o.resources, "res");

    const ParsedOptions defaults = parseOptions({});
    ASSERT_TRUE(defaults.ok());
    EXPECT_EQ(defaults.options.width, 1280);
    EXPECT_EQ(defaults.options.height, 720);
    EXPECT_FALSE(defaults.options.fixedRun());

    // 4294967295 is 2^32 - 1, the largest seed that fits; the next number up is among the refused
    // values in the following test.
    const ParsedOptions fair = parseOptions({"--fairness", "d6", "--throws", "6000", "--seed", "4294967295"});
    ASSERT_TRUE(fair.ok()) << fair.error;
    EXPECT_EQ(fair.options.fairnessKind, "d6");
    EXPECT_EQ(fair.options.fairnessThrows, 6000);
    EXPECT_EQ(fair.options.seed, 4294967295u);
}

TEST(Options, BadArgumentsAreRefusedByName) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // a piece of the message
    };
    // '0x600' has the form of a size, with a width of 0 and a height of 600. '--f' begins three
    // names, and the message lists them all. '--vers=1' shows that a shortened name is reported in
    // full.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--size"}, "--size needs a value"},
        {{"--size", "800"}, "bad value '800' for --size"},
        {{"--size", "0x600"}, "bad value"},
        {{"--size", "800x-1"}, "bad value"},
        {{"--seed", "-1"}, "bad value '-1' for --seed"},
        {{"--seed", "4294967296"}, "bad value"},  // past 32 bits
        {{"--frames", "ten"}, "bad value 'ten' for --frames"},
        {{"--headless"}, "--headless needs --frames N or --script FILE"},
        {{"--fairness", "d6"}, "--fairness needs --throws N"},
        {{"--throws", "5"}, "--throws goes with --fairness"},
        {{"--fairness", "d6", "--throws", "0"}, "bad value '0' for --throws"},
        {{"--headless=yes"}, "takes no value"},
        {{"--f", "1"}, "option '--f' is ambiguous; possibilities: '--fairness' '--frames' '--fullscreen'"},
        {{"--", "--help"}, "extra operand '--help'"},  // '--' ends the options
        {{"roll.txt"}, "extra operand 'roll.txt'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--sizes", "8x8"}, "unknown option '--sizes'"},  // longer than any name: no match
        {{"--vers=1"}, "option --version takes no value"},
    };
    for (const Case& c : cases) {
        const ParsedOptions p = parseOptions(c.args);
        // The first argument labels a failure, so each row needs at least one.
        EXPECT_FALSE(p.ok()) << c.args[0];
        EXPECT_NE(p.error.find(c.error), std::string::npos) << "got: " << p.error;
    }
    // --headless alone is refused in the table above for want of --frames or --script; asking for
    // help lifts that demand.
    EXPECT_TRUE(parseOptions({"--headless", "--help"}).ok()) << "help needs nothing else";
}

TEST(Options, UnambiguousBeginningsAndTheEndOfOptions) {
    // Each beginning fits one option only: '--fr' means --frames, while '--f' would also fit
    // --fairness and --fullscreen. The closing '--' has nothing after it, so there is no extra
    // operand to refuse.
    const ParsedOptions p = parseOptions({"--si", "640x480", "--head", "--fr=3", "--see", "7", "--fu", "--"});
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.options.width, 640);
    EXPECT_EQ(p.options.height, 480);
    EXPECT_TRUE(p.options.headless && p.options.fullscreen);
    EXPECT_EQ(p.options.frames, 3);
    EXPECT_EQ(p.options.seed, 7u);
    EXPECT_TRUE(parseOptions({"--vers"}).options.version);
    EXPECT_TRUE(parseOptions({"--hel"}).options.help);
    EXPECT_FALSE(parseOptions({"--he"}).ok()) << "--help and --headless both begin so";
}

// Layouts around an executable's folder and the resources found from it.
TEST(Options, ResourcesAreFoundFromTheExecutablesFolder) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("zarmasa_layout_" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Four layouts follow: resources in share/zarmasa next to bin, resources inside the program's
    // own folder, both at once, and neither.
    fs::create_directories(root / "installed" / "bin");
    fs::create_directories(root / "installed" / "share" / "zarmasa");
    fs::create_directories(root / "build" / "resources");
    fs::create_directories(root / "both" / "bin" / "resources");
    fs::create_directories(root / "both" / "share" / "zarmasa");
    fs::create_directories(root / "none" / "bin");

    EXPECT_EQ(defaultResourceDir(root / "installed" / "bin"), root / "installed" / "share" / "zarmasa");
    EXPECT_EQ(defaultResourceDir(root / "build"), root / "build" / "resources");
    EXPECT_EQ(defaultResourceDir(root / "both" / "bin"), root / "both" / "share" / "zarmasa")
        << "the installed layout comes first";
    // An empty path is the answer when neither place exists.
    EXPECT_EQ(defaultResourceDir(root / "none" / "bin"), fs::path());
    EXPECT_EQ(defaultResourceDir({}), fs::path()) << "no folder: nothing is looked up in the working directory";

    Options given;
    given.resources = root / "none";
    // The folder holds nothing but an empty bin, so the given path is taken as it stands, without
    // a check that it looks like a resource folder.
    EXPECT_EQ(resourceDirFor(given), root / "none") << "--resources wins";
    fs::remove_all(root);
}

TEST(Script, EveryCommandParses) {
    const ParsedScript p = parseScript(R"(# a comment
size 400 300
frames 3   # trailing comment
mouse 10.5 20
press
press right
release middle
key down space
key up Escape
key tap s
touch down 1 5 6
touch move 1 7 8
touch up 1 7 8
wheel -1.5
type Zar İğ 12
click Borders 0
screenshot out dir/shot.png
dump d.json
wait-rest
wait-rest 50
)",
                                       "all.txt");
    ASSERT_TRUE(p.script) << p.error;
    using K = ScriptCommand::Kind;
    const auto& c = p.script->commands;
    ASSERT_EQ(c.size(), 19u);
    EXPECT_EQ(c[0].kind, K::Size);
    EXPECT_EQ(c[0].width, 400);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].count, 3);
    EXPECT_EQ(c[2].point, glm::vec2(10.5f, 20));
    // A press that names no button means the primary one; 'right' on the next line gives the
    // secondary.
    EXPECT_EQ(c[3].button, Button::Primary);
    EXPECT_EQ(c[4].button, Button::Secondary);
    EXPECT_EQ(c[5].kind, K::Release);
    EXPECT_EQ(c[5].button, Button::Middle);
    // Key names are accepted with a capital, as here, and in small letters, as in the other
    // scripts.
    EXPECT_EQ(c[7].key, Key::Escape);
    EXPECT_EQ(c[8].action, ScriptCommand::Action::Tap);
    EXPECT_EQ(c[8].key, Key::S);
    EXPECT_EQ(c[10].action, ScriptCommand::Action::Move);
    EXPECT_EQ(c[10].touchId, 1);
    EXPECT_EQ(c[12].wheel, -1.5f);
    // The text keeps its inner spaces and its letters beyond ASCII.
    EXPECT_EQ(c[13].text, "Zar İğ 12");
    EXPECT_EQ(c[14].text, "Borders 0") << "names take the rest of the line";
    EXPECT_EQ(c[15].text, "out dir/shot.png");
    EXPECT_EQ(c[17].count, kDefaultWaitRestFrames);
    EXPECT_EQ(c[18].count, 50);
    EXPECT_EQ(c[18].line, 20);
}

TEST(Script, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"frames 1\n\n# fine\nprss\n", "s.txt:4: unknown command 'prss'"},
        {"size 400\n", "s.txt:1: 'size' needs more arguments"},
        {"size 400 300 2\n", "s.txt:1: too many arguments for 'size'"},
        {"size 0 300\n", "s.txt:1: bad width '0'"},
        {"frames -1\n", "s.txt:1: bad frame count '-1'"},
        {"frames x\n", "s.txt:1: bad frame count 'x'"},
        {"mouse 1 y\n", "s.txt:1: bad y 'y'"},
        {"press left right\n", "too many arguments for 'press'"},
        {"press thumb\n", "s.txt:1: unknown button 'thumb'"},
        {"key press space\n", "s.txt:1: unknown action 'press' for 'key' (down, up, tap)"},
        {"key tap hyper\n", "s.txt:1: unknown key 'hyper'"},
        {"touch move 1 2\n", "'touch' needs more arguments"},
        {"touch tap 1 2 3\n", "unknown action 'tap' for 'touch'"},
        {"click\n", "s.txt:1: 'click' needs an object name"},
        {"type\n", "s.txt:1: 'type' needs a text"},
        {"dump   # nothing\n", "'dump' needs a file"},
        {"wait-rest 0\n", "s.txt:1: bad frame limit '0'"},
    };
    for (const Case& c : cases) {
        // The name s.txt only goes into the messages; no file of that name is read.
        const ParsedScript p = parseScript(c.text, "s.txt");
        EXPECT_FALSE(p.script) << c.text;
        EXPECT_NE(p.error.find(c.error), std::string::npos) << "got: " << p.error;
    }
    const ParsedScript missing = loadScript("/nonexistent/script.txt");
    EXPECT_NE(missing.error.find("cannot read"), std::string::npos);
}

// However long a bad word is, a message quotes its first 40 characters.
TEST(Script, BadWordsAreQuotedToFortyCharacters) {
    // The word is 60002 bytes long, which keeps each script line below the 64 KiB limit, so the
    // word itself is what gets refused.
    const std::string word = "ğ" + std::string(60000, 'w');  // two bytes first: the cut counts characters
    // One 'ğ' and 39 'w' make 40 characters in 41 bytes; the ellipsis shows that something was
    // cut.
    const std::string quoted = "'ğ" + std::string(39, 'w') + "\u2026'";
    const std::string scripts[] = {
        word + "\n", "key tap " + word + "\n", "frames " + word + "\n", "mouse 1 " + word + "\n",
        "press " + word + "\n", "touch " + word + " 1 2 3\n", "size 1 " + word + "\n",
    };
    for (const std::string& text : scripts) {
        const ParsedScript p = parseScript(text, "s.txt");
        EXPECT_NE(p.error.find(quoted), std::string::npos) << p.error.substr(0, 200);
        // The quoted piece takes 46 bytes with its quotes and ellipsis, so the bound leaves room
        // for the rest of a message but not for the word a second time in full.
        EXPECT_LT(p.error.size(), 160u) << p.error.substr(0, 200);
    }
    const std::vector<std::string> argLists[] = {
        {"--" + word}, {"--size", word}, {"--seed=" + word}, {word}, {"--", word},
    };
    for (const auto& args : argLists) {
        const ParsedOptions p = parseOptions(args);
        // When the whole argument is quoted, its two dashes count towards the 40 characters: 2 + 1
        // + 37. In the other rows the word is quoted without dashes.
        const std::string expected = args[0] == "--" + word ? "'--ğ" + std::string(37, 'w') + "\u2026'" : quoted;
        EXPECT_NE(p.error.find(expected), std::string::npos) << p.error.substr(0, 200);
        EXPECT_LT(p.error.size(), 160u) << p.error.substr(0, 200);
    }
    EXPECT_NE(parseScript("key tap hyperhyper\n", "s.txt").error.find("'hyperhyper'"), std::string::npos)
        << "short words are quoted whole";
}

TEST(Script, LinesPastTheLimitAreRefusedWithTheirNumber) {
    // Two bytes of "# " and the limit less two make a line of exactly the limit. It is accepted
    // below, so the newline does not count towards the length.
    const std::string longest = "# " + std::string(kMaxScriptLineBytes - 2, 'c');
    ASSERT_EQ(longest.size(), kMaxScriptLineBytes);
    const ParsedScript fits = parseScript("frames 1\n" + longest + "\nframes 2\n", "s.txt");
    ASSERT_TRUE(fits.script) << fits.error;
    EXPECT_EQ(fits.script->commands.size(), 2u);
    // One byte more is refused, even though the line is only a comment. The blank line counts, so
    // the number is 3.
    const ParsedScript over = parseScript("frames 1\n\n" + longest + "c\nframes 2\n", "s.txt");
    EXPECT_FALSE(over.script);
    EXPECT_EQ(over.error, "s.txt:3: line longer than 64 KiB");
    const ParsedScript last = parseScript("frames 1\ntype " + std::string(kMaxScriptLineBytes, 't'), "s.txt");
    EXPECT_EQ(last.error, "s.txt:2: line longer than 64 KiB") << "a last line without a newline too";
}

// A file is read in pieces; lines that straddle them read as whole lines.
TEST(Script, FilesReadAsTheirText) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zarmasa_scripts_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string text;
    // Every seventh line is a comment of the limit's length or one or two bytes less, so line ends
    // fall at shifting places in the file. The lines between are type commands of varying length:
    // i = 1 gives 37 letters, i = 2 gives 74. As i = 0 makes a comment, no type command comes out
    // without a text, which would be refused.
    for (int i = 0; text.size() < 3 * kMaxScriptLineBytes; ++i)
        text += i % 7 == 0 ? "# " + std::string(kMaxScriptLineBytes - 2 - i % 3, 'p') + "\n"
                           : "type " + std::string(static_cast<std::size_t>(i * 37 % 5000), 'a') + "\n";
    text += "frames 3";  // no newline at the end
    auto write = [&](const std::string& name, const std::string& content) {
        // The temporary stream closes at the end of this statement, so the file is complete when
        // its path is handed to loadScript.
        std::ofstream(dir / name, std::ios::binary) << content;
        return dir / name;
    };
    const ParsedScript read = loadScript(write("big.txt", text));
    const ParsedScript parsed = parseScript(text, (dir / "big.txt").string());
    ASSERT_TRUE(read.script) << read.error;
    ASSERT_TRUE(parsed.script) << parsed.error;
    // The loop below indexes both lists with one counter, so their sizes must be known to agree
    // first.
    ASSERT_EQ(read.script->commands.size(), parsed.script->commands.size());
    // Comparing line numbers as well as texts would reveal a line that was split, joined or
    // counted twice.
    for (std::size_t i = 0; i < read.script->commands.size(); ++i) {
        EXPECT_EQ(read.script->commands[i].line, parsed.script->commands[i].line);
        EXPECT_EQ(read.script->commands[i].text, parsed.script->commands[i].text);
    }
    EXPECT_EQ(read.script->commands.back().count, 3);

    // The text ends without a newline, so the added one finishes 'frames 3' and the overlong line
    // is the one after it. That is why the last command's line plus 1 is expected.
    const ParsedScript over = loadScript(write("over.txt", text + "\n" + std::string(5 * kMaxScriptLineBytes, 'o')));
    EXPECT_NE(over.error.find(":" + std::to_string(parsed.script->commands.back().line + 1) +
                              ": line longer than 64 KiB"),
              std::string::npos)
        << over.error;
    EXPECT_EQ(loadScript(dir).error, dir.string() + ": is a directory");
    fs::remove_all(dir);
}

namespace {

// Records, each frame, what the input says.
class InputLog : public Cloneable<InputLog> {
public:
    // onFrame fills this by position. A change in the order of the fields must be made there too,
    // as swapped bools would still compile.
    struct Frame {
        bool spaceDown, spaceUp, spaceHeld, primaryDown, primaryUp, primaryHeld;
        glm::vec2 pointer;
        float wheel;
        int touches;
        std::string typed;
    };
    // Nothing empties this between calls of play(), so after a second script the first entries are
    // still those of the first.
    std::vector<Frame> frames;
    void onFrame() override {
        // This runs inside scene.step(), after the player has set the input and before endFrame()
        // clears what lasts a single frame.
        const Input& in = scene().input();
        frames.push_back({in.keyDown(Key::Space), in.keyUp(Key::Space), in.key(Key::Space),
                          in.buttonDown(Button::Primary), in.buttonUp(Button::Primary), in.button(Button::Primary),
                          in.pointer(), in.wheel(), in.touchCount(), in.textInput()});
    }
};

class ScriptPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.screen() = Screen{400, 300, 96};
        ObjectRef cam = scene.create("camera");
        cam->setPosition({0, 10, 0});
        cam->setRotation(quatFromEuler({90, 0, 0}));
        // The size is half the height of the view: 300 pixels show 10 units, which makes 30 pixels
        // per unit for the click tests.
        cam->add<Camera>().orthographicSize = 5;
        log = &scene.create("log")->add<InputLog>();
        scene.flushCreations();
    }

    // Runs a script like the app does; returns the frames run.
    int play(const std::string& text) {
        ParsedScript p = parseScript(text, "t.txt");
        // googletest's ASSERT macros work only in functions returning void, so this one, which
        // returns the frame count, uses EXPECT.
        EXPECT_TRUE(p.script) << p.error;
        ScriptPlayer player(std::move(*p.script));
        ScriptHost host;
        // The host only notes the name and reports success, so dump commands write no file here.
        host.dump = [&](const std::filesystem::path& f) {
            dumps.push_back(f.string());
            return true;
        };
        host.resize = [&](int w, int h) {
            scene.screen().width = w;
            scene.screen().height = h;
        };
        int frames = 0;
        // Each call carries out commands until one needs a frame. The last call returns false but
        // still performs what stands at the end of the script, such as a closing dump.
        while (player.beforeFrame(scene, host)) {
            // A fixed step makes frame counts independent of how fast the test runs.
            scene.step(1.0f / 60);
            // This must follow the step: it ends the presses, releases, wheel movement and typed
            // text of this frame, which would otherwise show up in the next one too.
            scene.input().endFrame();
            ++frames;
        }
        failures = player.failures();
        return frames;
    }

    Scene scene;
    // The scene owns the log; this pointer is good for as long as the scene keeps the object.
    InputLog* log = nullptr;
    std::vector<std::string> dumps;
    int failures = 0;
};

}  // namespace

TEST_F(ScriptPlayerTest, TapIsDownOneFrameAndUpTheNext) {
    // The tap takes no frames beyond the three asked for: the key goes down in the first and up in
    // the second, and the third is quiet.
    EXPECT_EQ(play("key tap space\nframes 3\n"), 3);
    ASSERT_EQ(log->frames.size(), 3u);
    EXPECT_TRUE(log->frames[0].spaceDown && log->frames[0].spaceHeld);
    EXPECT_TRUE(log->frames[1].spaceUp && !log->frames[1].spaceHeld);
    EXPECT_FALSE(log->frames[2].spaceDown || log->frames[2].spaceUp || log->frames[2].spaceHeld);
}

TEST_F(ScriptPlayerTest, ATapAtTheEndStillGetsItsTwoFrames) {
    // With no frames command after the tap, the player adds the frames it needs: 1 + 1 down + 1 up
    // = 3.
    EXPECT_EQ(play("frames 1\nkey tap space\n"), 3);
    EXPECT_TRUE(log->frames[1].spaceDown);
    EXPECT_TRUE(log->frames[2].spaceUp);
}

TEST_F(ScriptPlayerTest, CommandsApplyBeforeTheNextFrameInTopLeftPixels) {
    // The size comes before the mouse command because y is turned round with the height valid at
    // that moment: 200 - 50 = 150. Press, wheel and text all share the first frame, and the
    // release falls in the third.
    EXPECT_EQ(play("size 400 200\nmouse 100 50\npress\nwheel 2\ntype ağ\nframes 2\nrelease\ndump a.json\nframes 1\n"
                   "dump b.json\n"),
              3);
    ASSERT_EQ(log->frames.size(), 3u);
    EXPECT_EQ(scene.screen().height, 200);
    EXPECT_EQ(log->frames[0].pointer, glm::vec2(100, 150)) << "y from the top of a 200 pixel screen";
    EXPECT_TRUE(log->frames[0].primaryDown);
    EXPECT_EQ(log->frames[0].wheel, 2);
    EXPECT_EQ(log->frames[0].typed, "ağ");
    EXPECT_EQ(log->frames[1].typed, "");
    // The button stays held until the release command, but its press is reported for one frame
    // only.
    EXPECT_TRUE(log->frames[1].primaryHeld && !log->frames[1].primaryDown);
    EXPECT_EQ(log->frames[1].wheel, 0);
    EXPECT_TRUE(log->frames[2].primaryUp);
    EXPECT_EQ(dumps, (std::vector<std::string>{"a.json", "b.json"}));
}

TEST_F(ScriptPlayerTest, TouchesArriveWithTheirPhases) {
    // A single touch also acts as pointer and primary button, with y again measured from the top:
    // 300 - 60 = 240. The fourth frame is there to show that the lifted touch is gone.
    play("touch down 3 40 60\nframes 1\ntouch move 3 50 60\nframes 1\ntouch up 3 50 60\nframes 1\nframes 1\n");
    ASSERT_EQ(log->frames.size(), 4u);
    EXPECT_TRUE(log->frames[0].primaryDown);
    EXPECT_EQ(log->frames[0].pointer, glm::vec2(40, 240));
    EXPECT_EQ(log->frames[1].pointer, glm::vec2(50, 240));
    EXPECT_TRUE(log->frames[2].primaryUp);
    EXPECT_EQ(log->frames[3].touches, 0);
}

TEST_F(ScriptPlayerTest, ClickPressesOnTheNamedObjectThroughTheCamera) {
    ObjectRef target = scene.create("hedef");
    // The object has nothing but a name and a position, and the click aims at that position.
    target->setPosition({2, 0, -1});
    // The press and the release fit into the two frames asked for, and the click that finds no
    // object adds none.
    EXPECT_EQ(play("click hedef\nframes 2\nclick missing\n"), 2);
    // World (2, -1) on a 10-unit-high view of 400 × 300: 30 pixels per unit from the centre.
    EXPECT_NEAR(log->frames[0].pointer.x, 200 + 2 * 30, 1e-3);
    // A z of -1 lies below the centre of the view, so y is 150 - 30 = 120, counted from the
    // bottom.
    EXPECT_NEAR(log->frames[0].pointer.y, 150 - 1 * 30, 1e-3);
    EXPECT_TRUE(log->frames[0].primaryDown);
    EXPECT_TRUE(log->frames[1].primaryUp);
    EXPECT_EQ(failures, 1) << "a missing object is a logged failure, not a stop";
}

TEST_F(ScriptPlayerTest, WaitRestRunsUntilBodiesSettleOrTheLimit) {
    ObjectRef floor = scene.create("floor");
    auto& box = floor->add<BoxCollider>();
    box.setSize({20, 1, 20});
    // A box 1 high centred at -0.5 has its top at y = 0, so heights below are measured from the
    // floor.
    box.setCenter({0, -0.5f, 0});
    ObjectRef block = scene.create("block");
    block->setPosition({0, 2, 0});
    addBoxCollider(*block);
    auto& body = block->add<RigidBody>();
    scene.flushCreations();

    EXPECT_EQ(play("wait-rest 5\n"), 5) << "still falling after 5 frames";
    // The scene carries on from the previous script, so the block is still in the air when this
    // wait starts.
    const int settle = play("wait-rest\n");
    EXPECT_GT(settle, 10);
    EXPECT_LT(settle, kDefaultWaitRestFrames);
    EXPECT_TRUE(allBodiesResting(scene));
    // The block's centre comes to rest half its height above the floor.
    EXPECT_NEAR(block->position().y, 0.5f, 0.05f);
    // Long enough for Bullet to put the block to sleep: resting from the first frame on.
    play("frames 200\n");
    EXPECT_TRUE(body.isSleeping());
    // Even with everything at rest the wait is not over at once: it takes kRestFrames resting
    // frames to end it.
    EXPECT_EQ(play("wait-rest\n"), kRestFrames);
}

TEST_F(ScriptPlayerTest, BackToBackClicksAreSeparatePresses) {
    ObjectRef target = scene.create("hedef");
    target->setPosition({2, 0, -1});
    // Each click needs a frame for the press and one for the release, so two clicks take 2 × 2 =
    // 4. Pressing again before the release was seen would look like one long press.
    EXPECT_EQ(play("click hedef\nclick hedef\n"), 4);
    ASSERT_EQ(log->frames.size(), 4u);
    EXPECT_TRUE(log->frames[0].primaryDown);
    EXPECT_TRUE(log->frames[1].primaryUp && !log->frames[1].primaryHeld);
    EXPECT_TRUE(log->frames[2].primaryDown);
    EXPECT_TRUE(log->frames[3].primaryUp);
}

TEST_F(ScriptPlayerTest, TypedTextLandsBeforeAClickRightAfterIt) {
    ObjectRef target = scene.create("hedef");
    target->setPosition({2, 0, -1});
    // The text has the first frame to itself and the click takes the next two, so 1 + 2 = 3. Text
    // typed after a press may share its frame, but a click that follows text waits for the next
    // one, so whoever listens sees the text first.
    EXPECT_EQ(play("type 30\nclick hedef\n"), 3);
    ASSERT_EQ(log->frames.size(), 3u);
    EXPECT_EQ(log->frames[0].typed, "30");
    EXPECT_FALSE(log->frames[0].primaryDown);
    EXPECT_TRUE(log->frames[1].primaryDown);
    EXPECT_TRUE(log->frames[2].primaryUp);
}
