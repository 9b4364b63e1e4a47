/*
 * Reads and writes the two texts that hold dice sets: the set string, made of dice records, and
 * the list of set names. Both end each entry with ",", and a record also ends each field with "<",
 * so these characters are stripped from text before it goes in. The list functions return a
 * changed copy and leave storing it to the caller. The summary is built from the same parsed
 * records a recall uses, so damaged ones do not show in it.
 */
#include "sets/store.h"

#include <algorithm>

#include "platform/core/html_colour.h"
#include "platform/core/text.h"
#include "table/contract.h"
#include "table/dice_templates.h"
#include "table/keys.h"

namespace zr::sets {

namespace {
constexpr char kRecordEnd = ',';
constexpr char kFieldEnd = '<';
constexpr std::size_t kFieldPieces = 8;  // seven fields and the empty piece after the last "<"
}  // namespace

std::string stripSeparators(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != kRecordEnd && c != kFieldEnd) out += c;
    return out;
}

std::string writeRecord(const DieRecord& die) {
    std::string out;
    // readSet takes these fields by index, so a change of order or number here must be made there
    // and in kFieldPieces too.
    for (const std::string& field : {stripSeparators(die.button), stripSeparators(die.skin),
                                     stripSeparators(die.faces), stripSeparators(die.label),
                                     stripSeparators(die.modifier), toHtmlStringRGBA(die.textcolor),
                                     toHtmlStringRGBA(die.bodycolor)}) {
        out += field;
        out += kFieldEnd;
    }
    out += kRecordEnd;
    return out;
}

Colour readColourField(std::string_view field) {
    // The field is kept without the "#" the parser needs. Text that is no colour becomes
    // transparent black, and the record is still used.
    return parseHtmlColour("#" + std::string(field)).value_or(Colour(0, 0, 0, 0));
}

ReadSet readSet(std::string_view setString) {
    ReadSet out;
    std::vector<std::string> pieces = split(setString, kRecordEnd);
    // Relies on split giving at least one piece, even for empty text; setNames and listWithout do
    // too.
    pieces.pop_back();  // the text after the last ",": never a record
    for (const std::string& piece : pieces) {
        std::vector<std::string> f = split(piece, kFieldEnd);
        // "a<b<c<d<e<f<g<" splits into eight pieces, the last one empty. A missing field gives
        // seven, and text after the last "<" fails the second test. The size is tested first
        // because f[7] exists only then.
        if (f.size() != kFieldPieces || !f[7].empty()) {
            ++out.skipped;
            continue;
        }
        out.records.push_back({std::move(f[0]), std::move(f[1]), std::move(f[2]), std::move(f[3]), std::move(f[4]),
                               readColourField(f[5]), readColourField(f[6])});
    }
    return out;
}

std::string setKey(std::string_view name) { return std::string(table::keys::dicesetPrefix) + std::string(name); }

std::vector<std::string> setNames(std::string_view list) {
    std::vector<std::string> pieces = split(list, kRecordEnd);
    pieces.pop_back();
    return pieces;
}

std::optional<std::string> storableSetName(std::string_view typed) {
    // Names that differ only in separators become one: "a,b" and "ab" are both stored as "ab".
    std::string name = stripSeparators(typed);
    if (name.empty()) return std::nullopt;
    return name;
}

std::string listWithName(std::string_view list, std::string_view name) {
    std::string out(list);
    // Without its final comma the last entry would run into the new name and setNames would not
    // count it. "a,b" with "c" added becomes "a,b,c,".
    if (!out.empty() && out.back() != kRecordEnd) out += kRecordEnd;
    const std::vector<std::string> names = setNames(out);
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        out += name;
        out += kRecordEnd;
    }
    return out;
}

void Move(std::vector<std::string>& list, int oldIndex, int newIndex) {
    if (oldIndex < 0 || oldIndex >= static_cast<int>(list.size())) return;
    std::string entry = std::move(list[static_cast<std::size_t>(oldIndex)]);
    list.erase(list.begin() + oldIndex);
    // The index counts places after the removal, so the list's new size means the end. In a, b, c,
    // moving 0 to 1 gives b, a, c; moving 2 to 3 is clamped to 2 and changes nothing.
    newIndex = std::clamp(newIndex, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + newIndex, std::move(entry));
}

std::optional<std::string> listMoved(std::string_view list, std::string_view name, int step) {
    // The empty piece after the last comma stays in during the move and is dropped when joining.
    // Moving "b" down in "a,b," gives a, empty, b, which joins to "a,b," again.
    std::vector<std::string> entries = split(list, kRecordEnd);
    const auto at = std::find(entries.begin(), entries.end(), name);
    if (at == entries.end()) return std::nullopt;
    const int oldIndex = static_cast<int>(at - entries.begin());
    Move(entries, oldIndex, oldIndex + step);
    std::string out;
    for (const std::string& entry : entries)
        if (!entry.empty()) out += entry + kRecordEnd;
    return out;
}

std::string listWithout(std::string_view list, std::string_view name) {
    const std::vector<std::string> pieces = split(list, kRecordEnd);
    std::string out;
    // Drops each entry equal to the name, duplicates included: "a,b,a," without "a" is "b,". Text
    // after the last comma is no entry and is carried over as it stands.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
        if (pieces[i] != name) out += pieces[i] + kRecordEnd;
    out += pieces.back();
    return out;
}

namespace {

// "d6" for "d6button", "d7" for a custom die of 7 faces, "?" for a button no die kind has.
std::string kindOf(const DieRecord& die) {
    if (die.button == table::names::customDieButton) {
        const auto faces = parseInt(die.faces);
        return faces ? "d" + std::to_string(*faces) : "d?";
    }
    for (const table::DieKind& kind : table::dieKinds())
        if (kind.buttonName == die.button) return std::string(kind.caption);
    return "?";
}

// "" for no modifier, "+3", "-2"; a modifier that is not an integer adds nothing.
std::string modifierOf(const DieRecord& die) {
    const auto m = parseInt(die.modifier);
    if (!m || *m == 0) return {};
    // The leading space lets the result join straight onto the kind, as in "d6 +3"; a negative
    // number brings its own sign.
    return *m > 0 ? " +" + std::to_string(*m) : " " + std::to_string(*m);
}

}  // namespace

std::string summariseSet(std::string_view setString, std::size_t maxGroups) {
    struct Group {
        std::string term;
        int count = 0;
    };
    std::vector<Group> groups;
    // Dice group by kind and modifier only, in order of first appearance; skin, label and colours
    // do not matter. One group beyond maxGroups is kept as a sign that more exist, and groups
    // already listed go on counting. With maxGroups 2, the dice d6, d6, d8, d10, d6 give "3×d6 ·
    // d8 · …". No readable record gives an empty text.
    for (const DieRecord& die : readSet(setString).records) {
        const std::string term = kindOf(die) + modifierOf(die);
        auto at = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.term == term; });
        if (at != groups.end()) ++at->count;
        else if (groups.size() <= maxGroups) groups.push_back({term, 1});  // one more only shows as "…"
    }
    std::string out;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i > 0) out += " · ";
        if (i == maxGroups) {
            out += "…";
            break;
        }
        if (groups[i].count > 1) out += std::to_string(groups[i].count) + "×";
        out += groups[i].term;
    }
    return out;
}

}  // namespace zr::sets
