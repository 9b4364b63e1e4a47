// The scene as JSON, for tests and for looking into a run: every object with
// its place in the hierarchy, its transform and its text, plus the screen,
// the pointer and the preferences.
//
// {"scene": name, "frame": n, "screen": {"width", "height", "dpi"}, "pointer": [x, y],
//  "objects": [{"id", "name", "tag", "layer", "active", "parent" (id or null), "child",
//               "position": [x,y,z], "euler": [x,y,z], "text" (or null),
//               "textBounds": [[min], [max]] (world texts only)}, ...],
//  "prefs": {key: value, ...}}
// Objects come depth first, parents before their children; "active" is
// activeInHierarchy, "child" the index among the parent's children.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr {
class GameObject;
class Prefs;
class Scene;
}  // namespace zr

namespace zr::app {

struct DumpHooks {
    // Text of an object without a TextRenderer; nullopt when it has none. When
    // unset, an interface text's (UiText) or input field's text is written.
    std::function<std::optional<std::string>(const GameObject&)> uiText;
    // The preference keys to write; every stored key when unset.
    std::function<std::vector<std::string>(const Prefs&)> prefsKeys;
};

// prefs may be null (no "prefs" entries then).
std::string dumpJson(Scene& scene, const Prefs* prefs, const DumpHooks& hooks = {});
// False and one log line when the file cannot be written.
bool writeDump(Scene& scene, const Prefs* prefs, const std::filesystem::path& file, const DumpHooks& hooks = {});

// A JSON string literal: quotes, backslashes and control characters escaped,
// valid UTF-8 as it is, and each byte that is not valid UTF-8 (a stray
// continuation byte, a cut, overlong or surrogate sequence) as U+FFFD, so the
// file stays valid JSON whatever the store holds.
std::string jsonString(std::string_view text);
// Shortest text that reads back as the same float; null for NaN and infinities.
std::string jsonNumber(float value);

}  // namespace zr::app
