/*
 * Turns the command line into an Options value and finds the folder of packaged resources.
 * parseOptions walks the arguments once, completes shortened names against two tables, one of
 * flags and one of options with a value parser, and stops at the first error; rules that span
 * several options are checked after the walk. Parsing does not touch the file system:
 * checkPathOptions and resourceDirFor do that on the finished Options. Errors come back as text
 * for the caller to print, and nothing here ends the process.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/text.h"

namespace zr::app {

std::string quotedWord(std::string_view word) { return "'" + clipText(word, kQuotedWordChars) + "'"; }

bool parseSize(const std::string& text, int& w, int& h) {
    constexpr int kMaxWindowSide = 16384;
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    const auto pw = parseInt(std::string_view(text).substr(0, x));
    const auto ph = parseInt(std::string_view(text).substr(x + 1));
    if (!pw || !ph || *pw < 1 || *ph < 1 || *pw > kMaxWindowSide || *ph > kMaxWindowSide) return false;
    // Written only after both sides have passed, so a bad value leaves the caller's size as it
    // was.
    w = *pw;
    h = *ph;
    return true;
}

namespace {

constexpr int kMaxThrows = 100'000'000;

bool parseSeed(const std::string& text, std::uint32_t& seed) {
    // Read into 64 bits so that a number just past the 32-bit range, such as 4294967296, still
    // parses and is then refused by the range test instead of being cut down.
    std::uint64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // Comparing ptr with end refuses trailing characters, as in "12ab". A minus sign fails already
    // in from_chars, because the type is unsigned.
    if (ec != std::errc() || ptr != end || text.empty() || v > 0xffffffffull) return false;
    seed = static_cast<std::uint32_t>(v);
    return true;
}

// Zero is accepted here; a caller that needs at least one, as --throws does, checks that itself.
bool parseCount(const std::string& text, int max, int& out) {
    const auto v = parseInt(text);
    if (!v || *v < 0 || *v > max) return false;
    out = *v;
    return true;
}

// A long option given in full or by an unambiguous beginning ("--vers").
struct LongName {
    std::string name;       // the full name; empty when nothing matches
    std::string ambiguous;  // " '--fairness' '--frames'" when several do
};

template <typename Flags, typename Valued>
LongName matchLongName(const std::string& given, const Flags& flags, const Valued& valued) {
    // A full name is taken before any prefix search, so an option stays reachable even if a longer
    // name begins with it.
    if (flags.contains(given) || valued.contains(given)) return {given, {}};
    std::vector<std::string> candidates;
    const auto collect = [&](const auto& table) {
        // The "--" test keeps the short "-h" out of the candidates.
        for (const auto& entry : table)
            if (entry.first.rfind("--", 0) == 0 && entry.first.rfind(given, 0) == 0) candidates.push_back(entry.first);
    };
    collect(flags);
    collect(valued);
    if (candidates.size() == 1) return {candidates.front(), {}};
    LongName result;
    if (candidates.size() > 1) {
        // The two tables are collected one after the other, so "--f" finds --fullscreen first and
        // then --fairness and --frames; sorting gives the message one alphabetical list.
        std::sort(candidates.begin(), candidates.end());
        for (const auto& c : candidates) result.ambiguous += " '" + c + "'";
    }
    return result;
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    Options& o = result.options;
    bool throwsGiven = false;

    // Options that take a value: each parses it into o, false when it is bad.
    using ValueParser = std::function<bool(const std::string&)>;
    // The parsers and the flag table below refer straight into result.options, so a value is
    // stored as soon as it is parsed. Neither table may outlive this call.
    const std::map<std::string, ValueParser> valued = {
        {"--size", [&](const std::string& v) { return o.sizeGiven = parseSize(v, o.width, o.height); }},
        {"--prefs", [&](const std::string& v) { o.prefs = v; return !v.empty(); }},
        {"--resources", [&](const std::string& v) { o.resources = v; return !v.empty(); }},
        {"--seed",
         [&](const std::string& v) {
             // Parsed into a local first, so that a bad seed leaves o.seed unset.
             std::uint32_t s = 0;
             if (!parseSeed(v, s)) return false;
             o.seed = s;
             return true;
         }},
        {"--frames",
         [&](const std::string& v) {
             int n = 0;
             if (!parseCount(v, 100'000'000, n)) return false;
             o.frames = n;
             return true;
         }},
        {"--script", [&](const std::string& v) { o.script = v; return !v.empty(); }},
        {"--screenshot", [&](const std::string& v) { o.screenshot = v; return !v.empty(); }},
        {"--dump", [&](const std::string& v) { o.dump = v; return !v.empty(); }},
        {"--fairness", [&](const std::string& v) { o.fairnessKind = v; return !v.empty(); }},
        {"--throws",
         [&](const std::string& v) {
             throwsGiven = true;
             // Zero is refused because the fairness run divides by the expected count and treats a
             // report with no throws as an unknown kind.
             return parseCount(v, kMaxThrows, o.fairnessThrows) && o.fairnessThrows > 0;
         }},
    };
    const std::map<std::string, bool*> flags = {
        {"--help", &o.help}, {"-h", &o.help}, {"--version", &o.version},
        {"--fullscreen", &o.fullscreen}, {"--headless", &o.headless},
    };

    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only the first "--" ends the options; a second one is reported as an operand.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" and an empty argument count as operands too.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            result.error = "extra operand " + quotedWord(arg) + ": zarmasa takes no operands (everything after '--' is one)";
            return result;
        }
        std::string name = arg;
        std::optional<std::string> value;
        // Splits at the first '=' only, so "--prefs=a=b" gives the value "a=b". "-h=1" is not
        // split and ends up as an unknown option.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            // "--prefs=" yields an empty value, not a missing one, so the parser refuses it and
            // the next argument is not used in its place.
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name.rfind("--", 0) == 0) {
            const LongName match = matchLongName(name, flags, valued);
            if (!match.ambiguous.empty()) {
                result.error = "option " + quotedWord(name) + " is ambiguous; possibilities:" + match.ambiguous;
                return result;
            }
            // Without a match the name stays as typed, and the lookups below report it as unknown.
            if (!match.name.empty()) name = match.name;
        }
        if (auto f = flags.find(name); f != flags.end()) {
            if (value) {
                result.error = "option " + name + " takes no value";
                return result;
            }
            *f->second = true;
            continue;
        }
        auto p = valued.find(name);
        if (p == valued.end()) {
            result.error = "unknown option " + quotedWord(arg);
            return result;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                result.error = "option " + name + " needs a value";
                return result;
            }
            // The next argument is taken whatever it looks like: "--prefs --headless" makes
            // "--headless" the path. Advancing i keeps the loop from reading it again as an
            // option.
            value = args[++i];
        }
        // An option given twice is parsed twice and the later value wins: "--seed 1 --seed 2"
        // leaves 2.
        if (!p->second(*value)) {
            result.error = "bad value " + quotedWord(*value) + " for " + name;
            return result;
        }
    }

    // Help and version skip the rules below, so "--throws 5 --help" still shows the help. A
    // malformed argument has already returned an error by this point.
    if (o.help || o.version) return result;
    // Each half of the fairness pair needs the other. A headless run must have its own end, which
    // frames, a script or a fairness check provides.
    if (!o.fairnessKind.empty() && !throwsGiven)
        result.error = "--fairness needs --throws N";
    else if (o.fairnessKind.empty() && throwsGiven)
        result.error = "--throws goes with --fairness KIND";
    else if (o.headless && !o.fixedRun() && o.fairnessKind.empty())
        result.error = "--headless needs --frames N or --script FILE (there is no window to close)";
    return result;
}

std::string checkPathOptions(const Options& options) {
    const std::pair<const char*, const std::filesystem::path*> files[] = {
        {"--script", &options.script}, {"--screenshot", &options.screenshot}, {"--dump", &options.dump}};
    for (const auto& [name, path] : files) {
        // With an error code is_directory does not throw, and a path that does not exist simply
        // counts as no folder. A missing script therefore passes here.
        std::error_code ec;
        if (!path->empty() && std::filesystem::is_directory(*path, ec))
            return std::string(name) + " " + path->string() + ": is a directory";
    }
    return {};
}

// Written by hand, apart from the tables in parseOptions and the defaults in Options: a new option
// or a changed default must be entered here as well.
std::string usageText() {
    return "Usage: zarmasa [OPTION]...\n"
           "A 3D dice table for tabletop role-playing games.\n"
           "Long options may be shortened to any unambiguous beginning (--vers); '--' ends the options.\n"
           "\n"
           "  -h, --help             show this text\n"
           "  --version              show the version, the licence and the copyright\n"
           "  --size WxH             window size (default 1280x720; portrait sizes are fine)\n"
           "  --fullscreen           start in desktop fullscreen (F11 toggles)\n"
           "  --prefs PATH           preferences file (default: the user's data folder)\n"
           "  --resources DIR        packaged resources (default: ../share/zarmasa from the executable's\n"
           "                         folder, or 'resources' beside it in a build tree)\n"
           "  --seed N               seed of the random source\n"
           "  --headless             no window and no drawing; logic, physics and text layout as usual\n"
           "  --frames N             run N frames of 1/60 s (after the script, if one is given), then exit\n"
           "  --script FILE          drive the run with a script of input commands, then exit\n"
           "  --screenshot FILE.png  save the last frame as PNG after the run\n"
           "  --dump FILE.json       write the scene's objects and preferences after the run\n"
           "  --fairness KIND --throws N\n"
           "                         throw one die kind N times, print the counts and exit\n"
           "\n"
           "Script commands (one a line, '#' starts a comment, coordinates in pixels from the top-left):\n"
           "  size W H | frames N | mouse X Y | press [left|right|middle] | release [left|right|middle]\n"
           "  key down|up|tap NAME | touch down|move|up ID X Y | wheel DY | type TEXT | click NAME\n"
           "  screenshot FILE | dump FILE | wait-rest [MAXFRAMES]\n"
           "\n"
           "Exit codes: 0 success, 1 a failure during the run, 2 bad arguments or script.\n";
}

std::string versionText() {
    return std::string("zarmasa ") + ZARMASA_VERSION +
           "\n"
           "Copyright (C) 2026 the Zarmasa developers\n"
           "License: MIT <https://opensource.org/licenses/MIT>\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

namespace {
// Both relative to the executable's folder.
std::filesystem::path installedResources(const std::filesystem::path& executableDir) {
    // lexically_normal folds the ".." by text alone, so this works for a folder that does not
    // exist and gives the warning in resourceDirFor a tidy path to show.
    return (executableDir / ZARMASA_DATA_FROM_BIN).lexically_normal();
}
std::filesystem::path buildTreeResources(const std::filesystem::path& executableDir) {
    return executableDir / "resources";
}
}  // namespace

std::filesystem::path defaultResourceDir(const std::filesystem::path& executableDir) {
    // Joined to an empty folder, "resources" would be looked up in the working directory.
    if (executableDir.empty()) return {};
    for (const auto& dir : {installedResources(executableDir), buildTreeResources(executableDir)}) {
        std::error_code ec;
        if (std::filesystem::is_directory(dir, ec)) return dir;
    }
    return {};
}

std::filesystem::path resourceDirFor(const Options& options) {
    // Returned without a check that the folder exists.
    if (!options.resources.empty()) return options.resources;
    // No argv0 is passed, so if /proc/self/exe cannot be read the result is empty and
    // defaultResourceDir finds nothing.
    const std::filesystem::path exe = executableDir(nullptr);
    if (auto found = defaultResourceDir(exe); !found.empty()) return found;
    const std::filesystem::path expected = installedResources(exe);
    log::warn("no packaged resources in " + expected.string() + " or " + buildTreeResources(exe).string() +
              "; dice keep their plain look and make no sound (--resources DIR names the folder)");
    return expected;
}

std::filesystem::path executableDir(const char* argv0) {
    std::error_code ec;
    // The link names the real binary even when the program was started through a symbolic link.
    // Where there is no /proc, ec is set and argv0 is tried.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.parent_path();
    if (argv0 && *argv0) {
        // A relative argv0 is resolved against the working directory, so this is right only while
        // that is still the one the program started in.
        const std::filesystem::path p = std::filesystem::absolute(argv0, ec);
        if (!ec) return p.parent_path();
    }
    return {};
}

}  // namespace zr::app
