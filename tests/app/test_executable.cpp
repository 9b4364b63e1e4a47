// The built zarmasa executable, run as a user would: options, scripts,
// dumps, screenshots and exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "json_check.h"
#include "platform/media/image_sdl.h"

using zr::test::JsonCheck;
namespace fs = std::filesystem;

namespace {

// Runs the finished program through the shell and judges it from outside, by exit code, captured
// output and the files it leaves. The fixture gives each test a fresh temporary folder, and run()
// makes it the working directory, so relative names in arguments and scripts land there. Output
// goes to out.txt and err.txt, which out() and err() read back, so both describe the latest run
// only. Whether prefs.sqlite3 exists afterwards tells if a run got as far as setting up. The last
// test runs nothing and searches the program's own bytes.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// run() starts.
void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Single quotes make the shell take spaces and other special characters literally; the path itself
// must not contain a single quote.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class Executable : public ::testing::Test {
protected:
    void SetUp() override {
        binary = fs::path(ZARMASA_BINARY_DIR) / "zarmasa";
        // A fatal failure in SetUp makes googletest skip the test body, so a missing program shows
        // as this message and not as a puzzling exit code.
        ASSERT_TRUE(fs::exists(binary)) << "build the zarmasa target first: " << binary;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test processes running side by side apart, the test name keeps the
        // tests of one process apart. Ids come round again, so leftovers under the same name are
        // removed first.
        dir = fs::temp_directory_path() / ("zarmasa_exe_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program in dir with the arguments; stdout and stderr go to files. Returns the exit code.
    // With a stdinFile (in dir) the program reads it through a pipe.
    int run(const std::string& args, const std::string& stdinFile = {}) {
        // A pipeline's status is that of its last command, so the exit code stays the program's
        // own and not that of cat.
        const std::string pipe = stdinFile.empty() ? "" : "cat " + quoted(dir / stdinFile) + " | ";
        // The arguments go in unquoted for the shell to split, so callers quote the paths inside
        // them. The redirections empty both files at each run.
        const std::string cmd = "cd " + quoted(dir) + " && " + pipe + quoted(binary) + " " + args + " >" +
                                quoted(dir / "out.txt") + " 2>" + quoted(dir / "err.txt");
        const int status = std::system(cmd.c_str());
        // std::system returns a wait status, not an exit code: on Linux, exit code 2 arrives as
        // 512. If no process could be made, or the shell did not exit normally, the result is -1,
        // which no test expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string out() { return readFile(dir / "out.txt"); }
    std::string err() { return readFile(dir / "err.txt"); }
    std::string prefsArg() { return "--prefs " + quoted(dir / "prefs.sqlite3"); }

    // SetUp points binary at the build folder for each test; a test may aim it at a copy, and
    // run() then starts that one.
    fs::path binary, dir;
};

TEST_F(Executable, HelpVersionAndBadOptions) {
    EXPECT_EQ(run("--help"), 0);
    EXPECT_NE(out().find("Usage: zarmasa"), std::string::npos);
    EXPECT_NE(out().find("wait-rest"), std::string::npos) << "the script commands are listed";
    EXPECT_EQ(run("--version"), 0);
    // A backward search starting at position 0 can match only there, so this asks whether the
    // output begins with the name.
    EXPECT_EQ(out().rfind("zarmasa ", 0), 0u) << out();
    EXPECT_NE(out().find("\nCopyright (C) "), std::string::npos) << out();
    EXPECT_NE(out().find("\nLicense: MIT"), std::string::npos) << out();
    // Refused arguments and scripts end with 2. Tests further down expect 1 for trouble with the
    // surroundings, such as a failed write or a missing display.
    EXPECT_EQ(run("--frames 1 --bogus"), 2);
    EXPECT_EQ(err(), "zarmasa: unknown option '--bogus'\nTry 'zarmasa --help' for more information.\n");
    EXPECT_EQ(run("-- --help"), 2);
    EXPECT_EQ(out(), "") << "--help after '--' is an operand, not a request for help";
    EXPECT_NE(err().find("zarmasa: extra operand '--help'"), std::string::npos) << err();
}

TEST_F(Executable, BadScriptStopsWithItsLineBeforeAnythingRuns) {
    writeFile(dir / "bad.txt", "size 300 200\nframes 2\n# a comment\nprss\nframes 5\n");
    EXPECT_EQ(run("--headless --script bad.txt --dump d.json " + prefsArg()), 2);
    EXPECT_NE(err().find("bad.txt:4: unknown command 'prss'"), std::string::npos) << err();
    EXPECT_FALSE(fs::exists(dir / "d.json"));
    EXPECT_FALSE(fs::exists(dir / "prefs.sqlite3")) << "nothing was set up";
}

// A folder where a file is read or written stops the run before it starts,
// instead of running an empty script or writing nothing at the end.
TEST_F(Executable, FoldersGivenAsFilesAreRefused) {
    fs::create_directories(dir / "folder");
    writeFile(dir / "ok.txt", "frames 1\n");
    // Each row holds the arguments and the complete stderr expected. The dump and screenshot rows
    // name a working script, so the folder is the only thing to refuse.
    const char* cases[][2] = {
        {"--script folder", "zarmasa: --script folder: is a directory\n"},
        {"--script ok.txt --dump folder", "zarmasa: --dump folder: is a directory\n"},
        {"--script ok.txt --screenshot folder", "zarmasa: --screenshot folder: is a directory\n"},
    };
    for (const auto& [args, message] : cases) {
        EXPECT_EQ(run(std::string("--headless ") + args + " " + prefsArg()), 2) << args;
        EXPECT_EQ(err(), message);
        EXPECT_FALSE(fs::exists(dir / "prefs.sqlite3")) << args << ": nothing was set up";
    }
}

// A file a script cannot write is said once, by what tried to write it.
TEST_F(Executable, AFailedWriteInAScriptIsSaidOnce) {
    fs::create_directories(dir / "folder");
    writeFile(dir / "run.txt", "frames 1\ndump folder\nframes 1\n");
    // Unlike --dump folder, which is refused at the start with 2, a dump command fails only when
    // the script reaches it, and the run ends with 1. Comparing the whole of stderr is what shows
    // the message came once.
    EXPECT_EQ(run("--headless --script run.txt " + prefsArg()), 1);
    EXPECT_EQ(err(), "[warn] dump: cannot write folder\n");
}

// A script read through a pipe (as with a shell's process substitution) runs;
// an overlong line stops it with its number, however long the line is.
TEST_F(Executable, ScriptsFromPipesAndOverlongLines) {
    writeFile(dir / "piped.txt", "frames 2\n");
    EXPECT_EQ(run("--headless --script /dev/stdin --dump d.json " + prefsArg(), "piped.txt"), 0) << err();
    // The comma belongs to the search: without it, frame 20 would match as well.
    EXPECT_NE(readFile(dir / "d.json").find("\"frame\": 2,"), std::string::npos);
    // 8 << 20 is 8 MiB, 128 times the 64 KiB a line may have.
    writeFile(dir / "long.txt", "frames 1\ntype " + std::string(8 << 20, 'x') + "\nframes 1\n");
    EXPECT_EQ(run("--headless --script long.txt " + prefsArg()), 2);
    EXPECT_EQ(err(), "zarmasa: long.txt:2: line longer than 64 KiB\n");
}

TEST_F(Executable, ScriptDrivesPressesAndKeysAndDumpsWhatItSaw) {
    // The first dump comes after 2 + 3 = 5 frames. It needs no frame of its own, so the escape tap
    // just before it has not yet had its release frame.
    writeFile(dir / "run.txt",
              "size 400 300\n"
              "mouse 100 50\n"
              "press\n"
              "frames 2\n"
              "key tap space\n"
              "frames 3\n"
              "release\n"
              "key tap escape\n"
              "dump mid.json\n"
              "frames 1\n");
    ASSERT_EQ(run("--headless --seed 3 --script run.txt --dump end.json " + prefsArg()), 0) << err();
    const std::string mid = readFile(dir / "mid.json"), end = readFile(dir / "end.json");
    ASSERT_TRUE(JsonCheck::valid(mid)) << mid;
    ASSERT_TRUE(JsonCheck::valid(end)) << end;
    EXPECT_NE(mid.find("\"frame\": 5,"), std::string::npos);
    EXPECT_NE(mid.find("\"screen\": {\"width\": 400, \"height\": 300"), std::string::npos);
    // The script's y of 50 counts down from the top of a 300 pixel high screen, so the dump shows
    // 300 - 50 = 250.
    EXPECT_NE(mid.find("\"pointer\": [100, 250]"), std::string::npos) << "top-left pixels turned to bottom-left";
    EXPECT_NE(mid.find("\"scene\": \"main\""), std::string::npos);
    EXPECT_NE(mid.find("\"objects\": [\n    {\"id\": "), std::string::npos) << "the scene has objects";
    // frames 1, then the escape tap's release frame.
    EXPECT_NE(end.find("\"frame\": 7,"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite3")) << "preferences saved on exit";
}

TEST_F(Executable, WindowedRunsSaveScreenshotsOfTheRequestedSize) {
    writeFile(dir / "shots.txt", "frames 2\nscreenshot early.png\nsize 200 300\nframes 1\n");
    // The early picture is taken before the script's size command and the late one at the end of
    // the run, so the two must differ in size.
    ASSERT_EQ(run("--size 240x160 --script shots.txt --screenshot late.png " + prefsArg()), 0) << err();
    auto codec = zr::makeSdlImageCodec();
    auto decode = [&](const char* name) {
        const std::string bytes = readFile(dir / name);
        // The span only views the bytes, which live until decode has returned.
        return codec->decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    };
    const auto early = decode("early.png"), late = decode("late.png");
    ASSERT_TRUE(early && late);
    EXPECT_EQ(early->width, 240);
    EXPECT_EQ(early->height, 160);
    EXPECT_EQ(late->width, 200) << "the script resized the screen";
    EXPECT_EQ(late->height, 300);
    // Index 3 is the alpha byte of the first pixel.
    EXPECT_EQ(early->rgba[3], 255) << "frames are opaque";
}

TEST_F(Executable, HeadlessRunsSaySoInsteadOfTakingScreenshots) {
    // A screenshot that headless mode cannot take is reported but leaves the exit code at 0,
    // unlike a dump that fails to be written.
    EXPECT_EQ(run("--headless --frames 2 --screenshot x.png " + prefsArg()), 0) << err();
    EXPECT_FALSE(fs::exists(dir / "x.png"));
    EXPECT_NE(err().find("not written"), std::string::npos) << err();
}

// Collision sounds draw their clips while other clips may still be playing, which
// depends on the clock; none of that may reach the dice of a seeded roll.
TEST_F(Executable, ASeededRollGivesTheSameDiceHeadlessAndWithSound) {
    writeFile(dir / "roll.txt",
              "click bar\nclick d6button\nclick d20button\nclick d12button\nclick coinbutton\n"
              "click d10button\nframes 30\nmouse 640 400\npress\nframes 20\nrelease\nwait-rest 600\n");
    ASSERT_EQ(run("--headless --seed 5 --script roll.txt --dump quiet.json " + prefsArg()), 0) << err();
    // The first run saved its preferences here. The second must start without them too, or the two
    // runs would differ in more than sound.
    fs::remove(dir / "prefs.sqlite3");
    // The real mixer on SDL's dummy audio device.
    ASSERT_EQ(run("--seed 5 --script roll.txt --dump sound.json " + prefsArg()), 0) << err();
    const std::string quiet = readFile(dir / "quiet.json"), sound = readFile(dir / "sound.json");
    // Two dumps without dice would also be equal, so the comparison below means something only
    // once dice are known to be there.
    ASSERT_NE(quiet.find("zardegeri"), std::string::npos) << "the dice were spawned";
    EXPECT_EQ(quiet, sound);
}

TEST_F(Executable, AnInteractiveRunRefusesAWindowNobodySees) {
    // The value is copied because setenv may invalidate the pointer from getenv. An unset and an
    // empty variable both end up as an empty string, and both are restored as unset.
    const std::string kept = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    for (const char* driver : {"offscreen", "dummy"}) {
        ::setenv("SDL_VIDEODRIVER", driver, 1);
        // With neither --frames nor --script the run is interactive. The child process inherits
        // the driver set just above.
        EXPECT_EQ(run("--size 200x100 " + prefsArg()), 1) << driver;
        EXPECT_EQ(err(), "zarmasa: no display found\n") << driver;
    }
    if (kept.empty())
        ::unsetenv("SDL_VIDEODRIVER");
    else
        ::setenv("SDL_VIDEODRIVER", kept.c_str(), 1);
}

TEST_F(Executable, AStoreThatCannotKeepChangesEndsTheRunWithOne) {
    fs::create_directories(dir / "folder");
    writeFile(dir / "folder" / "inside", "kept");
    // A folder given for the preferences does not stop the run at the start with 2, as it does for
    // a script or dump; the run ends with 1.
    EXPECT_EQ(run("--headless --frames 2 --prefs folder"), 1);
    EXPECT_NE(err().find("changes will not be kept"), std::string::npos) << err();
    EXPECT_EQ(readFile(dir / "folder" / "inside"), "kept");
    EXPECT_EQ(fs::directory_iterator(dir / "folder")->path().filename(), "inside");
}

// The program as a package lays it out, moved somewhere else: it finds its
// resources from its own folder, and without them it says where it looked.
TEST_F(Executable, FindsItsResourcesWhereverItsPrefixLies) {
    const fs::path prefix = dir / "moved" / "usr";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share");
    fs::copy_file(binary, prefix / "bin" / "zarmasa");
    fs::copy(ZARMASA_DEFAULT_RESOURCES, prefix / "share" / "zarmasa", fs::copy_options::recursive);
    // Seen from lonely/zarmasa, the installed layout would be share/zarmasa in the test folder.
    // The packaged copy therefore lies under moved/usr, where this program does not find it.
    const fs::path lonely = dir / "lonely" / "zarmasa";
    fs::create_directories(lonely.parent_path());
    fs::copy_file(binary, lonely);

    binary = prefix / "bin" / "zarmasa";
    EXPECT_EQ(run("--headless --frames 2 " + prefsArg()), 0) << err();
    EXPECT_EQ(err().find("no packaged resources"), std::string::npos) << err();

    binary = lonely;
    // Missing resources are reported on stderr, yet the run still ends with 0.
    EXPECT_EQ(run("--headless --frames 2 " + prefsArg()), 0) << err();
    EXPECT_NE(err().find("no packaged resources in " + (lonely.parent_path().parent_path() / "share" / "zarmasa").string()),
              std::string::npos)
        << err();
    EXPECT_EQ(run("--headless --frames 2 --resources " + quoted(prefix / "share" / "zarmasa") + " " + prefsArg()), 0);
    EXPECT_EQ(err().find("no packaged resources"), std::string::npos) << err();
}

TEST_F(Executable, CarriesNoSourcePath) {
    const std::string bytes = readFile(binary);
    // readFile gives an empty string for a file it cannot open, and a search in that would find
    // nothing and pass.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find(ZARMASA_DEFAULT_RESOURCES), std::string::npos)
        << "the source folder's resources are compiled into the program";
}

}  // namespace
