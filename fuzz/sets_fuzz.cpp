// Saved dice sets as the store holds them: the set list and set strings in
// any state a damaged store could leave them. What reads back writes back
// to the same records.
#include <string>

#include "fuzz/fuzz_target.h"
#include "sets/store.h"

namespace {

bool sameRecord(const zr::sets::DieRecord& a, const zr::sets::DieRecord& b) {
    return a.button == b.button && a.skin == b.skin && a.faces == b.faces && a.label == b.label &&
           a.modifier == b.modifier && a.textcolor == b.textcolor && a.bodycolor == b.bodycolor;
}

// The second read is held against the first, not against the input, so text that the first read
// skipped may be lost. What was written back must read with nothing skipped and in the same order.
void setString(std::string_view text) {
    const zr::sets::ReadSet read = zr::sets::readSet(text);
    std::string written;
    for (const auto& record : read.records) written += zr::sets::writeRecord(record);
    const zr::sets::ReadSet again = zr::sets::readSet(written);
    // Sizes are compared first because the loop below uses one index for both lists.
    ZR_FUZZ_CHECK(again.skipped == 0 && again.records.size() == read.records.size());
    for (std::size_t i = 0; i < read.records.size(); ++i) ZR_FUZZ_CHECK(sameRecord(read.records[i], again.records[i]));
    (void)zr::sets::summariseSet(text);
}

void setList(std::string_view list) {
    const auto names = zr::sets::setNames(list);
    // Taking a name the list already holds puts listWithName and listWithout to work on a present
    // entry; a list without names falls back to a fixed one.
    const std::string name = names.empty() ? std::string("fuzz") : names.front();
    const std::string longer = zr::sets::listWithName(list, name);
    ZR_FUZZ_CHECK(!zr::sets::setNames(longer).empty());
    (void)zr::sets::listMoved(list, name, 1);
    (void)zr::sets::listMoved(list, name, -1);
    // Looks at every remaining name, so a list that held the name twice must have lost both
    // copies.
    for (const std::string& left : zr::sets::setNames(zr::sets::listWithout(list, name))) ZR_FUZZ_CHECK(left != name);
    // Here the whole input is one candidate name; a refusal passes unchecked.
    if (const auto storable = zr::sets::storableSetName(list))
        ZR_FUZZ_CHECK(storable->find_first_of(",<") == std::string::npos && !storable->empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = zr::fuzz::asText(data, size);
    setString(text);
    setList(text);
    return 0;
}
