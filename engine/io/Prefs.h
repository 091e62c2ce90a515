#pragma once
// The persistent key-value store: a flat map from string keys to an int, a float or a string,
// kept in prefs.db (SQLite) in the persistent data folder.
//
// Every value lives in memory: reads never touch the disk (well under a microsecond) and writes
// only mark the key dirty. Save() commits every change since the last one in a single
// transaction; OnPauseOrQuit() does the same and is wired to the app's pause and quit. A crash
// loses at most what was not saved.
//
// - Values are typed: reading a key as another kind than it was written returns the default.
// - Reading an absent key returns the caller's default and never creates the key.
// - Used before Open(), the store works in memory only and says so once (a warning).
// - Only a really damaged file is renamed aside (prefs.db.corrupt-<n>); every row that can still
//   be read, then the last backup (prefs.db.bak, taken at each open and when the game asks),
//   goes into the fresh store. A store is never emptied in place.
// - A file that cannot be written (full disk, permissions, a lock, a read error) is left as it
//   is: the store runs on with the values it could read, and every save tries again. Each
//   change of "progress reaches the disk" is reported to SaveStatus for the game to show.
// - Safe to call from any thread (one lock); the game calls it from the main thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    static constexpr const char* DEFAULT_FILE_NAME = "prefs.db";

    // Opens (creating) the store at `path`, closing (and saving) any store open before. Changes
    // made in memory before the first Open are kept on top of what the file holds. False when the
    // file cannot be written: the store then runs on the values it could read (logged, reported
    // to SaveStatus) and each Save tries the file again.
    static bool Open(const std::string& path);
    static bool OpenDefault();  // prefs.db in Paths::PersistentDataPath()
    // Saves, empties the write-ahead log into the file, closes, and forgets every value held in
    // memory.
    static void Close();
    static bool IsOpen();
    static std::string OpenPath();  // "" when in memory only
    static bool CanSave();          // the file is open for writing

    static int32_t GetInt(std::string_view key, int32_t def = 0);
    static void SetInt(std::string_view key, int32_t value);
    static float GetFloat(std::string_view key, float def = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view def = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);  // of any kind
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Commits every change since the last Save in one transaction. True when everything is on
    // disk afterwards; false when in memory only or the write failed (logged; the changes stay
    // pending and the next Save tries again).
    static bool Save();
    static void OnPauseOrQuit();  // Save() when anything is pending
    static void OnQuit();         // Save(), then empty the write-ahead log into the file
    // Save(), empty the write-ahead log into the file, then copy the whole store to
    // prefs.db.bak (the SQLite backup API). False when the save or the copy failed (logged).
    static bool Backup();
    static size_t PendingChangeCount();  // keys changed since the last successful Save

    // Keys whose value only grows (bests, unlocks, counters), as the game names them. When
    // changes made while the file could not be read meet the file's values, such a key keeps
    // the larger of the two. Unset: the changes win.
    static inline std::function<bool(std::string_view key)> onlyGrows;
};

}  // namespace engine
