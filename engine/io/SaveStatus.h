#pragma once
// Whether the player's progress reaches the disk, for the game to tell the player.
//
// The writers of progress (the key-value store, the save files) report every attempt here.
// A notice is queued when saving stops working (with the reason) and again when it works
// once more, never for every failed write; a store that had to be rebuilt from a damaged file
// queues what was recovered. The game takes the notices from the main thread and shows them
// (the engine only raises them). Thread-safe.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class SaveProblem {
    None,
    DiskFull,  // no space left
    ReadOnly,  // the folder or the file may not be written (permissions, read-only disk)
    Locked,    // another process holds the store
    IoError,   // the disk failed to read or write
};

struct SaveNotice {
    enum class Kind {
        CannotSave,   // progress is kept in memory only from now on; `problem` says why
        SavingAgain,  // saving works again: what was kept in memory is on disk
        Recovered,    // a damaged store was set aside; `salvaged` + `fromBackup` values kept
    };
    Kind kind = Kind::CannotSave;
    SaveProblem problem = SaveProblem::None;
    std::string detail;  // the technical reason, for the log
    int salvaged = 0;    // Recovered: values read back from the damaged store
    int fromBackup = 0;  // Recovered: values the damaged store had lost, taken from the backup
};

class SaveStatus {
public:
    // One write attempt of `writer` ("store", "files"): None when it reached the disk.
    static void Report(std::string_view writer, SaveProblem problem, std::string_view detail = {});
    static void ReportRecovered(int salvaged, int fromBackup);
    // True while any writer's last attempt failed.
    static bool Failing();
    static SaveProblem CurrentProblem();  // the first failing writer's problem, else None
    // Every notice since the last call, oldest first.
    static std::vector<SaveNotice> TakeNotices();
    static void Reset();  // forgets every writer and notice (tests, a new data folder)

    static SaveProblem FromErrno(int err);
    static const char* Name(SaveProblem problem);  // "disk full", ... for logs
};

}  // namespace engine
