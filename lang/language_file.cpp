// The language file: one parse, an index of the first element of every tag
// name, and each language's table extracted once.
#include <pugixml.hpp>

#include "lang/lang.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/text.h"
#include "platform/core/xml.h"

namespace zr::lang {

namespace {

// Visits every element below root in document order, without recursion:
// files come from data and may nest deeply.
template <class Fn>
void forEachElementBelow(const pugi::xml_node& root, Fn&& fn) {
    // Goes down to the first child where there is one, otherwise climbs until a next sibling
    // exists. The nodes' own parent links stand in for a stack.
    pugi::xml_node node = root.first_child();
    while (node && node != root) {
        if (node.type() == pugi::node_element) fn(node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) node = node.parent();
        // The climb may end on root. Its sibling lies outside the subtree, so node stays on root
        // and the outer loop ends.
        if (node != root) node = node.next_sibling();
    }
}

// The first attribute called name becomes the entry's name; without one the name stays unset and
// the text can't be found by key.
LanguageEntry entryOf(const pugi::xml_node& element) {
    LanguageEntry entry;
    for (const pugi::xml_attribute& a : element.attributes()) {
        entry.attributes.emplace_back(a.name(), a.value());
        if (!entry.name && std::string_view(a.name()) == "name") entry.name = a.value();
    }
    entry.text = innerText(element);
    return entry;
}

}  // namespace

// ---- LanguageEntry, LanguageTable ----

const std::string* LanguageEntry::attribute(std::string_view attributeName) const {
    for (const auto& [key, value] : attributes)
        if (key == attributeName) return &value;
    return nullptr;
}

LanguageTable::LanguageTable(std::vector<LanguageEntry> entries) : entries_(std::move(entries)) {
    // Later duplicates win: the same name at positions 0 and 3 leaves 3 in the map. Unnamed
    // entries stay in entries_ only.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name) lastByName_.insert_or_assign(*entries_[i].name, i);
}

// A null result means no such name, while an entry with empty text gives a pointer to an empty
// string. So lookup returns the key in the first case and an empty string in the second.
const std::string* LanguageTable::find(std::string_view key) const {
    auto it = lastByName_.find(std::string(key));
    return it == lastByName_.end() ? nullptr : &entries_[it->second].text;
}

std::string LanguageTable::lookup(std::string_view key) const {
    const std::string* text = find(key);
    return text ? *text : std::string(key);
}

// ---- LanguageFile ----

struct LanguageFile::Index {
    // The nodes are handles into document_, so they are valid only while it lives.
    std::map<std::string, pugi::xml_node, std::less<>> firstByTag;
};

// parse_ws_pcdata keeps text made of whitespace alone, which the default flags drop. A failed
// parse leaves the index empty, and later calls test document_ first.
LanguageFile::LanguageFile(std::string_view xml, std::string_view what)
    : what_(what),
      document_(parseXml(xml, what, pugi::parse_default | pugi::parse_ws_pcdata)),
      index_(std::make_unique<Index>()) {
    if (!document_) return;
    forEachElementBelow(*document_, [&](const pugi::xml_node& element) {
        index_->firstByTag.try_emplace(element.name(), element);
    });
}

// Defined here because destroying index_ needs the complete Index type.
LanguageFile::~LanguageFile() = default;

LanguageFile::LanguageFile(std::string what) : what_(std::move(what)), index_(std::make_unique<Index>()) {}

std::shared_ptr<LanguageFile> LanguageFile::load(Resources& resources, std::string_view path) {
    const std::optional<std::string> text = resources.text(path);  // logs when missing
    if (!text) return std::shared_ptr<LanguageFile>(new LanguageFile(std::string(path)));
    return std::make_shared<LanguageFile>(*text, path);
}

std::shared_ptr<const LanguageTable> LanguageFile::table(std::string_view language) {
    if (!document_) return nullptr;
    // Tables are cached under the requested name, not the element used: a missing "french" gets
    // its own copy of the fallback table, and the next request for it ends here.
    if (auto it = tables_.find(language); it != tables_.end()) return it->second;
    auto element = index_->firstByTag.find(language);
    if (element == index_->firstByTag.end()) element = index_->firstByTag.find(kFallbackLanguage);
    if (element == index_->firstByTag.end()) {
        if (!loggedMissingEnglish_) log::warn(what_ + ": no element \"english\", texts stay as they are");
        loggedMissingEnglish_ = true;
        return nullptr;
    }
    std::vector<LanguageEntry> entries;
    forEachElementBelow(element->second, [&](const pugi::xml_node& e) {
        if (std::string_view(e.name()) == "string") entries.push_back(entryOf(e));
    });
    auto table = std::make_shared<const LanguageTable>(std::move(entries));
    tables_.emplace(std::string(language), table);
    return table;
}

std::optional<std::vector<std::string>> LanguageFile::offeredLanguages() const {
    if (!document_) return std::nullopt;
    auto element = index_->firstByTag.find("languages");
    const pugi::xml_attribute langs =
        element == index_->firstByTag.end() ? pugi::xml_attribute() : element->second.attribute("langs");
    // An empty langs attribute still counts as present and goes on to split.
    if (!langs) {
        log::warn(what_ + ": no \"languages\" element with \"langs\", no languages offered");
        return std::nullopt;
    }
    return split(langs.value(), ',');
}

}  // namespace zr::lang
