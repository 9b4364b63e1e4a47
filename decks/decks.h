// The card-deck feature: the deck buttons in the top-right group, the deck
// screens a press draws a card into (a picture deck and a playing-card deck),
// and the floating d20 that drifts above the table and drops rolling copies
// of itself on a middle click.
#pragma once
#include <string_view>

namespace zr {
class Scene;
}

namespace zr::decks {

// Deck screen templates: the landscape one for screens wider than high, the
// portrait one for the others (square included).
inline constexpr std::string_view kLandscapeScreen = "decks/screen";
inline constexpr std::string_view kPortraitScreen = "decks/screen_dikey";
// The floating d20's clone template: a table d20 that falls and rolls.
inline constexpr std::string_view kD20Clone = "dyirmi";

// Deck paths. The picture deck's cards are the textures under its path, their
// texts in kPictureDeckFile; a playing-card deck's file is its path + "/aDeckData".
inline constexpr std::string_view kPictureDeck = "deckofmanythings";
inline constexpr std::string_view kPictureDeckFile = "deckofmanythings/aDeckData";
inline constexpr std::string_view kPlayingDeck = "playingcards";
inline constexpr std::string_view kPlayingCardPictures = "playingcards/";
inline constexpr std::string_view kDrawClips = "audio/kart/";

// The deck buttons' names in the top-right group.
inline constexpr std::string_view kPictureDeckButton = "tarotbutton";
inline constexpr std::string_view kPlayingDeckButton = "kartbutton";

// Height of the deck shelf (the main scene's object tagged "deckof") and of a
// deck screen's root: the screens stand there, above the camera, and show
// their content below it. The shelf is lowered to kDeckShelfLowered while a
// deck screen is open; the floating d20 neither clones nor resets while the
// shelf's height rounds to 13.
inline constexpr float kDeckScreenHeight = 13.58f;
inline constexpr float kDeckShelfLowered = 13.0f;

// Registers the templates and adds the deck buttons, the deck shelf and the
// floating d20 to the main scene.
void registerDecks(Scene& scene);

}  // namespace zr::decks
