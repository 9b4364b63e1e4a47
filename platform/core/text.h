// Text helpers shared by the game: integer text, number formatting, title
// casing, case mapping, splitting, and the device's language name.
// All functions take UTF-8, return UTF-8 and never throw.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

// A decimal integer: optional white space (space, \t \n \v \f \r), an optional
// '-' or '+', at least one digit 0-9, optional white space. Leading zeros are
// fine. nullopt for anything else (empty, a lone sign, "1.0", "12a", "- 1")
// and for values outside int32.
std::optional<int32_t> parseInt(std::string_view text);

// a + b held at the int32 bounds instead of overflowing (modifiers, theme numbers).
int32_t saturatingAdd(int32_t a, int32_t b);

// One digit after the decimal point ("F1"): 2 -> "2.0", 0.25 -> "0.3".
// Rounds the exact binary value half away from zero, so 0.25f (exactly 1/4)
// gives "0.3" and 0.35f (slightly below 0.35) gives "0.3". A negative value
// keeps its sign even when it rounds to zero (-0.01 -> "-0.0").
// NaN -> "NaN", infinities -> "Infinity" / "-Infinity".
std::string formatF1(float value);

// Shortest text that reads back as the same float: 20 -> "20", 0.1 -> "0.1",
// 1.5 -> "1.5". Plain decimals from 0.0001 up to below 1E+15, otherwise
// scientific with an upper-case E and a signed two-digit exponent ("1E+20",
// "1E-05").
// -0 -> "-0"; NaN and infinities as formatF1.
std::string formatShortest(float value);

// Nearest integer, halves to the even neighbour: 52.5 -> 52, 53.5 -> 54,
// -0.5 -> 0. Clamped to the int range; NaN -> 0.
int roundHalfEven(double value);

// Title casing as the en-US rules have it: a word starts at a letter; its
// first letter becomes upper case and the rest lower case, unless the word
// holds no lower-case letter at all (a word wholly in capitals stays as it is).
// Digits and combining marks belong to the word they follow but do not start
// one ("3rd" -> "3Rd"); an apostrophe inside a word does not end it
// ("don't" -> "Don't"); spaces, punctuation and symbols separate words.
// Case is mapped for ASCII, Latin-1, Latin Extended-A (Turkish included, with
// the en-US mapping: i <-> I, ı -> I, İ -> i), basic Greek and Cyrillic; other
// letters count as caseless letters and are copied unchanged, as are bytes
// that are not valid UTF-8.
std::string toTitleCase(std::string_view text);

// Case mapping by the same tables as toTitleCase (en-US, one code point to one).
std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);

// Splits at every separator and keeps empty pieces: "a,,b" -> {"a", "", "b"},
// "" -> {""}, "a," -> {"a", ""}. Pieces are not trimmed.
std::vector<std::string> split(std::string_view text, char separator);
// The same with a separator of several characters, matched left to right
// without overlaps: split("a--b----c", "--") -> {"a", "b", "", "c"},
// split("a---b", "--") -> {"a", "-b"}. An empty separator splits nothing: {text}.
std::vector<std::string> split(std::string_view text, std::string_view separator);

// The first maxCodePoints code points of text, and "…" after them when the
// text is longer; a byte that is not valid UTF-8 counts as one and is kept.
// Never cuts a sequence in two.
std::string clipText(std::string_view text, std::size_t maxCodePoints);

// One code point of UTF-8 text. An invalid, overlong or truncated sequence
// reads as invalid with length 1, so callers can skip or copy the byte.
struct Utf8Decoded {
    char32_t cp = 0;
    std::size_t length = 1;
    bool valid = false;
};
Utf8Decoded decodeUtf8At(std::string_view text, std::size_t pos);

// English name of the language of a POSIX locale name such as "tr_TR.UTF-8",
// "en_US", "de", "pt-BR" or "sr@latin": "Turkish", "English", "German",
// "Portuguese", "Serbian". "English" for "", "C", "POSIX" and unknown codes.
std::string languageNameFromLocale(std::string_view locale);

// The device's language: languageNameFromLocale of the first non-empty
// LC_ALL, LC_MESSAGES or LANG.
std::string deviceLanguageName();

}  // namespace zr
