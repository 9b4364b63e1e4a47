/*
 * Finds, reads and lists files below one root folder by slash-separated paths, normally given
 * without an extension. Each lookup passes through safeRelative(), which refuses and logs
 * malformed paths, before findFile() or list() looks at the disk. bytes() and text() also log a
 * file that is missing, while resolve() and exists() just report it through their result. Nothing
 * is cached, so each call sees the folder as it is at that moment.
 */
#include "platform/core/resource_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/text.h"

namespace fs = std::filesystem;

namespace zr {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHidden(const std::string& fileName) { return !fileName.empty() && fileName.front() == '.'; }

bool hasListedExtension(const fs::path& file, const ResourceFiles::Extensions& extensions) {
    // An empty list accepts every file, even one without an extension.
    if (extensions.empty()) return true;
    // extension() keeps the dot, so list entries need it too: ".png" matches A.PNG, "png" does
    // not.
    const std::string extension = toLower(file.extension().string());
    if (extension.empty()) return false;
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const std::string& wanted) { return toLower(wanted) == extension; });
}

bool isRegularFile(const fs::directory_entry& entry) {
    // With an error code the check does not throw; an entry that cannot be examined counts as not
    // regular.
    std::error_code ec;
    return entry.is_regular_file(ec);
}

// The regular files directly inside dir; empty when it cannot be read.
std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    // An error part way ends the loop and keeps the files found so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (isRegularFile(*it)) files.push_back(it->path());
    return files;
}

std::optional<std::vector<std::uint8_t>> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

}  // namespace

// Compares runs of digits by value and other bytes one by one, so "card2" comes before "card10".
// Digits are compared as text without conversion, so a long run cannot overflow.
bool naturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const std::size_t runA = i, runB = j;
            while (i < a.size() && a[i] == '0') ++i;
            while (j < b.size() && b[j] == '0') ++j;
            const std::size_t significantA = i, significantB = j;
            while (i < a.size() && isDigit(a[i])) ++i;
            while (j < b.size() && isDigit(b[j])) ++j;
            const std::string_view numberA = a.substr(significantA, i - significantA);
            const std::string_view numberB = b.substr(significantB, j - significantB);
            // With leading zeros skipped, the longer run is the larger number; at equal length,
            // text order is numeric order.
            if (numberA.size() != numberB.size()) return numberA.size() < numberB.size();
            if (numberA != numberB) return numberA < numberB;
            // Equal numbers: fewer leading zeros come first, so "a1" precedes "a01" and different
            // names do not tie.
            if (i - runA != j - runB) return i - runA < j - runB;
            continue;
        }
        // Unsigned, so that bytes above 127 sort after ASCII whether or not char is signed.
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (ca != cb) return ca < cb;
        ++i, ++j;
    }
    // At least one text is used up here, and it comes first. Two equal texts give false, as
    // std::sort requires.
    return a.size() - i < b.size() - j;
}

ResourceFiles::ResourceFiles(fs::path root) : root_(std::move(root)) {}

std::optional<fs::path> ResourceFiles::safeRelative(std::string_view path) const {
    auto refuse = [&](std::string_view why) {
        log::warn("unsafe resource path refused (" + std::string(why) + "): " + std::string(path));
        return std::nullopt;
    };
    if (path.find('\0') != std::string_view::npos) return refuse("NUL");
    if (path.find('\\') != std::string_view::npos) return refuse("backslash");
    if (!path.empty() && path.front() == '/') return refuse("absolute");
    fs::path relative;
    for (const std::string& segment : split(path, '/')) {
        // An empty segment, as between doubled slashes, adds nothing: "a//b" means a/b.
        if (segment.empty()) continue;
        if (segment == "." || segment == "..") return refuse("dot segment");
        relative /= segment;
    }
    // An empty path yields an empty result, not a refusal: list() takes it as the root folder,
    // findFile() as no file.
    return relative;
}

fs::path ResourceFiles::findFile(const fs::path& relative, const Extensions& extensions) const {
    if (relative.empty()) return {};
    const fs::path exact = root_ / relative;
    std::error_code ec;
    // Only without an extension list may the path name the file in full, and then "a.png" is taken
    // before any stem is compared.
    if (extensions.empty() && fs::is_regular_file(exact, ec)) return exact;

    // The whole last segment is compared with each stem, dots included, so "v1.2" finds v1.2.png.
    const std::string name = exact.filename().string();
    std::vector<fs::path> candidates;
    for (const fs::path& file : filesIn(exact.parent_path()))
        if (file.has_extension() && file.stem().string() == name && hasListedExtension(file, extensions))
            candidates.push_back(file);
    if (candidates.empty()) return {};
    // Directory order is unspecified. Taking the smallest file name makes the choice repeatable:
    // a.jpg wins over a.png.
    return *std::min_element(candidates.begin(), candidates.end(), [](const fs::path& x, const fs::path& y) {
        return x.filename().string() < y.filename().string();
    });
}

fs::path ResourceFiles::resolve(std::string_view path, const Extensions& extensions) const {
    const std::optional<fs::path> relative = safeRelative(path);
    return relative ? findFile(*relative, extensions) : fs::path{};
}

bool ResourceFiles::exists(std::string_view path, const Extensions& extensions) const {
    return !resolve(path, extensions).empty();
}

std::optional<fs::path> ResourceFiles::fileOrLog(std::string_view path, const Extensions& extensions) const {
    const std::optional<fs::path> relative = safeRelative(path);
    // safeRelative() has already logged the refusal, so no second line is written.
    if (!relative) return std::nullopt;
    fs::path file = findFile(*relative, extensions);
    if (file.empty()) {
        log::warn("resource not found: " + std::string(path));
        return std::nullopt;
    }
    return file;
}

std::optional<std::vector<std::uint8_t>> ResourceFiles::bytes(std::string_view path,
                                                              const Extensions& extensions) const {
    const std::optional<fs::path> file = fileOrLog(path, extensions);
    if (!file) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> data = readFile(*file);
    // The file was found but could not be read, so the line names the actual file as well.
    if (!data) log::warn("resource not found: " + std::string(path) + " (unreadable: " + file->string() + ")");
    return data;
}

std::optional<std::string> ResourceFiles::text(std::string_view path, const Extensions& extensions) const {
    const std::optional<std::vector<std::uint8_t>> data = bytes(path, extensions);
    if (!data) return std::nullopt;
    std::string content(data->begin(), data->end());
    // Drops a UTF-8 byte order mark, which would otherwise appear as part of the text.
    if (content.starts_with("\xEF\xBB\xBF")) content.erase(0, 3);
    return content;
}

std::vector<std::string> ResourceFiles::list(std::string_view folder, const Extensions& extensions) const {
    const std::optional<fs::path> relative = safeRelative(folder);
    if (!relative) return {};
    // generic_string() uses forward slashes on every platform, so listed names can be passed back
    // to bytes() or text(), which refuse backslashes.
    const std::string prefix = relative->empty() ? "" : relative->generic_string() + "/";

    // Files that share a stem become one entry: a.png and a.jpg are listed once, as a.
    std::set<std::string> names;
    for (const fs::path& file : filesIn(root_ / *relative)) {
        if (isHidden(file.filename().string()) || !hasListedExtension(file, extensions)) continue;
        names.insert(prefix + file.stem().string());
    }
    std::vector<std::string> paths(names.begin(), names.end());
    // The set is in plain byte order, which puts 10 before 2, so the names are sorted again.
    std::sort(paths.begin(), paths.end(), [](const std::string& x, const std::string& y) { return naturalLess(x, y); });
    return paths;
}

// Counts distinct names as list() returns them, not files.
int ResourceFiles::count(std::string_view folder, const Extensions& extensions) const {
    return static_cast<int>(list(folder, extensions).size());
}

}  // namespace zr
