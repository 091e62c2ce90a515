/*
 * Works out the folders for data, logs, assets and pictures. For data, assets and pictures, a
 * value set by the program wins over an environment variable, which wins over a default derived
 * from the home folder or the binary's location. The set values and the folders already created
 * sit in one PathState guarded by its mutex. Data and log folders are created when asked for; the
 * others are only looked up. The mutex is not recursive, so functions release it before calling
 * another that locks it.
 */
#include "engine/io/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

// The mutex guards all the strings. An empty override means none is set, which is how passing ""
// to a setter restores the default.
struct PathState {
    std::mutex mutex;
    std::string dataOverride;
    std::string assetsOverride;
    std::string picturesOverride;
    std::string ensuredDataDir;  // the data folder we already created (or found) once
    std::string ensuredLogDir;
};

PathState& State() {
    static PathState* s = new PathState();  // lives through static teardown
    return *s;
}

// Unset and empty variables both come back as "", so callers treat them alike.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string HomeDir() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    struct passwd pw;
    struct passwd* result = nullptr;
    char buf[4096];
    // A user without an entry also returns 0, but with a null result, hence both checks. pw_dir
    // points into buf, so it is copied into the returned string before buf goes away.
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return "/tmp";
}

// $<xdgVar>/brindle, or ~/<fallback>/brindle. The XDG rules say a relative value is invalid and
// must be ignored.
std::string XdgDir(const char* xdgVar, const char* fallback) {
    std::string xdg = Env(xdgVar);
    if (!xdg.empty() && xdg.front() == '/') return Paths::Join(xdg, "brindle");
    return Paths::Join(Paths::Join(HomeDir(), fallback), "brindle");
}

// The variable is taken as it stands, with no "brindle" appended; only the XDG default adds that.
std::string DefaultDataDir() {
    std::string env = Env("BRINDLE_DATA_DIR");
    if (!env.empty()) return env;
    return XdgDir("XDG_DATA_HOME", ".local/share");
}

// Creates dir unless it is the one last recorded in made, which must be a PathState string because
// the lock covers it. After an override changes, dir differs from made and the new folder is
// created. A failure leaves made alone, so the next call tries again. The lock is not held during
// the disk work; two threads may both create the folder and then record the same result.
bool MakeOnce(std::string& made, const std::string& dir) {
    {
        std::lock_guard lock(State().mutex);
        if (dir == made) return true;
    }
    if (!Files::MakeDirs(dir)) return false;
    std::lock_guard lock(State().mutex);
    made = dir;
    return true;
}

}  // namespace

std::string Paths::ExecutableDir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    // readlink writes no terminating zero, so the length has to come from n.
    std::string exe(buf, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return {};
    // A binary directly under the root, such as "/game", gives "/" instead of an empty string.
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

std::string Paths::PersistentDataPath() {
    auto& s = State();
    std::string dir;
    {
        std::lock_guard lock(s.mutex);
        dir = s.dataOverride.empty() ? DefaultDataDir() : s.dataOverride;
    }
    // Called after the lock's block has closed, since MakeOnce takes the same mutex. The path is
    // returned even when the folder could not be made.
    MakeOnce(s.ensuredDataDir, dir);
    return dir;
}

std::string Paths::LogPath() {
    auto& s = State();
    bool dataGiven = !Env("BRINDLE_DATA_DIR").empty();
    {
        std::lock_guard lock(s.mutex);
        dataGiven = dataGiven || !s.dataOverride.empty();
    }
    // PersistentDataPath locks the mutex itself, so the lock above must be gone by now.
    std::string dir =
        dataGiven ? Join(PersistentDataPath(), "logs") : XdgDir("XDG_STATE_HOME", ".local/state");
    MakeOnce(s.ensuredLogDir, dir);
    return dir;
}

void Paths::SetPersistentDataPath(const std::string& dir) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.dataOverride = dir;
}

std::string Paths::AssetsPath() {
    auto& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (!s.assetsOverride.empty()) return s.assetsOverride;
    }
    std::string env = Env("BRINDLE_ASSETS_DIR");
    if (!env.empty()) return env;
    std::string exeDir = ExecutableDir();
    // With no known binary folder, the relative "assets" depends on the current working directory.
    return exeDir.empty() ? std::string("assets") : AssetsBeside(exeDir);
}

std::string Paths::AssetsBeside(const std::string& exeDir) {
    std::string beside = Join(exeDir, "assets");
    if (Files::IsDir(beside)) return beside;
    // Works on the text alone, without following links. "/opt/x/bin/" has no file name, so one
    // parent_path only drops the slash; the next gives "/opt/x", and the result is
    // "/opt/x/share/brindle".
    auto bin = std::filesystem::path(exeDir).lexically_normal();
    if (!bin.has_filename()) bin = bin.parent_path();  // "prefix/bin/"
    std::string prefix = bin.parent_path().string();
    std::string installed = Join(prefix.empty() ? std::string("/") : prefix, "share/brindle");
    return Files::IsDir(installed) ? installed : beside;
}

void Paths::SetAssetsPath(const std::string& dir) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.assetsOverride = dir;
}

// Reads the text line by line without running it as a shell would. The last acceptable line wins;
// a later malformed one is skipped and leaves the earlier answer in place.
std::string Paths::PicturesDirFromUserDirs(std::string_view text, std::string_view home) {
    std::string found;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline empties text, which ends the loop.
        text = end == text.npos ? std::string_view() : text.substr(end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        constexpr std::string_view KEY = "XDG_PICTURES_DIR=";
        if (line.substr(0, KEY.size()) != KEY) continue;  // comments and other folders
        std::string_view value = line.substr(KEY.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\r'))
            value.remove_suffix(1);
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        if (value.substr(0, 5) == "$HOME") {
            std::string_view rest = value.substr(5);
            if (!rest.empty() && rest.front() != '/') continue;  // "$HOMEX" is no home folder
            // With home "/home/u", "$HOME/Pictures" gives "/home/u/Pictures", and plain "$HOME"
            // gives "/home/u" itself, which PicturesPath then passes over.
            found = Join(home, rest);
        } else if (!value.empty() && value.front() == '/') {
            found = std::string(value);
        } else {
            continue;  // relative values are not allowed by the file's rules
        }
    }
    return found;
}

std::string Paths::HomePath() {
    return HomeDir();
}

std::string Paths::PicturesPath() {
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (!s.picturesOverride.empty()) return s.picturesOverride;
    }
    std::string env = Env("XDG_PICTURES_DIR");
    if (!env.empty() && env.front() == '/') return env;
    const std::string home = HomeDir();
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') config = Join(home, ".config");
    if (auto text = Files::ReadText(Join(config, "user-dirs.dirs"))) {
        std::string dir = PicturesDirFromUserDirs(*text, home);
        // xdg-user-dir answers the home folder itself for "no pictures folder": not a place
        // to drop pictures into.
        if (!dir.empty() && dir != home && dir != home + "/") return dir;
    }
    return Join(home, "Pictures");
}

void Paths::SetPicturesPath(const std::string& dir) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.picturesOverride = dir;
}

std::string Paths::StreamingAssetsPath() {
    return AssetsPath();
}

// Joins text only; "." and ".." stay as they are. Join("/a/", "/b") gives "/a/b", and a b made
// only of slashes returns a unchanged.
std::string Paths::Join(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    while (!b.empty() && b.front() == '/') b.remove_prefix(1);
    if (b.empty()) return std::string(a);
    std::string out(a);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    // Trailing slashes are stripped down to one character at least, so a root "/" keeps its slash
    // and needs no second: Join("/", "b") gives "/b".
    if (out.back() != '/') out += '/';
    out.append(b);
    return out;
}

}  // namespace engine
