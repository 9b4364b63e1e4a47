// The small facilities: integer text, number formatting, title casing,
// language names, HTML colours, base64, XML helpers and the random source.
#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "../env_override.h"
#include "platform/core/base64.h"
#include "platform/core/html_colour.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/text.h"
#include "platform/core/xml.h"

namespace zr {
namespace {

using LogCapture = log::Capture;

using testing::EnvOverride;

// ---- parseInt ----

TEST(ParseInt, ReadsSignedDecimalsWithSurroundingWhiteSpace) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // INT32_MIN needs care: its magnitude 2147483648 does not fit in an int32_t, so reading the
    // digits as a positive value and negating it would overflow. The twenty-character case shows
    // that overflow has to be judged by value and not by length.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {"-0", 0},
        {"007", 7},                      // leading zeros
        {"  12  ", 12},                  // blanks around
        {"\t-3\r\n", -3},                // any ASCII white space
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},      // one beyond INT32_MAX in magnitude
        {"00000000002147483647", INT32_MAX},  // many zeros do not overflow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<int32_t> value = parseInt(c.text);
        // ASSERT leaves the test before an empty optional is dereferenced; cases after the failing
        // one do not run.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, c.expected);
    }
}

TEST(ParseInt, RefusesAnythingElse) {
    // The last row steps just outside each limit, by one, and then to a number above 2^64, so an
    // overflow check that itself wraps in 64 bits would be noticed.
    const char* bad[] = {
        "", " ", "-", "+", "--1", "+-1",
        "- 1",         // no blank between sign and digits
        "1 2", "1.0", "1e3", "12a", "a1", "0x10", "1,000",
        "\xD9\xA1",    // ARABIC-INDIC DIGIT ONE is not a decimal digit here
        "2147483648", "-2147483649", "99999999999999999999",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseInt(text).has_value());
    }
    // The length is given because a plain C string would end at the zero byte and read as a valid
    // "1".
    EXPECT_FALSE(parseInt(std::string_view("1\0", 2)).has_value());
}

// ---- number formatting ----

TEST(FormatF1, OneDecimalRoundingTheExactValueHalfAwayFromZero) {
    struct Case {
        float value;
        const char* expected;
    };
    // Rounding works on the float's exact value, not on its short decimal form. 0.35f is
    // 0.34999999..., so it gives 0.3, while rounding the text "0.35" would give 0.4. 1.25f is
    // exact in binary and so a true half, which goes away from zero to 1.3.
    const Case cases[] = {
        {2.0f, "2.0"},
        {0.0f, "0.0"},
        {1.25f, "1.3"},      // exactly halfway: away from zero
        {0.25f, "0.3"},
        {-0.25f, "-0.3"},
        {1.75f, "1.8"},
        {0.35f, "0.3"},      // 0.349999994...: below the half
        {0.05f, "0.1"},      // 0.0500000007...: above it
        {9.95f, "9.9"},      // 9.94999980...
        {9.96f, "10.0"},     // carries into a new digit
        {-9.96f, "-10.0"},
        {2.5f, "2.5"},
        {123456.78f, "123456.8"},  // the float is 123456.78125
        {1e10f, "10000000000.0"},
        {-0.01f, "-0.0"},    // the sign survives rounding to zero
        {-0.0f, "-0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(formatF1(c.value), c.expected);
    }
    EXPECT_EQ(formatF1(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(formatF1(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(formatF1(-std::numeric_limits<float>::infinity()), "-Infinity");
    // The longest finite result without a sign: 39 digits, a point and one decimal, 41 characters.
    // A fixed buffer in formatF1 has to hold this and a minus sign.
    EXPECT_EQ(formatF1(std::numeric_limits<float>::max()), "340282346638528859811704183484516925440.0");
}

TEST(FormatShortest, WritesTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* expected;
    };
    // Floats near 123456789 are 8 apart, so the literal is stored as 123456792. Eight digits,
    // 12345679, are enough to identify it, and a zero fills the last place: 123456790. In
    // scientific form the exponent has a sign and at least two digits.
    const Case cases[] = {
        {20.0f, "20"},
        {0.1f, "0.1"},
        {1.5f, "1.5"},
        {-3.0f, "-3"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {100.0f, "100"},
        {1e6f, "1000000"},               // whole numbers stay plain
        {16777216.0f, "16777216"},
        {123456789.0f, "123456790"},     // the nearest float, shortest digits, zero-filled
        {1e14f, "100000000000000"},
        {1e15f, "1E+15"},                // scientific from exponent 15
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},             // and below exponent -4
        {-1.5e-6f, "-1.5E-06"},
        {3.4028235e38f, "3.4028235E+38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(formatShortest(c.value), c.expected);
    }
    EXPECT_EQ(formatShortest(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(formatShortest(-std::numeric_limits<float>::infinity()), "-Infinity");
}

TEST(FormatShortest, RoundTripsAwkwardValues) {
    // Among these are the smallest normal float, 1.17549435e-38, the smallest subnormal, 1.4e-45,
    // and 9.999999e14, just below the switch to scientific form.
    const float values[] = {1.0f / 3.0f, 2.0f / 3.0f, 0.3f, 1e-30f, 7e22f, 1.17549435e-38f,
                            1.4e-45f, 123.456f, -98765.4321f, 4.2e-5f, 9.999999e14f};
    for (float value : values) {
        const std::string text = formatShortest(value);
        SCOPED_TRACE(text);
        float back = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(result.ec, std::errc());
        // from_chars stops quietly at the first character it cannot use, so without this check a
        // number followed by stray text would pass.
        EXPECT_EQ(result.ptr, text.data() + text.size());
        // Compared without a tolerance: the text has to lead back to the very same float.
        EXPECT_EQ(back, value);
    }
}

TEST(RoundHalfEven, RoundsHalvesToTheEvenNeighbour) {
    struct Case {
        double value;
        int expected;
    };
    // 52.5 goes down to 52 and 53.5 up to 54, each to the even side. 0.49999999999999994 is the
    // largest double below 0.5; adding 0.5 and taking the floor would give 1, because the sum
    // itself rounds to 1. Values outside int are clamped, as converting them directly is undefined
    // behaviour.
    const Case cases[] = {
        {52.5, 52},  {53.5, 54},  {-0.5, 0},   {0.5, 0},    {1.5, 2},
        {-1.5, -2},  {-2.5, -2},  {2.4, 2},    {2.6, 3},    {-2.6, -3},
        {0.49999999999999994, 0},  // just below the half
        {127.5, 128}, {254.5, 254},
        {1e12, INT_MAX}, {-1e12, INT_MIN},  // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(roundHalfEven(c.value), c.expected);
    }
    // NaN compares false with both limits, so clamping alone does not catch it; the result is
    // defined as 0.
    EXPECT_EQ(roundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
}

// ---- title casing and case mapping ----

TEST(TitleCase, FollowsTheEnUsRules) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Some literals are split in two, as in "\x9F" "eytan", because a hex escape takes in as many
    // hex digits as follow: the "e" would become part of the number.
    const Case cases[] = {
        {"ace of spades", "Ace Of Spades"},
        {"ACE OF SPADES", "ACE OF SPADES"},     // words in capitals stay
        {"aCE oF sPADES", "Ace Of Spades"},     // one lower-case letter is enough to lower the rest
        {"ACe", "Ace"},
        {"king of HEARTS", "King Of HEARTS"},
        {"", ""},
        {"  spaced  out ", "  Spaced  Out "},
        {"two-handed sword", "Two-Handed Sword"},
        {"hello,world.(note)", "Hello,World.(Note)"},
        {"3rd edition", "3Rd Edition"},         // digits never start a word
        {"x1y", "X1y"},                         // but belong to one
        {"don't stop", "Don't Stop"},           // an apostrophe does not end a word
        {"o'NEIL", "O'neil"},
        {"a", "A"},
        {"\xC5\x9F" "eytan \xC3\x87IKI\xC5\x9EI", "\xC5\x9E" "eytan \xC3\x87IKI\xC5\x9EI"},  // şeytan ÇIKIŞI
        {"\xC3\xA7ok g\xC3\xBCzel", "\xC3\x87ok G\xC3\xBCzel"},                          // çok güzel
        {"\xC4\xB1slak", "Islak"},              // ı upper-cases to I
        {"istanbul", "Istanbul"},               // en-US: i -> I, not İ
        {"\xC3\xA9" "COLE", "\xC3\x89" "cole"}, // éCOLE -> École
        {"stra\xC3\x9F" "e", "Stra\xC3\x9F" "e"},  // ß stays
        {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80",
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\x9C\xD0\xB8\xD1\x80"},  // привет мир
        {"\xE6\x97\xA5\xE6\x9C\xAC text", "\xE6\x97\xA5\xE6\x9C\xAC Text"},  // caseless letters copied
        {"ab\xFF" "cd", "Ab\xFF" "Cd"},         // an invalid byte is copied and separates
        {"ab\xC3", "Ab\xC3"},                   // a truncated sequence too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A word is judged as a whole before it is changed. "o'NEIL" is one word, since the
        // apostrophe does not end it, and its small o means it is not all capitals, so the rest is
        // lowered: "O'neil". "HEARTS" has no small letter and is left alone. In "3rd" the digit
        // starts no word, so the r counts as the first letter and is raised.
        EXPECT_EQ(toTitleCase(c.text), c.expected);
    }
}

TEST(TitleCase, IsStableOnItsOwnOutput) {
    // A second pass must change nothing: "HEARTS" is still all capitals, and "Queen" has small
    // letters but already has the form the rule would give it.
    for (const char* text : {"the queen of HEARTS", "jack o'lantern", "\xC3\xA7\xC4\xB1\xC4\x9F"}) {
        const std::string once = toTitleCase(text);
        EXPECT_EQ(toTitleCase(once), once) << text;
    }
}

TEST(CaseMapping, UsesTheEnUsMappingForTurkishLetters) {
    // Letters map one code point to one code point, without Turkish rules, but the byte length can
    // change: İ is two bytes and its lower case i is one. The mapping also loses information, as
    // both ı and i become I.
    EXPECT_EQ(toLower("Turkish"), "turkish");
    EXPECT_EQ(toLower("\xC4\xB0STANBUL"), "istanbul");             // İSTANBUL
    EXPECT_EQ(toLower("\xC3\x87I\xC4\x9E"), "\xC3\xA7i\xC4\x9F");  // ÇIĞ -> çiğ
    EXPECT_EQ(toUpper("\xC4\xB1i"), "II");                         // ıi
    EXPECT_EQ(toUpper("stra\xC3\x9F" "e \xC3\xBF"), "STRA\xC3\x9F" "E \xC5\xB8");  // ß stays, ÿ -> Ÿ
    EXPECT_EQ(toUpper("\xCF\x82\xCE\xAC"), "\xCE\xA3\xCE\x86");   // ςά -> ΣΆ
    // An invalid byte passes through unchanged, and the letters on both sides of it are still
    // mapped.
    EXPECT_EQ(toLower("A\xFF" "B"), "a\xFF" "b");
}

// ---- split ----

TEST(Split, KeepsEveryPieceVerbatim) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    // The number of pieces is the number of separators plus one, so an empty text gives one empty
    // piece and not an empty list, and "," gives two.
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"", {""}},
        {",", {"", ""}},
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {"a,,b", {"a", "", "b"}},
        {"english, turkish", {"english", " turkish"}},  // no trimming
        {"alone", {"alone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(split(c.text, ','), c.expected);
    }
}

TEST(ClipText, KeepsWholeCodePointsAndMarksTheCut) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    // The limit counts code points and the ellipsis comes on top: "shorter" cut to 5 gives five
    // letters and the mark, six in all. Text that fits exactly, such as "short" with 5, gets no
    // mark. In the last case "a" and the stray \xe2 use up the limit of 2, so \x80 is dropped.
    const Case cases[] = {
        {"short", 5, "short"},
        {"shorter", 5, "short\u2026"},
        {"", 0, ""},
        {"x", 0, "\u2026"},
        {"ığüşİ", 3, "ığü\u2026"},                       // two-byte letters, never half of one
        {"\xf0\x9f\x8e\xb2\xf0\x9f\x8e\xb2", 1, "\xf0\x9f\x8e\xb2\u2026"},
        {"\xff\xfe\xfd", 2, "\xff\xfe\u2026"},             // bad bytes count one each
        {"a\xe2\x80", 2, "a\xe2\u2026"},                  // a cut sequence is bytes, not one letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(clipText(c.text, c.max), c.expected);
    }
}

// ---- language names ----

TEST(LanguageName, FromLocaleNames) {
    struct Case {
        const char* locale;
        const char* expected;
    };
    // The language code ends at the first "_", "-", "." or "@" and is matched in either case, so
    // "DE_de" gives German. Unknown codes, and full names such as "turkish", fall back to English,
    // as do "C" and "POSIX".
    const Case cases[] = {
        {"tr_TR.UTF-8", "Turkish"}, {"en_US", "English"},      {"de", "German"},
        {"pt-BR", "Portuguese"},    {"sr@latin", "Serbian"},   {"DE_de", "German"},
        {"fr_CA.ISO-8859-1", "French"}, {"zh_CN.GB18030", "Chinese"}, {"nb_NO", "Norwegian"},
        {"C", "English"},           {"POSIX", "English"},      {"C.UTF-8", "English"},
        {"", "English"},            {"xx_YY", "English"},      {"turkish", "English"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(languageNameFromLocale(c.locale), c.expected);
    }
}

TEST(LanguageName, DeviceLanguageTakesTheFirstSetVariable) {
    {
        // All three are set to different languages, so the result shows which one won. The order
        // is that of POSIX: LC_ALL, then LC_MESSAGES, then LANG.
        EnvOverride all("LC_ALL", "tr_TR.UTF-8"), messages("LC_MESSAGES", "de_DE"), lang("LANG", "fr_FR");
        EXPECT_EQ(deviceLanguageName(), "Turkish");
    }
    {
        // A variable that is set but empty counts as not set, so the search goes on to
        // LC_MESSAGES.
        EnvOverride all("LC_ALL", ""), messages("LC_MESSAGES", "de_DE"), lang("LANG", "fr_FR");
        EXPECT_EQ(deviceLanguageName(), "German");
    }
    {
        EnvOverride all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "fr_FR");
        EXPECT_EQ(deviceLanguageName(), "French");
    }
    {
        // With none of the three to go by, the fallback is English, as for an unknown locale.
        EnvOverride all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", nullptr);
        EXPECT_EQ(deviceLanguageName(), "English");
    }
}

// ---- HTML colours ----

TEST(HtmlColour, ReadsHexForms) {
    struct Case {
        const char* text;
        Colour expected;
    };
    // "#12345678" has a different value in each channel, so swapped channels show. In the short
    // forms a digit is doubled and not shifted: 8 becomes 0x88, or 136, not 0x80.
    const Case cases[] = {
        {"#FF0000", {1, 0, 0, 1}},
        {"#ff000080", {1, 0, 0, 128 / 255.0f}},
        {"#12345678", {0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 0x78 / 255.0f}},
        {"#00000000", {0, 0, 0, 0}},
        {"#0F0", {0, 1, 0, 1}},                    // one digit d stands for dd
        {"#0F08", {0, 1, 0, 0x88 / 255.0f}},
        {"#aBcDeF", {0xAB / 255.0f, 0xCD / 255.0f, 0xEF / 255.0f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Colour> colour = parseHtmlColour(c.text);
        ASSERT_TRUE(colour.has_value());
        EXPECT_EQ(*colour, c.expected);
    }
}

TEST(HtmlColour, ReadsNamesInAnyCase) {
    struct Case {
        const char* text;
        Colour expected;
    };
    // fromBytes is called here without an alpha, which gives an opaque colour; the names in this
    // list are all opaque.
    const Case cases[] = {
        {"red", {1, 0, 0, 1}},
        {"GREEN", Colour::fromBytes(0, 128, 0)},  // the HTML green, not lime
        {"lime", {0, 1, 0, 1}},
        {"Grey", Colour::fromBytes(128, 128, 128)},
        {"gray", Colour::fromBytes(128, 128, 128)},
        {"cyan", {0, 1, 1, 1}},
        {"Magenta", {1, 0, 1, 1}},
        {"orange", Colour::fromBytes(255, 165, 0)},
        {"navy", Colour::fromBytes(0, 0, 128)},
        {"white", kWhite},
        {"black", kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Colour> colour = parseHtmlColour(c.text);
        ASSERT_TRUE(colour.has_value());
        EXPECT_EQ(*colour, c.expected);
    }
}

TEST(HtmlColour, RefusesMalformedText) {
    // After the "#" only 3, 4, 6 or 8 digits are accepted; this list tries 0, 1, 2, 5, 7 and 9.
    // "#-12345" and "#+12345" have six characters after the "#", so the length alone lets them
    // through, and a general number parser would accept the sign.
    const char* bad[] = {
        "", "#", "#1", "#12", "#12345", "#1234567", "#123456789",
        "#GG0000", "#FF 000", "#-12345", "#+12345",
        "FF0000FF",          // hex needs its "#"
        " red", "red ", "notacolour", "#red",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseHtmlColour(text).has_value());
    }
}

TEST(HtmlColour, WritesRoundedClampedUpperCaseHex) {
    EXPECT_EQ(toHtmlStringRGBA({1, 0, 0, 1}), "FF0000FF");
    EXPECT_EQ(toHtmlStringRGBA({0, 0, 0, 0}), "00000000");
    EXPECT_EQ(toHtmlStringRGBA({0.5f, 0.5f, 0.5f, 0.5f}), "80808080");  // 127.5 -> 128, the even one
    // Each channel is clamped before it is written: 2 becomes FF, -1 becomes 00 and NaN becomes
    // 00. The alpha 0.999 x 255 is 254.745, which rounds up to FF.
    EXPECT_EQ(toHtmlStringRGBA({2, -1, std::nanf(""), 0.999f}), "FF0000FF");
    EXPECT_EQ(toHtmlStringRGBA(Colour::fromBytes(0xAB, 0xCD, 0xEF)), "ABCDEFFF");
}

TEST(HtmlColour, EveryByteSurvivesWriteThenRead) {
    for (int byte = 0; byte < 256; ++byte) {
        // Green runs the opposite way to the other channels and never equals them, since byte and
        // 255 - byte cannot be the same whole number. For byte 77 green is 178 and the text is
        // 4DB24D4D.
        const Colour colour(byte / 255.0f, (255 - byte) / 255.0f, byte / 255.0f, byte / 255.0f);
        const std::string text = toHtmlStringRGBA(colour);
        const std::optional<Colour> back = parseHtmlColour("#" + text);
        ASSERT_TRUE(back.has_value()) << text;
        // byte / 255.0f is rarely exact, so multiplying back by 255 can land just below the whole
        // number. Truncating there would lose one, which is why the writer has to round.
        EXPECT_EQ(*back, colour) << text;
    }
}

// ---- base64 ----

std::vector<uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64, DecodesPaddedTextSkippingWhiteSpace) {
    struct Case {
        const char* text;
        std::vector<uint8_t> expected;
    };
    // Four symbols of 6 bits make three bytes. "+/8=" is 62, 63, 60, or 111110 111111 111100: the
    // first 16 bits are FB FF and the last two are dropped. "TR==" differs from "TQ==" only in
    // such dropped bits. The multiple of four is counted after white space is skipped, so the six
    // characters of "TW\r\nFu" are fine.
    const Case cases[] = {
        {"", {}},
        {"TWFu", bytesOf("Man")},
        {"TWE=", bytesOf("Ma")},
        {"TQ==", bytesOf("M")},
        {"TW\r\nFu", bytesOf("Man")},             // line breaks
        {" T W\tF u \n", bytesOf("Man")},         // blanks anywhere
        {"+/8=", {0xFB, 0xFF}},                   // the two non-alphanumeric symbols
        {"AAECAwQFBgcICQ==", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"TR==", bytesOf("M")},                   // unused low bits are ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<std::vector<uint8_t>> bytes = decodeBase64(c.text);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, c.expected);
    }
}

TEST(Base64, RefusesBadLengthCharactersAndPadding) {
    // A vertical tab is refused although blanks, tabs and line breaks are skipped. The last entry
    // is four bytes long and so passes the length check; where char is signed, its first two bytes
    // are negative and must not be used directly as a table index.
    const char* bad[] = {
        "TWF", "TQ=", "T", "TWFuT",   // not a multiple of four
        "T===", "====", "A===",       // three pads
        "TQ=A", "T=QA",               // '=' before the end
        "TQ==TQ==",                   // padding in the middle
        "TW-u", "TW_u",               // URL-safe alphabet
        "TWFu!", "TW\vFu",            // other characters
        "\xC3\xA9" "AA",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(decodeBase64(text).has_value());
    }
}

// ---- XML ----

TEST(Xml, ParsesADocumentWithOneRoot) {
    LogCapture capture;
    const auto document = parseXml("\xEF\xBB\xBF<root><a x='1'/></root>");  // a byte order mark is fine
    ASSERT_NE(document, nullptr);
    EXPECT_STREQ(document->document_element().name(), "root");
    EXPECT_STREQ(document->document_element().child("a").attribute("x").value(), "1");
    // Success is silent: a document that parses leaves nothing in the log.
    EXPECT_TRUE(capture.lines.empty());
}

TEST(Xml, BadDocumentsGiveNullAndOneLogLine) {
    // pugixml by itself accepts two top-level elements, so the "two roots" case depends on
    // parseXml checking for that after the parse.
    const char* bad[] = {
        "<a><b></a>",       // mismatched tags
        "",                 // no root
        "just text",
        "<a/><b/>",         // two roots
        "<a>",              // unclosed
        "<a x=1/>",         // unquoted attribute
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        LogCapture capture;
        EXPECT_EQ(parseXml(text, "decks/test"), nullptr);
        // ASSERT is needed before lines[0] is read, as an empty list has no first line.
        ASSERT_EQ(capture.lines.size(), 1u);
        // The second argument of parseXml names the source, and the log line has to contain it, so
        // the message shows which document was bad.
        EXPECT_NE(capture.lines[0].find("decks/test"), std::string::npos) << capture.lines[0];
    }
}

TEST(Xml, InnerXmlIsTheContentMarkupWithoutTheOwnTags) {
    const auto document = parseXml(
        "<lang><english>\n  <string name=\"x\">Hi &amp; bye</string>\n"
        "  <g><string name='y'>A <b>B</b> C</string></g>\n</english><other/></lang>");
    ASSERT_NE(document, nullptr);
    const pugi::xml_node english = document->document_element().child("english");
    // The markup is written out anew, not copied from the source. Line breaks and indents between
    // elements are gone, single quotes around attributes become double, and "&" is escaped again.
    // The blanks in "A <b>B</b> C" stay, because they belong to text that has other characters.
    EXPECT_EQ(innerXml(english),
              "<string name=\"x\">Hi &amp; bye</string><g><string name=\"y\">A <b>B</b> C</string></g>");
    EXPECT_EQ(innerXml(document->document_element().child("other")), "");
    // A default node is pugixml's null handle; it gives an empty text, just like an element
    // without content.
    EXPECT_EQ(innerXml(pugi::xml_node()), "");

    // The inner markup wrapped in another element parses back to the same entries.
    const auto wrapped = parseXml("<turkish>" + innerXml(english) + "</turkish>");
    ASSERT_NE(wrapped, nullptr);
    // The search goes to any depth: entry x is a direct child of the wrapper, while y sits inside
    // <g>.
    const pugi::xpath_node_set entries = wrapped->select_nodes("//string");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_STREQ(entries[1].node().attribute("name").value(), "y");
    // The ampersand was escaped once in the markup and is unescaped once here. Escaping it twice
    // in innerXml would show as "Hi &amp; bye".
    EXPECT_EQ(innerText(entries[0].node()), "Hi & bye");
}

TEST(Xml, InnerTextConcatenatesAllCharacterContent) {
    struct Case {
        const char* xml;
        const char* expected;
    };
    // Text is gathered in document order across nested elements. Entities and character references
    // are already resolved, CDATA counts as text, and a comment adds nothing, so the text on its
    // two sides joins up: "a" and "b" give "ab".
    const Case cases[] = {
        {"<s>plain</s>", "plain"},
        {"<s>Hello <b>bold <i>deep</i></b>!</s>", "Hello bold deep!"},
        {"<s>&lt;tag&gt; &#x41;</s>", "<tag> A"},
        {"<s><![CDATA[x<y]]> and z</s>", "x<y and z"},
        {"<s>a<!-- note -->b</s>", "ab"},
        {"<s/>", ""},
        {"<s><b>x</b> <i>y</i></s>", "xy"},  // white space alone between elements is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const auto document = parseXml(c.xml);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(innerText(document->document_element()), c.expected);
    }
    EXPECT_EQ(innerText(pugi::xml_node()), "");
}

TEST(Xml, DeepNestingIsWalkedWithoutRecursion) {
    // A recursive walk would need a stack frame for each of the 20000 levels and could run out of
    // stack. The loops below build 140,001 characters around a single "x".
    constexpr int kDepth = 20000;
    std::string xml;
    for (int i = 0; i < kDepth; ++i) xml += "<a>";
    xml += "x";
    for (int i = 0; i < kDepth; ++i) xml += "</a>";
    const auto document = parseXml(xml);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(innerText(document->document_element()), "x");
}

// ---- random source ----

TEST(Random, SameSeedSameSequence) {
    // Integer and float draws alternate, so the two generators agree only if both kinds of draw
    // advance the state in the same way each time.
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
        EXPECT_EQ(a.range(-1.0f, 1.0f), b.range(-1.0f, 1.0f));
    }
    Random c(7);
    const int first = c.range(0, 1 << 30);
    // Seeding after a draw has to restart the sequence from its beginning. With 2^30 possible
    // values, an accidental match with the first draw is very unlikely.
    c.seed(7);
    EXPECT_EQ(c.range(0, 1 << 30), first);
}

TEST(Random, IntegerRangesHitEveryValueWithinTheirBounds) {
    Random random(1);
    std::vector<int> exclusive(6), inclusive(4);
    for (int i = 0; i < 6000; ++i) {
        const int n = random.range(0, 6);  // 0 to 5
        // The bounds are asserted before n is used as an index, so a bad value ends the test
        // instead of writing outside the vector.
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 6);
        ++exclusive[n];
        const int m = random.rangeInclusive(-1, 2);  // -1 to 2
        ASSERT_GE(m, -1);
        ASSERT_LE(m, 2);
        // Adding 1 moves the range from -1 to 2 onto the indices 0 to 3.
        ++inclusive[m + 1];
    }
    // 6000 draws over 6 values average 1000 each, with a standard deviation of about 29, so 150 is
    // roughly five deviations. Over 4 values the average is 1500 and the deviation about 34. The
    // fixed seed makes the counts repeatable.
    for (int count : exclusive) EXPECT_NEAR(count, 1000, 150);
    for (int count : inclusive) EXPECT_NEAR(count, 1500, 200);
}

TEST(Random, DegenerateAndExtremeRanges) {
    Random random(3);
    // For integers an empty or reversed range gives its first argument: range(5, 3) is 5 and
    // rangeInclusive(3, 1) is 3. The bounds are not swapped.
    EXPECT_EQ(random.range(5, 5), 5);
    EXPECT_EQ(random.range(5, 3), 5);
    EXPECT_EQ(random.rangeInclusive(1, 1), 1);
    EXPECT_EQ(random.rangeInclusive(3, 1), 3);
    EXPECT_EQ(random.range(2.0f, 2.0f), 2.0f);
    for (int i = 0; i < 100; ++i) {
        // The width of this range, 2^32 - 1, does not fit in an int, so computing it as max - min
        // in int would overflow. The inclusive call below has 2^32 possible values, which wraps to
        // 0 even in 32 unsigned bits.
        const int n = random.range(INT_MIN, INT_MAX);
        EXPECT_LT(n, INT_MAX);
        random.rangeInclusive(INT_MIN, INT_MAX);  // must not overflow
        // Floats differ from integers here: with reversed bounds the result still lies between the
        // two.
        const float x = random.range(5.0f, 2.0f);
        EXPECT_GE(x, 2.0f);
        EXPECT_LE(x, 5.0f);
    }
}

TEST(Random, FloatsStayWithinBothBounds) {
    Random random(9);
    // Each starts at the opposite end of the unit range, so the draws themselves have to pull them
    // apart.
    float low = 1, high = 0;
    for (int i = 0; i < 10000; ++i) {
        const float x = random.range(2.0f, 5.0f);
        ASSERT_GE(x, 2.0f);
        ASSERT_LE(x, 5.0f);
        const float u = random.unit();
        ASSERT_GE(u, 0.0f);
        // The upper bound counts as allowed, so code that uses unit() must cope with exactly 1,
        // for example when scaling it to an index.
        ASSERT_LE(u, 1.0f);
        low = std::min(low, u), high = std::max(high, u);
    }
    // With 10000 even draws, the chance that none falls below 0.01 is 0.99^10000, about 10^-44. A
    // failure here means that the values do not cover the range.
    EXPECT_LT(low, 0.01f);
    EXPECT_GT(high, 0.99f);
}

}  // namespace
}  // namespace zr
