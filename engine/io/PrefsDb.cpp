/*
 * Keeps a map of typed values in step with one SQLite table: the table is read whole at opening,
 * and later changes go back in batches. Open drives TryOpen, whose failures pass through FailOpen,
 * which closes the handle and tells damage from other trouble. Damage leads on to ReadRows,
 * SetAside, a second TryOpen and a Write of the rescued values. Failures while opening or writing
 * leave a code, a system error and a message in the last* fields, which LastProblem and LastError
 * read. Write, Backup and Checkpoint use the open handle, so they need an object that Open
 * returned.
 */
#include "engine/io/PrefsDb.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

// These numbers are stored in the kind column, so renumbering them would make existing rows read
// back as another type. A new kind needs a new number and a branch in both ReadRowsOf and Write;
// until then its rows count as skipped.
enum Kind : int { KIND_INT = 0, KIND_FLOAT = 1, KIND_STRING = 2 };

// Result codes that mean the file itself is bad. Everything else (a full disk, a permission, a
// lock, a read error) says nothing about the file and never has it set aside.
bool IsDamage(int code) {
    // The low byte is the primary result code; extended codes add detail above it. For example 267
    // (11 + 256) masks to 11, SQLITE_CORRUPT.
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

// Turns an SQLite code into the reason reported to the player. Codes that name the cause decide
// alone; the rest, such as SQLITE_IOERR or SQLITE_CANTOPEN, are settled by the system error.
// SQLITE_IOERR with ENOSPC gives DiskFull, and with 0 it gives IoError, so a failure never comes
// out as None.
SaveProblem ProblemOf(int code, int sysErrno) {
    switch (code & 0xff) {
        case SQLITE_OK:
        case SQLITE_DONE:
            return SaveProblem::None;
        case SQLITE_FULL:
            return SaveProblem::DiskFull;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return SaveProblem::ReadOnly;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return SaveProblem::Locked;
        default: {
            SaveProblem p = SaveStatus::FromErrno(sysErrno);
            return p == SaveProblem::None ? SaveProblem::IoError : p;
        }
    }
}

// Reads rows of (key, kind, value) into `out` until the statement ends or fails; returns the
// last step's result. Rows of an unknown kind or an int outside 32 bits count as skipped.
int ReadRowsOf(sqlite3_stmt* select, PrefsMap& out, int& skipped) {
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        // The length comes from SQLite and not from a terminator, so a key with a zero byte inside
        // stays whole. The text is fetched first because the byte count then refers to that UTF-8
        // form.
        std::string key(keyText ? keyText : "",
                        static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        int kind = sqlite3_column_int(select, 1);
        if (kind == KIND_INT) {
            sqlite3_int64 v = sqlite3_column_int64(select, 2);
            // The range is tested on the 64-bit value, before the cast: 2147483647 is kept, while
            // 2147483648 is skipped and does not wrap to a negative number.
            if (v < INT32_MIN || v > INT32_MAX) {
                ++skipped;
                continue;
            }
            out.insert_or_assign(std::move(key), static_cast<int32_t>(v));
        } else if (kind == KIND_FLOAT) {
            // SQLite stores NaN as NULL; read it back as NaN rather than as 0.
            double v = sqlite3_column_type(select, 2) == SQLITE_NULL
                           ? std::nan("")
                           : sqlite3_column_double(select, 2);
            out.insert_or_assign(std::move(key), static_cast<float>(v));
        } else if (kind == KIND_STRING) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            out.insert_or_assign(std::move(key),
                                 std::string(text ? text : "",
                                             static_cast<size_t>(sqlite3_column_bytes(select, 2))));
        } else {
            ++skipped;
        }
    }
    // SQLITE_DONE means every row was seen. With any other code, `out` still holds the rows read
    // before the failure: ReadRows keeps those, TryOpen discards them.
    return rc;
}

}  // namespace

PrefsDb::~PrefsDb() {
    CloseHandle();
}

void PrefsDb::CloseHandle() {
    // Statements go before the connection, because sqlite3_close refuses with SQLITE_BUSY while
    // one is still alive. Finalizing null does nothing, so this also serves a half-finished open
    // and a second call.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(clear_);
    upsert_ = delete_ = clear_ = nullptr;
    if (db_) {
        int rc = sqlite3_close(db_);
        if (rc != SQLITE_OK) Log::Errorf("Prefs: closing {} failed: {}", path_, sqlite3_errstr(rc));
        db_ = nullptr;
    }
}

std::string PrefsDb::LastError() const {
    // A recorded message says more than the generic text for the code, which is used only when
    // there is none, as when no handle was there to ask.
    if (!lastMessage_.empty()) return lastMessage_;
    return sqlite3_errstr(lastCode_);
}

SaveProblem PrefsDb::LastProblem() const {
    return ProblemOf(lastCode_, lastErrno_);
}

bool PrefsDb::Exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        lastCode_ = rc;
        lastErrno_ = sqlite3_system_errno(db_);
        // The text is copied before it is freed, since sqlite3_exec allocates it and leaves the
        // caller to release it.
        lastMessage_ = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool PrefsDb::Prepare(const char* sql, sqlite3_stmt** stmt) {
    // The persistent flag tells SQLite that the statement will be kept for long, as the three
    // write statements are. On failure SQLite sets *stmt to null, so there is nothing to finalize.
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc != SQLITE_OK) {
        lastCode_ = rc;
        lastErrno_ = sqlite3_system_errno(db_);
        lastMessage_ = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

// Common exit for a failed open. Pass the failing code to have it recorded here, or SQLITE_OK when
// the last* fields are already filled in, as after Exec or Prepare. The details must be read
// before CloseHandle, which takes the connection they come from.
PrefsDb::OpenResult PrefsDb::FailOpen(int rc) {
    if (rc != SQLITE_OK) {
        lastCode_ = rc;
        if (db_) {
            lastErrno_ = sqlite3_system_errno(db_);
            lastMessage_ = sqlite3_errmsg(db_);
        }
    }
    CloseHandle();
    return IsDamage(lastCode_) ? OpenResult::Damaged : OpenResult::Failed;
}

// One attempt at opening. `values` is replaced only on Ok. Ok leaves the handle open, in read-only
// mode too, so that caller must close it; the other results leave it closed, and the same object
// can try again.
PrefsDb::OpenResult PrefsDb::TryOpen(PrefsMap& values, bool readOnly) {
    lastCode_ = SQLITE_OK;
    lastErrno_ = 0;
    lastMessage_.clear();
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return FailOpen(rc);
    sqlite3_extended_result_codes(db_, 0);
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    if (!readOnly && sqlite3_db_readonly(db_, "main") == 1) {
        // The file (or its folder) is write-protected: SQLite quietly opened it read-only.
        lastCode_ = SQLITE_READONLY;
        lastErrno_ = EACCES;
        lastMessage_ = "the file is write-protected";
        return FailOpen(SQLITE_OK);
    }

    // The first statements read the header: a file that is not a database fails here.
    if (!readOnly && (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") ||
                      !Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, "
                            "kind INTEGER NOT NULL, value) WITHOUT ROWID"))) {
        return FailOpen(SQLITE_OK);
    }

    // Damage that the header does not show: a broken page, a bad page list.
    sqlite3_stmt* check = nullptr;
    if (!Prepare("PRAGMA quick_check(1)", &check)) return FailOpen(SQLITE_OK);
    rc = sqlite3_step(check);
    // The verdict is copied into a string because finalizing the statement releases the text
    // SQLite returned.
    std::string verdict = rc == SQLITE_ROW && sqlite3_column_text(check, 0)
                              ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                              : "";
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return FailOpen(rc);
    if (verdict != "ok") {
        // The check itself ran without an SQLite error, so the code is set by hand; this is what
        // makes FailOpen answer Damaged.
        lastCode_ = SQLITE_CORRUPT;
        lastMessage_ = "quick check: " + verdict;
        return FailOpen(SQLITE_OK);
    }

    sqlite3_stmt* select = nullptr;
    if (!Prepare("SELECT key, kind, value FROM prefs", &select)) {
        // A read-only look at a store that was never given its table holds nothing.
        if (readOnly && lastMessage_.find("no such table") != std::string::npos) {
            values.clear();
            return OpenResult::Ok;
        }
        return FailOpen(SQLITE_OK);
    }
    // Rows go into a local map first, so a read that breaks off halfway leaves the caller's values
    // as they were.
    PrefsMap loaded;
    int skipped = 0;
    rc = ReadRowsOf(select, loaded, skipped);
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return FailOpen(rc);
    if (skipped > 0) Log::Warningf("Prefs: ignored {} unreadable rows in {}", skipped, path_);

    // Prepared only now because the statements need the table to exist, and only for a writable
    // handle. If one fails, FailOpen finalizes those already made.
    if (!readOnly &&
        (!Prepare("INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", &upsert_) ||
         !Prepare("DELETE FROM prefs WHERE key = ?1", &delete_) ||
         !Prepare("DELETE FROM prefs", &clear_))) {
        return FailOpen(SQLITE_OK);
    }
    values = std::move(loaded);
    return OpenResult::Ok;
}

std::string PrefsDb::SetAside(const std::string& path) {
    std::string aside;
    for (int n = 1; n < 10000; ++n) {
        std::string candidate = path + ".corrupt-" + std::to_string(n);
        if (!Files::Exists(candidate)) {
            aside = candidate;
            break;
        }
    }
    // The main file moves first: when that fails, its log has not been touched and the pair is
    // still together. Names count up to the first free one, so with .corrupt-1 present the file
    // becomes .corrupt-2 and earlier copies survive.
    if (aside.empty() || std::rename(path.c_str(), aside.c_str()) != 0) {
        Log::Errorf("Prefs: cannot move the damaged store {} aside", path);
        return {};
    }
    // The write-ahead log may hold the newest rows: keep it beside the main file. The shared
    // memory index is rebuilt from them and is of no use on its own.
    if (Files::Exists(path + "-wal"))
        std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
    if (Files::Exists(path + "-shm")) Files::Delete(path + "-shm");
    return aside;
}

PrefsMap PrefsDb::ReadRows(const std::string& path) {
    PrefsMap rows;
    if (!Files::IsFile(path)) return rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // Rows sit in key order in one tree: reading from both ends gets past one broken page.
        for (const char* sql : {"SELECT key, kind, value FROM prefs",
                                "SELECT key, kind, value FROM prefs ORDER BY key DESC"}) {
            sqlite3_stmt* select = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &select, nullptr) != SQLITE_OK) break;
            PrefsMap found;
            int skipped = 0;
            const int rc = ReadRowsOf(select, found, skipped);
            sqlite3_finalize(select);
            // The first value found for a key stays. With keys a to z and a broken page holding m,
            // the forward pass gives a to l and the backward pass adds z down to n.
            for (auto& [key, value] : found) rows.try_emplace(key, std::move(value));
            if (rc == SQLITE_DONE) break;  // read whole: the other way finds nothing new
        }
    }
    // Also needed after a failed open, since SQLite usually hands back a handle even then; closing
    // null does nothing.
    sqlite3_close(db);
    return rows;
}

std::unique_ptr<PrefsDb> PrefsDb::Open(const std::string& path, PrefsMap& values,
                                       PrefsOpenReport& report, bool retry) {
    report = {};
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) Files::MakeDirs(path.substr(0, slash));

    std::unique_ptr<PrefsDb> db(new PrefsDb(path));
    OpenResult result = OpenResult::Failed;
    const int attempts = retry ? 1 : 3;  // a transient read error or lock gets two more tries
    for (int attempt = 0; attempt < attempts; ++attempt) {
        result = db->TryOpen(values, false);
        // Damage ends the loop at once, as another attempt would read the same bad file.
        if (result != OpenResult::Failed) break;
    }
    if (result == OpenResult::Ok) return db;

    if (result == OpenResult::Failed) {
        // Nothing says the file is bad: leave it exactly as it is, and read what can be read.
        report.problem = db->LastProblem();
        report.detail = db->LastError();
        // A retry leaves `values` alone, because the caller is already running on its own. Damage
        // found during a retry does not come this way and is still salvaged below.
        if (retry) {
            Log::Debugf("Prefs: the store {} still cannot be written: {}", path, report.detail);
            return nullptr;
        }
        Log::Errorf("Prefs: cannot write the store {} ({}: {}); it is left untouched", path,
                    SaveStatus::Name(report.problem), report.detail);
        if (Files::IsFile(path)) {
            PrefsMap readable;
            // Read into a separate map: if this fails too, `values` is unchanged and
            // readOnlyValues stays false, which tells the caller that nothing was read.
            if (db->TryOpen(readable, true) == OpenResult::Ok) {
                db->CloseHandle();
                values = std::move(readable);
                report.readOnlyValues = true;
            }
        } else {
            values.clear();
            report.readOnlyValues = true;  // nothing there yet: nothing to read
        }
        return nullptr;
    }

    // Really damaged: carry over what can be read, then the backup for what cannot.
    Log::Errorf("Prefs: the store {} is damaged ({}); salvaging it into a fresh one", path,
                db->LastError());
    // Both files are read before SetAside renames the damaged one, as `path` no longer leads to it
    // afterwards.
    PrefsMap salvaged = ReadRows(path);
    PrefsMap backup = ReadRows(BackupPath(path));
    report.salvaged = static_cast<int>(salvaged.size());
    // The damaged file wins over the backup, being the newer of the two. If it yields a and b and
    // the backup holds b and c, b keeps the damaged file's value, only c is added, salvaged is 2
    // and fromBackup is 1.
    for (auto& [key, value] : backup)
        if (salvaged.try_emplace(key, std::move(value)).second) ++report.fromBackup;
    std::string aside = SetAside(path);
    // Without the rename there is no free place for a fresh store, so the rescued values are
    // handed over in memory only.
    if (aside.empty()) {
        report.problem = SaveProblem::IoError;
        report.detail = "the damaged store cannot be moved aside";
        values = std::move(salvaged);
        report.readOnlyValues = true;
        return nullptr;
    }
    report.setAside = true;
    report.asidePath = aside;
    Log::Errorf("Prefs: the damaged store was kept as {}", aside);
    PrefsMap fresh;
    if (db->TryOpen(fresh, false) != OpenResult::Ok) {
        report.problem = db->LastProblem();
        report.detail = db->LastError();
        Log::Errorf("Prefs: cannot start a fresh store {}: {}", path, report.detail);
        values = std::move(salvaged);
        report.readOnlyValues = true;
        return nullptr;
    }
    // Every rescued key is listed as changed, so that Write stores the whole map in one
    // transaction.
    PrefsKeySet all;
    for (const auto& [key, value] : salvaged) all.insert(key);
    if (db->Write(false, all, salvaged) != WriteResult::Ok) {
        report.problem = db->LastProblem();
        report.detail = db->LastError();
        values = std::move(salvaged);
        report.readOnlyValues = true;
        return nullptr;
    }
    Log::Warningf("Prefs: recovered {} values from the damaged store and {} from its backup",
                  report.salvaged, report.fromBackup);
    values = std::move(salvaged);
    return db;
}

PrefsDb::WriteResult PrefsDb::Write(bool clearAll, const PrefsKeySet& keys,
                                    const PrefsMap& values) {
    auto fail = [&](int rc) {
        lastCode_ = rc;
        // The error is read before the rollback, whose own result would replace it. The rollback's
        // result is ignored: SQLite may already have ended the transaction, or BEGIN may never
        // have started one.
        lastErrno_ = sqlite3_system_errno(db_);
        lastMessage_ = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Log::Errorf("Prefs: saving {} failed: {}", path_, lastMessage_);
        return IsDamage(rc) ? WriteResult::Damaged : WriteResult::Failed;
    };
    // The reset makes the statement ready for the next key. Clearing the bindings drops its
    // pointers into the caller's strings.
    auto step = [&](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc;
    };

    // IMMEDIATE takes the write lock at the start, so a lock held elsewhere shows up here, after
    // the busy timeout, and not halfway through the batch.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // Clearing has to come before the keys. With clearAll, keys a and b, and values holding only
    // a, the table is emptied, a is written, and the delete of b matches no row, which still
    // counts as done.
    if (clearAll && (rc = step(clear_)) != SQLITE_DONE) return fail(rc);
    for (const auto& key : keys) {
        auto it = values.find(key);
        sqlite3_stmt* stmt = it == values.end() ? delete_ : upsert_;
        // SQLITE_STATIC makes SQLite use the string without copying it. That holds because the key
        // set and the map stay unchanged until step() has run and cleared the bindings.
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values.end()) {
            const PrefsValue& v = it->second;
            if (auto* i = std::get_if<int32_t>(&v)) {
                sqlite3_bind_int(stmt, 2, KIND_INT);
                sqlite3_bind_int(stmt, 3, *i);
            } else if (auto* f = std::get_if<float>(&v)) {
                sqlite3_bind_int(stmt, 2, KIND_FLOAT);
                // A double holds every float exactly, so narrowing it again in ReadRowsOf gives
                // back the same number.
                sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
            } else {
                const auto& s = std::get<std::string>(v);
                sqlite3_bind_int(stmt, 2, KIND_STRING);
                sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
        }
        if ((rc = step(stmt)) != SQLITE_DONE) return fail(rc);
    }
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    return WriteResult::Ok;
}

bool PrefsDb::Backup() {
    const std::string target = BackupPath(path_);
    const std::string tmp = target + "-tmp";
    Files::Delete(tmp);  // a backup cut short by a kill
    sqlite3* dest = nullptr;
    int rc =
        sqlite3_open_v2(tmp.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // Copying through the open connection includes commits that are still in the write-ahead
        // log, which a plain copy of the main file would miss. A failed init leaves its error on
        // the destination handle.
        sqlite3_backup* b = sqlite3_backup_init(dest, "main", db_, "main");
        if (b) {
            // -1 copies all pages in a single step, and a full copy ends with SQLITE_DONE, which
            // is turned into SQLITE_OK for the checks below.
            rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        } else {
            rc = sqlite3_errcode(dest);
        }
    }
    // Closing a rollback-journal database after its commit leaves it synced on disk.
    if (sqlite3_close(dest) != SQLITE_OK && rc == SQLITE_OK) rc = SQLITE_IOERR;
    // The rename comes last, after the copy is complete and closed, so a failure before it leaves
    // the previous backup in place.
    if (rc != SQLITE_OK || std::rename(tmp.c_str(), target.c_str()) != 0) {
        Log::Warningf("Prefs: backing up {} failed: {}", path_, sqlite3_errstr(rc));
        Files::Delete(tmp);
        return false;
    }
    return true;
}

bool PrefsDb::Checkpoint() {
    int logFrames = 0, done = 0;
    // TRUNCATE also cuts the log file to zero length. Another connection still using the log can
    // make this fail as busy; the commits then stay in the log and are not lost.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &done);
    if (rc != SQLITE_OK) {
        Log::Warningf("Prefs: checkpoint of {} failed: {}", path_, sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

}  // namespace engine
