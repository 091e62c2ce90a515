#pragma once
// The SQLite file behind Prefs: one table of (key, kind, value) rows, WAL journal,
// synchronous=NORMAL (a commit survives the app being killed; only power loss can take the very
// last one). Prefs keeps every value in memory; this class only loads the table once and writes
// batches of changes, each batch in one transaction.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

using PrefsValue = std::variant<int32_t, float, std::string>;

struct PrefsKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
};
using PrefsMap = std::unordered_map<std::string, PrefsValue, PrefsKeyHash, std::equal_to<>>;
using PrefsKeySet = std::unordered_set<std::string, PrefsKeyHash, std::equal_to<>>;

class PrefsDb {
public:
    enum class WriteResult { Ok, Failed, Damaged };

    ~PrefsDb();
    PrefsDb(const PrefsDb&) = delete;
    PrefsDb& operator=(const PrefsDb&) = delete;

    // Opens or creates the file and reads every row into `values`. A damaged or unreadable file
    // is renamed aside (path + ".corrupt-<n>") with an error logged and a fresh one is started.
    // Null when no usable file can be had at all (logged).
    static std::unique_ptr<PrefsDb> Open(const std::string& path, PrefsMap& values);
    // Renames the file (and its WAL) aside; returns the new name, or "" when that failed.
    static std::string SetAside(const std::string& path);

    // One transaction: when `clearAll`, every row goes first; then each key of `keys` is written
    // from `values`, or deleted when `values` lacks it. Rolled back as a whole on failure.
    WriteResult Write(bool clearAll, const PrefsKeySet& keys, const PrefsMap& values);

    const std::string& Path() const { return path_; }

private:
    enum class OpenResult { Ok, Damaged, Failed };
    PrefsDb(std::string path) : path_(std::move(path)) {}
    OpenResult TryOpen(PrefsMap& values);
    bool Exec(const char* sql);
    bool Prepare(const char* sql, sqlite3_stmt** stmt);
    void CloseHandle();
    std::string LastError() const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    int lastCode_ = 0;  // primary SQLite result code of the last failure
};

}  // namespace engine
