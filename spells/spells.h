// The spell book: a card that shows one spell drawn at random from the
// packaged spell table, opened by a button of its own in the top-right group.
// The card holds the modal lock while it is shown; Escape, its close control
// or another press of the button (which draws a fresh spell) end it.
#pragma once
#include <string_view>

namespace zr {
class Scene;
}

namespace zr::spells {

// The packaged spell table (a text resource).
inline constexpr std::string_view kSpellTable = "spells/turkcekarisik";
// The spell card template; every instance draws its own spell when created.
inline constexpr std::string_view kSpellCard = "spells/card";
// The name of the button that opens the card.
inline constexpr std::string_view kSpellButton = "buyubutonu";

// Registers the spell card template.
void registerSpells(Scene& scene);

}  // namespace zr::spells
