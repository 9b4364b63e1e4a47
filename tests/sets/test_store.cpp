// The stored form of dice sets: records and set lists, text in, text out.
#include <gtest/gtest.h>

#include "sets/store.h"

using namespace zr;
using namespace zr::sets;

namespace {

// ---- records ----

struct RecordCase {
    const char* what;
    // Fields in stored order: button, skin, faces, label, modifier, text colour, body colour.
    DieRecord die;
    // The exact text expected. Each field ends with '<' and the record with ',', so an empty field
    // still leaves its '<'. Colours are eight hex digits in RGBA order: 0.2 × 255 = 51 is written
    // as 33.
    const char* text;
};

TEST(SetRecord, WritesEveryFieldAndReadsItBack) {
    const RecordCase cases[] = {
        {"plain die, colours 0 and 1", {"d6button", "", "0", "", "", {0, 0, 0, 0}, {0, 1, 0, 1}},
         "d6button<<0<<<00000000<00FF00FF<,"},
        {"every field set", {"d?button", "3", "-7", "sneak", "+3", {1, 0.5f, 0, 1}, {0.2f, 0.4f, 0.6f, 0.8f}},
         "d?button<3<-7<sneak<+3<FF8000FF<336699CC<,"},
        // 0.5 × 255 = 127.5 goes to the even 128; alpha 0 stays 0.
        {"a half, and alpha 0", {"d20button", "", "0", "", "", {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 0}},
         "d20button<<0<<<808080FF<FFFFFF00<,"},
        {"out of range is clamped", {"coinbutton", "metalic", "0", "", "-2", {2, -1, 0, 1}, {0, 0, 0, 1}},
         "coinbutton<metalic<0<<-2<FF0000FF<000000FF<,"},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(writeRecord(c.die), c.text);
        const ReadSet back = readSet(c.text);
        // Has to be an ASSERT, as the next lines index the first record.
        ASSERT_EQ(back.records.size(), 1u);
        EXPECT_EQ(back.skipped, 0);
        const DieRecord& r = back.records[0];
        EXPECT_EQ(r.button, c.die.button);
        EXPECT_EQ(r.skin, c.die.skin);
        EXPECT_EQ(r.faces, c.die.faces);
        EXPECT_EQ(r.label, c.die.label);
        EXPECT_EQ(r.modifier, c.die.modifier);
        // Colours come back in steps of 1/255; rewriting them gives the same text.
        EXPECT_EQ(writeRecord(r), c.text);
    }
}

TEST(SetRecord, ColoursComeBackInStepsOf255thsWithAlphaZeroKept) {
    for (int step = 0; step <= 255; ++step) {
        // Each of the 256 values a channel can store is tried. Step 51 gives v = 0.2 and a green
        // of 0.8, which is step 204.
        const float v = static_cast<float>(step) / 255.0f;
        // The text colour has alpha 0 with its other channels set, so a reader that cleared
        // invisible colours would fail here. The body colour carries the step in its alpha as
        // well.
        const DieRecord die{"d6button", "", "0", "", "", {v, 1 - v, v, 0}, {v, v, v, v}};
        // at(0) throws when no record was read, which fails the test instead of reading past the
        // end.
        const DieRecord back = readSet(writeRecord(die)).records.at(0);
        EXPECT_FLOAT_EQ(back.textcolor.r, v);
        EXPECT_FLOAT_EQ(back.textcolor.g, 1 - v);
        EXPECT_EQ(back.textcolor.a, 0.0f);
        EXPECT_FLOAT_EQ(back.bodycolor.a, v);
    }
}

TEST(SetRecord, SeparatorsInUserTextAreStrippedSoTheRecordStaysWhole) {
    const DieRecord die{"d6button", "1,<", "0", "a,b<c", "<3,", {1, 1, 1, 1}, {0, 0, 0, 1}};
    const std::string text = writeRecord(die);
    // Only the separators go: "1,<" becomes "1", "a,b<c" becomes "abc" and "<3," becomes "3". The
    // fields around them keep their places.
    EXPECT_EQ(text, "d6button<1<0<abc<3<FFFFFFFF<000000FF<,");
    // Each record brings its own ending, so a set is just its records joined together.
    EXPECT_EQ(readSet(text + text).records.size(), 2u);
}

TEST(SetRecord, ReaderKeepsOnlyWholeRecords) {
    struct Case {
        const char* what;
        const char* text;
        std::size_t records;
        // Counts the pieces closed by a ',' that are not whole records, empty ones included: ",,"
        // before a good record gives 2. Text after the last ',' is not counted.
        int skipped;
    };
    const Case cases[] = {
        {"empty set", "", 0, 0},
        {"two records back to back", "d6button<<0<<<00000000<00FF00FF<,d4button<<0<<<00000000<00FF00FF<,", 2, 0},
        {"text after the last ',' is not a record", "d6button<<0<<<00000000<00FF00FF<", 0, 0},
        {"short record", "d6button<<0<<,", 0, 1},
        {"long record (a '<' in a label)", "d6button<<0<a<b<<00000000<00FF00FF<,", 0, 1},
        {"no final '<'", "d6button<<0<<<00000000<00FF00FF<x,", 0, 1},
        {"empty pieces between records", ",,d6button<<0<<<00000000<00FF00FF<,", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadSet set = readSet(c.text);
        EXPECT_EQ(set.records.size(), c.records);
        EXPECT_EQ(set.skipped, c.skipped);
    }
}

TEST(SetRecord, ColourFieldsThatDoNotParseReadAsClear) {
    // Covers an empty field, letters that are not hex, too few digits, and nine characters because
    // of a leading '#' or space. Nothing is trimmed or partly read.
    for (const char* field : {"", "XYZ", "12345", "#FF0000FF", " FF0000FF"}) {
        // Clear means that alpha is 0 too, which is why all four channels are summed.
        const Colour c = readColourField(field);
        EXPECT_EQ(c.r + c.g + c.b + c.a, 0.0f) << field;
    }
    // Lower-case hex digits are read as well, although the writer uses capitals.
    EXPECT_EQ(readColourField("ff000080").r, 1.0f);
}

// ---- the set list ----

TEST(SetList, OperationsGiveTheListText) {
    struct Case {
        const char* what;
        const char* list;
        char op;  // 's' save, 'u' up, 'd' down, 'x' delete
        const char* name;
        const char* after;
    };
    // A list is names each closed by ','. A last piece without its ',' is still kept: saving "c"
    // onto "a,b" closes it first and gives "a,b,c,", while deleting "b" leaves it where it is.
    // Names are compared whole, so deleting "b" does not touch "ab".
    const Case cases[] = {
        {"save into an empty list", "", 's', "attack", "attack,"},
        {"save appends", "a,b,", 's', "c", "a,b,c,"},
        {"save under a listed name lists it once", "a,b,", 's', "a", "a,b,"},
        {"save onto a list without its final ','", "a,b", 's', "c", "a,b,c,"},
        {"save a name that was the unterminated piece", "a,b", 's', "b", "a,b,"},
        {"up", "a,b,c,", 'u', "b", "b,a,c,"},
        {"first up changes nothing", "a,b,c,", 'u', "a", "a,b,c,"},
        {"down", "a,b,c,", 'd', "b", "a,c,b,"},
        {"last down changes nothing", "a,b,c,", 'd', "c", "a,b,c,"},
        {"a move drops empty entries", "a,,b,", 'd', "a", "a,b,"},
        {"a move keeps the unterminated piece and ends the list", "a,b", 'u', "b", "b,a,"},
        {"a move of a name not listed changes nothing", "a,b,", 'u', "z", "a,b,"},
        {"delete", "a,b,c,", 'x', "b", "a,c,"},
        {"delete b keeps ab", "ab,b,", 'x', "b", "ab,"},
        {"delete a keeps ab", "a,ab,", 'x', "a", "ab,"},
        {"delete removes every entry of the name", "a,b,a,", 'x', "a", "b,"},
        {"delete of a name not listed changes nothing", "a,b,", 'x', "z", "a,b,"},
        {"delete keeps the unterminated piece", "a,b", 'x', "b", "a,b"},
        {"delete the only set", "a,", 'x', "a", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string after;
        switch (c.op) {
            case 's': after = listWithName(c.list, c.name); break;
            // listMoved returns an optional. When it holds no list there is nothing to store, and
            // value_or leaves the old text standing.
            case 'u': after = listMoved(c.list, c.name, -1).value_or(c.list); break;
            case 'd': after = listMoved(c.list, c.name, +1).value_or(c.list); break;
            // Unlike a move, a delete gives back plain text; with the name not listed that text
            // equals the input.
            case 'x': after = listWithout(c.list, c.name); break;
        }
        EXPECT_EQ(after, c.after);
    }
}

TEST(SetList, NamesAreEveryPieceButTheLast) {
    EXPECT_TRUE(setNames("").empty());
    EXPECT_EQ(setNames("a,b,"), (std::vector<std::string>{"a", "b"}));
    // The unterminated "b" is not offered as a set, although saving and moving still keep it in
    // the text.
    EXPECT_EQ(setNames("a,b"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(setKey("attack"), "Diceset_attack");
}

TEST(SetList, TypedNamesLoseTheirSeparatorsAndNothingLeftIsRefused) {
    EXPECT_EQ(storableSetName("fire,ball"), "fireball");
    EXPECT_EQ(storableSetName("a<b"), "ab");
    // Separators are stripped before the check for emptiness, so a name made only of them is
    // refused just like an empty one. A caller has to test the optional before building a key from
    // it.
    EXPECT_EQ(storableSetName(",<,"), std::nullopt);
    EXPECT_EQ(storableSetName(""), std::nullopt);
}

TEST(SetList, MoveClampsItsTarget) {
    std::vector<std::string> list{"a", "b", "c"};
    // Arguments are the list, the index to take from and the index to put at. The target is held
    // within 0 to 2 here: -5 becomes 0, which moves nothing, and 9 becomes 2, which carries "a" to
    // the end.
    Move(list, 0, -5);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c"}));
    Move(list, 0, 9);
    EXPECT_EQ(list, (std::vector<std::string>{"b", "c", "a"}));
    Move(list, 7, 0);  // outside the list: nothing
    EXPECT_EQ(list, (std::vector<std::string>{"b", "c", "a"}));
}

// ---- the summary people read ----

TEST(SetSummary, CountsDiceOfOneKindAndModifierTogether) {
    // Builds a one-die set from the three fields the cases vary; skin and label stay empty and the
    // colours fixed.
    auto rec = [](const char* button, const char* faces, const char* modifier) {
        return writeRecord({button, "", faces, "", modifier, {0, 0, 0, 0}, {0, 1, 0, 1}});
    };
    // Groups stand in the order their first die appears, so the d6 after the d20 still joins the
    // first one. A modifier of "0" shows nothing, and the seven-sided die takes its name from its
    // faces field.
    EXPECT_EQ(summariseSet(rec("d6button", "0", "") + rec("d20button", "0", "0") + rec("d6button", "0", "") +
                           rec("d?button", "7", "3")),
              "2×d6 · d20 · d7 +3");
    // A negative modifier brings its own sign, one that is not a number is left out, and an
    // unknown button reads as "?" so the die is still counted.
    EXPECT_EQ(summariseSet(rec("d8button", "0", "-2") + rec("coinbutton", "0", "x") + rec("nonsense", "0", "")),
              "d8 -2 · coin · ?");
    EXPECT_EQ(summariseSet(""), "");
    std::string many;
    for (const char* b : {"d4button", "d6button", "d8button", "d10button", "d12button", "d20button", "coinbutton"})
        many += rec(b, "0", "");
    // Seven kinds with a limit of 3: the first three are listed and the ellipsis stands for the
    // rest.
    EXPECT_EQ(summariseSet(many, 3), "d4 · d6 · d8 · …");
}

}  // namespace
