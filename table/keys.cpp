#include "table/keys.h"

#include "platform/core/text.h"

namespace zr::table {

Colour backgroundColour(const Prefs& prefs) {
    return Colour::fromBytes(prefs.get(keys::rBackground), prefs.get(keys::gBackground), prefs.get(keys::bBackground));
}

Colour publicTextColour(const Prefs& prefs) {
    return Colour(prefs.get(keys::rText), prefs.get(keys::gText), prefs.get(keys::bText), 1);
}

std::string applyDefaultLanguage(Prefs& prefs) {
    std::string language = prefs.get(keys::language);
    if (!language.empty()) return language;
    for (char c : deviceLanguageName()) language += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    prefs.set(keys::language, language);
    return language;
}

}  // namespace zr::table
