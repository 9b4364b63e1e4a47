// The store of packaged resources: files under one root directory, addressed
// by '/'-separated paths without extension ("themes/1", "aaDil").
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

class ResourceFiles {
public:
    // The root need not exist yet; every lookup then finds nothing.
    explicit ResourceFiles(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    // A list of extensions (".png", any case) limits a lookup or a listing to
    // files with one of them; empty means any file.
    using Extensions = std::vector<std::string>;

    // Whole contents of a text resource, without a UTF-8 byte order mark.
    // nullopt and one log line ("resource not found: <path>") when missing,
    // unreadable or an unsafe path.
    std::optional<std::string> text(std::string_view path, const Extensions& extensions = {}) const;

    // Whole contents of a resource; failures as text().
    std::optional<std::vector<std::uint8_t>> bytes(std::string_view path, const Extensions& extensions = {}) const;

    // Resource paths (without extension) of the files directly inside folder,
    // in natural order ("themes/2" before "themes/10"); hidden files and
    // subfolders are left out, and a name present with two extensions is
    // listed once. "" lists the root; a trailing '/' is fine. Empty when the
    // folder is missing (no log line) or unsafe (one).
    std::vector<std::string> list(std::string_view folder, const Extensions& extensions = {}) const;

    // list(folder, extensions).size().
    int count(std::string_view folder, const Extensions& extensions = {}) const;

    // True when resolve() finds a file. Logs only for unsafe paths.
    bool exists(std::string_view path, const Extensions& extensions = {}) const;

    // The file for a resource path: "a/b" is the file a/b itself if there is
    // one (and no extension list is given), else the first file
    // a/b.<extension> in byte order of the names. Empty path when there is
    // none. Paths with ".." or "." segments, a leading '/', a backslash or a
    // NUL are refused with one log line, since resource paths may come from
    // data files; repeated '/' count as one. Symbolic links are followed.
    std::filesystem::path resolve(std::string_view path, const Extensions& extensions = {}) const;

private:
    // root-relative path, or nullopt (logged) when the path is unsafe.
    std::optional<std::filesystem::path> safeRelative(std::string_view path) const;
    std::filesystem::path findFile(const std::filesystem::path& relative, const Extensions& extensions) const;
    // The file, or nullopt after logging why there is none.
    std::optional<std::filesystem::path> fileOrLog(std::string_view path, const Extensions& extensions) const;

    std::filesystem::path root_;
};

// Less-than with runs of digits compared by their numbers ("a2" < "a10"),
// everything else byte by byte; ties between equal numbers written with more
// leading zeros go after ("a1" < "a01").
bool naturalLess(std::string_view a, std::string_view b);

}  // namespace zr
