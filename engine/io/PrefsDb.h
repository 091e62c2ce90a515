#pragma once
// The SQLite file behind Prefs: one table of (key, kind, value) rows, WAL journal,
// synchronous=NORMAL (a commit survives the app being killed; only power loss can take the very
// last one). Prefs keeps every value in memory; this class only loads the table once and writes
// batches of changes, each batch in one transaction.
//
// Only a file that is really damaged (SQLite says corrupt or not a database, or the quick check
// fails) is ever set aside. A full disk, a permission, a lock or a read error leaves the file
// untouched: the open is retried, and the caller runs on with the values it could read.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "engine/io/SaveStatus.h"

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

// What opening the store found, beyond the values.
struct PrefsOpenReport {
    SaveProblem problem = SaveProblem::None;  // why the file cannot be written (None: it can)
    std::string detail;                       // SQLite's words for it
    bool readOnlyValues = false;  // not writable, but the values were read (they are in `values`)
    bool setAside = false;        // a damaged file was moved aside and a fresh one started
    std::string asidePath;
    int salvaged = 0;    // rows read back from the damaged file
    int fromBackup = 0;  // rows taken from the last backup (keys the damaged file had lost)
};

class PrefsDb {
public:
    enum class WriteResult { Ok, Failed, Damaged };

    // Milliseconds to wait for another connection's lock before a write gives up (tests: 0).
    static inline int busyTimeoutMs = 250;

    ~PrefsDb();
    PrefsDb(const PrefsDb&) = delete;
    PrefsDb& operator=(const PrefsDb&) = delete;

    // Opens or creates the file and reads every row into `values`. An ordinary failure is
    // retried; when the file still cannot be written it is read without writing where it can
    // be (report.readOnlyValues), and null comes back. A damaged file is salvaged: every row that
    // can still be read, then the backup for the rest, go into a fresh store, and the damaged one
    // is kept aside (path + ".corrupt-<n>").
    // `retry`: one more try at a file that could not be written before: one attempt, failures
    // at debug level, nothing read when it still cannot be written.
    static std::unique_ptr<PrefsDb> Open(const std::string& path, PrefsMap& values,
                                         PrefsOpenReport& report, bool retry = false);
    // Renames the file (and its WAL) aside; returns the new name, or "" when that failed.
    static std::string SetAside(const std::string& path);
    static std::string BackupPath(const std::string& path) { return path + ".bak"; }
    // Every row that can still be read from a file, without writing to it.
    static PrefsMap ReadRows(const std::string& path);

    // One transaction: when `clearAll`, every row goes first; then each key of `keys` is written
    // from `values`, or deleted when `values` lacks it. Rolled back as a whole on failure.
    WriteResult Write(bool clearAll, const PrefsKeySet& keys, const PrefsMap& values);
    // Copies the whole store to BackupPath() (through a temporary file, renamed into place).
    bool Backup();
    // Moves what the write-ahead log holds into the main file and empties the log.
    bool Checkpoint();

    const std::string& Path() const { return path_; }
    SaveProblem LastProblem() const;  // of the last failed step
    std::string LastError() const;

private:
    enum class OpenResult { Ok, Damaged, Failed };
    PrefsDb(std::string path) : path_(std::move(path)) {}
    OpenResult TryOpen(PrefsMap& values, bool readOnly);
    OpenResult FailOpen(int rc);
    bool Exec(const char* sql);
    bool Prepare(const char* sql, sqlite3_stmt** stmt);
    void CloseHandle();

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    int lastCode_ = 0;   // primary SQLite result code of the last failure
    int lastErrno_ = 0;  // the system error behind it, when there was one
    std::string lastMessage_;
};

}  // namespace engine
