/*
 * Converts and measures text with rules of its own: it decodes and writes UTF-8, changes case,
 * parses and prints numbers, splits and clips strings, and turns a locale into a language name.
 * Case changes follow one path: decodeUtf8At yields a code point, classify finds its kind and both
 * case mappings in range rules, and appendUtf8 writes the chosen mapping back. Bytes that do not
 * decode pass through the case functions unchanged. The functions share no mutable state and need
 * no order of calls; just the device language reads something outside its arguments, the
 * environment.
 */
#include "platform/core/text.h"

#include <algorithm>
#include <limits>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace zr {
namespace {

// ---- integers ----

bool isParseWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// ---- floats ----

std::string nonFiniteText(float value) {
    // NaN has to be tested first: it compares false with 0, so the next line would print it as
    // "Infinity".
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// Adds one to a string of decimal digits ("199" -> "200", "99" -> "100").
void incrementDigits(std::string& digits) {
    // Walks from the last digit and carries through nines: "199" turns into "190", then "100", and
    // stops at the 1, which becomes "200". The loop runs out only when no digit below 9 is left,
    // and then a leading 1 is needed.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// ---- UTF-8 ----


void appendUtf8(std::string& out, char32_t cp) {
    // The lead byte tells the length and each further byte carries six bits, so U+2026 becomes E2
    // 80 A6. Surrogates and values above 0x10FFFF are not checked here; the caller must pass a
    // real code point.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// ---- character classes and case tables ----

enum class Kind {
    upper,      // letter with a lower-case partner (or at least upper case)
    lower,      // lower-case letter
    caseless,   // letter without case (ª, CJK, letters outside our tables)
    wordPart,   // digits, number signs and combining marks: inside a word, never starting one
    separator,  // spaces, controls, punctuation, symbols
};

// What classify returns has both mappings filled in, with the code point itself where there is no
// partner, so callers write either one out without testing for 0.
struct CharInfo {
    Kind kind = Kind::separator;
    char32_t upper = 0;  // simple upper-case mapping (the code point itself when none)
    char32_t lower = 0;  // simple lower-case mapping
};

// These three builders keep the rule that a letter maps to itself in its own case. The classify
// functions build their results through them, so a new range needs just the partner's code point.
CharInfo sameCase(Kind kind, char32_t cp) { return {kind, cp, cp}; }
CharInfo upperLetter(char32_t cp, char32_t lower) { return {Kind::upper, cp, lower}; }
CharInfo lowerLetter(char32_t cp, char32_t upper) { return {Kind::lower, upper, cp}; }

// A block where upper and lower case alternate: the upper one at an even
// (evenIsUpper) or odd code point, its partner next to it.
CharInfo alternating(char32_t cp, bool evenIsUpper) {
    // With evenIsUpper true, 0x100 is upper and pairs with 0x101; with false, 0x139 is upper and
    // pairs with 0x13A. A wrong flag would pair each letter with its neighbour from another pair.
    const bool isUpper = ((cp % 2) == 0) == evenIsUpper;
    return isUpper ? upperLetter(cp, cp + 1) : lowerLetter(cp, cp - 1);
}

CharInfo classifyAscii(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return upperLetter(cp, cp + 32);
    if (cp >= 'a' && cp <= 'z') return lowerLetter(cp, cp - 32);
    if (cp >= '0' && cp <= '9') return sameCase(Kind::wordPart, cp);
    return sameCase(Kind::separator, cp);
}

// Expects 0x80 to 0xFF. The exceptions come first because the two ranges at the end, which are
// 0x20 apart, would otherwise take in the signs 0xD7 and 0xF7 and give 0xDF and 0xFF wrong
// partners.
CharInfo classifyLatin1(char32_t cp) {
    if (cp == 0xAA || cp == 0xBA) return sameCase(Kind::caseless, cp);  // ª º
    // The mapping does not round-trip: 0xB5 goes up to 0x39C, which goes down to 0x3BC, the Greek
    // letter, and not back to 0xB5.
    if (cp == 0xB5) return lowerLetter(cp, 0x39C);                      // µ -> Greek Mu
    if (cp == 0xB2 || cp == 0xB3 || cp == 0xB9 || (cp >= 0xBC && cp <= 0xBE))
        return sameCase(Kind::wordPart, cp);  // superscripts and fractions are numbers
    if (cp < 0xC0 || cp == 0xD7 || cp == 0xF7) return sameCase(Kind::separator, cp);
    if (cp <= 0xDE) return upperLetter(cp, cp + 0x20);
    if (cp == 0xDF) return sameCase(Kind::lower, cp);  // ß has no one-letter capital
    if (cp == 0xFF) return lowerLetter(cp, 0x178);
    return lowerLetter(cp, cp - 0x20);
}

// Expects 0x100 to 0x17F. Upper case sits on even code points in some stretches and on odd ones in
// others, and the switches happen around the single letters handled first. Those tests must stay
// ahead of the ranges, which would otherwise pair the letters with a neighbour.
CharInfo classifyLatinExtendedA(char32_t cp) {
    if (cp == 0x130) return upperLetter(cp, 'i');  // İ: en-US, not Turkish, mapping
    if (cp == 0x131) return lowerLetter(cp, 'I');  // ı
    if (cp == 0x138 || cp == 0x149) return sameCase(Kind::lower, cp);  // ĸ ŉ
    if (cp == 0x178) return upperLetter(cp, 0xFF);                    // Ÿ
    if (cp == 0x17F) return lowerLetter(cp, 'S');                     // long s
    if (cp < 0x138) return alternating(cp, true);
    if (cp < 0x149) return alternating(cp, false);
    if (cp < 0x178) return alternating(cp, true);
    return alternating(cp, false);  // 0x179 - 0x17E
}

// Accented capitals lie apart from their small letters by distances of their own, e.g. 0x388 +
// 0x25 = 0x3AD and 0x38E + 0x3F = 0x3CD, while the plain alphabet uses 0x20. Each upper rule has a
// matching lower rule with the same distance; change them in pairs.
CharInfo classifyGreek(char32_t cp) {
    if (cp == 0x386) return upperLetter(cp, 0x3AC);
    if (cp >= 0x388 && cp <= 0x38A) return upperLetter(cp, cp + 0x25);
    if (cp == 0x38C) return upperLetter(cp, 0x3CC);
    if (cp == 0x38E || cp == 0x38F) return upperLetter(cp, cp + 0x3F);
    if ((cp >= 0x391 && cp <= 0x3A1) || (cp >= 0x3A3 && cp <= 0x3AB)) return upperLetter(cp, cp + 0x20);
    if (cp == 0x3AC) return lowerLetter(cp, 0x386);
    if (cp >= 0x3AD && cp <= 0x3AF) return lowerLetter(cp, cp - 0x25);
    // Both small sigmas share the capital 0x3A3, which lowers to 0x3C3. Raising a final sigma and
    // lowering it again therefore gives the ordinary one.
    if (cp == 0x3C2) return lowerLetter(cp, 0x3A3);  // final sigma
    if ((cp >= 0x3B1 && cp <= 0x3C1) || (cp >= 0x3C3 && cp <= 0x3CB)) return lowerLetter(cp, cp - 0x20);
    if (cp == 0x3CC) return lowerLetter(cp, 0x38C);
    if (cp == 0x3CD || cp == 0x3CE) return lowerLetter(cp, cp - 0x3F);
    if (cp == 0x390 || cp == 0x3B0) return sameCase(Kind::lower, cp);
    if (cp == 0x375 || cp == 0x37E || cp == 0x384 || cp == 0x385 || cp == 0x387) return sameCase(Kind::separator, cp);
    // Code points of the block not listed above count as letters that keep their form, so they can
    // start a word but are not changed by any case function.
    return sameCase(Kind::caseless, cp);
}

// Expects 0x400 to 0x4FF. Each test gives only its upper bound and relies on the ones before it
// having returned, so the order of the lines is part of the rule.
CharInfo classifyCyrillic(char32_t cp) {
    if (cp <= 0x40F) return upperLetter(cp, cp + 0x50);
    if (cp <= 0x42F) return upperLetter(cp, cp + 0x20);
    if (cp <= 0x44F) return lowerLetter(cp, cp - 0x20);
    if (cp <= 0x45F) return lowerLetter(cp, cp - 0x50);
    if (cp <= 0x481) return alternating(cp, true);
    if (cp == 0x482) return sameCase(Kind::separator, cp);
    if (cp <= 0x489) return sameCase(Kind::wordPart, cp);  // combining marks
    if (cp <= 0x4BF) return alternating(cp, true);
    // 0x4C0 has its partner at the far end of the run, at 0x4CF. That shifts the pairs between
    // them to odd upper-case code points, 0x4C1 with 0x4C2 and so on, until 0x4D0 returns to even.
    if (cp == 0x4C0) return upperLetter(cp, 0x4CF);
    if (cp <= 0x4CE) return alternating(cp, false);
    if (cp == 0x4CF) return lowerLetter(cp, 0x4C0);
    return alternating(cp, true);  // 0x4D0 - 0x4FF
}

bool isSymbolOrPunctuationBlock(char32_t cp) {
    return (cp >= 0x2000 && cp <= 0x2BFF)     // punctuation, currency, arrows, maths, shapes
           || (cp >= 0x3000 && cp <= 0x3003)  // ideographic space and punctuation
           || cp == 0xFEFF                    // byte order mark
           || (cp >= 0x1F000 && cp <= 0x1FAFF);  // emoji and pictographs
}

// Picks the table by block. An undecodable byte counts as a separator and so ends a word. A code
// point that no block or symbol range claims is taken as a caseless letter, which leaves scripts
// without a table here unchanged while still letting them form words.
CharInfo classify(const Utf8Decoded& d) {
    const char32_t cp = d.cp;
    if (!d.valid) return sameCase(Kind::separator, cp);
    if (cp < 0x80) return classifyAscii(cp);
    if (cp < 0x100) return classifyLatin1(cp);
    if (cp < 0x180) return classifyLatinExtendedA(cp);
    if (cp >= 0x300 && cp <= 0x36F) return sameCase(Kind::wordPart, cp);  // combining diacritics
    if (cp >= 0x370 && cp <= 0x3FF) return classifyGreek(cp);
    if (cp >= 0x400 && cp <= 0x4FF) return classifyCyrillic(cp);
    if (isSymbolOrPunctuationBlock(cp)) return sameCase(Kind::separator, cp);
    return sameCase(Kind::caseless, cp);
}

bool isLetter(Kind kind) { return kind == Kind::upper || kind == Kind::lower || kind == Kind::caseless; }

// Copies the bytes of text, mapping each valid code point through map.
template <typename Map>
void appendMapped(std::string& out, std::string_view text, Map map) {
    // An undecodable position contributes one raw byte, so the length reported for it must be 1: a
    // larger one would drop bytes and 0 would loop forever. The output can differ in size from the
    // input, as 0x131 takes two bytes and its capital 'I' takes one.
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Decoded d = decodeUtf8At(text, i);
        if (d.valid)
            appendUtf8(out, map(classify(d)));
        else
            out += text[i];
        i += d.length;
    }
}

void appendLowered(std::string& out, std::string_view text) {
    appendMapped(out, text, [](const CharInfo& info) { return info.lower; });
}

// ---- languages ----

struct LanguageName {
    std::string_view code;
    std::string_view name;
};

// Searched from the front for an exact match, so codes must be in lower case. Several codes may
// share a name, as "nb", "nn" and "no" do.
constexpr std::array kLanguages = {
    LanguageName{"af", "Afrikaans"},  LanguageName{"ar", "Arabic"},     LanguageName{"az", "Azerbaijani"},
    LanguageName{"be", "Belarusian"}, LanguageName{"bg", "Bulgarian"},  LanguageName{"bn", "Bengali"},
    LanguageName{"ca", "Catalan"},    LanguageName{"cs", "Czech"},      LanguageName{"da", "Danish"},
    LanguageName{"de", "German"},     LanguageName{"el", "Greek"},      LanguageName{"en", "English"},
    LanguageName{"es", "Spanish"},    LanguageName{"et", "Estonian"},   LanguageName{"eu", "Basque"},
    LanguageName{"fa", "Persian"},    LanguageName{"fi", "Finnish"},    LanguageName{"fo", "Faroese"},
    LanguageName{"fr", "French"},     LanguageName{"ga", "Irish"},      LanguageName{"gl", "Galician"},
    LanguageName{"he", "Hebrew"},     LanguageName{"hi", "Hindi"},      LanguageName{"hr", "Croatian"},
    LanguageName{"hu", "Hungarian"},  LanguageName{"hy", "Armenian"},   LanguageName{"id", "Indonesian"},
    LanguageName{"is", "Icelandic"},  LanguageName{"it", "Italian"},    LanguageName{"ja", "Japanese"},
    LanguageName{"ka", "Georgian"},   LanguageName{"kk", "Kazakh"},     LanguageName{"ko", "Korean"},
    LanguageName{"lt", "Lithuanian"}, LanguageName{"lv", "Latvian"},    LanguageName{"ms", "Malay"},
    LanguageName{"nb", "Norwegian"},  LanguageName{"nl", "Dutch"},      LanguageName{"nn", "Norwegian"},
    LanguageName{"no", "Norwegian"},  LanguageName{"pl", "Polish"},     LanguageName{"pt", "Portuguese"},
    LanguageName{"ro", "Romanian"},   LanguageName{"ru", "Russian"},    LanguageName{"sk", "Slovak"},
    LanguageName{"sl", "Slovenian"},  LanguageName{"sq", "Albanian"},   LanguageName{"sr", "Serbian"},
    LanguageName{"sv", "Swedish"},    LanguageName{"th", "Thai"},       LanguageName{"tr", "Turkish"},
    LanguageName{"uk", "Ukrainian"},  LanguageName{"ur", "Urdu"},       LanguageName{"vi", "Vietnamese"},
    LanguageName{"zh", "Chinese"},
};

}  // namespace

// Cuts between code points, never inside one. The ellipsis comes on top of the limit: "abcd" with
// a limit of 2 gives "ab" plus the ellipsis, three code points. Text that fits is returned without
// it, and a limit of 0 turns any non-empty text into the ellipsis alone.
std::string clipText(std::string_view text, std::size_t maxCodePoints) {
    std::size_t end = 0;
    for (std::size_t n = 0; n < maxCodePoints && end < text.size(); ++n) end += decodeUtf8At(text, end).length;
    if (end >= text.size()) return std::string(text);
    return std::string(text.substr(0, end)) + "\u2026";
}

// Reads the code point that starts at pos, which must be below s.size(). Failures return a default
// Utf8Decoded; callers step forward by its length, so that default must not have length 0.
Utf8Decoded decodeUtf8At(std::string_view s, std::size_t pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) return {b0, 1, true};
    std::size_t length = 0;
    char32_t cp = 0;
    // The smallest value that needs this many bytes. It rejects overlong forms: C0 AF would decode
    // to 0x2F, which is below 0x80 and belongs in one byte.
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte (0x80 to 0xBF) in lead position or a byte from 0xF8 up cannot start
        // a sequence.
        return {};
    }
    // A sequence cut off by the end of the text is rejected before its missing bytes are read.
    if (pos + length > s.size()) return {};
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[pos + k]);
        if ((b & 0xC0) != 0x80) return {};
        cp = (cp << 6) | (b & 0x3F);
    }
    // UTF-8 excludes the surrogate range and ends at 0x10FFFF, though the bit patterns could
    // express both.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {cp, length, true};
}

// Adds in 64 bits, where two 32-bit values cannot overflow, then clamps: INT32_MAX + 1 stays
// INT32_MAX instead of wrapping, which for signed integers would be undefined.
int32_t saturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Accepts white space around an optional sign and decimal digits, and nothing else: " +7 " gives
// 7, while "", "-", "+ 7" and "7x" give none. A value outside the 32-bit range also gives none
// rather than a clamped number.
std::optional<int32_t> parseInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isParseWhite(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digitsBegin = i;
    // Accumulate as a negative number so that INT32_MIN fits.
    int64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 - (text[i] - '0');
        // Checking after each digit keeps value small enough that the next multiplication by 10
        // fits in 64 bits, however long the input is.
        if (value < int64_t{INT32_MIN}) return std::nullopt;
        ++i;
    }
    if (i == digitsBegin) return std::nullopt;
    while (i < text.size() && isParseWhite(text[i])) ++i;
    if (i != text.size()) return std::nullopt;
    if (!negative) {
        // The loop lets 2147483648 through, as its negative is INT32_MIN. Without a minus sign it
        // is one too large and is refused here.
        if (-value > int64_t{INT32_MAX}) return std::nullopt;
        value = -value;
    }
    return static_cast<int32_t>(value);
}

// Prints one decimal place and rounds halves away from zero, judged on the exact value: 0.25 gives
// "0.3" and -0.25 gives "-0.3". The sign is taken from the sign bit, so -0.04 prints as "-0.0".
std::string formatF1(float value) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    const bool negative = std::signbit(value);
    // Every float has a finite decimal expansion of at most 149 fractional
    // digits, so this prints it exactly and the rounding below is our own.
    char buffer[256];
    // The largest float has 39 integer digits, so with the point and 150 decimals the text needs
    // 190 characters at most and fits the buffer. The fixed precision also guarantees the point
    // and the two decimals read below.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(static_cast<double>(value)),
                                      std::chars_format::fixed, 150);
    const std::string_view exact(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t point = exact.find('.');
    std::string digits(exact.substr(0, point));
    digits += exact[point + 1];
    // The second decimal alone decides, since later digits cannot move a value across the half.
    // For 9.96 the digits "99" are followed by a 6, become "100", and the point goes before the
    // last one: "10.0".
    if (exact[point + 2] >= '5') incrementDigits(digits);
    digits.insert(digits.end() - 1, '.');
    return negative ? "-" + digits : digits;
}

// Prints the fewest digits that read back as the same float, taken from to_chars, and lays them
// out itself: plain notation for exponents from -4 to 14, otherwise a form like "1E+15" or "1E-05"
// with at least two exponent digits.
std::string formatShortest(float value) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));

    // sci is "[-]d[.ddd]e(+|-)xx": pull out the digits and the exponent.
    const std::size_t e = sci.find('e');
    std::string_view mantissa = sci.substr(0, e);
    const bool negative = !mantissa.empty() && mantissa.front() == '-';
    if (negative) mantissa.remove_prefix(1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    int exponent = 0;
    std::string_view exponentText = sci.substr(e + 1);
    // from_chars does not accept a leading plus sign, so "+03" would leave the exponent at 0.
    if (!exponentText.empty() && exponentText.front() == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    std::string out = negative ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (exponent >= 15 || exponent < -4) {
        out += digits[0];
        if (count > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    } else if (exponent < 0) {
        // For 0.00012 the exponent is -4 and the digits are "12": three zeros follow the point,
        // giving "0.00012".
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (count <= exponent + 1) {
        // A whole number whose trailing zeros the scientific form dropped: 1200 arrives as "12"
        // with exponent 3 and gets 3 + 1 - 2 = 2 zeros back.
        out += digits + std::string(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return out;
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. NaN gives 0, and
// values beyond the int range are clamped first because converting them to int would be undefined.
int roundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    const double below = std::floor(value);
    const double fraction = value - below;
    double rounded = below;
    if (fraction > 0.5)
        rounded = below + 1;
    else if (fraction == 0.5)
        rounded = std::fmod(below, 2.0) == 0 ? below : below + 1;
    return static_cast<int>(rounded);
}

// Raises the first letter of each word and leaves the rest to flushRest, which lowers it or copies
// it as it stands. Digits inside a word do not end it, but cannot start one: "a3b" gives "A3b",
// while "3d" gives "3D".
std::string toTitleCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const Utf8Decoded first = decodeUtf8At(text, i);
        const CharInfo firstInfo = classify(first);
        if (!isLetter(firstInfo.kind)) {
            out.append(text.substr(i, first.length));
            i += first.length;
            continue;
        }
        appendUtf8(out, firstInfo.upper);
        i += first.length;

        // The rest of the word is lowered only if it holds a lower-case letter,
        // so that words in capitals ("USA") keep their case.
        std::size_t restBegin = i;
        // The first letter counts too, so "hELLO" becomes "Hello" although its rest is in
        // capitals.
        bool hasLower = firstInfo.kind == Kind::lower;
        auto flushRest = [&](std::size_t end) {
            const std::string_view rest = text.substr(restBegin, end - restBegin);
            if (hasLower)
                appendLowered(out, rest);
            else
                out.append(rest);
        };
        // Scans ahead without writing, because whether the rest is lowered is known only at its
        // end. The apostrophe test has to precede the separator test, since classify calls an
        // apostrophe a separator and the word would end there.
        while (i < text.size()) {
            const Utf8Decoded d = decodeUtf8At(text, i);
            const Kind kind = classify(d).kind;
            if (isLetter(kind)) {
                hasLower = hasLower || kind == Kind::lower;
                i += d.length;
            } else if (text[i] == '\'') {
                // The en-US rules lower whatever follows an apostrophe.
                ++i;
                // Writes the part up to and including the apostrophe under its own hasLower, then
                // starts a new part that is lowered in any case: "O'NEIL" becomes "O'neil".
                flushRest(i);
                restBegin = i;
                hasLower = true;
            } else if (kind != Kind::separator) {
                i += d.length;
            } else {
                break;
            }
        }
        flushRest(i);
    }
    return out;
}

std::string toLower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendLowered(out, text);
    return out;
}

std::string toUpper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendMapped(out, text, [](const CharInfo& info) { return info.upper; });
    return out;
}

// Keeps empty pieces, so "a,,b" gives "a", "" and "b", and an empty text gives one empty piece.
// The result is never empty.
std::vector<std::string> split(std::string_view text, std::string_view separator) {
    // An empty separator would be found at begin again and again without moving forward, so the
    // loop below would never end.
    if (separator.empty()) return {std::string(text)};
    std::vector<std::string> pieces;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.find(separator, begin);
        if (end == std::string_view::npos) {
            pieces.emplace_back(text.substr(begin));
            return pieces;
        }
        pieces.emplace_back(text.substr(begin, end - begin));
        begin = end + separator.size();
    }
}

std::vector<std::string> split(std::string_view text, char separator) {
    // The view points at the parameter, which lives until the call returns; the pieces are strings
    // of their own and do not refer to it.
    return split(text, std::string_view(&separator, 1));
}

// Only the part before the first separator counts: "pt_BR.UTF-8" gives "pt" and so "Portuguese". A
// code that is not in the table, such as the "c" from "C.UTF-8", falls back to English.
std::string languageNameFromLocale(std::string_view locale) {
    const std::size_t end = locale.find_first_of("_-.@");
    std::string code;
    for (char c : locale.substr(0, end)) code += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    for (const LanguageName& language : kLanguages)
        if (language.code == code) return std::string(language.name);
    return "English";
}

// The first variable that is set and not empty decides, even if its language is unknown: LC_ALL=C
// gives English whatever LANG says. The order matches the POSIX precedence for message language.
std::string deviceLanguageName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return languageNameFromLocale(value);
    }
    return "English";
}

}  // namespace zr
