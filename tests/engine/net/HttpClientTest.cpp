/*
 * Runs the HTTP client against a server in the same process, stepping engine frames by hand until
 * the request handles report that they are done. The fixture owns the harness, the server with its
 * routes, and a reference to the client singleton. A test sends requests, steps frames, then
 * compares the handle, the callback counts and what the server recorded. Only some routes record
 * their requests, which matters when a test reads Last or Count. Tests that use the held route
 * call Release once the request has ended on the client's side. The last two tests call address
 * classification and secret masking directly, without a server.
 */
#include "engine/net/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/net/HttpAddress.h"
#include "engine/testing/Harness.h"
#include "tests/engine/net/LoopbackServer.h"

using namespace engine;
using brindle_test::LoopbackServer;

namespace {

// Frames are cheap and the loopback server answers within a few milliseconds of real time;
// this bound only stops a broken test from spinning for ever.
constexpr int kMaxFrames = 2'000'000;

// A port on 127.0.0.1 with nobody listening: bound by us, then closed again.
int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then reads back which one it chose.
    a.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    // The socket was bound but never listened, and after the close a connection to this port is
    // refused.
    close(fd);
    return ntohs(a.sin_port);
}

class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest() {
        auto& s = server.server();
        s.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            server.Record(req);
            res.set_content("got " + std::to_string(req.body.size()), "text/plain");
        });
        s.Get("/text", [this](const httplib::Request& req, httplib::Response& res) {
            server.Record(req);
            res.set_content("xin chào", "text/plain; charset=utf-8");
        });
        // The body holds each byte value from 0 to 255 once, so text handling that stops at a NUL
        // or changes high bytes would show.
        s.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            std::string all;
            for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
            res.set_content(all, "application/octet-stream");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such song", "text/plain");
        });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("server fell over", "text/plain");
        });
        // The handler waits in Hold before it answers, which keeps a request open while a test
        // times it out, aborts it or shuts the engine down.
        s.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            server.Hold();
            res.set_content("late", "text/plain");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "text/plain");
        });
        // The redirect leads from the network to a local file, which the client must refuse to
        // follow.
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        s.Get("/to-text", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server.Url("/text"));
        });
    }

    // Closing the client's kept-alive connections first lets the server's threads end at once.
    ~HttpClientTest() override { h.engine().Shutdown(); }

    // Gives false when the frame bound is reached first, so callers wrap it in ASSERT_TRUE before
    // they read the handle.
    bool StepUntilDone(const HttpRequest& r) {
        return h.StepUntil([&] { return r.Done(); }, kMaxFrames);
    }

    // Members are built in this order and destroyed in reverse: the harness exists before the
    // client reference is taken, and still exists while the server is torn down.
    Harness h;
    LoopbackServer server;
    HttpClient& http = HttpClient::Get();
};

TEST_F(HttpClientTest, PostDeliversRawBodyAndHeaders) {
    std::string body = R"({"get_song_data":true,"song_id":"tutorial"})";
    body.push_back('\0');  // binary safe: the NUL and what follows must arrive too
    body += "tail";
    int calls = 0;
    HttpRequest req =
        http.Post(server.Url("/echo"), body,
                  {{"Content-Type", "application/json;charset=utf-8"}, {"X-Brindle", "42"}},
                  [&](const HttpRequest& r) {
                      ++calls;
                      EXPECT_EQ(r.text(), "got " + std::to_string(body.size()));
                  });
    ASSERT_TRUE(StepUntilDone(req));
    // One more frame after completion gives a repeated callback the chance to show up in the
    // count.
    h.Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(req.outcome(), HttpOutcome::Ok);
    EXPECT_EQ(req.status(), 200);
    // The server sends the name as Content-Type, so this lower-case lookup also checks that header
    // names ignore case.
    EXPECT_EQ(req.header("content-type"), "text/plain");
    auto seen = server.Last();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.body, body);
    auto header = [&](const char* k) {
        auto it = seen.headers.find(k);
        return it == seen.headers.end() ? std::string("<none>") : it->second;
    };
    EXPECT_EQ(header("Content-Type"), "application/json;charset=utf-8");
    EXPECT_EQ(header("X-Brindle"), "42");
    // A client that sends Expect: 100-continue may hold back the body until the server gives an
    // interim answer; the header must not be there.
    EXPECT_EQ(header("Expect"), "<none>");
}

TEST_F(HttpClientTest, PostBodyIsCopiedAtSend) {
    std::string body(100'000, 'b');  // big enough for several socket writes
    HttpRequest req;
    {
        // The string handed over goes out of scope before a frame is stepped, so the request must
        // hold its own bytes by then. The outer body stays as the copy to compare with.
        std::string temp = body;
        req = http.Post(server.Url("/echo"), std::move(temp),
                        {{"Content-Type", "application/octet-stream"}});
    }
    ASSERT_TRUE(StepUntilDone(req));
    EXPECT_EQ(req.text(), "got 100000") << req.error();
    // Comparing inside EXPECT_TRUE keeps a failure from printing 100,000 characters; the size is
    // printed instead.
    EXPECT_TRUE(server.Last().body == body) << server.Last().body.size() << " bytes arrived";
}

TEST_F(HttpClientTest, GetTextAndBytes) {
    // The three requests are started before a frame is stepped, so they are under way together,
    // and one of them also has to follow a redirect.
    HttpRequest text = http.GetText(server.Url("/text"));
    HttpRequest bytes = http.GetBytes(server.Url("/bytes"));
    HttpRequest redirected = http.GetText(server.Url("/to-text"));
    ASSERT_TRUE(
        h.StepUntil([&] { return text.Done() && bytes.Done() && redirected.Done(); }, kMaxFrames));
    EXPECT_EQ(text.text(), "xin chào");
    EXPECT_EQ(redirected.outcome(), HttpOutcome::Ok);
    EXPECT_EQ(redirected.text(), "xin chào");
    // The size must be right before the loop below may index up to 255.
    ASSERT_EQ(bytes.bytes().size(), 256u);
    // The comparison with an int holds for 128 to 255 only if the elements are unsigned; a signed
    // byte would read 128 as -128.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(bytes.bytes()[static_cast<size_t>(i)], i);
}

// One row of the outcome table. The address is a function because the server's port is known only
// at run time, and as a plain function pointer it takes lambdas without captures, which get the
// server as an argument. Status 0 stands for a request that ended without a usable HTTP answer.
struct OutcomeCase {
    const char* name;
    std::string (*url)(LoopbackServer&);
    HttpOutcome outcome;
    long status;
    const char* body;
};

TEST_F(HttpClientTest, OutcomesByKindOfAnswer) {
    const OutcomeCase cases[] = {
        {"ok", [](LoopbackServer& s) { return s.Url("/text"); }, HttpOutcome::Ok, 200, "xin chào"},
        {"404 keeps its body", [](LoopbackServer& s) { return s.Url("/missing"); },
         HttpOutcome::HttpStatusError, 404, "no such song"},
        {"500", [](LoopbackServer& s) { return s.Url("/broken"); }, HttpOutcome::HttpStatusError,
         500, "server fell over"},
        {"refused",
         [](LoopbackServer&) { return "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"; },
         HttpOutcome::ConnectionError, 0, ""},
        {"redirect to a file is not followed", [](LoopbackServer& s) { return s.Url("/to-file"); },
         HttpOutcome::ConnectionError, 0, ""},
        {"other scheme", [](LoopbackServer&) { return std::string("ftp://127.0.0.1/x"); },
         HttpOutcome::ConnectionError, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest r = http.GetText(c.url(server));
        ASSERT_TRUE(StepUntilDone(r));
        EXPECT_EQ(r.outcome(), c.outcome);
        EXPECT_EQ(r.status(), c.status);
        EXPECT_EQ(r.text(), c.body);
        // The error text is empty exactly when the outcome is Ok, so a 404 that delivered its body
        // must carry an error text as well.
        EXPECT_EQ(r.error().empty(), c.outcome == HttpOutcome::Ok) << r.error();
    }
}

// Covers three paths: a network answer, a scheme refused up front and a missing local file. Their
// callbacks must run on the main thread during a step, whatever the order among them.
TEST_F(HttpClientTest, CallbacksRunOnlyInsideTheFramePump) {
    // Even requests that fail before any byte moves report on a later frame, from the pump.
    bool stepping = false;
    std::vector<std::string> order;
    auto main = std::this_thread::get_id();
    auto cb = [&](const char* name) {
        // The name is captured by value because the parameter is gone once cb returns; the
        // captured locals of the test outlive the requests' callbacks.
        return [&, name](const HttpRequest&) {
            EXPECT_TRUE(stepping) << name << " called back outside a frame";
            EXPECT_EQ(std::this_thread::get_id(), main);
            order.push_back(name);
        };
    };
    HttpRequest a = http.GetText(server.Url("/text"), cb("net"));
    HttpRequest b = http.GetText("gopher://nowhere/", cb("bad scheme"));
    HttpRequest c = http.GetText(h.dataDir() + "/absent.json", cb("missing file"));
    // The sends have returned but no frame has run, so nothing may have called back, not even for
    // the address that can be refused at once.
    EXPECT_TRUE(order.empty());
    EXPECT_FALSE(c.Done());
    stepping = true;
    ASSERT_TRUE(h.StepUntil([&] { return order.size() == 3; }, kMaxFrames));
    stepping = false;
    EXPECT_EQ(b.outcome(), HttpOutcome::ConnectionError);
    EXPECT_EQ(c.outcome(), HttpOutcome::ConnectionError);
    EXPECT_EQ(a.outcome(), HttpOutcome::Ok);
}

class Listener : public Component {
public:
    int calls = 0;
};

// An owner can be given as a component pointer, a weak_ptr or a Ref. When it is gone its callback
// is dropped, but the request still runs to its end and fills in the handle.
TEST_F(HttpClientTest, OwnerGoneFinishesWithoutCallingBack) {
    auto* go = GameObject::Create("Downloader");
    auto* owner = go->AddComponent<Listener>();
    auto shared = std::make_shared<int>(0);
    int ownerCalls = 0, weakCalls = 0, keptCalls = 0;
    HttpRequest byComponent = http.GetText(
        server.Url("/text"), [&](const HttpRequest&) { ++ownerCalls; }, owner);
    HttpRequest byWeak = http.GetText(
        server.Url("/text"), [&](const HttpRequest&) { ++weakCalls; }, std::weak_ptr<int>(shared));
    HttpRequest kept = http.GetText(
        server.Url("/text"), [&](const HttpRequest&) { ++keptCalls; }, Ref<Listener>(owner));
    Destroy(go);
    // This was the last strong reference, so the weak owner expires at once, while the component
    // lives until the end of the next frame.
    shared.reset();
    h.Step();  // the destroy lands at the end of this frame
    ASSERT_TRUE(h.StepUntil([&] { return byComponent.Done() && byWeak.Done() && kept.Done(); },
                            kMaxFrames));
    h.Step();
    EXPECT_EQ(ownerCalls, 0);
    EXPECT_EQ(weakCalls, 0);
    EXPECT_EQ(keptCalls, 0);
    EXPECT_EQ(byComponent.outcome(), HttpOutcome::Ok);  // the handle is still filled in

    // The counterpart: with an owner that stays alive the callback must run, so the zeros above
    // cannot come from callbacks that never work.
    auto* alive = GameObject::Create("Alive")->AddComponent<Listener>();
    HttpRequest live = http.GetText(
        server.Url("/text"), [&](const HttpRequest&) { ++alive->calls; }, alive);
    ASSERT_TRUE(StepUntilDone(live));
    EXPECT_EQ(alive->calls, 1);
}

TEST_F(HttpClientTest, FileAddressesAndLocalPaths) {
    // The space in the folder name makes the difference visible between a file address, which
    // writes it as %20, and a plain path, which has it as it is.
    std::string dir = h.dataDir() + "/Music Data";
    std::filesystem::create_directories(dir);
    { std::ofstream(dir + "/song.json", std::ios::binary) << "{\"bpm\":120}"; }
    // A file address may have no host or localhost, its scheme ignores case, and a query such as
    // ?v=2 is not part of the file name. Another host or an encoded NUL is refused.
    struct Case {
        std::string url;
        HttpOutcome outcome;
    } cases[] = {
        {"file://" + h.dataDir() + "/Music%20Data/song.json", HttpOutcome::Ok},
        {"file://localhost" + h.dataDir() + "/Music%20Data/song.json", HttpOutcome::Ok},
        {dir + "/song.json", HttpOutcome::Ok},
        {"FILE://" + h.dataDir() + "/Music%20Data/song.json?v=2", HttpOutcome::Ok},
        {dir + "/none.json", HttpOutcome::ConnectionError},
        {dir, HttpOutcome::ConnectionError},  // a folder is not a file
        {"file://example.com" + dir + "/song.json", HttpOutcome::ConnectionError},
        {"file://" + h.dataDir() + "/Music%00Data/song.json", HttpOutcome::ConnectionError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        HttpRequest r = http.GetText(c.url);
        // Even a local read must not finish inside the call that sends it; the result comes with a
        // later frame.
        EXPECT_FALSE(r.Done());
        ASSERT_TRUE(StepUntilDone(r));
        EXPECT_EQ(r.outcome(), c.outcome) << r.error();
        if (c.outcome == HttpOutcome::Ok) {
            EXPECT_EQ(r.text(), "{\"bpm\":120}");
            // A successful local read reports 200, so callers can check the status the same way as
            // for a server's answer.
            EXPECT_EQ(r.status(), 200);
        }
    }
}

TEST_F(HttpClientTest, RoutineWaitsOnTheHandle) {
    struct Fetcher : Component {
        std::string got;
        // The address is taken by value and so lives in the coroutine's own frame. The argument is
        // a temporary that ends with the StartCoroutine statement, and a reference to it would
        // dangle after a suspension.
        Routine Fetch(std::string url) {
            HttpRequest req = HttpClient::Get().GetText(url);
            co_await req.Wait();
            got = req.text();
        }
    };
    auto* f = GameObject::Create("Fetcher")->AddComponent<Fetcher>();
    f->StartCoroutine(f->Fetch(server.Url("/text")));
    // The request handle is local to the routine, so the test waits for the text that is stored
    // after the co_await.
    ASSERT_TRUE(h.StepUntil([&] { return !f->got.empty(); }, kMaxFrames));
    EXPECT_EQ(f->got, "xin chào");
}

TEST_F(HttpClientTest, TotalTimeoutEndsAHeldRequest) {
    HttpRequestSpec ask;
    ask.url = server.Url("/hold");
    ask.totalTimeout = 0.2;  // seconds of real time
    HttpRequest r = http.Send(ask);
    ASSERT_TRUE(StepUntilDone(r));
    // Released only after the request is done; an earlier release could let the answer arrive
    // before the timeout.
    server.Release();
    EXPECT_EQ(r.outcome(), HttpOutcome::ConnectionError);
    // Leaving out the first letter matches both "Timed out" and "timed out".
    EXPECT_NE(r.error().find("imed out"), std::string::npos) << r.error();
}

TEST_F(HttpClientTest, AbortedRequestNeverCallsBack) {
    int calls = 0;
    HttpRequest r = http.GetText(server.Url("/hold"), [&](const HttpRequest&) { ++calls; });
    // A few frames let the request get under way, so the abort hits a running transfer.
    h.Step(3);
    r.Abort();
    // Abort finishes the handle at once, without another frame.
    EXPECT_TRUE(r.Done());
    EXPECT_EQ(r.error(), "aborted");
    server.Release();
    h.Step(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(http.InFlight(), 0u);

    // Two local reads finish in the same pump; the first one's callback aborts the second.
    std::string file = h.dataDir() + "/a.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is requested.
    std::ofstream(file) << "a";
    // Declared before the first request so that its callback can capture the handle by reference.
    // The handle is assigned two statements later, in time because callbacks wait for the next
    // frame.
    HttpRequest second;
    http.GetText(file, [&](const HttpRequest&) { second.Abort(); });
    second = http.GetText(file, [&](const HttpRequest&) { ++calls; });
    // A single frame delivers both reads. The second is already finished when the first callback
    // aborts it, and its own callback must still stay silent.
    h.Step();
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, RefusesUnsafeInputAndOversizedAnswers) {
    HttpRequestSpec injected;
    injected.url = server.Url("/text");
    // Sent as it is, the line break would end X-Id and turn the rest into a second header,
    // X-Admin.
    injected.headers = {{"X-Id", "1\r\nX-Admin: yes"}};
    HttpRequestSpec big;
    big.url = server.Url("/big");
    // The route answers with 5000 bytes, five times this limit.
    big.maxBodyBytes = 1000;
    HttpRequest a = http.Send(injected);
    HttpRequest b = http.Send(big);
    HttpRequest c = http.GetText(server.Url("/text") + " ; rm -rf /");
    ASSERT_TRUE(h.StepUntil([&] { return a.Done() && b.Done() && c.Done(); }, kMaxFrames));
    EXPECT_EQ(a.outcome(), HttpOutcome::ConnectionError);
    // The /text route records its requests and /big does not, so zero shows that neither the
    // request with the bad header nor the address with spaces arrived.
    EXPECT_EQ(server.Count(), 0);  // the injected header never left the machine
    EXPECT_EQ(b.outcome(), HttpOutcome::ConnectionError);
    EXPECT_NE(b.error().find("larger than 1000"), std::string::npos) << b.error();
    // The bytes that came in before the limit was hit are not handed out as a partial body.
    EXPECT_TRUE(b.text().empty());
    EXPECT_EQ(c.outcome(), HttpOutcome::ConnectionError);
}

TEST_F(HttpClientTest, SecretsNeverReachTheLog) {
    const std::string key = "K3yK3yK3yK3y", secret = "S3cr3tS3cr3tS3cr3tS3cr3tS3cr3tXX";
    HttpRequestSpec ask;
    ask.method = HttpMethod::Post;
    // A closed port makes the request fail, so the secrets in the address could leak through the
    // error text as well as through the request's own log entries.
    ask.url =
        "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/callback/" + key + "/cred/" + secret;
    ask.body = "{}";
    ask.secrets = {key, secret};
    HttpRequest r = http.Send(ask);
    ASSERT_TRUE(StepUntilDone(r));
    // Logs the error and the address as a game would; the loop below checks this entry together
    // with the client's.
    Log::Warning("Error While Sending: " + r.error() + " " + r.url());
    EXPECT_EQ(r.outcome(), HttpOutcome::ConnectionError);
    EXPECT_EQ(r.error().find(secret), std::string::npos);
    bool sawRequest = false;
    for (auto& e : h.log().Entries()) {
        EXPECT_EQ(e.message.find(key), std::string::npos) << e.message;
        EXPECT_EQ(e.message.find(secret), std::string::npos) << e.message;
        // An empty log would pass the two checks above, so the masked form of the address must
        // turn up too.
        sawRequest |= e.message.find("/callback/***/cred/***") != std::string::npos;
    }
    EXPECT_TRUE(sawRequest);
}

TEST_F(HttpClientTest, CallbackMayStartTheNextRequest) {
    std::string second;
    // The returned handle is dropped, and the request must still run and call back. The inner
    // request is sent while the client is delivering callbacks, so adding one at that moment has
    // to work.
    http.GetText(server.Url("/text"), [&](const HttpRequest&) {
        HttpClient::Get().GetBytes(server.Url("/bytes"), [&](const HttpRequest& r) {
            second = std::to_string(r.bytes().size());
        });
    });
    ASSERT_TRUE(h.StepUntil([&] { return !second.empty(); }, kMaxFrames));
    EXPECT_EQ(second, "256");
}

TEST_F(HttpClientTest, ShutdownEndsRequestsSilently) {
    int calls = 0;
    HttpRequest r = http.GetText(server.Url("/hold"), [&](const HttpRequest&) { ++calls; });
    h.Step();
    // The fixture's destructor calls Shutdown again, so a second call must do no harm.
    h.engine().Shutdown();
    server.Release();
    EXPECT_TRUE(r.Done());
    EXPECT_EQ(r.outcome(), HttpOutcome::ConnectionError);
    EXPECT_EQ(calls, 0);
}

// The path is filled in only for local files, with percent codes decoded for file addresses. A
// cut-off code (%2) or one that is not hexadecimal (%zz) makes the address unsupported, and a host
// must equal localhost as a whole, so localhost.evil does not pass.
TEST(HttpAddressTest, Classification) {
    struct Case {
        const char* url;
        AddressKind kind;
        const char* path;
    } cases[] = {
        {"https://api.example.com/x", AddressKind::Network, ""},
        {"HTTP://api.example.com/x", AddressKind::Network, ""},
        {"file:///data/a%20b.png", AddressKind::LocalFile, "/data/a b.png"},
        {"file:/data/a.png", AddressKind::LocalFile, "/data/a.png"},
        {"file://LocalHost/a.png", AddressKind::LocalFile, "/a.png"},
        {"file://localhost.evil/a.png", AddressKind::Unsupported, ""},
        {"file://server/share/a.png", AddressKind::Unsupported, ""},
        {"file:///a%2", AddressKind::Unsupported, ""},
        {"file:///a%zz", AddressKind::Unsupported, ""},
        {"file://", AddressKind::Unsupported, ""},
        {"/data/a.png", AddressKind::LocalFile, "/data/a.png"},
        {"Level/tutorial-easy.json", AddressKind::LocalFile, "Level/tutorial-easy.json"},
        {"ftp://x/y", AddressKind::Unsupported, ""},
        {"javascript://x", AddressKind::Unsupported, ""},
        {"", AddressKind::Unsupported, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        HttpAddress a = ClassifyAddress(c.url);
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.path, c.path);
    }
}

TEST(MaskSecretsTest, MasksEveryOccurrenceLongestFirst) {
    // The secret abc is also the start of abcdef. Masking the shorter one first would turn abcdef
    // into ***def and leave its tail readable.
    EXPECT_EQ(MaskSecrets("k=abc&s=abcdef&again=abc", {"abc", "abcdef", ""}),
              "k=***&s=***&again=***");
    EXPECT_EQ(MaskSecrets("nothing here", {}), "nothing here");
}

}  // namespace
