// The command line: the input is the arguments after the program's name,
// separated by NUL bytes. Every argument list is parsed or refused with a
// message, never both.
#include <string>
#include <vector>

#include "app/options.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = zr::fuzz::asText(data, size);
    std::vector<std::string> args;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        args.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (text.empty()) args.clear();
    const zr::app::ParsedOptions parsed = zr::app::parseOptions(args);
    if (parsed.ok()) {
        ZR_FUZZ_CHECK(parsed.options.width >= 1 && parsed.options.height >= 1);
        ZR_FUZZ_CHECK(!parsed.options.frames || *parsed.options.frames >= 0);
    }
    int width = 0, height = 0;
    if (zr::app::parseSize(std::string(text), width, height)) ZR_FUZZ_CHECK(width >= 1 && height >= 1);
    return 0;
}
