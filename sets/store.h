// The stored form of saved dice sets, as plain text in the preferences store.
// These formats are a file format: stores written today must read back in
// every later version.
//
// Set list ("Diceset"): every set name followed by ",", in display order; no
// sets is "". The piece after the last "," is not a name.
// Set string ("Diceset_" + name): die records back to back, "" for none. A
// record is seven fields, each followed by "<", then ",":
//   button < skin < faces < label < modifier < RRGGBBAA < RRGGBBAA < ,
// button: the spawn button that made the die; skin: its skin override or "";
// faces: the face count in decimal; label, modifier: as on the die; then the
// text colour and the body colour as eight upper-case hex digits.
//
// Nothing is escaped, so the writers strip "," and "<" from user text, and
// the reader keeps only records that split into exactly eight pieces.
// Everything here is pure text work: no scene, no store.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/colour.h"

namespace zr::sets {

// One die of a set.
struct DieRecord {
    std::string button;         // field 1, the spawn button's object name
    std::string skin;           // field 2, "" or the skin override
    std::string faces;          // field 3, decimal text (the custom die's face count)
    std::string label;          // field 4
    std::string modifier;       // field 5, as typed: an integer or ""
    Colour textcolor{0, 0, 0, 0};  // field 6; alpha 0 means the common text colour
    Colour bodycolor{0, 0, 0, 0};  // field 7
};

// The text without any "," or "<".
std::string stripSeparators(std::string_view text);

// One record, its text fields stripped of separators, colours as RRGGBBAA.
std::string writeRecord(const DieRecord& die);

// The records of a set string that can be read, in order, and how many
// pieces were dropped because they did not split into eight pieces.
struct ReadSet {
    std::vector<DieRecord> records;
    int skipped = 0;
};
// A colour field that does not parse reads as (0, 0, 0, 0). The piece after
// the last "," is ignored, as is a set string without any ",".
ReadSet readSet(std::string_view setString);

// The colour of a field: "#" + field as an HTML colour, or (0, 0, 0, 0).
Colour readColourField(std::string_view field);

// ---- the set list ----

// The key of a set's string: "Diceset_" + name.
std::string setKey(std::string_view name);

// The names shown: every piece of the list but the last, empty ones included.
std::vector<std::string> setNames(std::string_view list);

// A typed set name made storable: separators stripped; nullopt when nothing is left.
std::optional<std::string> storableSetName(std::string_view typed);

// The list after saving `name`: appended with its "," unless already listed.
// A list that lacks its final "," gets one first, so its last name survives.
std::string listWithName(std::string_view list, std::string_view name);

// Removes the entry at oldIndex and inserts it at newIndex, clamped to
// 0..size-after-removal. An oldIndex outside the list changes nothing.
void Move(std::vector<std::string>& list, int oldIndex, int newIndex);

// The list after moving the first entry equal to `name` by `step` places
// (-1 up, +1 down), written back as its non-empty entries each followed by
// ","; nullopt when the name is not listed (nothing changes).
std::optional<std::string> listMoved(std::string_view list, std::string_view name, int step);

// The list without every entry equal to `name` (each with its ","); every
// other piece stays as it was, the unterminated last piece included.
std::string listWithout(std::string_view list, std::string_view name);

// ---- for people ----

// A readable line of a set's dice, e.g. "2×d6 · d20 · d7 +3": dice of one
// kind and modifier counted together, in order of first appearance. Kinds
// come from the spawn button names; records naming no known button count as
// "?". "" for a set without readable dice. At most `maxGroups` groups; more
// end in "…".
std::string summariseSet(std::string_view setString, std::size_t maxGroups = 6);

}  // namespace zr::sets
