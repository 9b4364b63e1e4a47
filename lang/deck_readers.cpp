// The deck readers of aaDil: card texts and playing-card decks from deck files.
#include <algorithm>

#include "lang/lang.h"
#include "platform/core/log.h"
#include "platform/core/text.h"

namespace zr::lang {

void aaDil::refreshdecklanguagedata(const std::string& deckPath, const std::string& language) {
    // Replaces the table the previous deck call left here; the readers below test it for null
    // right after this call.
    yazilarDeck = tables(deckPath).table(language);
}

std::optional<std::string> aaDil::getdeckveriable(const std::string& name, const std::string& deckPath,
                                                  const std::string& language) {
    refreshdecklanguagedata(deckPath, language);
    if (!yazilarDeck) return std::nullopt;
    const std::string* text = yazilarDeck->find(name);
    return text ? *text : std::string("null");
}

std::optional<PlayingCards> aaDil::getplayingcard(const std::string& deckPath, const std::string& cardListName,
                                                  const std::string& language) {
    // The card list is fetched like a language, its name standing where the language goes.
    refreshdecklanguagedata(deckPath, cardListName);
    if (!yazilarDeck) return std::nullopt;
    PlayingCards deck;
    for (const LanguageEntry& entry : yazilarDeck->entries()) {
        const std::string* picture = entry.attribute("playingcard");
        if (!picture) continue;
        if (!entry.name) {
            log::warn(deckPath + ": the card \"" + *picture + "\" has no name; the deck is not drawn");
            return std::nullopt;
        }
        // Pictures, names and texts run in parallel: one index means the same card in all three.
        deck.pictures.push_back(*picture);
        deck.names.push_back(toTitleCase(*entry.name));
    }

    // This overwrites the card list's table, so all that is needed from it has been copied into
    // deck by now.
    refreshdecklanguagedata(deckPath, language);
    if (!yazilarDeck) return std::nullopt;
    // One empty text per card up front makes the indexed assignment below valid.
    deck.texts.assign(deck.names.size(), std::string());
    for (const LanguageEntry& entry : yazilarDeck->entries()) {
        if (!entry.name) continue;  // an entry without a name is no entry, as in the language file
        // Both sides go through toTitleCase, so the match does not depend on how either table
        // capitalises. With two cards of the same name, the search stops at the first and the
        // second keeps its empty text.
        const auto card = std::find(deck.names.begin(), deck.names.end(), toTitleCase(*entry.name));
        if (card == deck.names.end()) {
            log::warn(deckPath + ": the " + language + " entry \"" + *entry.name +
                      "\" names no card of the list; the deck is not drawn");
            return std::nullopt;
        }
        deck.texts[static_cast<std::size_t>(card - deck.names.begin())] = entry.text;
    }
    return deck;
}

int aaDil::getplayingcardcount(const std::string& /*text*/, const std::string& deckPath,
                               const std::string& language) {
    refreshdecklanguagedata(deckPath, language);
    // Counts entries without a name or a "playingcard" attribute too, so the result can exceed the
    // number of cards getplayingcard returns.
    return yazilarDeck ? static_cast<int>(yazilarDeck->entries().size()) : 0;
}

}  // namespace zr::lang
