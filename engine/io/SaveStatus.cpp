/*
 * Tracks which writers are failing and queues a notice when the overall state changes. Report
 * keeps one entry for each failing writer and adds a notice only when that map goes from empty to
 * filled or back; TakeNotices hands the queue to the game. All of it lives in one shared state
 * behind a mutex.
 */
#include "engine/io/SaveStatus.h"

#include <cerrno>
#include <map>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct StatusState {
    std::mutex mutex;
    std::map<std::string, SaveProblem, std::less<>> writers;  // only the failing ones
    std::vector<SaveNotice> notices;
};

StatusState& State() {
    static StatusState* s = new StatusState();  // lives through static teardown
    return *s;
}

}  // namespace

void SaveStatus::Report(std::string_view writer, SaveProblem problem, std::string_view detail) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Taken before the map changes, to spot the first failure. If store fails, files fails, store
    // recovers and files recovers, only the first and last steps queue a notice.
    const bool wasFailing = !s.writers.empty();
    auto it = s.writers.find(writer);
    if (problem == SaveProblem::None) {
        // A success from a writer that was not failing is the normal case and changes nothing.
        if (it == s.writers.end()) return;
        s.writers.erase(it);
        if (s.writers.empty()) {
            Log::Info("Saving works again: progress is on disk");
            s.notices.push_back({SaveNotice::Kind::SavingAgain, SaveProblem::None, {}, 0, 0});
        }
        return;
    }
    if (it != s.writers.end()) {
        // The newest reason replaces the old one for CurrentProblem, without another notice.
        it->second = problem;
        return;
    }
    s.writers.emplace(std::string(writer), problem);
    if (wasFailing) return;  // the player already knows
    Log::Errorf("Progress cannot be saved ({}: {}); it is kept in memory until saving works",
                Name(problem), detail);
    s.notices.push_back({SaveNotice::Kind::CannotSave, problem, std::string(detail), 0, 0});
}

// Leaves the writers alone, so a recovery by itself does not change what Failing answers.
void SaveStatus::ReportRecovered(int salvaged, int fromBackup) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.notices.push_back({SaveNotice::Kind::Recovered, SaveProblem::None, {}, salvaged, fromBackup});
}

bool SaveStatus::Failing() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return !s.writers.empty();
}

SaveProblem SaveStatus::CurrentProblem() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // First means first by name, as the map is sorted: "files" comes before "store", whichever
    // failed earlier.
    return s.writers.empty() ? SaveProblem::None : s.writers.begin()->second;
}

std::vector<SaveNotice> SaveStatus::TakeNotices() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::vector<SaveNotice> out;
    // The swap empties the queue under the lock, so each notice is handed out once.
    out.swap(s.notices);
    return out;
}

void SaveStatus::Reset() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.writers.clear();
    s.notices.clear();
}

SaveProblem SaveStatus::FromErrno(int err) {
    switch (err) {
        case 0:
            return SaveProblem::None;
        case ENOSPC:
        case EDQUOT:
            return SaveProblem::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return SaveProblem::ReadOnly;
        case EWOULDBLOCK:
        case EBUSY:
            return SaveProblem::Locked;
        default:
            return SaveProblem::IoError;
    }
}

const char* SaveStatus::Name(SaveProblem problem) {
    switch (problem) {
        case SaveProblem::None:
            return "saved";
        case SaveProblem::DiskFull:
            return "disk full";
        case SaveProblem::ReadOnly:
            return "no permission to write";
        case SaveProblem::Locked:
            return "locked by another process";
        case SaveProblem::IoError:
            return "disk read/write error";
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new problem lacks a name.
    return "?";
}

}  // namespace engine
