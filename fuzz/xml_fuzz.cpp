// XML as the language and deck files are read: a document that parses gives
// an inner markup that parses again inside an element of its own.
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/quiet_log.h"
#include "platform/core/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zr::fuzz::countLogLines();
    const std::size_t before = zr::fuzz::warningsLogged();
    const auto document = zr::parseXml(zr::fuzz::asText(data, size), "fuzz");
    if (!document) {
        ZR_FUZZ_CHECK(zr::fuzz::warningsLogged() == before + 1);
        return 0;
    }
    const pugi::xml_node root = document->document_element();
    (void)zr::innerText(root);
    const std::string inner = zr::innerXml(root);
    ZR_FUZZ_CHECK(zr::parseXml("<again>" + inner + "</again>", "fuzz") != nullptr);
    return 0;
}
