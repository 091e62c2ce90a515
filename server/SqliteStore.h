#pragma once
// The store in one SQLite file (WAL journal, synchronous=NORMAL): readers never wait for a
// writer, and a writer's change is one transaction, so a process killed mid-import leaves the
// file as it was before or as it is after.
//
// Tables: meta(key, value) with "revision"; songs(song_id, position, entry); charts(name,
// song_id, text); banners(id, game_id, url, image, text, position); media(path, owner) — every
// file under media/ that a row refers to.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "server/Store.h"

struct sqlite3;

namespace backend {

// One song as an import writes it.
struct SongRows {
    std::string id;
    std::string entry;                                        // list entry, compact JSON
    std::vector<std::pair<std::string, std::string>> charts;  // name → text
    std::vector<std::string> media;                           // paths under media/
};

// Called at named moments of a change (tests kill the process there).
using StepHook = std::function<void(const char* step)>;

class SqliteStore final : public Store {
public:
    ~SqliteStore() override;
    // Opens (creating the schema when missing) with `readers` connections for requests served
    // at once (at least 1). None with `error` set when the file cannot be used.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, int readers,
                                             std::string& error);

    std::optional<std::string> Chart(std::string_view name) override;
    SongList Songs() override;
    std::optional<Banner> FindBanner(std::string_view gameId, std::string_view slot) override;

    // Administration: one caller at a time (the command line holds the import lock).
    // Adds or replaces `songs` (kept songs keep their place; new ones go to the end) and
    // `banners`, in one transaction. Throws StoreError (nothing changed) on failure.
    void Replace(const std::vector<SongRows>& songs, const std::vector<Banner>& banners,
                 const StepHook& hook = {});
    void PutBanner(const Banner& banner);
    // Removes the banners of slot `id` (only the one of `gameId` when it is not empty); returns
    // how many went.
    int RemoveBanner(const std::string& id, const std::string& gameId = {});
    std::vector<Banner> Banners();
    std::set<std::string> ReferencedMedia();
    int64_t Revision();
    std::string IntegrityCheck();  // "ok" or SQLite's findings

    struct Conn;

private:
    class Lease;
    SqliteStore() = default;
    Lease Acquire();
    void Release(Conn* conn);
    // Runs `body` on the writer in one transaction that also bumps the revision.
    void Transaction(const std::function<void()>& body, const StepHook& hook = {});
    void WriteBanner(const Banner& banner);

    std::string path_;
    std::vector<std::unique_ptr<Conn>> conns_;
    std::vector<Conn*> free_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::unique_ptr<Conn> writer_;
};

}  // namespace backend
