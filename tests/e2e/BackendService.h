#pragma once
// brindle-backend as a child process for the end-to-end tests: a fresh data folder with the
// composed online songs (and their banners) imported, served on 127.0.0.1 and a free port.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/io/Settings.h"
#include "game/catalogue/GSRestAPI.h"
#include "game/progress/GameConfig.h"
#include "tests/server/Child.h"

namespace brindle_e2e {

namespace fs = std::filesystem;

// Where the composed online songs are (the build's online/).
inline const fs::path kOnlineSongs = BRINDLE_ONLINE_DIR;

inline std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// brindle-backend serving a fresh data folder with the online songs, as a child process.
class Backend {
public:
    explicit Backend(const fs::path& dir) : dir_(dir) {
        EXPECT_EQ(backend::test::RunBackend({"init", dir.string()}), 0);
        EXPECT_EQ(backend::test::RunBackend({"import", dir.string(), kOnlineSongs.string()}), 0);
        keys_ = nlohmann::json::parse(Slurp(dir / "backend.json"));
    }
    // Serves on a free port; the address it printed.
    std::string Serve() {
        child_ = std::make_unique<backend::test::Child>(std::vector<std::string>{
            "serve", "--data", dir_.string(), "--host", "127.0.0.1", "--port", "0", "--quiet"});
        const std::string line = child_->ReadLine();  // "brindle-backend: serving http://... (data"
        const auto at = line.find("http://");
        EXPECT_NE(at, std::string::npos) << line;
        address_ = line.substr(at, line.find(' ', at) - at);
        return address_;
    }
    void Stop() {
        if (!child_) return;
        child_->Signal(SIGTERM);
        EXPECT_EQ(child_->ExitCode(), 0) << child_->Stderr();
        child_.reset();
    }
    // The keys a game needs for this service, as a settings file (with the address too when
    // `withAddress`, like the game-settings.json scripts/backend writes).
    void WriteGameSettings(const fs::path& file, bool withAddress = false) const {
        fs::create_directories(file.parent_path());
        nlohmann::json j{{"backend.api_key", keys_["api_key"]},
                         {"backend.credential", keys_["credential"]},
                         {"backend.credential_secret", keys_["credential_secret"]}};
        if (withAddress) j["backend.base_url"] = address_;
        std::ofstream(file) << j.dump();
    }
    // The same keys and the address as the running game's settings (an in-process Program).
    void UseInGame() const {
        brindle::GameConfig::LoadDeploymentSettings();
        engine::Settings::Override(brindle::GSRestAPI::SETTING_BASE_URL, address_);
        for (const char* k : {"api_key", "credential", "credential_secret"})
            engine::Settings::Override(std::string("backend.") + k, keys_[k].get<std::string>());
    }
    const std::string& address() const { return address_; }
    const nlohmann::json& keys() const { return keys_; }

private:
    fs::path dir_;
    nlohmann::json keys_;
    std::unique_ptr<backend::test::Child> child_;
    std::string address_;
};

}  // namespace brindle_e2e
