/*
 * Keeps songs, charts, banners and the list of media in use in one SQLite database. One connection
 * does all the writing, and a fixed pool of others answers the request-time reads, each borrowed
 * for one call through a Lease. Each change runs inside Transaction, which also raises a revision
 * number, so readers see new rows and the new revision together or not at all. SQLite failures
 * surface as StoreError; Open turns them into an error text, and the other methods let them
 * through.
 */
#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <mutex>

namespace backend {
namespace {

constexpr int BUSY_TIMEOUT_MS = 5000;  // a writer's commit or a checkpoint in another process

// Run on every open, so each statement must leave an existing database alone: OR IGNORE keeps a
// stored revision and starts a new one at 0. A banner's key is its id plus its game, and an empty
// `game_id` serves games without a row of their own. `owner` in media ties a path to the song or
// banner that brought it in.
const char* const SCHEMA =
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
    "INSERT OR IGNORE INTO meta(key, value) VALUES('revision', 0);"
    "CREATE TABLE IF NOT EXISTS songs(song_id TEXT PRIMARY KEY NOT NULL, "
    "  position INTEGER NOT NULL, entry TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS charts(name TEXT PRIMARY KEY NOT NULL, "
    "  song_id TEXT NOT NULL, text TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS charts_song ON charts(song_id);"
    "CREATE TABLE IF NOT EXISTS banners(id TEXT NOT NULL, game_id TEXT NOT NULL, url TEXT NOT "
    "NULL, "
    "  image TEXT NOT NULL, text TEXT NOT NULL, position INTEGER NOT NULL, "
    "  PRIMARY KEY(id, game_id)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS media(path TEXT PRIMARY KEY NOT NULL, owner TEXT NOT NULL) "
    "  WITHOUT ROWID;";

std::string Text(sqlite3_stmt* s, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    // The byte count is asked for after the text, because fetching the text may convert the value
    // and change its size. NULL becomes an empty string.
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

void Bind(sqlite3_stmt* s, int i, std::string_view v) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's text may go away as soon as
    // this returns.
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

}  // namespace

// One database handle with its prepared statements. The four stay null on the writer, which
// prepares its statements as it needs them.
struct SqliteStore::Conn {
    sqlite3* db = nullptr;
    sqlite3_stmt* chart = nullptr;
    sqlite3_stmt* songs = nullptr;
    sqlite3_stmt* revision = nullptr;
    sqlite3_stmt* banner = nullptr;

    ~Conn() {
        // Statements go first, because sqlite3_close refuses a connection that still has some.
        // Finalizing a null one does nothing.
        for (auto* s : {chart, songs, revision, banner}) sqlite3_finalize(s);
        sqlite3_close(db);
    }
    [[noreturn]] void Fail(const std::string& what) const {
        // SQLite usually gives a handle even when opening fails, so the reason can still be read
        // from it; the handle is null only if it could not be allocated.
        throw StoreError(what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
    }
    void Exec(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
    }
    // The caller owns the result: Conn's destructor finalizes the four fields, and Stmt finalizes
    // its own.
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            Fail(std::string("preparing ") + sql);
        return s;
    }
    // Runs `s` (already bound) to completion, calling `row` per result row; resets it after.
    template <typename F>
    void Each(sqlite3_stmt* s, F&& row) {
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
        // The reset comes before the error check, so a pooled statement can be used again even
        // after a failed read. It also ends the read, so the connection does not hold on to an old
        // snapshot.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc != SQLITE_DONE) Fail("reading the store");
    }
    void Step(sqlite3_stmt* s) {
        Each(s, [](sqlite3_stmt*) {});
    }
};

// A connection borrowed from the pool for one request.
class SqliteStore::Lease {
public:
    // Gives the connection back in its destructor, so an exception in a query cannot drain the
    // pool. It cannot be copied, which keeps one borrow to one return.
    Lease(SqliteStore& store, Conn* conn) : store_(store), conn_(conn) {}
    Lease(const Lease&) = delete;
    ~Lease() { store_.Release(conn_); }
    Conn* operator->() const { return conn_; }

private:
    SqliteStore& store_;
    Conn* conn_;
};

SqliteStore::~SqliteStore() = default;

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, int readers,
                                               std::string& error) {
    // SQLite's memory statistics take one process-wide lock on every allocation, which caps
    // the whole service near one core's worth of reads however many threads serve; nothing
    // here reads them. (Only possible before SQLite starts; later calls change nothing.)
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    std::unique_ptr<SqliteStore> store(new SqliteStore());
    store->path_ = path;
    try {
        // NOMUTEX turns off SQLite's own locking, so two threads must not use one connection at
        // the same time. The lease ensures that for readers; the writer's methods take no lock
        // here, so their callers must not overlap.
        auto open = [&]() {
            auto c = std::make_unique<Conn>();
            int rc = sqlite3_open_v2(
                path.c_str(), &c->db,
                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
            if (rc != SQLITE_OK) c->Fail("opening " + path);
            sqlite3_busy_timeout(c->db, BUSY_TIMEOUT_MS);
            c->Exec("PRAGMA journal_mode=WAL");
            c->Exec("PRAGMA synchronous=NORMAL");
            c->Exec("PRAGMA foreign_keys=OFF");
            // Reads straight from the mapped file instead of a read() per page.
            c->Exec("PRAGMA mmap_size=268435456");
            return c;
        };
        // The writer comes first because preparing the readers' statements fails while the tables
        // do not exist.
        store->writer_ = open();
        store->writer_->Exec(SCHEMA);
        for (int i = 0; i < std::max(1, readers); ++i) {
            auto c = open();
            c->chart = c->Prepare("SELECT text FROM charts WHERE name = ?1");
            c->songs = c->Prepare(
                "SELECT song_id, entry, (SELECT value FROM meta WHERE key = 'revision') "
                "FROM songs ORDER BY position");
            c->revision = c->Prepare("SELECT value FROM meta WHERE key = 'revision'");
            // `game_id = ''` is 0 for the game's own row and 1 for the general one, so the game's
            // own sorts first and LIMIT 1 picks it.
            c->banner = c->Prepare(
                "SELECT id, game_id, url, image, text FROM banners WHERE id = ?1 AND "
                "(game_id = ?2 OR game_id = '') ORDER BY game_id = '' LIMIT 1");
            // `free_` only points at connections; `conns_` owns them for the life of the store.
            store->free_.push_back(c.get());
            store->conns_.push_back(std::move(c));
        }
    } catch (const StoreError& e) {
        error = e.what();
        return nullptr;
    }
    return store;
}

SqliteStore::Lease SqliteStore::Acquire() {
    std::unique_lock lock(mutex_);
    // With the whole pool lent out, the caller sleeps here until a Release. A thread that asks for
    // a second lease while holding one could wait for itself.
    available_.wait(lock, [&] { return !free_.empty(); });
    Conn* c = free_.back();
    free_.pop_back();
    return Lease(*this, c);
}

void SqliteStore::Release(Conn* conn) {
    {
        std::lock_guard lock(mutex_);
        free_.push_back(conn);
    }
    available_.notify_one();
}

std::optional<std::string> SqliteStore::Chart(std::string_view name) {
    Lease c = Acquire();
    Bind(c->chart, 1, name);
    std::optional<std::string> text;
    // `name` is the primary key, so there is at most one row; with none, the result stays empty.
    c->Each(c->chart, [&](sqlite3_stmt* s) { text = Text(s, 0); });
    return text;
}

SongList SqliteStore::Songs() {
    Lease c = Acquire();
    SongList list;
    // One statement, so the revision and the rows come from the same snapshot.
    bool any = false;
    // `ids` and `entries` grow together, so the same index means the same song. Each row repeats
    // the one revision value.
    c->Each(c->songs, [&](sqlite3_stmt* s) {
        any = true;
        list.revision = sqlite3_column_int64(s, 2);
        list.ids.push_back(Text(s, 0));
        list.entries.push_back(Text(s, 1));
    });
    // An empty table gives no row to carry the revision, so it is read separately.
    if (!any)
        c->Each(c->revision, [&](sqlite3_stmt* s) { list.revision = sqlite3_column_int64(s, 0); });
    return list;
}

std::optional<Banner> SqliteStore::FindBanner(std::string_view gameId, std::string_view slot) {
    Lease c = Acquire();
    // The slot is parameter 1 and the game parameter 2, the reverse of this method's arguments.
    Bind(c->banner, 1, slot);
    Bind(c->banner, 2, gameId);
    std::optional<Banner> found;
    c->Each(c->banner, [&](sqlite3_stmt* s) {
        found = Banner{Text(s, 0), Text(s, 1), Text(s, 2), Text(s, 3), Text(s, 4)};
    });
    return found;
}

namespace {

// A statement of the writer connection, finalised when it goes out of scope.
class Stmt {
public:
    // Made as a temporary, it lives to the end of the full expression, so a chain of Text, Int and
    // Run binds, executes and finalizes in one statement.
    Stmt(SqliteStore::Conn& c, const char* sql) : c_(c), s_(c.Prepare(sql)) {}
    Stmt(const Stmt&) = delete;
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt& Text(int i, std::string_view v) {
        Bind(s_, i, v);
        return *this;
    }
    Stmt& Int(int i, int64_t v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    void Run() { c_.Step(s_); }
    template <typename F>
    void Rows(F&& row) {
        c_.Each(s_, row);
    }
    // The first column of the first row as an integer; `none` when there is no row.
    int64_t Scalar(int64_t none) {
        // Each row overwrites `v`, so the queries used with this yield at most one row: a key
        // lookup or an aggregate.
        int64_t v = none;
        c_.Each(s_, [&](sqlite3_stmt* s) { v = sqlite3_column_int64(s, 0); });
        return v;
    }

private:
    SqliteStore::Conn& c_;
    sqlite3_stmt* s_;
};

}  // namespace

// Must not be nested, since SQLite refuses a BEGIN inside a transaction. The revision goes up by
// one per call, however many rows `body` touches, even none.
void SqliteStore::Transaction(const std::function<void()>& body, const StepHook& hook) {
    Conn& w = *writer_;
    // IMMEDIATE takes the write lock at the start, so waiting for another process happens here and
    // not halfway through the body.
    w.Exec("BEGIN IMMEDIATE");
    try {
        body();
        w.Exec("UPDATE meta SET value = value + 1 WHERE key = 'revision'");
        if (hook) hook("before-commit");
        w.Exec("COMMIT");
    } catch (...) {
        // Called directly and not through Exec, whose exception would hide the one being passed
        // on. A hook that throws at "before-commit" also ends up here and undoes the change.
        sqlite3_exec(w.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // The change is committed by now: an exception from this hook skips the checkpoint but undoes
    // nothing. PASSIVE does not wait for readers, and pages it cannot move yet stay in the WAL for
    // a later one.
    if (hook) hook("after-commit");
    // Move the change from the WAL into the main file now, while nothing else is writing, so
    // readers find the rows in the mapped file.
    sqlite3_wal_checkpoint_v2(w.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

// Runs inside the caller's Transaction, so the lookup, the row and its media entry belong
// together.
void SqliteStore::WriteBanner(const Banner& b) {
    Conn& w = *writer_;
    const int64_t pos = Stmt(w, "SELECT position FROM banners WHERE id = ?1 AND game_id = ?2")
                            .Text(1, b.id)
                            .Text(2, b.gameId)
                            .Scalar(-1);
    // Positions start at 0, so -1 can stand for "no such banner". A known banner keeps its place;
    // a new one goes last: 0 in an empty table, 5 after positions 0, 1 and 4.
    const int64_t at =
        pos >= 0 ? pos : Stmt(w, "SELECT COALESCE(MAX(position), -1) + 1 FROM banners").Scalar(0);
    Stmt(w,
         "INSERT OR REPLACE INTO banners(id, game_id, url, image, text, position) "
         "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
        .Text(1, b.id)
        .Text(2, b.gameId)
        .Text(3, b.url)
        .Text(4, b.image)
        .Text(5, b.text)
        .Int(6, at)
        .Run();
    const std::string owner = "banner:" + b.id + "/" + b.gameId;
    // Clears the previous image's entry first, so an image that was swapped out no longer counts
    // as used by this banner.
    Stmt(w, "DELETE FROM media WHERE owner = ?1").Text(1, owner).Run();
    if (IsMediaPath(b.image))
        Stmt(w, "INSERT OR REPLACE INTO media(path, owner) VALUES(?1, ?2)")
            .Text(1, b.image)
            .Text(2, owner)
            .Run();
}

// Songs and banners that are not in the lists stay as they are. Everything is one transaction: two
// songs and a banner raise the revision by 1, and a failure on the second song also takes back the
// first.
void SqliteStore::Replace(const std::vector<SongRows>& songs, const std::vector<Banner>& banners,
                          const StepHook& hook) {
    Conn& w = *writer_;
    Transaction(
        [&] {
            for (const SongRows& song : songs) {
                // Looked up before the delete below, which would lose the song's place in the
                // list.
                int64_t pos = Stmt(w, "SELECT position FROM songs WHERE song_id = ?1")
                                  .Text(1, song.id)
                                  .Scalar(-1);
                if (pos < 0)
                    pos = Stmt(w, "SELECT COALESCE(MAX(position), -1) + 1 FROM songs").Scalar(0);
                const std::string owner = "song:" + song.id;
                Stmt(w, "DELETE FROM songs WHERE song_id = ?1").Text(1, song.id).Run();
                // Removes all the song's charts, so one missing from the new set disappears.
                Stmt(w, "DELETE FROM charts WHERE song_id = ?1").Text(1, song.id).Run();
                Stmt(w, "DELETE FROM media WHERE owner = ?1").Text(1, owner).Run();
                Stmt(w, "INSERT INTO songs(song_id, position, entry) VALUES(?1, ?2, ?3)")
                    .Text(1, song.id)
                    .Int(2, pos)
                    .Text(3, song.entry)
                    .Run();
                // Chart names are unique across all songs. A plain INSERT makes a name that
                // another song holds fail, and with it the whole replacement.
                for (const auto& [name, text] : song.charts)
                    Stmt(w, "INSERT INTO charts(name, song_id, text) VALUES(?1, ?2, ?3)")
                        .Text(1, name)
                        .Text(2, song.id)
                        .Text(3, text)
                        .Run();
                for (const auto& path : song.media)
                    Stmt(w, "INSERT OR REPLACE INTO media(path, owner) VALUES(?1, ?2)")
                        .Text(1, path)
                        .Text(2, owner)
                        .Run();
                if (hook) hook("song-written");
            }
            for (const Banner& b : banners) WriteBanner(b);
        },
        hook);
}

void SqliteStore::PutBanner(const Banner& banner) {
    Transaction([&] { WriteBanner(banner); });
}

int SqliteStore::RemoveBanner(const std::string& id, const std::string& gameId) {
    Conn& w = *writer_;
    int removed = 0;
    Transaction([&] {
        // The games are collected first, so no row is deleted while the query that finds them is
        // still running.
        std::vector<std::string> games;
        Stmt(w, "SELECT game_id FROM banners WHERE id = ?1").Text(1, id).Rows([&](sqlite3_stmt* s) {
            games.push_back(backend::Text(s, 0));
        });
        for (const auto& g : games) {
            // An empty `gameId` removes every row of this id. With rows for "" and "g1", asking
            // for "g1" returns 1 and asking for "" returns 2.
            if (!gameId.empty() && g != gameId) continue;
            Stmt(w, "DELETE FROM banners WHERE id = ?1 AND game_id = ?2")
                .Text(1, id)
                .Text(2, g)
                .Run();
            Stmt(w, "DELETE FROM media WHERE owner = ?1").Text(1, "banner:" + id + "/" + g).Run();
            ++removed;
        }
    });
    return removed;
}

std::vector<Banner> SqliteStore::Banners() {
    std::vector<Banner> out;
    // Reads through the writer connection, as do the three methods below, so this belongs on the
    // thread that writes and takes no lease from the pool.
    Stmt(*writer_, "SELECT id, game_id, url, image, text FROM banners ORDER BY position")
        .Rows([&](sqlite3_stmt* s) {
            out.push_back(Banner{backend::Text(s, 0), backend::Text(s, 1), backend::Text(s, 2),
                                 backend::Text(s, 3), backend::Text(s, 4)});
        });
    return out;
}

std::set<std::string> SqliteStore::ReferencedMedia() {
    std::set<std::string> out;
    Stmt(*writer_, "SELECT path FROM media").Rows([&](sqlite3_stmt* s) {
        out.insert(backend::Text(s, 0));
    });
    return out;
}

int64_t SqliteStore::Revision() {
    // Schema set-up inserts this row, so the 0 is only a fallback.
    return Stmt(*writer_, "SELECT value FROM meta WHERE key = 'revision'").Scalar(0);
}

std::string SqliteStore::IntegrityCheck() {
    std::string out;
    Stmt(*writer_, "PRAGMA integrity_check").Rows([&](sqlite3_stmt* s) {
        // SQLite answers with the single row "ok" when it finds nothing wrong, and otherwise with
        // one row per problem, joined here with "; ".
        if (!out.empty()) out += "; ";
        out += backend::Text(s, 0);
    });
    return out;
}

}  // namespace backend
