// The resource store over a real directory tree in a temporary folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/backends.h"
#include "platform/core/log.h"
#include "platform/core/resource_files.h"
#include "platform/core/resources.h"

namespace fs = std::filesystem;

namespace zr {
namespace {

using LogCapture = log::Capture;

// A packaged-resources tree: <temp>/res is the root, <temp>/secret.txt lies outside it.
class ResourceFilesTest : public ::testing::Test {
protected:
    // Runs before each test, so each one starts from a freshly written tree and may change it
    // without affecting the others.
    void SetUp() override {
        static int counter = 0;
        // The process id keeps parallel test processes apart and the counter keeps tests within
        // one process apart, so no two share a folder.
        base_ = fs::temp_directory_path() /
                ("zarmasa-resources-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // Process ids get reused, so a run that died before TearDown may have left a folder of
        // this name. Its stray files would show up in the listings.
        fs::remove_all(base_);
        root_ = base_ / "res";
        write("aaDil.xml", "<lang/>");
        write("plain", "exact");
        write("plain.txt", "with extension");
        write("b.tar.gz", "archive");
        // The escape \xBF ends at 'h' because that is no hex digit. Text starting with a letter
        // from a to f would be swallowed into the escape.
        write("bom.txt", "\xEF\xBB\xBFhello");
        write("themes/1.txt", "one");
        write("themes/2.txt", "two");
        write("themes/10.txt", "ten");
        write("themes/.hidden", "skip me");
        write("themes/sub/3.txt", "in a subfolder");
        write("audio/zaratma/hit1.wav", "RIFF1");
        write("audio/zaratma/hit2.ogg", "OggS2");
        write("decks/x.png", "png");
        write("decks/x.jpg", "jpg");
        write("decks/b.PNG", "upper-case extension");
        write("decks/aDeckData.xml", "<deck/>");
        // Written directly because write() puts everything under root_. base_ already exists here,
        // since the earlier write() calls created it along with root_.
        std::ofstream(base_ / "secret.txt") << "outside";
    }
    void TearDown() override { fs::remove_all(base_); }

    // Creates missing parent folders and replaces a file that already exists, which the image list
    // test relies on. Binary mode keeps the bytes exactly as given on every platform.
    void write(const std::string& relative, const std::string& content) {
        const fs::path file = root_ / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

    fs::path base_;
    fs::path root_;
};

TEST_F(ResourceFilesTest, ResolvesPathsWithoutExtension) {
    const ResourceFiles files(root_);
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"aaDil", "<lang/>"},
        {"themes/10", "ten"},
        {"plain", "exact"},                 // the file without extension comes first
        {"plain.txt", "with extension"},    // a full file name works too
        {"b.tar", "archive"},               // only the last extension is dropped
        {"decks/x", "jpg"},                 // first of several in name order
        {"themes//2", "two"},               // repeated '/' count as one
        {"audio/zaratma/hit1", "RIFF1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture capture;
        const std::optional<std::string> text = files.text(c.path);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.expected);
        EXPECT_TRUE(files.exists(c.path));
        // A successful lookup logs nothing, even where several files match, as with decks/x.
        EXPECT_TRUE(capture.lines.empty());
    }
    // resolve() gives the full path on disk with the extension that was found, not the shortened
    // resource path.
    EXPECT_EQ(files.resolve("themes/1"), root_ / "themes" / "1.txt");
}

TEST_F(ResourceFilesTest, ExtensionListsNarrowLookupsInAnyCase) {
    const ResourceFiles files(root_);
    // Without a list this path gives x.jpg, which sorts before x.png. The list takes x.jpg out of
    // the running.
    EXPECT_EQ(files.text("decks/x", {".png"}), "png");
    EXPECT_EQ(files.text("decks/b", {".png"}), "upper-case extension");
    EXPECT_EQ(files.resolve("plain", {".TXT"}), root_ / "plain.txt");  // the bare file has no extension
    // aDeckData.xml exists, but its extension is not in the list, so the path counts as missing.
    EXPECT_FALSE(files.exists("decks/aDeckData", {".png", ".jpg"}));
}

TEST_F(ResourceFilesTest, MissingResourcesGiveNulloptAndOneLogLine) {
    const ResourceFiles files(root_);
    // Near misses: "b" fails because b.tar.gz shortens to b.tar, "themes/3" because 3.txt lies one
    // folder deeper, "audio" because it is a folder, and "themes/.hid" because the start of a name
    // is no match.
    for (const char* path : {"nope/x", "b", "themes/3", "audio", "themes/.hid", ""}) {
        SCOPED_TRACE(path);
        LogCapture capture;
        EXPECT_FALSE(files.text(path).has_value());
        EXPECT_FALSE(files.bytes(path).has_value());
        // Fatal on failure, because the next check indexes into the lines.
        ASSERT_EQ(capture.lines.size(), 2u);  // one per call
        EXPECT_EQ(capture.lines[0], "resource not found: " + std::string(path));
        EXPECT_FALSE(files.exists(path));
        EXPECT_TRUE(files.resolve(path).empty());
        EXPECT_EQ(capture.lines.size(), 2u);  // asking is silent
    }
}

TEST_F(ResourceFilesTest, TextDropsAByteOrderMarkButBytesKeepIt) {
    const ResourceFiles files(root_);
    EXPECT_EQ(files.text("bom"), "hello");
    const std::optional<std::vector<uint8_t>> bytes = files.bytes("bom");
    ASSERT_TRUE(bytes.has_value());
    // Three bytes of mark plus five of "hello".
    EXPECT_EQ(bytes->size(), 8u);
    EXPECT_EQ((*bytes)[0], 0xEF);
}

TEST_F(ResourceFilesTest, ListsFilesDirectlyInAFolderInNaturalOrder) {
    const ResourceFiles files(root_);
    struct Case {
        const char* folder;
        ResourceFiles::Extensions extensions;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // hidden files and subfolders are left out
        {"themes", {}, {"themes/1", "themes/2", "themes/10"}},
        {"themes/", {}, {"themes/1", "themes/2", "themes/10"}},
        {"audio/zaratma/", {}, {"audio/zaratma/hit1", "audio/zaratma/hit2"}},
        // x.png and x.jpg are one resource
        {"decks", {".png", ".jpg"}, {"decks/b", "decks/x"}},
        {"decks", {}, {"decks/aDeckData", "decks/b", "decks/x"}},
        {"", {".xml"}, {"aaDil"}},
        {"nothing/here", {}, {}},
        {"aaDil", {}, {}},  // a file is not a folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        LogCapture capture;
        // Entries carry the folder prefix and drop the extension, so each can be passed straight
        // back to a lookup. "themes/" gives the same entries as "themes", without a doubled slash.
        EXPECT_EQ(files.list(c.folder, c.extensions), c.expected);
        EXPECT_EQ(files.count(c.folder, c.extensions), static_cast<int>(c.expected.size()));
        // An absent folder lists as empty without a log line, unlike text() or bytes() on an
        // absent file.
        EXPECT_TRUE(capture.lines.empty());
    }
}

TEST_F(ResourceFilesTest, PathsThatWouldLeaveTheRootAreRefused) {
    // Proves that the escape target exists. Otherwise "../secret" could fail merely for lack of a
    // file, and the test would show nothing.
    ASSERT_TRUE(fs::exists(root_ / ".." / "secret.txt"));
    const ResourceFiles files(root_);
    // "themes/./1" would stay inside the root but is refused as well. The last entry needs its
    // length of 7: built from a plain literal, the string would end at the zero byte and become
    // "aaDil", which exists.
    const std::string unsafe[] = {
        "../secret", "themes/../../secret", "/etc/passwd", "..", "themes/./1",
        "themes\\1", std::string("aaDil\0x", 7),
    };
    for (const std::string& path : unsafe) {
        SCOPED_TRACE(path);
        LogCapture capture;
        EXPECT_FALSE(files.text(path).has_value());
        EXPECT_TRUE(files.resolve(path).empty());
        EXPECT_TRUE(files.list(path).empty());
        // text(), resolve() and list() log one line each. resolve() and list() are silent for a
        // merely missing path, but not for a refused one.
        ASSERT_EQ(capture.lines.size(), 3u);  // one line per call, and only that one
        EXPECT_NE(capture.lines[0].find("unsafe resource path"), std::string::npos) << capture.lines[0];
    }
}

TEST_F(ResourceFilesTest, AMissingRootFindsNothing) {
    // Starts before the constructor, so the single line expected below is the total for
    // construction and the three calls.
    LogCapture capture;
    const ResourceFiles files(base_ / "no-such-root");
    EXPECT_FALSE(files.text("aaDil").has_value());
    EXPECT_TRUE(files.list("").empty());
    EXPECT_EQ(files.count("themes"), 0);
    EXPECT_EQ(capture.lines.size(), 1u);
}

// "Decodes" the three bytes "img" into a 1 x 1 image and refuses anything else, counting calls.
class CountingCodec : public ImageCodec {
public:
    std::optional<Image> decode(std::span<const std::uint8_t> bytes) override {
        // Counted before the check, so refused input adds to the total too.
        ++decodes;
        if (std::string(bytes.begin(), bytes.end()) != "img") return std::nullopt;
        return Image{1, 1, {1, 2, 3, 4}};
    }
    int decodes = 0;
};

TEST_F(ResourceFilesTest, ImageListsAreReadAndDecodedOncePerPath) {
    // "aW1n" is "img" in base64, "YmFk" is "bad".
    write("lists/three.txt", "aW1n,aW1n,aW1n");
    write("lists/one.txt", "aW1n");
    write("lists/bad.txt", "aW1n,YmFk");
    struct Case {
        const char* path;
        bool found;
        std::size_t images;
        const char* error;
        int decodes;  // on the first call
    } cases[] = {
        {"lists/three", true, 2, "", 2},  // pieces past the two asked for are not decoded
        {"lists/one", true, 0, "holds 1 images, needs 2", 1},
        {"lists/bad", true, 0, "piece 2 is not a valid image", 2},
        {"lists/none", false, 0, "", 0},
    };
    Resources resources(root_);
    CountingCodec codec;
    LogCapture capture;
    // The second round must give the same results with no decoding at all, for the failed and
    // missing lists as well as the good one.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.path) + ", round " + std::to_string(round + 1));
            const int before = codec.decodes;
            const std::shared_ptr<const ImageList> list = resources.imageList(c.path, codec, 2);
            // A missing list still gives an object, with found false and an empty error, so
            // callers can read it without a null check.
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->found, c.found);
            // All or nothing: lists/bad holds one good piece before the bad one, yet no images are
            // handed out.
            EXPECT_EQ(list->images.size(), c.images);
            EXPECT_EQ(list->error, c.error);
            EXPECT_EQ(codec.decodes - before, round == 0 ? c.decodes : 0);
        }
    }
    EXPECT_TRUE(capture.lines.empty()) << "a missing list is no error of its own";
    // The file now holds enough images for a request of two, so a fresh read would succeed. The
    // old failure coming back shows that the stored entry was used.
    write("lists/one.txt", "aW1n,aW1n");
    EXPECT_EQ(resources.imageList("lists/one", codec, 2)->images.size(), 0u) << "kept, not read again";
    EXPECT_EQ(resources.imageList("lists/one", codec, 1)->images.size(), 1u) << "another count is its own entry";
}

TEST(NaturalLess, ComparesDigitRunsAsNumbers) {
    struct Case {
        const char* less;
        const char* more;
    };
    const Case cases[] = {
        {"a2", "a10"},
        {"themes/9", "themes/10"},
        {"a", "a1"},
        {"a1", "a01"},       // equal numbers: fewer leading zeros first
        {"a10", "b"},
        {"x10y2", "x10y10"},
        {"1", "a"},          // digits sort before letters, as bytes do
        {"A", "a"},
        {"9", "10"},
        {"99999999999999999999", "100000000000000000000"},  // longer than any integer type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.less) + " < " + c.more);
        // Checked in both directions, so a comparison that returns true for everything cannot
        // pass.
        EXPECT_TRUE(naturalLess(c.less, c.more));
        EXPECT_FALSE(naturalLess(c.more, c.less));
    }
    // Sorting needs a strict order, in which nothing is less than itself.
    EXPECT_FALSE(naturalLess("same10", "same10"));
}

}  // namespace
}  // namespace zr
