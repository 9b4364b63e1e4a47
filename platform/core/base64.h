// Base64 decoding (the standard alphabet with '+' and '/'), as theme files
// carry their images.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zr {

// Decodes padded base64. Spaces, tabs, \r and \n anywhere are skipped. The
// other characters must be a multiple of four, with at most two '=' and only
// at the end. nullopt for any other character, a bad length or misplaced
// padding; "" decodes to no bytes. Unused low bits of the last character are
// ignored. No log line: the caller knows what the text was for.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

}  // namespace zr
