#include "engine/io/Prefs.h"

#include <memory>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/PrefsDb.h"
#include "engine/io/SaveStatus.h"

namespace engine {
namespace {

struct PrefsState {
    std::mutex mutex;
    PrefsMap values;
    PrefsKeySet dirty;      // keys written or deleted since the last save
    bool clearAll = false;  // DeleteAll since the last save: every row goes first
    std::unique_ptr<PrefsDb> db;
    bool warnedMemoryOnly = false;
    // The file asked for, while it cannot be written: every save tries to open it again.
    std::string retryPath;
};

constexpr const char* WRITER = "store";

PrefsState& State() {
    static PrefsState* s = new PrefsState();  // lives through static teardown
    return *s;
}

// Called with the lock held on every use of the store.
void NoteUse(PrefsState& s) {
    if (s.db || s.warnedMemoryOnly) return;
    s.warnedMemoryOnly = true;
    Log::Warning("Prefs: used before the store was opened; values are kept in memory only");
}

// The larger of two values of the same kind (ints and floats), for keys that only grow.
bool Larger(const PrefsValue& a, const PrefsValue& b) {
    if (auto* x = std::get_if<int32_t>(&a))
        if (auto* y = std::get_if<int32_t>(&b)) return *x > *y;
    if (auto* x = std::get_if<float>(&a))
        if (auto* y = std::get_if<float>(&b)) return *x > *y;
    return false;
}

// Lays the changes made while the file could not be used over what it holds. A key that only
// grows keeps the file's value when that is larger: memory that started without the file's
// values must not write a smaller best over a larger one.
void MergePending(PrefsState& s, PrefsMap loaded) {
    if (s.clearAll) return;  // memory holds everything: the file's rows all go
    for (const auto& key : s.dirty) {
        auto it = s.values.find(key);
        if (it == s.values.end()) {
            loaded.erase(key);
            continue;
        }
        auto stored = loaded.find(key);
        if (stored != loaded.end() && Prefs::onlyGrows && Prefs::onlyGrows(key) &&
            Larger(stored->second, it->second))
            continue;
        loaded.insert_or_assign(key, it->second);
    }
    s.values = std::move(loaded);
}

// Reports what an open found: saving works, or why not, or what a damaged store gave back.
void ReportOpen(const PrefsOpenReport& report, bool writable) {
    if (report.setAside) SaveStatus::ReportRecovered(report.salvaged, report.fromBackup);
    if (writable)
        SaveStatus::Report(WRITER, SaveProblem::None);
    else
        SaveStatus::Report(WRITER, report.problem, report.detail);
}

// One more try at a file that could not be written before. Pending changes stay on top.
bool RetryOpenLocked(PrefsState& s) {
    PrefsMap loaded;
    PrefsOpenReport report;
    s.db = PrefsDb::Open(s.retryPath, loaded, report, true);
    ReportOpen(report, s.db != nullptr);
    if (!s.db) return false;
    Log::Infof("Prefs: the store {} can be written again", s.retryPath);
    s.retryPath.clear();
    MergePending(s, std::move(loaded));
    return true;
}

bool SaveLocked(PrefsState& s) {
    if (!s.db && (s.retryPath.empty() || !RetryOpenLocked(s))) return false;
    if (s.dirty.empty() && !s.clearAll) return true;
    auto result = s.db->Write(s.clearAll, s.dirty, s.values);
    if (result == PrefsDb::WriteResult::Damaged) {
        // Memory holds every value: move the bad file aside and write them all to a fresh one.
        std::string path = s.db->Path();
        s.db.reset();
        std::string aside = PrefsDb::SetAside(path);
        if (!aside.empty()) Log::Errorf("Prefs: the damaged store was kept as {}", aside);
        PrefsMap ignored;
        PrefsOpenReport report;
        s.db = aside.empty() ? nullptr : PrefsDb::Open(path, ignored, report);
        if (!s.db) {
            s.retryPath = path;
            SaveStatus::Report(WRITER, aside.empty() ? SaveProblem::IoError : report.problem,
                               report.detail);
            return false;
        }
        PrefsKeySet all;
        for (const auto& [key, value] : s.values) all.insert(key);
        s.clearAll = true;
        s.dirty = std::move(all);
        result = s.db->Write(true, s.dirty, s.values);
    }
    if (result != PrefsDb::WriteResult::Ok) {
        SaveStatus::Report(WRITER, s.db->LastProblem(), s.db->LastError());
        return false;
    }
    SaveStatus::Report(WRITER, SaveProblem::None);
    s.dirty.clear();
    s.clearAll = false;
    return true;
}

template <typename T>
T Get(std::string_view key, T def) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    NoteUse(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return def;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return def;
}

void Set(std::string_view key, PrefsValue value) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    NoteUse(s);
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        it->second = std::move(value);
        if (s.dirty.find(key) == s.dirty.end()) s.dirty.emplace(key);
    } else {
        s.values.emplace(std::string(key), std::move(value));
        s.dirty.emplace(key);
    }
}

}  // namespace

// Whatever was not flushed yet is committed when the app goes to the background or quits
// (a phone may kill a backgrounded app without another word).
static void WatchAppLifetime() {
    static bool watching = false;
    if (watching) return;
    watching = true;
    Application::onPause.Subscribe([](bool paused) {
        if (paused) Prefs::OnPauseOrQuit();
    });
    Application::onQuit.Subscribe([] { Prefs::OnQuit(); });
}

bool Prefs::Open(const std::string& path) {
    WatchAppLifetime();
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.db || !s.retryPath.empty()) {
        SaveLocked(s);
        if (s.db) s.db->Checkpoint();
        s.db.reset();
        s.retryPath.clear();
        s.values.clear();
        s.dirty.clear();
        s.clearAll = false;
    }
    PrefsMap loaded;
    PrefsOpenReport report;
    s.db = PrefsDb::Open(path, loaded, report);
    ReportOpen(report, s.db != nullptr);
    if (!s.db) {
        // Run on with what could be read; every save tries the file again.
        s.retryPath = path;
        s.warnedMemoryOnly = true;  // the error just logged says it
        if (report.readOnlyValues) MergePending(s, std::move(loaded));
        return false;
    }

    // Changes made while in memory only are laid over what the file holds, and saved later.
    if (!s.dirty.empty() || s.clearAll)
        Log::Infof("Prefs: keeping {} changes made before the store was opened", s.dirty.size());
    MergePending(s, std::move(loaded));
    s.warnedMemoryOnly = false;
    // A copy of a good store to come back to should it ever be damaged beyond salvage.
    if (!s.values.empty()) s.db->Backup();
    Log::Debugf("Prefs: opened {} ({} keys)", path, s.values.size());
    return true;
}

bool Prefs::OpenDefault() {
    return Open(Paths::Join(Paths::PersistentDataPath(), DEFAULT_FILE_NAME));
}

void Prefs::Close() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.db || !s.retryPath.empty()) {
        if (!SaveLocked(s)) Log::Errorf("Prefs: {} unsaved changes lost on close", s.dirty.size());
        if (s.db) s.db->Checkpoint();  // leave one file behind, the log emptied into it
        s.db.reset();
        s.retryPath.clear();
    }
    SaveStatus::Report(WRITER, SaveProblem::None);
    s.values.clear();
    s.dirty.clear();
    s.clearAll = false;
    s.warnedMemoryOnly = false;
}

bool Prefs::IsOpen() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.db != nullptr;
}

std::string Prefs::OpenPath() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.db ? s.db->Path() : s.retryPath;
}

int32_t Prefs::GetInt(std::string_view key, int32_t def) {
    return Get<int32_t>(key, def);
}
void Prefs::SetInt(std::string_view key, int32_t value) {
    Set(key, value);
}
float Prefs::GetFloat(std::string_view key, float def) {
    return Get<float>(key, def);
}
void Prefs::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

std::string Prefs::GetString(std::string_view key, std::string_view def) {
    return Get<std::string>(key, std::string(def));
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool Prefs::HasKey(std::string_view key) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    NoteUse(s);
    return s.values.find(key) != s.values.end();
}

void Prefs::DeleteKey(std::string_view key) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    NoteUse(s);
    auto it = s.values.find(key);
    if (it != s.values.end())
        s.values.erase(it);
    else if (s.db)
        return;  // memory mirrors the open file: nothing stored, nothing to delete
    // In memory only the file has not been read yet: remember the deletion for when it is.
    if (s.dirty.find(key) == s.dirty.end()) s.dirty.emplace(key);
}

void Prefs::DeleteAll() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    NoteUse(s);
    s.values.clear();
    s.dirty.clear();
    s.clearAll = true;
}

bool Prefs::Save() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    NoteUse(s);
    return SaveLocked(s);
}

void Prefs::OnPauseOrQuit() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if ((!s.db && s.retryPath.empty()) || (s.dirty.empty() && !s.clearAll)) return;
    SaveLocked(s);
}

void Prefs::OnQuit() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.db && s.retryPath.empty()) return;
    SaveLocked(s);
    if (s.db) s.db->Checkpoint();
}

bool Prefs::Backup() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!SaveLocked(s)) return false;
    s.db->Checkpoint();  // the file itself holds everything, should its log ever be lost
    return s.db->Backup();
}

bool Prefs::CanSave() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.db != nullptr;
}

size_t Prefs::PendingChangeCount() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.dirty.size() + (s.clearAll ? 1 : 0);
}

}  // namespace engine
