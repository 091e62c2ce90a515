#include "engine/io/PrefsDb.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

enum Kind : int { KIND_INT = 0, KIND_FLOAT = 1, KIND_STRING = 2 };

constexpr int BUSY_TIMEOUT_MS = 250;  // another process briefly holding the file

// Result codes that mean the file itself is bad, as opposed to a full disk or a lock.
bool IsDamage(int code) {
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // unreadable schema: not our table
            return true;
        default:
            return false;
    }
}

}  // namespace

PrefsDb::~PrefsDb() {
    CloseHandle();
}

void PrefsDb::CloseHandle() {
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
    return db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(lastCode_);
}

bool PrefsDb::Exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        lastCode_ = rc;
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool PrefsDb::Prepare(const char* sql, sqlite3_stmt** stmt) {
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc != SQLITE_OK) {
        lastCode_ = rc;
        return false;
    }
    return true;
}

PrefsDb::OpenResult PrefsDb::TryOpen(PrefsMap& values) {
    bool existed = Files::Exists(path_);
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        lastCode_ = rc;
        return existed && IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 0);
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);

    // The first statements read the header: a file that is not a database fails here.
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") ||
        !Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, "
              "kind INTEGER NOT NULL, value) WITHOUT ROWID")) {
        return IsDamage(lastCode_) ? OpenResult::Damaged : OpenResult::Failed;
    }

    sqlite3_stmt* select = nullptr;
    if (!Prepare("SELECT key, kind, value FROM prefs", &select))
        return IsDamage(lastCode_) ? OpenResult::Damaged : OpenResult::Failed;
    PrefsMap loaded;
    int skipped = 0;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(keyText ? keyText : "",
                        static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        int kind = sqlite3_column_int(select, 1);
        if (kind == KIND_INT) {
            sqlite3_int64 v = sqlite3_column_int64(select, 2);
            if (v < INT32_MIN || v > INT32_MAX) {
                ++skipped;
                continue;
            }
            loaded[std::move(key)] = static_cast<int32_t>(v);
        } else if (kind == KIND_FLOAT) {
            // SQLite stores NaN as NULL; read it back as NaN rather than as 0.
            double v = sqlite3_column_type(select, 2) == SQLITE_NULL
                           ? std::nan("")
                           : sqlite3_column_double(select, 2);
            loaded[std::move(key)] = static_cast<float>(v);
        } else if (kind == KIND_STRING) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            loaded[std::move(key)] =
                std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select, 2)));
        } else {
            ++skipped;
        }
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        lastCode_ = rc;
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    if (skipped > 0) Log::Warningf("Prefs: ignored {} unreadable rows in {}", skipped, path_);

    if (!Prepare("INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", &upsert_) ||
        !Prepare("DELETE FROM prefs WHERE key = ?1", &delete_) ||
        !Prepare("DELETE FROM prefs", &clear_)) {
        return IsDamage(lastCode_) ? OpenResult::Damaged : OpenResult::Failed;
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

std::unique_ptr<PrefsDb> PrefsDb::Open(const std::string& path, PrefsMap& values) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) Files::MakeDirs(path.substr(0, slash));

    std::unique_ptr<PrefsDb> db(new PrefsDb(path));
    OpenResult result = db->TryOpen(values);
    if (result == OpenResult::Damaged) {
        Log::Errorf("Prefs: the store {} is damaged or unreadable ({}); starting a fresh one", path,
                    db->LastError());
        db->CloseHandle();
        std::string aside = SetAside(path);
        if (aside.empty()) return nullptr;
        Log::Errorf("Prefs: the damaged store was kept as {}", aside);
        result = db->TryOpen(values);
    }
    if (result != OpenResult::Ok) {
        Log::Errorf("Prefs: cannot open the store {}: {}", path, db->LastError());
        return nullptr;
    }
    return db;
}

PrefsDb::WriteResult PrefsDb::Write(bool clearAll, const PrefsKeySet& keys,
                                    const PrefsMap& values) {
    auto fail = [&](int rc) {
        lastCode_ = rc;
        std::string why = LastError();
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Log::Errorf("Prefs: saving {} failed: {}", path_, why);
        return IsDamage(rc) && (rc & 0xff) != SQLITE_ERROR ? WriteResult::Damaged
                                                           : WriteResult::Failed;
    };
    auto step = [&](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc;
    };

    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    if (clearAll && (rc = step(clear_)) != SQLITE_DONE) return fail(rc);
    for (const auto& key : keys) {
        auto it = values.find(key);
        sqlite3_stmt* stmt = it == values.end() ? delete_ : upsert_;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values.end()) {
            const PrefsValue& v = it->second;
            if (auto* i = std::get_if<int32_t>(&v)) {
                sqlite3_bind_int(stmt, 2, KIND_INT);
                sqlite3_bind_int(stmt, 3, *i);
            } else if (auto* f = std::get_if<float>(&v)) {
                sqlite3_bind_int(stmt, 2, KIND_FLOAT);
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

}  // namespace engine
