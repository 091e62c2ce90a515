#pragma once
// A data folder with two small songs and a banner, and the service running on it on a free
// port of 127.0.0.1 in this process; requests go through a real HTTP client.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "server/Admin.h"
#include "server/Service.h"
#include "tests/engine/io/TempDir.h"
#include "tests/engine/io/TestFiles.h"

namespace backend::test {

namespace fs = std::filesystem;

using engine::test::ReadFile;
using engine::test::WriteFile;

// A fresh folder under /tmp, removed with everything in it afterwards.
using TempFolder = engine::test::TempDir;

// Bytes that stand in for an MP3 (the service never decodes audio): distinct per name and
// `version`, and long enough that ranges have room.
inline std::string FakeAudio(const std::string& name, int version, size_t size = 300000) {
    std::string bytes(size, '\0');
    uint32_t x = static_cast<uint32_t>(std::hash<std::string>{}(name)) + 7919u * version;
    for (auto& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

inline std::string FakeChart(const std::string& name, int version) {
    return "{\"songName\":\"" + name + "\",\"bpm\":120,\"version\":" + std::to_string(version) +
           ",\"g1\":[]}";
}

// An import folder: "alpha" (voice track, starts at 1.5 s, costs 2) and "beta" (one track);
// `version` changes every chart and audio file.
inline void MakeImportFolder(const std::string& dir, int version,
                             const std::vector<std::string>& ids = {"alpha", "beta"}) {
    nlohmann::json songs = nlohmann::json::array();
    for (const auto& id : ids) {
        const bool vocal = id != "beta";
        songs.push_back({{"id", id},
                         {"songName", "Bài " + id},
                         {"singer", "Ca sĩ " + id},
                         {"hasVocal", vocal},
                         {"timeStart", id == "alpha" ? 1.5 : 0.0},
                         {"timeEnd", 0},
                         {"costAds", id == "alpha" ? 2 : 0},
                         {"speedMultipleEasy", 0.8},
                         {"lengthSamples", 44100 * 61},
                         {"sampleRate", 44100}});
        for (const char* suffix : {"", "-easy", "-hard"})
            WriteFile(dir + "/Level/" + id + suffix + ".json", FakeChart(id + suffix, version));
        for (const char* track :
             vocal ? std::vector<const char*>{"_Inst", "_Voices"} : std::vector<const char*>{""})
            WriteFile(dir + "/MusicData/" + id + track + ".mp3", FakeAudio(id + track, version));
    }
    WriteFile(dir + "/pictures/home.png", "\x89PNG fake picture v" + std::to_string(version));
    nlohmann::json banners = {{{"id", "home"},
                               {"url", "https://brindle.example/promo"},
                               {"image", "pictures/home.png"},
                               {"text", "Bài mới!"}}};
    WriteFile(dir + "/online.json",
              nlohmann::json({{"songs", songs}, {"banners", banners}}).dump());
}

// The service on its own thread; stopped and joined on destruction.
class RunningService {
public:
    explicit RunningService(const std::string& dataDir, ServiceOptions options = {}) {
        options.dataDir = dataDir;
        options.port = 0;
        options.threads = options.threads == 64 ? 8 : options.threads;
        std::string error;
        service_ = Service::Create(options, error);
        EXPECT_NE(service_, nullptr) << error;
        if (service_) thread_ = std::thread([this] { runResult_ = service_->Run(); });
    }
    ~RunningService() { Stop(); }
    bool Stop() {
        if (service_) service_->Stop();
        if (thread_.joinable()) thread_.join();
        return runResult_;
    }
    int Port() const { return service_ ? service_->Port() : 0; }
    Service& Get() { return *service_; }

private:
    std::unique_ptr<Service> service_;
    std::thread thread_;
    bool runResult_ = false;
};

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(InitDataDir(data_.Path(), config_, error)) << error;
        MakeImportFolder(import_.Path(), 1);
        ImportSummary summary;
        ASSERT_TRUE(ImportFolder(data_.Path(), import_.Path(), summary, error)) << error;
    }
    void Start(ServiceOptions options = {}) {
        service_ = std::make_unique<RunningService>(data_.Path(), std::move(options));
    }
    httplib::Client Client() const {
        httplib::Client c("127.0.0.1", service_->Port());
        c.set_connection_timeout(5);
        c.set_read_timeout(10);
        return c;
    }
    std::string CallbackPath() const {
        return "/callback/" + config_.apiKey + "/" + config_.credential + "/" +
               config_.credentialSecret;
    }
    httplib::Result Post(const std::string& body) {
        return Client().Post(CallbackPath().c_str(), body, "application/json;charset=utf-8");
    }
    nlohmann::json PostJson(const std::string& body) {
        auto r = Post(body);
        EXPECT_TRUE(r && r->status == 200) << body;
        return r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
    }

    TempFolder data_, import_;
    Config config_;
    std::unique_ptr<RunningService> service_;
};

}  // namespace backend::test
