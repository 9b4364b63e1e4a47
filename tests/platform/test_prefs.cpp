// The preferences store against real SQLite files in a temporary folder.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace fs = std::filesystem;

namespace zr {
namespace {

using LogCapture = log::Capture;

// Runs SQL on a database file with a connection of our own.
void execOnFile(const fs::path& file, const std::string& sql) {
    // SQLite creates a missing file but not a missing folder, and the tests call this before any
    // store has made the folder.
    fs::create_directories(file.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied before its buffer is freed, and rc is checked only after the close,
    // because a failing ASSERT returns from the function at once and would skip the cleanup.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Gives each test a store path of its own. SetUp creates nothing on disk, so a test decides
// whether the store finds no file, a healthy one or a spoiled one.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for tests within one process. The remove_all below clears what an earlier process
        // with the same id may have left.
        dir_ = fs::temp_directory_path() / ("zarmasa-prefs-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        file_ = dir_ / "nested" / "prefs.sqlite3";  // the store makes its directories
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Files next to the store that were moved aside.
    std::vector<fs::path> asideFiles() const {
        // An absent folder counts as no files, since directory_iterator throws on a path that does
        // not exist.
        std::vector<fs::path> found;
        if (!fs::exists(file_.parent_path())) return found;
        for (const auto& entry : fs::directory_iterator(file_.parent_path()))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(entry.path());
        return found;
    }

    // Root of all that a test writes; TearDown removes it whole. The store sits one folder deeper,
    // so a test can change the modes of the store's own folder and still reach it through this
    // one.
    fs::path dir_;
    fs::path file_;
};

// The inner scope closes the first store before the second opens, so the values checked at the end
// can only come from the file.
TEST_F(PrefsTest, ValuesSurviveReopening) {
    {
        Prefs prefs(file_);
        prefs.setInt("dicetheme", 3);
        prefs.setFloat("scalemultiplier", 1.25f);
        prefs.setString("language", "turkish");
        // Quotes, a semicolon and SQL text in a key must come back as plain characters, and the
        // prefs table must still be there afterwards.
        prefs.setString("Diceset_My set, \"quoted\" 'x'; DROP TABLE prefs;--", "d6button<1<6<<<FFFFFFFF<00000000<,");
        prefs.setString("empty", "");
        // The explicit length 3 keeps the zero byte and the "b" after it; built from a plain C
        // string, the value would end after "a".
        prefs.setString("nul", std::string("a\0b", 3));
        // The smallest positive float turns into zero if a conversion on the way to the file or
        // back rounds it or flushes it.
        prefs.setFloat("tiny", std::numeric_limits<float>::denorm_min());
        prefs.setInt("min", INT32_MIN);
        EXPECT_TRUE(prefs.save());
    }
    ASSERT_TRUE(fs::exists(file_));
    Prefs prefs(file_);
    EXPECT_EQ(prefs.getInt("dicetheme"), 3);
    EXPECT_EQ(prefs.getFloat("scalemultiplier"), 1.25f);
    EXPECT_EQ(prefs.getString("language"), "turkish");
    EXPECT_EQ(prefs.getString("Diceset_My set, \"quoted\" 'x'; DROP TABLE prefs;--"),
              "d6button<1<6<<<FFFFFFFF<00000000<,");
    // getString gives "" for an absent key too, so only hasKey tells a stored empty string from a
    // lost one.
    EXPECT_TRUE(prefs.hasKey("empty"));
    EXPECT_EQ(prefs.getString("nul"), std::string("a\0b", 3));
    EXPECT_EQ(prefs.getFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(prefs.getInt("min"), INT32_MIN);
    EXPECT_TRUE(asideFiles().empty());
}

// Nothing calls save here: the destructor at the end of the scope has to write the pending value.
TEST_F(PrefsTest, DestructionSavesPendingChanges) {
    {
        Prefs prefs(file_);
        prefs.setInt("mute", 1);
    }
    EXPECT_EQ(Prefs(file_).getInt("mute"), 1);
}

TEST_F(PrefsTest, TypesAndAbsentKeysReadAsZero) {
    Prefs prefs = Prefs::inMemory();
    EXPECT_TRUE(prefs.path().empty());
    prefs.setInt("i", 7);
    prefs.setFloat("f", 2.5f);
    prefs.setString("s", "text");

    // One row per key with what each of the three getters must return: a getter of another type
    // than the stored one answers as if the key were absent.
    struct Case {
        const char* key;
        int32_t asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {"i", 7, 0.0f, ""},
        {"f", 0, 2.5f, ""},
        {"s", 0, 0.0f, "text"},
        {"absent", 0, 0.0f, ""},
        {"I", 0, 0.0f, ""},  // keys are case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(prefs.getInt(c.key), c.asInt);
        EXPECT_EQ(prefs.getFloat(c.key), c.asFloat);
        EXPECT_EQ(prefs.getString(c.key), c.asString);
    }
    // The caller's fallback is returned for an absent key and also for a key of another type, as
    // "i" still holds the int 7 here.
    EXPECT_EQ(prefs.getInt("absent", 5), 5);
    EXPECT_EQ(prefs.getString("i", "fallback"), "fallback");

    // A set with another type replaces the type.
    prefs.setString("i", "now text");
    EXPECT_EQ(prefs.getInt("i"), 0);
    EXPECT_EQ(prefs.getString("i"), "now text");
}

// The first save puts "k" in the file as an int, so the save on destruction has to replace both
// value and type of an existing row. Afterwards getInt reads 0 because the key is a float.
TEST_F(PrefsTest, TypeChangesAndSpecialFloatsPersist) {
    {
        Prefs prefs(file_);
        prefs.setInt("k", 1);
        ASSERT_TRUE(prefs.save());
        prefs.setFloat("k", -0.0f);
        prefs.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        prefs.setFloat("inf", -std::numeric_limits<float>::infinity());
    }
    Prefs prefs(file_);
    EXPECT_EQ(prefs.getInt("k"), 0);
    // -0.0f compares equal to 0.0f, so the sign bit is tested instead. The fallback 1.0f has a
    // clear sign bit, so a lost key fails here as well.
    EXPECT_TRUE(std::signbit(prefs.getFloat("k", 1.0f)));
    EXPECT_TRUE(std::isnan(prefs.getFloat("nan")));
    EXPECT_EQ(prefs.getFloat("inf"), -std::numeric_limits<float>::infinity());
}

// Stored numbers outside a key's bounds read as its fallback, and say so once per key.
TEST(PrefKeys, RefuseStoredNumbersOutsideTheirBounds) {
    // The arguments are name, fallback, lowest and highest value. The fallback may lie outside the
    // bounds: 0 is not within 0.5 to 3 and is still returned.
    constexpr PrefKey<float> scale{"scale", 0.0f, 0.5f, 3.0f};
    constexpr PrefKey<int32_t> flag{"flag", 0, 0, 1};
    constexpr PrefKey<float> open{"open", 2.0f};  // no bounds: only non-finite values are refused
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float stored;
        float expected;
    };
    const Case scales[] = {
        {1.5f, 1.5f}, {0.5f, 0.5f}, {3.0f, 3.0f},  // inside, both ends included
        {0.0f, 0.0f},                              // the fallback itself
        {std::nanf(""), 0.0f}, {1e30f, 0.0f}, {-1.0f, 0.0f}, {0.2f, 0.0f}, {inf, 0.0f},
    };
    for (const Case& c : scales) {
        // Each case gets a fresh store, because a refused key is reported once per store: the
        // second get below must stay silent, while the next case must be able to report again.
        Prefs prefs = Prefs::inMemory();
        prefs.setFloat("scale", c.stored);
        log::Capture log;
        EXPECT_EQ(prefs.get(scale), c.expected) << c.stored;
        EXPECT_EQ(prefs.get(scale), c.expected) << c.stored;
        // Expects no line when the stored value comes back unchanged, which covers 0.0, out of
        // bounds but equal to the fallback. A stored 0.2 gives 0 and one line; NaN never equals
        // the expected 0, so it also counts as refused.
        EXPECT_EQ(log.count("'scale'"), c.expected == c.stored ? 0 : 1) << c.stored << ": one line per key";
    }
    Prefs prefs = Prefs::inMemory();
    prefs.setInt("flag", 7);
    prefs.setFloat("open", -inf);
    prefs.setFloat("scale", 2.0f);
    log::Capture log;
    EXPECT_EQ(prefs.get(flag), 0);
    EXPECT_EQ(prefs.get(open), 2.0f);
    EXPECT_EQ(prefs.get(scale), 2.0f);
    // The guard in the failure message matters: indexing an empty vector is undefined, and the
    // list is empty exactly when the expected line is missing.
    EXPECT_EQ(log.count("'flag' holds 7"), 1) << (log.lines.empty() ? "" : log.lines[0]);
    EXPECT_EQ(log.count("'open' holds -Infinity"), 1);
    prefs.setFloat("open", -1e30f);
    EXPECT_EQ(prefs.get(open), -1e30f) << "finite values of an unbounded key stand";
    EXPECT_EQ(prefs.getInt("flag"), 7) << "the stored value itself is left as it is";
}

// The first save puts 20 rows in the file, so the second has to delete real rows and write the two
// new values together. key3 must be gone for readers even before that save.
TEST_F(PrefsTest, DeleteAllThenSaveRemovesTheRows) {
    {
        Prefs prefs(file_);
        for (int i = 0; i < 20; ++i) prefs.setInt("key" + std::to_string(i), i);
        ASSERT_TRUE(prefs.save());
        prefs.deleteAll();
        // A full reset rewrites a few keys after clearing.
        prefs.setFloat("scalemultiplier", 1.0f);
        prefs.setInt("dicetheme", 1);
        EXPECT_FALSE(prefs.hasKey("key3"));
        ASSERT_TRUE(prefs.save());
    }
    Prefs prefs(file_);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(prefs.hasKey("key" + std::to_string(i))) << i;
    EXPECT_EQ(prefs.getFloat("scalemultiplier"), 1.0f);
    EXPECT_EQ(prefs.getInt("dicetheme"), 1);
}

// Covers three kinds of deletion: "a" has a row in the file, "c" exists only as a pending change,
// and the last key never existed. The destructor writes the result.
TEST_F(PrefsTest, DeleteKeyRemovesOneRow) {
    {
        Prefs prefs(file_);
        prefs.setInt("a", 1);
        prefs.setInt("b", 2);
        ASSERT_TRUE(prefs.save());
        prefs.deleteKey("a");
        prefs.setInt("c", 3);
        prefs.deleteKey("c");  // set and deleted before any save
        prefs.deleteKey("never there");
        EXPECT_FALSE(prefs.hasKey("a"));
    }
    Prefs prefs(file_);
    EXPECT_FALSE(prefs.hasKey("a"));
    EXPECT_EQ(prefs.getInt("b"), 2);
    EXPECT_FALSE(prefs.hasKey("c"));
}

// Each file must be renamed rather than deleted or reused, with one log line, and a working store
// must take its place. The second open has to be silent, which shows that the replacement is a
// proper store.
TEST_F(PrefsTest, UnusableFilesAreMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& file) {
             fs::create_directories(file.parent_path());
             std::ofstream out(file, std::ios::binary);
             // The fixed seed makes the same 8192 bytes on every run, so a failure can be
             // repeated.
             std::mt19937 random(5);
             for (int i = 0; i < 8192; ++i) out.put(static_cast<char>(random()));
         }},
        {"text file", [](const fs::path& file) {
             fs::create_directories(file.parent_path());
             std::ofstream(file) << "dicetheme=3\n";
         }},
        {"another schema", [](const fs::path& file) { execOnFile(file, "CREATE TABLE prefs(name TEXT, data BLOB)"); }},
        {"another program's database", [](const fs::path& file) { execOnFile(file, "CREATE TABLE scores(x)"); }},
        {"a damaged page",
         [](const fs::path& file) {
             {
                 // The store closes at the end of this scope, which lets SQLite fold the
                 // write-ahead log into the main file. 2000 values of 100 bytes make over 200,000
                 // bytes, so the middle lies past 100,000, beyond a first page of even the largest
                 // size SQLite allows, 65,536.
                 Prefs prefs(file);
                 for (int i = 0; i < 2000; ++i) prefs.setString("key" + std::to_string(i), std::string(100, 'v'));
             }
             // Overwrite the middle of the file, past the header page.
             std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
             io.seekp(static_cast<std::streamoff>(fs::file_size(file) / 2));
             for (int i = 0; i < 8192; ++i) io.put(static_cast<char>(0xA5));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        c.spoil(file_);
        // Measured before the store opens, because afterwards a new file stands at this path.
        const auto spoiledSize = fs::file_size(file_);
        {
            LogCapture capture;
            Prefs prefs(file_);
            ASSERT_EQ(capture.lines.size(), 1u);
            EXPECT_NE(capture.lines[0].find("moved to"), std::string::npos) << capture.lines[0];
            EXPECT_FALSE(prefs.hasKey("key1"));
            prefs.setInt("fresh", 1);
            EXPECT_TRUE(prefs.save());
        }
        const std::vector<fs::path> aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fs::file_size(aside[0]), spoiledSize);  // kept as it was, for inspection
        LogCapture capture;
        EXPECT_EQ(Prefs(file_).getInt("fresh"), 1);
        EXPECT_TRUE(capture.lines.empty());
    }
}

// A regular file stands where the store needs a folder, so the path can never be created. Saving
// succeeds while nothing is pending, then fails once a value is set, without a second log line.
TEST_F(PrefsTest, AStoreThatCannotBeCreatedLivesInMemory) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "blocker") << "a file where a directory should be";
    LogCapture capture;
    Prefs prefs(dir_ / "blocker" / "prefs.sqlite3");
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("changes will not be kept"), std::string::npos) << capture.lines[0];
    EXPECT_FALSE(prefs.keepsChanges());
    EXPECT_TRUE(prefs.save()) << "nothing to save yet";
    prefs.setInt("x", 4);
    EXPECT_EQ(prefs.getInt("x"), 4);
    EXPECT_FALSE(prefs.save());
    EXPECT_EQ(capture.lines.size(), 1u) << "said once, when opened";
}

// Reads the raw bytes without SQLite, so the reading itself changes nothing. A file that cannot be
// opened yields an empty string.
std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Things that are not store files stay exactly what they are.
TEST_F(PrefsTest, NonFilesAreLeftAloneAndTheStoreLivesInMemory) {
    // type is what fs::status must still report after the store has come and gone. fs::status
    // follows links, so a link to the null device counts as a character device too.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        fs::file_type type;
    };
    const Case cases[] = {
        {"directory",
         [](const fs::path& at) {
             fs::create_directories(at);
             std::ofstream(at / "inside") << "kept";
         },
         fs::file_type::directory},
        {"FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }, fs::file_type::fifo},
        {"device",
         [](const fs::path& at) {
             // The null device itself where we may make one, else a link to it.
             if (mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) fs::create_symlink("/dev/null", at);
         },
         fs::file_type::character},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(file_.parent_path());
        c.make(file_);
        {
            LogCapture capture;
            // Opening a FIFO only for reading blocks until a writer appears, so getting past this
            // line also shows that the store does not wait on one.
            Prefs prefs(file_);
            ASSERT_EQ(capture.lines.size(), 1u);
            EXPECT_NE(capture.lines[0].find("changes will not be kept"), std::string::npos) << capture.lines[0];
            EXPECT_FALSE(prefs.keepsChanges());
            prefs.setInt("x", 4);
            EXPECT_EQ(prefs.getInt("x"), 4);
            EXPECT_FALSE(prefs.save());
        }
        EXPECT_EQ(fs::status(file_).type(), c.type);
        // Lists the whole folder, so a journal left beside the entry is caught as well as a
        // renamed copy.
        std::vector<std::string> beside;
        for (const auto& entry : fs::directory_iterator(file_.parent_path()))
            beside.push_back(entry.path().filename().string());
        EXPECT_EQ(beside, std::vector<std::string>{file_.filename().string()});
        if (c.type == fs::file_type::directory) {
            EXPECT_EQ(fileBytes(file_ / "inside"), "kept");
        }
    }
    // file_ still holds the last case, the device. lstat does not follow links, so the number is
    // compared only where mknod made a real node; it would differ if the node had been replaced by
    // another device.
    struct stat device {};
    if (lstat(file_.c_str(), &device) == 0 && S_ISCHR(device.st_mode)) {
        EXPECT_EQ(device.st_rdev, makedev(1, 3));
    }
}

// Runs body in a child process: as the user "nobody" when we are root (root
// ignores file modes), and with a private mount table when asked. The body
// returns its failures as text; empty means it passed.
struct ChildRun {
    bool skipped = false;
    std::string failures;
};
// Test assertions made in the child would never reach the parent's results, so the body returns
// text that travels through a pipe. Changing user is left to the body, which calls dropRoot
// itself.
ChildRun inChild(bool privateMounts, const std::function<std::string()>& body) {
    int channel[2];
    if (pipe(channel) != 0) return {false, "pipe failed"};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string report;
        // A new mount namespace can still pass mounts back to the parent's when "/" is shared, so
        // the whole tree is made private first. Both calls need privileges, so a refusal is a skip
        // and not a failure.
        if (privateMounts && (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0))
            report = "skip";
        if (report.empty()) report = body();
        // _exit ends the child without running exit handlers or flushing output buffers copied
        // from the parent by fork. Code 2 tells the parent that the report was not delivered.
        if (!report.empty() && write(channel[1], report.data(), report.size()) < 0) _exit(2);
        _exit(0);
    }
    // The parent has to close its own write end, or read would never see the end of the data and
    // the loop below would hang.
    close(channel[1]);
    std::string report;
    char buffer[4096];
    // The pipe is drained before waitpid: a child with a report larger than the pipe holds would
    // block in write while the parent waited for it to exit.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, std::size_t(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (child ended badly: " + std::to_string(status) + ")";
    // Only the exact word counts. If the child also ended badly, text was appended above, and the
    // run is reported as a failure.
    if (report == "skip") return {true, ""};
    return {false, report};
}

// The group changes first, because a process that has given up root may no longer change it. This
// cannot be undone, so it is called only in a child process.
bool dropRoot() {
    if (geteuid() != 0) return true;
    return setgid(65534) == 0 && setuid(65534) == 0;
}

// The keys run from "setting0" to "setting69"; the tests read "setting69" by name, so lowering
// this number means changing them too.
constexpr int kHealthyValues = 70;

// The store has to be closed before the journal mode changes, since leaving WAL needs the file to
// itself. The mode is kept in the file, so later connections find it.
void writeHealthyStore(const fs::path& file, bool rollbackJournal) {
    {
        Prefs prefs(file);
        for (int i = 0; i < kHealthyValues; ++i) prefs.setInt("setting" + std::to_string(i), i);
    }
    if (rollbackJournal) execOnFile(file, "PRAGMA journal_mode=DELETE");
}

// Opens the store and checks that it read what it could, said once that
// changes will not be kept, and refuses to pretend a save worked.
std::string openUnwritable(const fs::path& file, bool valuesReadable) {
    // Failures are collected as text instead of asserted, so the same checks work inside a child
    // process and directly in a test.
    std::string failures;
    LogCapture capture;
    Prefs prefs(file);
    if (capture.lines.size() != 1) failures += "expected one log line, got " + std::to_string(capture.lines.size()) + "; ";
    for (const std::string& line : capture.lines)
        if (line.find("changes will not be kept") == std::string::npos) failures += "log: " + line + "; ";
    int read = 0;
    // Each comparison adds 1 or 0. The fallback -1 never equals an index, so an absent value is
    // not counted, not even for setting0.
    for (int i = 0; i < kHealthyValues; ++i) read += prefs.getInt("setting" + std::to_string(i), -1) == i;
    // An unreadable store must give exactly 0 values: a partial read such as 12 of 70 fails in
    // both modes.
    if (read != (valuesReadable ? kHealthyValues : 0)) failures += "read " + std::to_string(read) + " values; ";
    if (prefs.keepsChanges()) failures += "claims to keep changes; ";
    prefs.setInt("new", 1);
    if (prefs.save()) failures += "a save claims success; ";
    return failures;
}

// The child runs as another user, and the owner bits of the modes under test apply only if that
// user owns the files. The iterator does not yield dir itself, hence the last call.
void chownTree(const fs::path& dir) {
    if (geteuid() != 0) return;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) ASSERT_EQ(chown(entry.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
}

// Healthy stores we may not write are read, left byte for byte as they were,
// and never moved aside.
TEST_F(PrefsTest, HealthyStoresThatCannotBeWrittenAreReadAndLeftAlone) {
    struct Case {
        const char* name;
        bool rollbackJournal;
        fs::perms fileMode, folderMode;
    };
    // In octal these are 0644 and 0444 for the file, and 0755 and 0555 for the folder.
    const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    const fs::perms ro = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms folderRw = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    const fs::perms folderRo = folderRw & ~fs::perms::owner_write;
    // Crosses both journal modes with both ways of refusing a write. The folder matters on its
    // own: SQLite keeps journal, -wal and -shm files beside the database, so a writable file in a
    // read-only folder still cannot be updated.
    const Case cases[] = {
        {"read-only rollback store", true, ro, folderRw},
        {"read-only WAL store", false, ro, folderRw},
        {"rollback store in a read-only folder", true, rw, folderRo},
        {"WAL store in a read-only folder", false, rw, folderRo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        // The order counts: the store is written and its bytes recorded while all is writable,
        // then ownership changes, and the restrictive modes come last.
        writeHealthyStore(file_, c.rollbackJournal);
        const std::string before = fileBytes(file_);
        chownTree(dir_);
        fs::permissions(dir_, folderRw);
        fs::permissions(file_, c.fileMode);
        fs::permissions(file_.parent_path(), c.folderMode);
        const ChildRun run = inChild(false, [&] { return dropRoot() ? openUnwritable(file_, true) : "cannot drop root"; });
        EXPECT_EQ(run.failures, "");
        // Write permission returns to the folder before the store is opened again and before
        // remove_all has to delete its entries.
        fs::permissions(file_.parent_path(), folderRw);
        EXPECT_EQ(fileBytes(file_), before);
        EXPECT_TRUE(asideFiles().empty());
        EXPECT_EQ(Prefs(file_).getInt("setting69"), 69);
    }
}

TEST_F(PrefsTest, ALockedStoreIsLeftAlone) {
    for (const bool rollbackJournal : {true, false}) {
        SCOPED_TRACE(rollbackJournal ? "rollback journal" : "WAL");
        fs::remove_all(dir_);
        writeHealthyStore(file_, rollbackJournal);
        const std::string before = fileBytes(file_);
        // Another program holds the store for itself.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
        // In WAL mode an exclusive transaction still lets others read. Exclusive locking mode, set
        // before the connection first touches the file, shuts readers out too; with a rollback
        // journal BEGIN EXCLUSIVE does that alone.
        if (!rollbackJournal) {
            ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(openUnwritable(file_, false), "");
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // The raw read waits until the other connection is closed: closing any descriptor of a
        // file drops all POSIX locks the process holds on it, which would end the lock under test.
        EXPECT_EQ(fileBytes(file_), before);
        EXPECT_TRUE(asideFiles().empty());
        EXPECT_EQ(Prefs(file_).getInt("setting69"), 69);
    }
}

// A disk that is full at start-up: a tiny file system filled to the brim.
TEST_F(PrefsTest, AFullDiskAtStartKeepsTheStore) {
    fs::create_directories(dir_);
    // The child fills its own copy of this string after the fork and the parent's stays empty, so
    // the comparison has to happen inside the body.
    std::string before;
    const ChildRun run = inChild(true, [&]() -> std::string {
        // The mount exists only in the child's private mount table and goes away with it, so
        // nothing has to be unmounted.
        if (mount("zarmasa-tiny", dir_.c_str(), "tmpfs", 0, "size=256k") != 0) return "skip";
        writeHealthyStore(file_, false);
        before = fileBytes(file_);
        {
            std::ofstream filler(dir_ / "filler", std::ios::binary);
            const std::string block(4096, 'f');
            // The loop needs no body: it writes blocks of 4096 bytes until the full file system
            // puts the stream in a failed state. At 256 KiB, fewer than 64 blocks fit beside the
            // store.
            while (filler.write(block.data(), block.size())) {
            }
        }
        std::string failures = openUnwritable(file_, true);
        if (fileBytes(file_) != before) failures += "the store changed; ";
        for (const auto& entry : fs::directory_iterator(file_.parent_path()))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) failures += "moved aside; ";
        return failures;
    });
    if (run.skipped) GTEST_SKIP() << "no private tmpfs can be mounted here";
    EXPECT_EQ(run.failures, "");
}

TEST_F(PrefsTest, AFailedSaveKeepsTheValuesForTheNextSave) {
    Prefs prefs(file_);
    prefs.setInt("before", 1);
    ASSERT_TRUE(prefs.save());

    // Another connection holds the write lock past the busy timeout.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock without changing anything, so the store's saves fail
    // while its file stays as it was.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // One new value and one deletion are pending, so the later save must prove that neither kind
    // of change was dropped by the failures.
    prefs.setInt("after", 2);
    prefs.deleteKey("before");
    {
        LogCapture capture;
        EXPECT_FALSE(prefs.save());
        EXPECT_FALSE(prefs.save()) << "the app's last save, then the store's own when it closes";
        EXPECT_EQ(capture.lines.size(), 1u) << "a run of failed saves is said once";
    }
    EXPECT_EQ(prefs.getInt("after"), 2);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(prefs.save());
    // Opened while prefs is still alive, so these values come from the successful save and not
    // from its destructor.
    Prefs reopened(file_);
    EXPECT_EQ(reopened.getInt("after"), 2);
    EXPECT_FALSE(reopened.hasKey("before"));
}

// The pending value passes through a move construction and a move assignment, the latter onto a
// store that already exists. Nothing saves explicitly, so the last owner must write it, and the
// emptied stores must not disturb the file when they are destroyed.
TEST_F(PrefsTest, MovingAStoreKeepsItsPendingChanges) {
    {
        Prefs first(file_);
        first.setInt("moved", 9);
        Prefs second = std::move(first);
        Prefs third = Prefs::inMemory();
        third = std::move(second);
    }
    EXPECT_EQ(Prefs(file_).getInt("moved"), 9);
}

// WAL mode is recorded in the file, so a separate connection that sets nothing itself can see it.
// No value is set, so opening alone must have created the store.
TEST_F(PrefsTest, StoresUseWalMode) {
    { Prefs prefs(file_); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The text belongs to the statement and is valid only until it is finalized, so the comparison
    // comes first.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// A writer killed at random moments always leaves one whole generation behind.
TEST_F(PrefsTest, AKilledWriterLeavesOneWholeGeneration) {
    // Three values for each of 40 keys plus the counter make 121 rows that have to change together
    // in each save.
    constexpr int kKeys = 40;
    constexpr int kRounds = 6;
    auto key = [](int i) { return "key" + std::to_string(i); };

    // Every saved generation n holds: ints = n, floats = n / 2, strings = "g<n>",
    // and "generation" = n. Every tenth generation starts from deleteAll.
    auto writeGenerations = [&]() {
        Prefs prefs(file_);
        // Continues from what the previous round left, so the numbers keep rising over the rounds
        // and a lost save shows as a step back.
        int generation = prefs.getInt("generation");
        // A limit for a writer whose parent died and cannot kill it; in a normal round the kill
        // comes within a quarter of a second.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            ++generation;
            // Clearing and rewriting belong to one save, so a kill in the middle must never reveal
            // an emptied store.
            if (generation % 10 == 0) prefs.deleteAll();
            for (int i = 0; i < kKeys; ++i) {
                prefs.setInt(key(i), generation);
                prefs.setFloat(key(i) + "f", generation / 2.0f);
                prefs.setString(key(i) + "s", "g" + std::to_string(generation) + std::string(200, 'x'));
            }
            prefs.setInt("generation", generation);
            // _exit skips the store's destructor, which would try to save again, and code 3 shows
            // up in the parent's check of how the child ended.
            if (!prefs.save()) _exit(3);
        }
        _exit(0);
    };

    std::mt19937 random(std::random_device{}());
    int lastGeneration = 0;
    for (int round = 0; round < kRounds; ++round) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        // This call never returns, which keeps the child from running the parent's half of the
        // loop.
        if (child == 0) writeGenerations();
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(30, 250)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        LogCapture capture;
        Prefs prefs(file_);
        EXPECT_TRUE(capture.lines.empty()) << capture.lines.front();
        const int generation = prefs.getInt("generation");
        // Equal is allowed, because the writer may be killed before its first save of the round.
        // Smaller would mean that a generation already seen in the file was lost.
        EXPECT_GE(generation, lastGeneration);
        if (generation == 0) continue;  // killed before its first save
        // For generation 7 each key must hold 7, 3.5 and "g7" followed by 200 x's. A mixture of
        // two generations fails at the first key that differs.
        for (int i = 0; i < kKeys; ++i) {
            ASSERT_EQ(prefs.getInt(key(i)), generation) << key(i);
            ASSERT_EQ(prefs.getFloat(key(i) + "f"), generation / 2.0f) << key(i);
            ASSERT_EQ(prefs.getString(key(i) + "s"), "g" + std::to_string(generation) + std::string(200, 'x'));
        }
        lastGeneration = generation;
    }
    EXPECT_TRUE(asideFiles().empty());
    // Passing 10 also means that at least one generation starting from deleteAll was saved.
    EXPECT_GT(lastGeneration, 10) << "the writers saved too little to test anything";
}

TEST(PrefsPath, FollowsXdgDataHomeThenHomeThenThePasswordDatabase) {
    struct Saved {
        // optional keeps a variable that was unset apart from one that was set but empty, so both
        // can be restored exactly.
        std::optional<std::string> xdg, home;
    } saved;
    if (const char* v = std::getenv("XDG_DATA_HOME")) saved.xdg = v;
    if (const char* v = std::getenv("HOME")) saved.home = v;

    setenv("XDG_DATA_HOME", "/data/home", 1);
    setenv("HOME", "/home/user", 1);
    EXPECT_EQ(Prefs::defaultPath(), fs::path("/data/home/zarmasa/prefs.sqlite3"));
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(Prefs::defaultPath(), fs::path("/home/user/.local/share/zarmasa/prefs.sqlite3"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Prefs::defaultPath(), fs::path("/home/user/.local/share/zarmasa/prefs.sqlite3"));
    // Path comparison works element by element and ignores doubled separators; comparing as text
    // checks the exact spelling.
    const std::string asText = Prefs::defaultPath();
    EXPECT_EQ(asText, "/home/user/.local/share/zarmasa/prefs.sqlite3");

    // Without a usable HOME the password database says where home is, never the working folder.
    const passwd* user = getpwuid(getuid());
    ASSERT_TRUE(user != nullptr && user->pw_dir != nullptr) << "the test user has no password entry";
    const fs::path fromDatabase = fs::path(user->pw_dir) / ".local/share/zarmasa/prefs.sqlite3";
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        // Unset, empty and relative values must all lead to the password database.
        home ? setenv("HOME", home, 1) : unsetenv("HOME");
        EXPECT_EQ(Prefs::defaultPath(), fromDatabase) << (home ? home : "HOME unset");
    }

    // The environment belongs to the whole process, so both variables are put back for the tests
    // that run later.
    saved.xdg ? setenv("XDG_DATA_HOME", saved.xdg->c_str(), 1) : unsetenv("XDG_DATA_HOME");
    saved.home ? setenv("HOME", saved.home->c_str(), 1) : unsetenv("HOME");
}

}  // namespace
}  // namespace zr
