// Languages: the language file, marked texts and the language choice.
//
// The interface is written with keys in place of words: a text that begins
// with "@" (a marked text, e.g. "@help.title") is replaced, when its object is
// created, by its translation in the language stored under "language". The
// translations live in the packaged XML text resource "aaDil":
//
//   <aaDil>
//     <languages langs="english,turkish,..."/>     offered languages, in order
//     <english>                                    one element per language
//       <help>                                     any grouping, any depth
//         <string name="@help.title">How to play</string>
//       ...
//
// `aaDil` on the scene object "dil" answers lookups; `aaDilObject` translates
// one object's texts on creation and removes itself; `langoptions` is the
// language dropdown of the settings panel. Deck files of the same shape are
// read through `aaDil::tables(path)`.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "table/contract.h"

namespace pugi {
class xml_document;
}

namespace zr {
class Scene;
class Prefs;
class Resources;
}  // namespace zr

namespace zr::lang {

inline constexpr std::string_view kLanguageFile = "aaDil";  // the text resource
inline constexpr std::string_view kDilObject = table::names::dil;  // the object carrying aaDil
inline constexpr std::string_view kFallbackLanguage = "english";

// ---- the language table ----

// One "string" element of a language (or deck) table.
struct LanguageEntry {
    std::optional<std::string> name;                          // the "name" attribute, when present
    std::string text;                                         // all character content, markup removed
    std::vector<std::pair<std::string, std::string>> attributes;  // every attribute, in order

    // The value of an attribute, or nullptr when the element has none of that name.
    const std::string* attribute(std::string_view attributeName) const;
};

// The entries of one language element, in document order, with the lookup
// of a key (the last entry of a name wins) made once.
class LanguageTable {
public:
    explicit LanguageTable(std::vector<LanguageEntry> entries);

    const std::vector<LanguageEntry>& entries() const { return entries_; }
    // The text of the last entry named exactly `key`, or nullptr.
    const std::string* find(std::string_view key) const;
    // The translation, or the key itself ("@" included) when no entry has that name.
    std::string lookup(std::string_view key) const;

private:
    std::vector<LanguageEntry> entries_;
    std::unordered_map<std::string, std::size_t> lastByName_;  // index into entries_
};

// A language or deck file, parsed once (whitespace kept, so the blanks between
// the parts of an entry with nested markup stay), with each language's table
// extracted on first use and kept: the file is packaged data and never changes
// while the app runs.
class LanguageFile {
public:
    // Parses XML text; `what` names it in the log line of a parse error.
    LanguageFile(std::string_view xml, std::string_view what);
    // Loads and parses the text resource at `path`; a missing or unparsable
    // resource logs one line and gives a file with no tables.
    static std::shared_ptr<LanguageFile> load(Resources& resources, std::string_view path);
    ~LanguageFile();
    LanguageFile(const LanguageFile&) = delete;
    LanguageFile& operator=(const LanguageFile&) = delete;

    bool parsed() const { return document_ != nullptr; }
    // Table extraction: the first element (document order) whose tag is exactly
    // `language`; when there is none (an empty name, a name with a blank, a
    // language the file does not have) the first "english" element. Its
    // "string" descendants at any depth are the entries. nullptr when the file
    // did not parse or has neither element; logs one line the first time.
    std::shared_ptr<const LanguageTable> table(std::string_view language);
    // The "langs" attribute of the first "languages" element, split at every
    // comma, pieces verbatim (no trimming, empty pieces kept). nullopt (and one
    // log line) when the file has no such element or attribute.
    std::optional<std::vector<std::string>> offeredLanguages() const;

private:
    explicit LanguageFile(std::string what);  // a file that could not be read: no tables

    std::string what_;
    std::unique_ptr<pugi::xml_document> document_;
    struct Index;
    std::unique_ptr<Index> index_;  // first element of every tag name
    std::map<std::string, std::shared_ptr<const LanguageTable>, std::less<>> tables_;
    bool loggedMissingEnglish_ = false;
};

using PlayingCards = table::PlayingCards;

// ---- components ----

// The language tables (on the object named "dil").
class aaDil : public Cloneable<aaDil>, public table::DeckTexts {
public:
    std::vector<std::string> langs;                        // the offered languages, from "langs"
    std::shared_ptr<const LanguageTable> yazilarGeneral;   // table of the last general lookup
    std::shared_ptr<const LanguageTable> yazilarDeck;      // table of the last deck lookup

    // Stores the default language if none is stored, reads the offered
    // languages and saves the store.
    void onCreated() override;
    // Sets langs from the language file (empty when the file has no "langs").
    void getlanglist();
    // Extracts the language's table from the language file into yazilarGeneral.
    void refreshgenerallanguagedata(const std::string& language);
    // The translation of key in language (english when the file has no such
    // language); the key itself when no entry has it or the file is unusable.
    std::string getlanguageveriable(const std::string& key, const std::string& language);

    // ---- the deck readers (lang/deck_readers.cpp) ----
    // A deck file has the shape of the language file without "languages": one
    // table per language, "english" serving the others. Each reader extracts
    // its table into yazilarDeck. A deck file that is missing, does not parse
    // or has neither the language nor "english" is a failure (logged).

    // Extracts the language's table of the deck file at deckPath into yazilarDeck.
    void refreshdecklanguagedata(const std::string& deckPath, const std::string& language);
    // The text of the last entry named exactly `name` in the language's table;
    // "null" when no entry has that name; nullopt on failure.
    std::optional<std::string> getdeckveriable(const std::string& name, const std::string& deckPath,
                                               const std::string& language) override;
    // The playing-card deck: the card list is the table `cardListName`
    // ("english" when the file has none); its entries with a "playingcard"
    // attribute are the cards, their "name" title-cased. Each named entry of the
    // language's table gives its text to the card its title-cased "name"
    // names (first such card; a later entry overwrites). nullopt on failure,
    // on a card without "name", and on a language entry that names no card.
    // A card that no entry names keeps an empty text.
    std::optional<PlayingCards> getplayingcard(const std::string& deckPath, const std::string& cardListName,
                                               const std::string& language) override;
    // The number of entries of the language's table of the deck file; 0 on
    // failure. `text` is not read.
    int getplayingcardcount(const std::string& text, const std::string& deckPath, const std::string& language);

    // The parsed file at a resource path ("aaDil", a deck file), loaded on
    // first use and kept with every table extracted from it. Shared by copies.
    LanguageFile& tables(std::string_view path);

private:
    std::shared_ptr<std::map<std::string, std::shared_ptr<LanguageFile>, std::less<>>> files_ =
        std::make_shared<std::map<std::string, std::shared_ptr<LanguageFile>, std::less<>>>();
};

// Replaces its object's marked texts once, on creation, and removes itself.
// The text element is chosen by component: a screen-space UiText (or an
// object on the interface layer 5) is an interface text, a TextRenderer a
// world text. Marked placeholders of input fields and marked captions of
// dropdown options on the same object are translated too.
class aaDilObject : public Cloneable<aaDilObject> {
public:
    std::string text;    // the object's text as found on creation
    bool ui = false;     // the text is screen-space text
    bool istext = true;  // the object has a text element of the expected kind
    Ref<aaDil> dil;

    void onCreated() override;
};

// The language dropdown: lists the offered languages, shows the stored one,
// stores a choice and rebuilds the settings panel in it. Wire the dropdown's
// onValueChanged to whenselect and its pointer enter / leave to
// pointerneterset(true / false) (bindLanguageDropdown does it).
class langoptions : public Cloneable<langoptions> {
public:
    std::vector<std::string> langs;  // the dropdown's entries, in order
    bool pointerenter = false;       // the pointer is over the dropdown or its list

    void onCreated() override;
    // Stores the selected language; rebuilds the settings panel when the
    // choice came from the pointer.
    void whenselect();
    void pointerneterset(bool a) { pointerenter = a; }
};

// The language dropdown's width in the settings panel: room for the longest
// language name.
inline constexpr float kDropdownWidth = 250;

// Makes the language dropdown (a Dropdown with langoptions, its notifications
// wired) under a parent; none when the parent is none.
ObjectRef makeLanguageDropdown(Scene& scene, ObjectRef parent, float width);

// Installs the marked-text hook (every marked text made by the builders gets
// an aaDilObject), adds the object "dil" to the main scene and the language
// row (caption and dropdown) to the settings panel's language slot.
void registerLang(Scene& scene);

}  // namespace zr::lang
