// Colours as HTML text: "#RRGGBBAA" and friends for reading, "RRGGBBAA" for
// writing (the form saved dice sets store).
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/colour.h"

namespace zr {

// Reads "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (hex digits in either case;
// a missing alpha is 1, a one-digit channel d stands for dd), or a colour name
// in any case: the sixteen HTML names (black silver gray white maroon red
// purple fuchsia green lime olive yellow navy blue teal aqua) plus grey, cyan,
// magenta, orange, brown, darkblue, lightblue. Channels are byte / 255.
// nullopt for anything else, white space included; no log line (callers
// decide whether a bad colour is worth one).
std::optional<Colour> parseHtmlColour(std::string_view text);

// Eight upper-case hex digits, red, green, blue, alpha, without "#". Each
// channel is its 0-1 value times 255 rounded to the nearest integer (halves
// to even) and clamped to 0-255; NaN writes 00.
std::string toHtmlStringRGBA(const Colour& colour);

}  // namespace zr
