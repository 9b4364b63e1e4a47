#include "table/keys.h"

namespace zr::table {

Colour backgroundColour(const Prefs& prefs) {
    return Colour::fromBytes(prefs.get(keys::rBackground), prefs.get(keys::gBackground), prefs.get(keys::bBackground));
}

Colour publicTextColour(const Prefs& prefs) {
    return Colour(prefs.get(keys::rText), prefs.get(keys::gText), prefs.get(keys::bText), 1);
}

}  // namespace zr::table
