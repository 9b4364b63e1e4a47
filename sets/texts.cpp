/*
 * Looks a text key up in a table of English words. The table is built on the first call and shared
 * by later ones, and a key it lacks comes back unchanged, so the caller still has something to
 * show.
 */
#include "sets/texts.h"

#include <map>

namespace zr::sets {

namespace {
// English words until the language table carries these keys.
const std::map<std::string_view, std::string_view>& english() {
    // Both columns view string literals, which last as long as the program, so the views stay
    // valid.
    static const std::map<std::string_view, std::string_view> words = {
        {"@sets.title", "Dice sets"},
        {"@sets.add", "+  Save the table as a set"},
        {"@sets.nodice", "No dice"},
        {"@sets.name.title", "Save dice set"},
        {"@sets.name.label", "Name of the set"},
        {"@sets.name.placeholder", "e.g. Fireball"},
        {"@sets.cancel", "Cancel"},
        {"@sets.save", "Save"},
        {"@sets.ok", "OK"},
        {"@sets.customdie.title", "Custom die"},
        {"@sets.customdie.faces", "Number of faces"},
        {"@sets.customdie.placeholder", "e.g. 12"},
    };
    return words;
}
}  // namespace

std::string setsText(std::string_view key) {
    const auto it = english().find(key);
    return std::string(it != english().end() ? it->second : key);
}

}  // namespace zr::sets
