/*
 * Puts GSRestAPI and GSHelper on a transport that a test controls by hand. A request made through
 * GSHelper ends in FakeTransport::Post, which keeps its callback; Answer or NoAnswer builds a
 * reply and Deliver runs that callback before returning. SetUp installs settings and transport
 * before it creates the client, and song info that the helper stores lands in a map the test can
 * read. TearDown undoes the static hooks and settings so that nothing carries over to the next
 * test.
 */
#pragma once
// The backend client over a fake transport: every POST waits in `fake` until the test answers
// it, so a test decides exactly what the service said and when.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/Paths.h"
#include "engine/io/Settings.h"
#include "engine/testing/Harness.h"
#include "game/catalogue/GSHelper.h"
#include "game/catalogue/GSRestAPI.h"
#include "tests/engine/io/TestFiles.h"

namespace brindle::test {

inline constexpr const char* kKey = "K7Q2M9X4B1ZP";
inline constexpr const char* kCredential = "brindle-game";
inline constexpr const char* kSecret = "f3Rt9LwQ2xVb7NcY1mKp8DsZ4hJe6GuA";

class FakeTransport : public BackendTransport {
public:
    struct Sent {
        engine::HttpRequestSpec ask;
        std::function<void(TransportReply)> done;
    };
    void Post(engine::HttpRequestSpec ask, std::function<void(TransportReply)> done) override {
        // The body is copied first, because the next line moves ask away. This list keeps its
        // entries after a request has been answered, while sent shrinks.
        bodies.push_back(ask.body);
        sent.push_back({std::move(ask), std::move(done)});
    }
    // Answers the oldest request still waiting.
    void Answer(long status, std::string text) {
        TransportReply r;
        r.answered = true;
        r.status = status;
        r.text = std::move(text);
        Deliver(std::move(r));
    }
    void NoAnswer(engine::HttpFailure why, std::string error = "connection refused") {
        TransportReply r;
        r.failure = why;
        r.error = std::move(error);
        Deliver(std::move(r));
    }
    std::vector<Sent> sent;
    std::vector<std::string> bodies;  // every body ever posted, in order

private:
    void Deliver(TransportReply r) {
        // ASSERT returns from this function only, so the test goes on after the failure is
        // recorded, but sent.front() is never called on an empty queue.
        ASSERT_FALSE(sent.empty()) << "no request waits for an answer";
        // The request leaves the queue before its callback runs, so a callback may post again
        // without disturbing the entry being delivered.
        Sent s = std::move(sent.front());
        sent.erase(sent.begin());
        s.done(std::move(r));
    }
};

using engine::test::ReadFile;
using engine::test::WriteFile;

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Settings::Reset();
        GSRestAPI::DeclareSettings();
        engine::Settings::Override(GSRestAPI::SETTING_BASE_URL, "http://127.0.0.1:9");
        engine::Settings::Override(GSRestAPI::SETTING_API_KEY, kKey);
        engine::Settings::Override(GSRestAPI::SETTING_CREDENTIAL, kCredential);
        engine::Settings::Override(GSRestAPI::SETTING_CREDENTIAL_SECRET, kSecret);
        fake = std::make_shared<FakeTransport>();
        GSRestAPI::transport = fake;
        GSRestAPI::Ensure();
        // The hook captures this fixture, so it must not outlive it; TearDown clears it.
        GSHelper::storeSongInfo = [this](const std::string& id, const nlohmann::json& info) {
            stored[id] = info;
        };
        h.Step();
    }
    void TearDown() override {
        GSRestAPI::transport.reset();
        GSHelper::storeSongInfo = nullptr;
        engine::Settings::Reset();
    }
    std::string Data(const std::string& rel) const { return engine::Paths::Join(h.dataDir(), rel); }
    GSHelper& helper() { return *GSHelper::Instance(); }

    engine::Harness h;
    std::shared_ptr<FakeTransport> fake;
    std::map<std::string, nlohmann::json> stored;
};

}  // namespace brindle::test
