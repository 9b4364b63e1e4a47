// Splitting at a separator of several characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/text.h"

using namespace zr;

TEST(SplitLong, KeepsEveryPieceAndMatchesWithoutOverlap) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a--b--c", "--", {"a", "b", "c"}},
        {"", "--", {""}},
        {"--", "--", {"", ""}},
        {"a----b", "--", {"a", "", "b"}},     // an empty piece between two separators
        {"a---b", "--", {"a", "-b"}},         // left to right, no overlap
        {"a-b", "--", {"a-b"}},               // half a separator is text
        {"x\",y\",", "\",", {"x", "y", ""}},  // a trailing separator leaves an empty last piece
        {"ğüş--İı", "--", {"ğüş", "İı"}},     // bytes, so UTF-8 passes through
        {"abc", "", {"abc"}},                 // an empty separator splits nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.separator);
        EXPECT_EQ(split(c.text, std::string_view(c.separator)), c.expected);
    }
}
