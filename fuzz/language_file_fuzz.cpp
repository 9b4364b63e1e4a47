// Language and deck files, which share one reader: any text gives tables
// whose lookups answer with the last entry of a name, or no tables and a
// log line.
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/quiet_log.h"
#include "lang/lang.h"

namespace {

void checkTable(zr::lang::LanguageFile& file, std::string_view language) {
    const auto table = file.table(language);
    if (!table) return;
    for (const auto& entry : table->entries()) {
        if (!entry.name) continue;
        const std::string* found = table->find(*entry.name);
        ZR_FUZZ_CHECK(found != nullptr);
        ZR_FUZZ_CHECK(table->lookup(*entry.name) == *found);
    }
    constexpr std::string_view absent = "@a key this file may not have";
    if (!table->find(absent)) ZR_FUZZ_CHECK(table->lookup(absent) == absent);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zr::fuzz::countLogLines();
    zr::lang::LanguageFile file(zr::fuzz::asText(data, size), "fuzz");
    const auto offered = file.offeredLanguages();
    if (offered)
        for (const std::string& language : *offered) checkTable(file, language);
    checkTable(file, "english");
    checkTable(file, "");
    return 0;
}
