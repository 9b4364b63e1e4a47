/*
 * Splits the packed text into records and then fields, and cleans single fields for display. The
 * columns keep their line-break marks, since the two display forms treat them differently.
 * Replacement also rests on split: it joins the pieces again around the new text.
 */
#include "spells/spell_table.h"

#include "platform/core/text.h"

namespace zr::spells {

namespace {

std::string withoutChar(std::string_view text, char drop) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != drop) out += c;
    return out;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    const std::vector<std::string> pieces = split(text, from);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += to;
        out += pieces[i];
    }
    return out;
}

}  // namespace

SpellTable readSpellTable(std::string_view text) {
    SpellTable table;
    table.records = split(text, kRecordSeparator);
    for (auto& slots : table.fields) slots.resize(table.records.size());
    for (std::size_t i = 0; i < table.records.size(); ++i) {
        // Quotes go only after the record split, because the separator contains one: "a--b","c--d"
        // splits into "a--b and "c--d", which become a--b and c--d.
        const std::vector<std::string> fields = split(withoutChar(table.records[i], '"'), kFieldSeparator);
        if (fields.size() < static_cast<std::size_t>(kSpellFields)) {
            table.shortRecord = i;
            table.shortRecordFields = fields.size();
            break;
        }
        for (int k = 0; k < kSpellFields; ++k) table.fields[static_cast<std::size_t>(k)][i] = fields[static_cast<std::size_t>(k)];
    }
    return table;
}

std::string singleLineField(std::string_view field) {
    std::string out;
    for (char c : replaceAll(field, "\\n", ""))
        if (c != '\n' && c != '\r') out += c;
    return out;
}

std::string descriptionField(std::string_view field) {
    // A lone carriage return is dropped, not turned into a break.
    return withoutChar(replaceAll(replaceAll(field, "\r\n", "\n"), "\\n", "\n"), '\r');
}

}  // namespace zr::spells
