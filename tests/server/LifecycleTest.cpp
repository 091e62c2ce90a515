// Many clients at once, and a stop that finishes what is in flight.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "tests/server/RawHttp.h"
#include "tests/server/ServerFixture.h"

namespace backend::test {
namespace {

// Puts a running service under load and through its stops: many clients at once, a stop with a
// request half received, a client that goes silent, and a stop given before the run. The first
// three tests start the service through the fixture, which runs it on a thread of its own; the
// last creates it directly, so that Stop can come before Run. Where the moment at which bytes
// arrive matters, a raw connection takes the place of the HTTP client. What threads share is
// guarded by a mutex, atomic, or read after the join.
TEST_F(ServerTest, ConcurrentRequestsAllGetTheirOwnAnswer) {
    ServiceOptions o;
    o.threads = 8;
    o.queue = 4;  // more clients than threads and queue: the rest wait in the backlog
    o.logRequests = false;
    Start(o);
    const std::string chartEasy = ReadFile(import_ / "Level/alpha-easy.json");
    const std::string chartHard = ReadFile(import_ / "Level/beta-hard.json");
    const std::string audio = ReadFile(import_ / "MusicData/beta.mp3");
    // Unlike the charts and the audio, this expected answer comes from the service itself, asked
    // once before the load; the clients then check that it stays the same.
    const std::string list = Post(R"({"get_all_song_data": true})")->body;
    constexpr int CLIENTS = 24, EACH = 30;
    std::atomic<int> wrong{0}, done{0};
    std::mutex failuresMutex;
    std::vector<int> failures;
    // Entry 1 is taken to be beta, the second song imported. It has a single track, so audio[0]
    // must match beta.mp3.
    const std::string beta =
        nlohmann::json::parse(list)["list_songs"][1]["audio"][0]["url"].get<std::string>();
    // Each client goes round these, starting at its own place.
    const std::vector<std::function<bool(httplib::Client&)>> requests = {
        [&](httplib::Client& c) {
            auto r =
                c.Post(CallbackPath().c_str(),
                       R"({"get_song_data": true, "song_id": "alpha-easy"})", "application/json");
            return r && r->status == 200 && r->body == chartEasy;
        },
        [&](httplib::Client& c) {
            auto r =
                c.Post(CallbackPath().c_str(), R"({"get_song_data": true, "song_id": "beta-hard"})",
                       "application/json");
            return r && r->status == 200 && r->body == chartHard;
        },
        [&](httplib::Client& c) {
            auto r = c.Post(CallbackPath().c_str(), R"({"get_all_song_data": true})",
                            "application/json");
            return r && r->status == 200 && r->body == list;
        },
        [&](httplib::Client& c) {
            auto r = c.Get(beta.c_str());
            return r && r->status == 200 && r->body == audio;
        },
    };
    std::vector<std::thread> clients;
    for (int t = 0; t < CLIENTS; ++t)
        clients.emplace_back([&, t] {
            // Each thread has its own client, so a mixed-up answer cannot come from sharing one.
            auto c = Client();
            for (int i = 0; i < EACH; ++i) {
                // Client 5 starts at 5 % 4 = 1 and goes on with 2, 3, 0, so different kinds of
                // request overlap all the time.
                const size_t which = static_cast<size_t>(t + i) % requests.size();
                if (!requests[which](c)) {
                    std::lock_guard lock(failuresMutex);
                    failures.push_back(static_cast<int>(which));
                    ++wrong;
                }
                ++done;
            }
        });
    // After the joins no thread writes to failures any more, so it is read below without the lock.
    for (auto& t : clients) t.join();
    // Failed requests count as done too: 24 * 30 = 720 whatever wrong says.
    EXPECT_EQ(done.load(), CLIENTS * EACH);
    EXPECT_EQ(wrong.load(), 0) << ::testing::PrintToString(failures);
}

TEST_F(ServerTest, StopFinishesTheRequestInFlightAndThenRefusesConnections) {
    // The request below is held half-sent: the service has its headers, not yet its body.
    std::mutex m;
    std::condition_variable cv;
    bool started = false;
    ServiceOptions o;
    // The flag is set under the mutex, so the wait below cannot miss it: if the hook runs first,
    // the predicate is already true.
    o.onRequestStarted = [&] {
        std::lock_guard lock(m);
        started = true;
        cv.notify_all();
    };
    Start(o);
    const std::string body = R"({"get_song_data": true, "song_id": "alpha-hard"})";
    auto c = std::make_unique<RawConnection>(service_->Port());
    // Content-Length announces all 48 bytes of the body but only 10 follow, so the request cannot
    // complete until the other 38 are sent.
    ASSERT_TRUE(c->Send("POST " + CallbackPath() +
                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                        "Content-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 10)));
    {
        // Without this wait the stop could come before the service has taken up the request, and
        // nothing would be in flight.
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return started; }));
    }
    std::atomic<bool> stopped{false};
    bool runResult = false;
    // Stop joins the service's thread, so it needs a thread of its own here: this one still has to
    // send the rest of the body that the stop waits for.
    std::thread stopper([&] {
        runResult = service_->Stop();
        stopped = true;
    });
    ASSERT_TRUE(c->Send(body.substr(10)));
    const std::string response = c->ReadResponse();
    EXPECT_EQ(StatusOf(response), 200);
    EXPECT_TRUE(response.ends_with(ReadFile(import_ / "Level/alpha-hard.json")));
    // The client hangs up; an idle connection kept open would hold the stop for up to the
    // keep-alive time.
    c.reset();
    stopper.join();
    EXPECT_TRUE(stopped.load());
    EXPECT_TRUE(runResult);
    // The stopped service object still exists and can be asked for its port; a refused connect
    // leaves Ok() false.
    RawConnection after(service_->Port());
    EXPECT_FALSE(after.Ok());
}

TEST_F(ServerTest, AClientThatStopsSendingIsCutOffAfterTheReadTimeout) {
    ServiceOptions o;
    // One second is well under the 10 second receive limit of RawConnection, which leaves the
    // service time to act first.
    o.readTimeoutSeconds = 1;
    Start(o);
    RawConnection slow(service_->Port());
    // The blank line that ends the headers is left out, so the request stays incomplete.
    ASSERT_TRUE(slow.Send("POST " + CallbackPath() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    // Nothing more is sent: the service gives up on the request and closes the connection
    // (the read returns), and goes on serving others.
    const std::string got = slow.ReadResponse();
    // Both a silent close and an error status are accepted.
    EXPECT_TRUE(got.empty() || StatusOf(got) >= 400) << got;
    auto r = Post(R"({"get_all_song_data": true})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
}

TEST_F(ServerTest, StopBeforeRunMakesRunReturnAtOnce) {
    ServiceOptions o;
    o.dataDir = data_.Path();
    o.port = 0;
    o.threads = 2;
    std::string error;
    auto service = Service::Create(o, error);
    ASSERT_NE(service, nullptr) << error;
    service->Stop();
    // Run is called on the test's own thread, so a forgotten stop would block the test here.
    EXPECT_TRUE(service->Run());
}

}  // namespace
}  // namespace backend::test
