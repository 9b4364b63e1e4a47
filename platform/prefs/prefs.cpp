#include "platform/prefs/prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/text.h"

namespace fs = std::filesystem;

namespace zr {
namespace {

// The type column: which alternative of the value a row holds.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

// Another instance of the game may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 1000;

constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// One prepared statement; prepare errors show as !ok() and in message().
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) : db_(db) {
        sqlite3_stmt* raw = nullptr;
        code_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
        statement_.reset(raw);
    }

    bool ok() const { return code_ == SQLITE_OK && statement_ != nullptr; }
    int code() const { return code_; }
    std::string message() const { return sqlite3_errmsg(db_); }

    void reset() {
        sqlite3_reset(statement_.get());
        sqlite3_clear_bindings(statement_.get());
    }
    bool bindText(int index, std::string_view text) {
        return remember(sqlite3_bind_text(statement_.get(), index, text.data(), static_cast<int>(text.size()),
                                          SQLITE_TRANSIENT));
    }
    bool bindInt(int index, int64_t value) { return remember(sqlite3_bind_int64(statement_.get(), index, value)); }
    bool bindDouble(int index, double value) { return remember(sqlite3_bind_double(statement_.get(), index, value)); }

    // SQLITE_ROW, SQLITE_DONE or an error code (also kept in code()).
    int step() {
        const int rc = sqlite3_step(statement_.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) code_ = rc;
        return rc;
    }
    // Runs a statement that returns no rows.
    bool run() { return step() == SQLITE_DONE; }

    int columnType(int column) const { return sqlite3_column_type(statement_.get(), column); }
    int64_t columnInt(int column) const { return sqlite3_column_int64(statement_.get(), column); }
    double columnDouble(int column) const { return sqlite3_column_double(statement_.get(), column); }
    std::string columnText(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
        const int length = sqlite3_column_bytes(statement_.get(), column);
        return text ? std::string(text, static_cast<std::size_t>(length)) : std::string();
    }

private:
    bool remember(int rc) {
        if (rc != SQLITE_OK) code_ = rc;
        return rc == SQLITE_OK;
    }

    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, FinalizeStatement> statement_;
    int code_ = SQLITE_OK;
};

bool isBusy(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Why a store could not be used, and what to do about it. Only a file that
// SQLite itself finds damaged (not a database, corrupt, failing its quick
// check, another schema) may be moved aside; anything else (locks, read-only
// files and folders, a full disk, I/O errors) says nothing about the data in
// the file, which stays where and as it is.
struct OpenProblem {
    enum class Kind { none, damaged, unavailable } kind = Kind::none;
    std::string reason;
};

// SQLite messages (quick_check's above all) may span lines; a log entry may not.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

bool isDamage(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

OpenProblem problemFrom(int rc, std::string reason) {
    if (isBusy(rc)) reason += " (locked by another program)";
    return {isDamage(rc) ? OpenProblem::Kind::damaged : OpenProblem::Kind::unavailable, oneLine(std::move(reason))};
}

OpenProblem damaged(std::string reason) { return {OpenProblem::Kind::damaged, oneLine(std::move(reason))}; }

// Read-only connections read what is there and never write, not even the
// journal mode or an empty table.
// Immutable is the last resort for a WAL store in a folder we may not write,
// where SQLite cannot make the shared-memory file: file is then a URI.
enum class Access { readWrite, readOnly, immutable };

// "file:" URI of a path that takes no locks and reads the main file only.
std::string immutableUri(const fs::path& file) {
    std::string uri = "file:";
    for (const char c : fs::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* const hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += hex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// Runs sql that returns at most one row and gives its first column as text.
std::optional<std::string> singleText(sqlite3* db, std::string_view sql, int& rc, std::string& message) {
    Statement statement(db, sql);
    if (!statement.ok()) {
        rc = statement.code(), message = statement.message();
        return std::nullopt;
    }
    const int step = statement.step();
    if (step == SQLITE_ROW) return statement.columnText(0);
    if (step == SQLITE_DONE) return std::string();
    rc = step, message = statement.message();
    return std::nullopt;
}

// PRAGMA quick_check answers "ok" or one line per problem found.
OpenProblem quickCheck(sqlite3* db) {
    Statement check(db, "PRAGMA quick_check");
    if (!check.ok()) return problemFrom(check.code(), "quick_check: " + check.message());
    int rc = SQLITE_OK;
    while ((rc = check.step()) == SQLITE_ROW) {
        const std::string line = check.columnText(0);
        if (line != "ok") return damaged("quick_check: " + line);
    }
    if (rc != SQLITE_DONE) return problemFrom(rc, "quick_check: " + check.message());
    return {};
}

// The prefs table must be ours: exactly the columns key, type, value. An
// empty database gets the table; one with other tables only is not ours.
OpenProblem ensureSchema(sqlite3* db, Access access) {
    Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    if (!tables.ok()) return problemFrom(tables.code(), "schema: " + tables.message());
    bool hasPrefs = false, hasOthers = false;
    int rc = SQLITE_OK;
    while ((rc = tables.step()) == SQLITE_ROW) (tables.columnText(0) == "prefs" ? hasPrefs : hasOthers) = true;
    if (rc != SQLITE_DONE) return problemFrom(rc, "schema: " + tables.message());

    if (!hasPrefs) {
        if (hasOthers) return damaged("another schema: no prefs table");
        if (access != Access::readWrite) return {};
        Statement create(db, kCreateTable);
        if (!create.ok() || !create.run()) return problemFrom(create.code(), "create table: " + create.message());
        return {};
    }
    Statement columns(db, "PRAGMA table_info(prefs)");
    if (!columns.ok()) return problemFrom(columns.code(), "schema: " + columns.message());
    std::vector<std::string> names;
    while ((rc = columns.step()) == SQLITE_ROW) names.push_back(columns.columnText(1));
    if (rc != SQLITE_DONE) return problemFrom(rc, "schema: " + columns.message());
    if (names != std::vector<std::string>{"key", "type", "value"}) return damaged("another schema: prefs columns differ");
    return {};
}

bool hasTable(sqlite3* db, const char* name) {
    Statement query(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    return query.ok() && query.bindText(1, name) && query.step() == SQLITE_ROW;
}

template <typename Values>
OpenProblem loadRows(sqlite3* db, Values& values) {
    if (!hasTable(db, "prefs")) return {};  // an empty store opened read-only
    Statement rows(db, "SELECT key, type, value FROM prefs");
    if (!rows.ok()) return problemFrom(rows.code(), "read: " + rows.message());
    int skipped = 0;
    int rc = SQLITE_OK;
    while ((rc = rows.step()) == SQLITE_ROW) {
        if (rows.columnType(0) != SQLITE_TEXT || rows.columnType(1) != SQLITE_INTEGER) {
            ++skipped;
            continue;
        }
        const std::string key = rows.columnText(0);
        const int64_t type = rows.columnInt(1);
        const int valueType = rows.columnType(2);
        if (type == kTypeInt && valueType == SQLITE_INTEGER && rows.columnInt(2) >= INT32_MIN &&
            rows.columnInt(2) <= INT32_MAX) {
            values[key] = static_cast<int32_t>(rows.columnInt(2));
        } else if (type == kTypeFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
            values[key] = static_cast<float>(rows.columnDouble(2));
        } else if (type == kTypeFloat && valueType == SQLITE_NULL) {
            values[key] = std::numeric_limits<float>::quiet_NaN();  // SQLite stores NaN as NULL
        } else if (type == kTypeString && valueType == SQLITE_TEXT) {
            values[key] = rows.columnText(2);
        } else {
            ++skipped;
        }
    }
    if (rc != SQLITE_DONE) return problemFrom(rc, "read: " + rows.message());
    if (skipped > 0) log::warn("preferences store: " + std::to_string(skipped) + " malformed rows ignored");
    return {};
}

template <typename Database, typename Values>
OpenProblem openStore(const std::string& file, Access access, Database& out, Values& values) {
    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (access == Access::readOnly) flags = SQLITE_OPEN_READONLY;
    if (access == Access::immutable) flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK) return problemFrom(rc, std::string("open: ") + (raw ? sqlite3_errmsg(raw) : "out of memory"));
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);

    int code = SQLITE_OK;
    std::string message;
    if (access == Access::readWrite) {
        // A file we may not write is read through a read-only connection instead.
        if (sqlite3_db_readonly(db.get(), "main") == 1) return {OpenProblem::Kind::unavailable, "the file is read-only"};
        // The first statement is the first read of the file: garbage shows here.
        const std::optional<std::string> mode = singleText(db.get(), "PRAGMA journal_mode=WAL", code, message);
        if (!mode) return problemFrom(code, "journal mode: " + message);
        if (*mode != "wal" && *mode != "memory") log::warn("preferences store " + file + " runs in " + *mode + " mode");
        // WAL keeps each save atomic against a kill; NORMAL syncing may lose the
        // last saves on power loss but never mixes them.
        if (!singleText(db.get(), "PRAGMA synchronous=NORMAL", code, message))
            return problemFrom(code, "synchronous: " + message);
    }

    if (OpenProblem problem = quickCheck(db.get()); problem.kind != OpenProblem::Kind::none) return problem;
    if (OpenProblem problem = ensureSchema(db.get(), access); problem.kind != OpenProblem::Kind::none) return problem;
    Values read;
    if (OpenProblem problem = loadRows(db.get(), read); problem.kind != OpenProblem::Kind::none) return problem;
    values = std::move(read);
    out = std::move(db);
    return {};
}

// What kind of thing stands where the store should be, for the log.
std::string describe(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory: return "a directory";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::character:
        case fs::file_type::block: return "a device";
        case fs::file_type::socket: return "a socket";
        default: return "not a regular file";
    }
}

std::string utcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// Renames the store (and its -wal and -shm files) out of the way; returns the
// new name, or nullopt with the reason.
std::optional<fs::path> moveAside(const fs::path& file, std::string& failure) {
    const std::string base = file.string() + ".corrupt-" + utcTimestamp();
    fs::path aside = base;
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) {
        failure = ec.message();
        return std::nullopt;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path companion = file.string() + suffix;
        if (fs::exists(companion, ec)) fs::rename(companion, aside.string() + suffix, ec);
    }
    return aside;
}

// Same type and value; floats bit for bit, so that NaN and -0 count as changes.
template <typename Value>
bool sameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

// $HOME when it is an absolute path, else the home folder of the user's
// password database entry (a service or a `env -u HOME` run has no HOME);
// empty when neither names one.
fs::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && fs::path(home).is_absolute()) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && fs::path(found->pw_dir).is_absolute())
        return found->pw_dir;
    return {};
}

}  // namespace

void Prefs::CloseDatabase::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

Prefs::Prefs(fs::path file) : path_(std::move(file)) { openOrRecover(); }

Prefs::Prefs(InMemoryTag) { openInMemory(); }

Prefs Prefs::inMemory() { return Prefs(InMemoryTag{}); }

Prefs::~Prefs() {
    if (db_) save();
}

Prefs::Prefs(Prefs&& other) noexcept
    : path_(std::move(other.path_)),
      db_(std::move(other.db_)),
      values_(std::move(other.values_)),
      changed_(std::move(other.changed_)),
      deleted_(std::move(other.deleted_)),
      clearAll_(std::exchange(other.clearAll_, false)),
      unkept_(std::move(other.unkept_)),
      saveFailing_(other.saveFailing_) {}

Prefs& Prefs::operator=(Prefs&& other) noexcept {
    if (this != &other) {
        if (db_) save();
        path_ = std::move(other.path_);
        db_ = std::move(other.db_);
        values_ = std::move(other.values_);
        changed_ = std::move(other.changed_);
        deleted_ = std::move(other.deleted_);
        clearAll_ = std::exchange(other.clearAll_, false);
        unkept_ = std::move(other.unkept_);
        saveFailing_ = other.saveFailing_;
    }
    return *this;
}

void Prefs::openInMemory() {
    path_.clear();
    values_.clear();
    if (OpenProblem problem = openStore(":memory:", Access::readWrite, db_, values_); problem.kind != OpenProblem::Kind::none)
        log::error("preferences: in-memory store failed: " + problem.reason);
}

void Prefs::openOrRecover() {
    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);

    // Only a regular file is ever opened: SQLite would block on a FIFO and
    // write its journal next to a device.
    const fs::file_status status = fs::status(path_, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        keepChangesInMemory("is " + describe(status.type()));
        return;
    }

    OpenProblem problem = openStore(path_.string(), Access::readWrite, db_, values_);
    if (problem.kind == OpenProblem::Kind::none) return;

    if (problem.kind == OpenProblem::Kind::damaged) {
        // A symbolic link is left alone: renaming it would not move the data.
        if (!fs::is_regular_file(fs::symlink_status(path_, ec))) {
            keepChangesInMemory("is unusable (" + problem.reason + ") and not a regular file, left in place");
            return;
        }
        std::string failure;
        const std::optional<fs::path> aside = moveAside(path_, failure);
        if (!aside) {
            keepChangesInMemory("is unusable (" + problem.reason + ") and cannot be moved aside: " + failure);
            return;
        }
        const OpenProblem fresh = openStore(path_.string(), Access::readWrite, db_, values_);
        if (fresh.kind == OpenProblem::Kind::none) {
            log::warn("preferences store " + path_.string() + " is unusable (" + problem.reason + "); moved to " +
                      aside->string() + ", starting a fresh one");
            return;
        }
        keepChangesInMemory("was unusable (" + problem.reason + "), moved to " + aside->string() +
                            ", and no fresh one can be made (" + fresh.reason + ")");
        return;
    }

    // Unavailable for writing: read what is there without touching it. A
    // locked store is not read past its lock.
    Database readOnly;
    std::string reason = problem.reason;
    OpenProblem read = openStore(path_.string(), Access::readOnly, readOnly, values_);
    if (read.kind == OpenProblem::Kind::unavailable && read.reason.find("locked") == std::string::npos &&
        fs::is_regular_file(path_, ec))
        read = openStore(immutableUri(path_), Access::immutable, readOnly, values_);
    if (read.kind == OpenProblem::Kind::none) reason += "; its values were read";
    keepChangesInMemory("cannot be written (" + reason + ")");
}

void Prefs::keepChangesInMemory(const std::string& reason) {
    db_.reset();
    unkept_ = reason;
    log::warn("preferences store " + path_.string() + " " + reason + ": changes will not be kept this run");
}

void Prefs::reportRefused(std::string_view key, const std::string& value, const std::string& fallback) const {
    if (!refused_.emplace(key).second) return;
    log::warn("preference '" + std::string(key) + "' holds " + value + ", which is out of its range; using " +
              fallback + " instead");
}

int32_t Prefs::refuse(std::string_view key, int32_t value, int32_t fallback) const {
    reportRefused(key, std::to_string(value), std::to_string(fallback));
    return fallback;
}

float Prefs::refuse(std::string_view key, float value, float fallback) const {
    reportRefused(key, formatShortest(value), formatShortest(fallback));
    return fallback;
}

int32_t Prefs::getInt(std::string_view key, int32_t fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* value = std::get_if<int32_t>(&it->second);
    return value ? *value : fallback;
}

float Prefs::getFloat(std::string_view key, float fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* value = std::get_if<float>(&it->second);
    return value ? *value : fallback;
}

std::string Prefs::getString(std::string_view key, std::string_view fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(fallback);
}

void Prefs::setValue(std::string_view key, Value value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        // Already held (or pending): nothing to write.
        if (sameValue(it->second, value)) return;
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    if (const auto gone = deleted_.find(key); gone != deleted_.end()) deleted_.erase(gone);
    changed_.emplace(key);
}

void Prefs::setInt(std::string_view key, int32_t value) { setValue(key, value); }
void Prefs::setFloat(std::string_view key, float value) { setValue(key, value); }
void Prefs::setString(std::string_view key, std::string_view value) { setValue(key, std::string(value)); }

bool Prefs::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    if (const auto pending = changed_.find(key); pending != changed_.end()) changed_.erase(pending);
    if (!clearAll_) deleted_.emplace(key);
}

void Prefs::deleteAll() {
    values_.clear();
    changed_.clear();
    deleted_.clear();
    clearAll_ = true;
}

bool Prefs::hasUnsavedChanges() const { return clearAll_ || !changed_.empty() || !deleted_.empty(); }

bool Prefs::save() {
    if (!hasUnsavedChanges()) return true;
    if (!db_) return false;  // said once when the store was opened
    if (!writePending()) return false;
    changed_.clear();
    deleted_.clear();
    clearAll_ = false;
    saveFailing_ = false;
    return true;
}

bool Prefs::writePending() {
    sqlite3* db = db_.get();
    std::string failure;
    auto fail = [&](const Statement& statement, std::string_view what) {
        failure = std::string(what) + ": " + statement.message();
        return false;
    };
    auto write = [&]() {
        if (Statement begin(db, "BEGIN IMMEDIATE"); !begin.ok() || !begin.run()) return fail(begin, "begin");
        if (clearAll_) {
            if (Statement clear(db, "DELETE FROM prefs"); !clear.ok() || !clear.run()) return fail(clear, "clear");
        }
        if (!deleted_.empty()) {
            Statement remove(db, "DELETE FROM prefs WHERE key = ?1");
            if (!remove.ok()) return fail(remove, "delete");
            for (const std::string& key : deleted_) {
                remove.reset();
                if (!remove.bindText(1, key) || !remove.run()) return fail(remove, "delete");
            }
        }
        if (!changed_.empty()) {
            Statement put(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)");
            if (!put.ok()) return fail(put, "write");
            for (const std::string& key : changed_) {
                const Value& value = values_.find(key)->second;
                put.reset();
                bool bound = put.bindText(1, key);
                if (const auto* i = std::get_if<int32_t>(&value))
                    bound = bound && put.bindInt(2, kTypeInt) && put.bindInt(3, *i);
                else if (const auto* f = std::get_if<float>(&value))
                    bound = bound && put.bindInt(2, kTypeFloat) && put.bindDouble(3, *f);
                else
                    bound = bound && put.bindInt(2, kTypeString) && put.bindText(3, std::get<std::string>(value));
                if (!bound || !put.run()) return fail(put, "write");
            }
        }
        if (Statement commit(db, "COMMIT"); !commit.ok() || !commit.run()) return fail(commit, "commit");
        return true;
    };
    if (write()) return true;
    // Undo a half-written transaction so that the next save starts clean.
    if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Saves come often; one line per run of failures is enough.
    if (!saveFailing_) log::warn("preferences not saved (" + failure + "); values are kept in memory, will retry");
    saveFailing_ = true;
    return false;
}

fs::path Prefs::defaultPath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (dataHome != nullptr && fs::path(dataHome).is_absolute()) {
        base = dataHome;
    } else if (const fs::path home = homeDirectory(); !home.empty()) {
        base = home / ".local" / "share";
    } else {
        base = fs::path(".local") / "share";
        log::warn("no home folder (HOME is unset or relative and the user has no password entry); preferences are kept in " +
                  base.string() + " of the working folder");
    }
    return base / "zarmasa" / "prefs.sqlite3";
}

std::vector<std::string> Prefs::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.push_back(key);
    return out;
}

}  // namespace zr
