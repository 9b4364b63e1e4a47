// Every key of the preferences store the game reads or writes, declared once
// with its type and the value an absent key stands for, and the readers of the
// values that span several keys. Features read and write settings only through
// these declarations.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/colour.h"
#include "platform/prefs/prefs.h"

namespace zr::table::keys {

// Global theme number, 1 to the number of theme files; 0 until the first die writes 1.
inline constexpr PrefKey<int32_t> dicetheme{"dicetheme", 0};
// 1: theme skins off for dice without a skin of their own.
inline constexpr PrefKey<int32_t> skinOff{"skin_off", 0, 0, 1};
// 1: borders off (dice are clamped to the view and thrown harder).
inline constexpr PrefKey<int32_t> bordersOff{"fizikselolmayansinirar", 0, 0, 1};
inline constexpr PrefKey<int32_t> mute{"mute", 0, 0, 1};
// The global modifier added once to the table total.
inline constexpr PrefKey<int32_t> modifier{"modifier", 0};
// Camera zoom multiplier, within the settings slider's range; 0 means never
// stored: the camera keeps its own.
inline constexpr PrefKey<float> scalemultiplier{"scalemultiplier", 0.0f, 0.5f, 3.0f};
// The display language, a language name of the language table ("english").
inline constexpr PrefKey<std::string_view> language{"language", ""};

// The table background, one int per channel, 0 to 255.
inline constexpr PrefKey<int32_t> rBackground{"r_background_color", 0};
inline constexpr PrefKey<int32_t> gBackground{"g_background_color", 0};
inline constexpr PrefKey<int32_t> bBackground{"b_background_color", 0};
// The common text colour of dice, one float per channel, 0 to 1.
inline constexpr PrefKey<float> rText{"r_public_text_color", 0.0f, 0.0f, 1.0f};
inline constexpr PrefKey<float> gText{"g_public_text_color", 0.0f, 0.0f, 1.0f};
inline constexpr PrefKey<float> bText{"b_public_text_color", 0.0f, 0.0f, 1.0f};

// The list of saved dice-set names, and the prefix of each set's own key.
inline constexpr PrefKey<std::string_view> diceset{"Diceset", ""};
inline constexpr std::string_view dicesetPrefix = "Diceset_";

// The window between runs: its size when not fullscreen ("1280x720") and 1 for fullscreen.
inline constexpr PrefKey<std::string_view> windowSize{"windowsize", ""};
inline constexpr PrefKey<int32_t> fullscreen{"fullscreen", 0};

}  // namespace zr::table::keys

namespace zr::table {

// The stored table background (alpha 1); black when a channel lies outside 0-255.
Colour backgroundColour(const Prefs& prefs);
// The stored common text colour of dice (alpha 1).
Colour publicTextColour(const Prefs& prefs);

// The languages the packaged language file offers, in its order. The first
// is the one a language without a table of its own is shown in.
inline constexpr std::string_view kOfferedLanguages[] = {"english", "turkish", "german",
                                                         "french",  "spanish", "portuguese"};

// The name a locale ("tr_TR.UTF-8", "de_AT", "pt-BR") is stored under: its
// language's English name in lower case when that language is offered,
// "english" otherwise.
std::string languageForLocale(std::string_view locale);
// The default language, the one rule for every reader of "language": when it
// is empty, stores the device's language (LC_ALL, LC_MESSAGES, LANG) as
// languageForLocale names it. Returns the language in force; does not save.
std::string applyDefaultLanguage(Prefs& prefs);

}  // namespace zr::table
