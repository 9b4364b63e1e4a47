// The JSON dump: escaping, the object tree with parents, children and texts,
// and preferences of every type.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/dump.h"
#include "json_check.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderers.h"
#include "platform/ui/widgets.h"

using namespace zr;
using namespace zr::app;
using zr::test::JsonCheck;

// A macro, not a constant, so that it joins the string literals beside it at compile time.
#define FFFD "\xef\xbf\xbd"  // the replacement character in UTF-8

TEST(Json, StringsEscapeWhatJsonForbidsAndKeepUtf8) {
    struct Case {
        std::string in, out;
    };
    // Literals are split where a hex escape would swallow the next letter: "\xffb" would be read
    // as one escape. Inputs holding a zero byte need the explicit length, or std::string would
    // stop at the zero.
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"a\nb\tc\r", "\"a\\nb\\tc\\r\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {std::string("nul\0in", 6), "\"nul\\u0000in\""},
        {"İğüşçö ı", "\"İğüşçö ı\""},  // UTF-8 as it is
        // Bytes that are not UTF-8: one replacement character each.
        {"a\xff" "b", "\"a" FFFD "b\""},
        {"\x80\xbf", "\"" FFFD FFFD "\""},                          // stray continuation bytes
        {"cut \xc4", "\"cut " FFFD "\""},                        // a sequence cut at the end
        {"\xc4" "x", "\"" FFFD "x\""},                           // cut by an ASCII byte
        {"\xc0\xaf", "\"" FFFD FFFD "\""},                          // an overlong '/'
        {"\xed\xa0\x80", "\"" FFFD FFFD FFFD "\""},                    // a UTF-16 surrogate
        {"\xf4\x90\x80\x80", "\"" FFFD FFFD FFFD FFFD "\""},              // past U+10FFFF
        {"\xf0\x9f\x8e\xb2 \xff\"", "\"\xf0\x9f\x8e\xb2 " FFFD "\\\"\""},  // good, bad and an escape
    };
    // Checking the result with JsonCheck too guards the table itself: an expected text that is not
    // JSON fails even if jsonString agrees with it.
    for (const Case& c : cases) {
        EXPECT_EQ(jsonString(c.in), c.out);
        EXPECT_TRUE(JsonCheck::valid(jsonString(c.in))) << c.out;
    }
}

// JSON has no NaN or infinity, so both become null, and negative zero loses its sign. 0.1f must
// print as 0.1, not with the extra digits it shows once widened to double. The very large and very
// small values are checked for valid form only, which leaves the notation open.
TEST(Json, NumbersAreShortestAndNeverNaN) {
    EXPECT_EQ(jsonNumber(0.5f), "0.5");
    EXPECT_EQ(jsonNumber(-0.0f), "0");
    EXPECT_EQ(jsonNumber(0.1f), "0.1");
    EXPECT_EQ(jsonNumber(std::nanf("")), "null");
    EXPECT_EQ(jsonNumber(INFINITY), "null");
    EXPECT_TRUE(JsonCheck::valid(jsonNumber(1e20f)));
    EXPECT_TRUE(JsonCheck::valid(jsonNumber(-3.25e-7f)));
}

// GoogleTest builds a new fixture for each test, so objects and preferences set in one test can't
// reach another.
class DumpTest : public ::testing::Test {
protected:
    Scene scene;
    Prefs prefs = Prefs::inMemory();
};

// Builds two roots: "kök" holds "hidden" as child 0 and "label" as child 1, "ui" sits under
// "label", and "other" stands alone. The checks read each object's fields first, then the order of
// the whole dump.
TEST_F(DumpTest, ObjectsComeDepthFirstWithTheirParentsAndTexts) {
    ObjectRef root = scene.create("kök");
    root->tag = "froze";
    ObjectRef hidden = scene.create("hidden", root);
    hidden->setActive(false);
    ObjectRef label = scene.create("label", root);
    label->setLayer(5);
    label->setPosition({1, 2, 3});
    // Quotes and a line break in the text show that the dump escapes field values, not just that
    // jsonString can.
    label->add<TextRenderer>().text = "5+\"3\"\n";
    ObjectRef ui = scene.create("ui", label);
    ui->add<UiText>().text = "Ayarlar";
    scene.create("other");
    scene.flushCreations();

    const std::string json = dumpJson(scene, &prefs);
    ASSERT_TRUE(JsonCheck::valid(json)) << json;
    // The dump names a parent by its index, so the expected numbers come from the references
    // instead of being fixed here.
    const std::string rootId = std::to_string(root.index()), labelId = std::to_string(label.index());
    // Cuts the dump from the last opening brace before the name to the next closing brace that
    // ends a line. It uses EXPECT because ASSERT needs a function returning void, so a missing
    // name is reported but the lambda runs on.
    auto entry = [&](const std::string& name) {
        const auto at = json.find("\"name\": \"" + name + "\"");
        EXPECT_NE(at, std::string::npos) << name;
        const auto start = json.rfind('{', at), end = json.find("}\n", at);
        return json.substr(start, end - start);
    };
    // Searching for several fields as one string also fixes their order and spacing; changing the
    // dump's layout breaks this check.
    EXPECT_NE(entry("kök").find("\"tag\": \"froze\", \"layer\": 0, \"active\": true, \"parent\": null"),
              std::string::npos);
    // An inactive object is still dumped and still counts as a child, which is why "label" is
    // child 1.
    EXPECT_NE(entry("hidden").find("\"active\": false, \"parent\": " + rootId + ", \"child\": 0"), std::string::npos);
    const std::string l = entry("label");
    EXPECT_NE(l.find("\"layer\": 5"), std::string::npos);
    EXPECT_NE(l.find("\"parent\": " + rootId + ", \"child\": 1"), std::string::npos);
    EXPECT_NE(l.find("\"position\": [1, 2, 3]"), std::string::npos);
    EXPECT_NE(l.find("\"text\": \"5+\\\"3\\\"\\n\""), std::string::npos);
    // Matches the opening brackets only, leaving the measured numbers unchecked.
    EXPECT_NE(l.find("\"textBounds\": [["), std::string::npos);
    EXPECT_NE(entry("ui").find("\"parent\": " + labelId + ", \"child\": 0"), std::string::npos);
    EXPECT_NE(entry("ui").find("\"text\": \"Ayarlar\""), std::string::npos);
    // An object without a text component keeps the field, with null in it.
    EXPECT_NE(entry("other").find("\"text\": null"), std::string::npos);
    // Depth first: a parent, then its subtree, then the next root.
    EXPECT_LT(json.find("\"kök\""), json.find("\"hidden\""));
    // Order is judged by where each quoted name first appears in the dump.
    EXPECT_LT(json.find("\"label\""), json.find("\"ui\""));
    EXPECT_LT(json.find("\"ui\""), json.find("\"other\""));
}

TEST_F(DumpTest, PreferencesKeepTheirTypes) {
    prefs.setInt("dicetheme", 3);
    prefs.setFloat("scalemultiplier", 1.5f);
    prefs.setString("language", "türkçe");
    // Lists two sets, of which only "ilk" gets a record below; the other shows what happens to a
    // name with nothing stored.
    prefs.setString("Diceset", "ilk,ikinci,");
    prefs.setString("Diceset_ilk", "d6button<<6<<<FFFFFFFF<00000000<,");
    // Puts bad bytes in both key and value, since each has to be repaired for the dump to stay
    // valid.
    prefs.setString("note\xff", "cut \xc4");  // the store holds bytes, not checked text
    const std::string json = dumpJson(scene, &prefs);
    ASSERT_TRUE(JsonCheck::valid(json)) << json;
    EXPECT_NE(json.find("\"dicetheme\": 3"), std::string::npos);
    EXPECT_NE(json.find("\"scalemultiplier\": 1.5"), std::string::npos);
    EXPECT_NE(json.find("\"language\": \"türkçe\""), std::string::npos);
    EXPECT_NE(json.find("\"Diceset_ilk\": \"d6button<<6<<<FFFFFFFF<00000000<,\""), std::string::npos);
    EXPECT_EQ(json.find("Diceset_ikinci"), std::string::npos) << "a listed set without a record is left out";
    EXPECT_EQ(json.find("\"mute\""), std::string::npos) << "absent keys are left out";
    EXPECT_NE(json.find("\"note" FFFD "\": \"cut " FFFD "\""), std::string::npos);

    // The hook's list replaces the default choice of keys: "dicetheme" is still stored but no
    // longer dumped.
    DumpHooks hooks;
    hooks.prefsKeys = [](const Prefs&) { return std::vector<std::string>{"language"}; };
    const std::string only = dumpJson(scene, &prefs, hooks);
    EXPECT_NE(only.find("\"language\""), std::string::npos);
    EXPECT_EQ(only.find("\"dicetheme\""), std::string::npos);
}

// Null preferences are allowed, and a scene with no objects still writes its array. The path lies
// under /proc, where no directory can be created, so writeDump has to report the failure by
// returning false.
TEST_F(DumpTest, AnEmptySceneWithoutPrefsIsStillJson) {
    const std::string json = dumpJson(scene, nullptr);
    EXPECT_TRUE(JsonCheck::valid(json)) << json;
    EXPECT_NE(json.find("\"objects\": [\n  ]"), std::string::npos);
    EXPECT_FALSE(writeDump(scene, nullptr, "/proc/no/such/dir/d.json"));
}

#undef FFFD
