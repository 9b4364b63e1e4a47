/*
 * Loads XML text through pugixml and reads text or markup back out of its nodes. parseXml hands
 * the caller a document of its own once both the parser and a count of root elements pass;
 * innerXml serializes a node's children, while innerText collects character data by an iterative
 * walk.
 */
#include "platform/core/xml.h"

#include <sstream>

#include "platform/core/log.h"

namespace zr {
namespace {

// Counts elements alone, since a declaration, comment or doctype may also sit at the top level.
int rootElementCount(const pugi::xml_document& document) {
    int count = 0;
    for (const pugi::xml_node& child : document.children())
        if (child.type() == pugi::node_element) ++count;
    return count;
}

// Walks the subtree without recursion: files come from data and may nest deeply.
void appendText(const pugi::xml_node& root, std::string& out) {
    pugi::xml_node node = root.first_child();
    while (node && node != root) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) out += node.value();
        if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) node = node.parent();
        // Reaching root ends the walk; taking a sibling here would add text from outside the
        // subtree.
        if (node != root) node = node.next_sibling();
    }
}

}  // namespace

std::unique_ptr<pugi::xml_document> parseXml(std::string_view text, std::string_view what, unsigned options) {
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = document->load_buffer(text.data(), text.size(), options);
    if (!result) {
        log::warn("xml parse error in " + std::string(what) + ": " + result.description() + " at offset " +
                  std::to_string(result.offset));
        return nullptr;
    }
    // pugixml accepts several top-level elements, so they are turned away here.
    if (const int roots = rootElementCount(*document); roots != 1) {
        log::warn("xml parse error in " + std::string(what) + ": " + std::to_string(roots) +
                  " root elements instead of one");
        return nullptr;
    }
    return document;
}

std::string innerXml(const pugi::xml_node& node) {
    std::ostringstream out;
    for (const pugi::xml_node& child : node.children())
        child.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

std::string innerText(const pugi::xml_node& node) {
    std::string out;
    // A text node has no children for the walk to visit, so its own value is the answer.
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
    appendText(node, out);
    return out;
}

}  // namespace zr
