// The script language: any text is a script or one error naming its line.
#include "app/script.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zr::app::ParsedScript parsed = zr::app::parseScript(zr::fuzz::asText(data, size), "fuzz");
    ZR_FUZZ_CHECK(parsed.script.has_value() == parsed.error.empty());
    if (parsed.script)
        for (const auto& command : parsed.script->commands) ZR_FUZZ_CHECK(command.line >= 1);
    else
        ZR_FUZZ_CHECK(parsed.error.rfind("fuzz:", 0) == 0);
    return 0;
}
