// The words of the set panel and the dialogs. Every visible text is a marked
// text, a key such as "@sets.title" that the language feature translates
// when the text object is made; this is the one place the keys are turned
// into what the builders are given.
#pragma once
#include <string>
#include <string_view>

namespace zr::sets {

// What a builder is given for a key of this feature ("@sets.save").
std::string setsText(std::string_view key);

}  // namespace zr::sets
