/*
 * Runs an engine on a manual clock, with data and pictures kept in temporary folders. Each step
 * runs the hooks, optionally waits for background work, moves the clock and then runs one frame;
 * the other stepping calls are built on it. The folders are set up before the engine is made and
 * removed after it is gone.
 */
#include "engine/testing/Harness.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/SceneManager.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"

namespace engine {

Harness::Harness(HarnessOptions options) : options_(std::move(options)) {
    if (options_.tempDataDir) {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "brindle-test-XXXXXX").string();
        if (char* d = mkdtemp(tmpl.data())) {
            dataDir_ = d;
            Paths::SetPersistentDataPath(dataDir_);
            Prefs::Open(Paths::Join(dataDir_, "prefs.db"));
        }
    }
    if (!options_.assetsDir.empty()) Paths::SetAssetsPath(options_.assetsDir);
    // A share keeps its picture in the user's pictures folder: never the real one in a test.
    std::string pictures =
        (std::filesystem::temp_directory_path() / "brindle-pictures-XXXXXX").string();
    if (char* d = mkdtemp(pictures.data())) {
        picturesDir_ = d;
        Paths::SetPicturesPath(picturesDir_);
    }
    auto clock = std::make_unique<ManualClock>();
    // The engine takes ownership; this plain pointer stays usable until engine_ is reset.
    clock_ = clock.get();
    engine_ = std::make_unique<Engine>(std::move(clock));
}

Harness::~Harness() {
    // The engine goes first, while preferences and folders still exist for it.
    engine_.reset();
    if (!dataDir_.empty()) {
        Prefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
        Paths::SetPersistentDataPath("");
    }
    if (!picturesDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(picturesDir_, ec);
        Paths::SetPicturesPath("");
    }
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        for (auto& fn : beforeFrame_) fn();
        if (options_.settle) engine_->Settle();
        clock_->Advance(options_.frameSeconds);
        engine_->RunFrame();
    }
}

void Harness::StepSeconds(double seconds) {
    // The slack absorbs rounding: 30 steps of 1/60 s may add up to just under 0.5 and would
    // otherwise bring a 31st.
    double end = clock_->Now() + seconds - 1e-9;
    while (clock_->Now() < end) Step();
}

bool Harness::StepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Step();
    }
    return pred();
}

void Harness::LoadScene(const std::string& name) {
    SceneManager::LoadScene(name);
    Step();
}

}  // namespace engine
