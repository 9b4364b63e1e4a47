// Small helpers over pugixml for the language and deck files: loading with
// one log line on failure, an element's inner markup and its inner text.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace zr {

// Parses a whole XML document from text (UTF-8, a byte order mark is fine).
// With pugixml's default options whitespace-only text between elements,
// comments and processing instructions are dropped and entities are
// expanded; pass pugi::parse_default | pugi::parse_ws_pcdata to keep the
// blanks between the parts of mixed content. A document must have exactly
// one root element. On a parse error returns nullptr and logs one line
// naming `what` (e.g. the resource path), the error and its byte offset.
std::unique_ptr<pugi::xml_document> parseXml(std::string_view text, std::string_view what = "xml text",
                                             unsigned options = pugi::parse_default);

// The markup of an element's content without its own start and end tags:
// every child serialized as it stands, no indentation or line breaks added,
// text escaped as XML needs. "" for an empty element or a null node.
std::string innerXml(const pugi::xml_node& node);

// All character content (text and CDATA) of the node and its descendants in
// document order, markup removed. "" for a null node.
std::string innerText(const pugi::xml_node& node);

}  // namespace zr
