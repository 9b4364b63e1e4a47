// The spell table: any text reads into records and fields of the same
// shape, and every field can be shown.
#include "fuzz/fuzz_target.h"
#include "spells/spell_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zr::spells::SpellTable table = zr::spells::readSpellTable(zr::fuzz::asText(data, size));
    for (const auto& field : table.fields) {
        ZR_FUZZ_CHECK(field.size() == table.records.size());
        for (const std::string& value : field) {
            ZR_FUZZ_CHECK(zr::spells::singleLineField(value).find_first_of("\r\n") == std::string::npos);
            ZR_FUZZ_CHECK(zr::spells::descriptionField(value).find('\r') == std::string::npos);
        }
    }
    return 0;
}
