// Command-line options of the zarmasa executable.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr::app {

struct Options {
    int width = 1280;  // --size WxH, window size
    int height = 720;
    bool sizeGiven = false;  // --size was given: the remembered window size is not used
    bool fullscreen = false;
    std::filesystem::path prefs;      // --prefs; empty: Prefs::defaultPath()
    std::filesystem::path resources;  // --resources; empty: defaultResourceDir()
    std::optional<std::uint32_t> seed;
    bool headless = false;            // no window, no GL, null audio
    std::optional<int> frames;        // fixed 1/60 s frames (after the script, if any)
    std::filesystem::path script;
    std::filesystem::path screenshot;  // written after the run
    std::filesystem::path dump;        // written after the run
    std::string fairnessKind;          // --fairness KIND (with --throws N)
    int fairnessThrows = 0;
    bool help = false;
    bool version = false;

    // A run that ends by itself at a fixed frame time (frames or a script).
    bool fixedRun() const { return frames.has_value() || !script.empty(); }
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the arguments were valid
    bool ok() const { return error.empty(); }
};

// Characters of a bad word that an error message quotes: a megabyte argument
// or script line still makes one readable line.
inline constexpr std::size_t kQuotedWordChars = 40;
// The word in single quotes, clipped to kQuotedWordChars ("…" marks a cut).
std::string quotedWord(std::string_view word);

// "WxH" with both sides 1 to the largest window side; false (w, h untouched) otherwise.
bool parseSize(const std::string& text, int& w, int& h);

// Parses the arguments after the program name as GNU programs do: "--name
// value" and "--name=value" are both accepted, a long option may be shortened
// to an unambiguous beginning, and "--" ends the options (the program takes
// no operands, so anything after it is an error). Errors name the offending
// argument; the caller adds the program's name.
ParsedOptions parseOptions(const std::vector<std::string>& args);

// Paths the run writes or reads as files (--script, --screenshot, --dump)
// that name a folder: "--dump out: is a directory", or empty when all is well.
// Checked before the run so that it does not end with nothing written.
std::string checkPathOptions(const Options& options);

std::string usageText();
// Name and version, copyright and licence lines; ends with a newline.
std::string versionText();

// The packaged resources, looked for from the executable's folder: first the
// installed layout (bin/../share/zarmasa, so a moved or unpacked prefix works
// as well), then "resources" beside it (the build tree links it there).
// Empty when neither is a folder.
std::filesystem::path defaultResourceDir(const std::filesystem::path& executableDir);

// --resources when given, else defaultResourceDir() of the running
// executable; when nothing is found logs one line and returns the installed
// layout's path, so lookups fail cleanly instead of reading the working directory.
std::filesystem::path resourceDirFor(const Options& options);

// The running executable's folder (from /proc/self/exe, else argv0).
std::filesystem::path executableDir(const char* argv0);

}  // namespace zr::app
