#include "table/keys.h"

#include "platform/core/text.h"

namespace zr::table {

Colour backgroundColour(const Prefs& prefs) {
    const int r = prefs.get(keys::rBackground), g = prefs.get(keys::gBackground), b = prefs.get(keys::bBackground);
    // A damaged or tampered store: black, the way a fresh one reads.
    const auto inRange = [](int v) { return v >= 0 && v <= 255; };
    if (!inRange(r) || !inRange(g) || !inRange(b)) return kBlack;
    return Colour::fromBytes(r, g, b);
}

Colour publicTextColour(const Prefs& prefs) {
    return Colour(prefs.get(keys::rText), prefs.get(keys::gText), prefs.get(keys::bText), 1);
}

namespace {
// A language's English name ("Turkish") as stored, when it is offered.
std::string offeredOrFirst(std::string_view englishName) {
    const std::string name = toLower(englishName);
    for (std::string_view offered : kOfferedLanguages)
        if (name == offered) return name;
    return std::string(kOfferedLanguages[0]);
}
}  // namespace

std::string languageForLocale(std::string_view locale) { return offeredOrFirst(languageNameFromLocale(locale)); }

std::string applyDefaultLanguage(Prefs& prefs) {
    std::string language = prefs.get(keys::language);
    if (!language.empty()) return language;
    language = offeredOrFirst(deviceLanguageName());
    prefs.set(keys::language, language);
    return language;
}

}  // namespace zr::table
