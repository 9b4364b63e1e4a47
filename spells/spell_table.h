// Reading the spell table: one text whose records end at every double quote
// followed by a comma, whose fields are separated by "--", and whose spells
// have nine fields each. Reading never fails: what it could not use is
// reported in the result.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr::spells {

inline constexpr int kSpellFields = 9;
inline constexpr std::string_view kRecordSeparator = "\",";
inline constexpr std::string_view kFieldSeparator = "--";
// The field that keeps its line breaks (0-based; the seventh).
inline constexpr int kDescriptionField = 6;

struct SpellTable {
    // Every piece between record separators, as it stands (empty pieces too).
    std::vector<std::string> records;
    // Field k of record i at fields[k][i], quotes removed, otherwise raw.
    // Every list has one slot per record; slots after a short record stay empty.
    std::array<std::vector<std::string>, kSpellFields> fields;
    // The first record (0-based) with fewer than nine fields, if any: the
    // table then shows no spell.
    std::optional<std::size_t> shortRecord;
    std::size_t shortRecordFields = 0;  // how many fields that record had

    bool usable() const { return !shortRecord && !records.empty(); }
};

// Splits the table into records and fields. Records are read in order and
// reading stops at the first record with fewer than nine fields; fields past
// the ninth are ignored.
SpellTable readSpellTable(std::string_view text);

// A field for a one-line display: every backslash-n pair removed, then every
// line break ("\n" and "\r") removed.
std::string singleLineField(std::string_view field);

// The description: every backslash-n pair becomes a line break; line breaks
// already in it stay, with Windows "\r\n" read as one "\n".
std::string descriptionField(std::string_view field);

}  // namespace zr::spells
