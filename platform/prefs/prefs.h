// The preferences store: int, float and string values by key that persist
// across runs in one SQLite file. Values live in memory; save() writes the
// changes since the last save as one transaction, so a crash or a kill at any
// moment leaves the file holding exactly the state of some completed save.
#pragma once
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <type_traits>
#include <vector>

struct sqlite3;

namespace zr {

// The bounds of a numeric setting; text settings have none.
template <class T>
struct PrefBounds {
    static constexpr T lowest() { return std::numeric_limits<T>::lowest(); }
    static constexpr T highest() { return std::numeric_limits<T>::max(); }
};
template <>
struct PrefBounds<std::string_view> {
    static constexpr std::monostate lowest() { return {}; }
    static constexpr std::monostate highest() { return {}; }
};

// A stored setting declared once with its type and the value an absent key
// stands for; every reader and writer goes through the declaration. T is
// int32_t, float or std::string_view (a text setting, read as std::string).
// A stored number outside [lowest, highest], or a float that is not finite,
// reads as fallback, and the first such read of a key says so in one log line;
// the fallback itself is always accepted.
template <class T>
struct PrefKey {
    std::string_view name;
    T fallback{};
    decltype(PrefBounds<T>::lowest()) lowest = PrefBounds<T>::lowest();
    decltype(PrefBounds<T>::highest()) highest = PrefBounds<T>::highest();
};
template <class T>
using PrefValue = std::conditional_t<std::is_same_v<T, std::string_view>, std::string, T>;

class Prefs {
public:
    // Opens (or creates, with its directories) the store at file and reads it
    // whole. Never fails. A regular file that SQLite reports as not a
    // database, corrupt (its quick check included) or of another schema is
    // renamed to "<file>.corrupt-<UTC timestamp>" and kept there, and a fresh
    // store is started (one log line). Anything else that stops writing (a
    // directory, FIFO or device at file, a locked or read-only store or
    // folder, a full disk, an I/O error) leaves the file exactly as it is:
    // the values that can be read are read, and the run goes on with
    // keepsChanges() false (one log line saying so).
    explicit Prefs(std::filesystem::path file);

    // A store that is never written to disk, for tests.
    static Prefs inMemory();

    // Saves pending changes, so that a clean exit loses nothing.
    ~Prefs();

    Prefs(Prefs&& other) noexcept;
    Prefs& operator=(Prefs&& other) noexcept;  // saves this store's pending changes first
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // A key that is absent, or stored with another type, reads as fallback.
    int32_t getInt(std::string_view key, int32_t fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = "") const;

    // A set replaces the key's value and its type. Keys are case-sensitive and
    // may be any text.
    void setInt(std::string_view key, int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    // Typed access through a declared key: int32_t, float or std::string.
    template <class T>
    PrefValue<T> get(const PrefKey<T>& key) const {
        if constexpr (std::is_same_v<T, int32_t>) {
            const int32_t v = getInt(key.name, key.fallback);
            return v == key.fallback || (v >= key.lowest && v <= key.highest) ? v : refuse(key.name, v, key.fallback);
        } else if constexpr (std::is_same_v<T, float>) {
            const float v = getFloat(key.name, key.fallback);
            const bool ok = v == key.fallback || (std::isfinite(v) && v >= key.lowest && v <= key.highest);
            return ok ? v : refuse(key.name, v, key.fallback);
        } else {
            return getString(key.name, key.fallback);
        }
    }
    template <class T>
    void set(const PrefKey<T>& key, const std::type_identity_t<T>& value) {
        if constexpr (std::is_same_v<T, int32_t>) setInt(key.name, value);
        else if constexpr (std::is_same_v<T, float>) setFloat(key.name, value);
        else setString(key.name, value);
    }

    bool hasKey(std::string_view key) const;
    // Every key that holds a value, in sorted order.
    std::vector<std::string> keys() const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the changes since the last successful save in one transaction.
    // Cheap when nothing changed, so callers may save right after storing the
    // player's own data. On failure keeps every value and pending change in
    // memory (the next save tries again) and returns false; one log line for
    // a run of failures. True when there was nothing to write; false while
    // changes are pending and keepsChanges() is false.
    bool save();

    // Changes that no save has written yet.
    bool hasUnsavedChanges() const;

    // False when the file could not be opened for writing, so this run's
    // changes live in memory only. The store of inMemory() keeps them.
    bool keepsChanges() const { return unkept_.empty(); }

    // $XDG_DATA_HOME/zarmasa/prefs.sqlite3 when XDG_DATA_HOME is an absolute
    // path, else HOME/.local/share/zarmasa/prefs.sqlite3, HOME being $HOME
    // when it is absolute, else the user's home in the password database
    // (relative to the working directory, with a log line, when there is
    // none). Directories are made by the constructor, not here.
    static std::filesystem::path defaultPath();

    // The file in use; empty for a store in memory.
    const std::filesystem::path& path() const { return path_; }

private:
    struct CloseDatabase {
        void operator()(sqlite3* db) const;
    };
    using Database = std::unique_ptr<sqlite3, CloseDatabase>;
    using Value = std::variant<int32_t, float, std::string>;

    struct InMemoryTag {};
    explicit Prefs(InMemoryTag);

    // Logs the first refused read of a key and returns fallback.
    int32_t refuse(std::string_view key, int32_t value, int32_t fallback) const;
    float refuse(std::string_view key, float value, float fallback) const;
    void reportRefused(std::string_view key, const std::string& value, const std::string& fallback) const;

    void openOrRecover();
    void openInMemory();
    void keepChangesInMemory(const std::string& reason);
    void setValue(std::string_view key, Value value);
    bool writePending();

    std::filesystem::path path_;
    Database db_;
    std::map<std::string, Value, std::less<>> values_;
    // Pending changes: keys set, keys deleted, and whether every row goes first.
    std::set<std::string, std::less<>> changed_;
    std::set<std::string, std::less<>> deleted_;
    bool clearAll_ = false;
    std::string unkept_;       // why changes are not kept; empty when they are
    bool saveFailing_ = false;  // the last save failed and said so
    mutable std::set<std::string, std::less<>> refused_;  // keys whose stored value was refused and said so
};

}  // namespace zr
