// Downloads straight to a file (HttpRequestSpec::saveTo): progress while they run, resuming a
// cut-off file with a Range request, and what a server that answers otherwise does to the file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/testing/Harness.h"
#include "tests/engine/net/LoopbackServer.h"

using namespace engine;
using brindle_test::LoopbackServer;

namespace {

// Upper bound on stepped frames, so that a request that never finishes fails its test instead of
// hanging it.
constexpr int kMaxFrames = 2'000'000;

// Reads in binary so the bytes compare exactly; a file that cannot be opened gives an empty
// string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
// are written before a download starts.
void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// 200,000 bytes in a pattern that repeats only after 2048 bytes: 0, 16, 32, 49 and so on. A part
// written at a wrong offset therefore does not match, unless it is off by a multiple of 2048.
const std::string kSong = [] {
    std::string s(200'000, '\0');
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>((i * 131) >> 3);
    return s;
}();

class HttpDownloadTest : public ::testing::Test {
protected:
    HttpDownloadTest() {
        // /song answers ranges by hand, like the backend's media folder: If-Range with another
        // tag, or no Range, gets the whole file.
        server.server().Get("/song", [this](const httplib::Request& req, httplib::Response& res) {
            server.Record(req);
            // Only the parsed ranges are cleared; the raw Range header stays and is read by hand
            // below.
            const_cast<httplib::Request&>(req).ranges.clear();
            res.set_header("ETag", "\"v1\"");
            // A request without If-Range counts as a match, so a bare Range still gets a part.
            const bool tagOk =
                !req.has_header("If-Range") || req.get_header_value("If-Range") == "\"v1\"";
            std::string range = req.get_header_value("Range");
            if (tagOk && range.rfind("bytes=", 0) == 0) {
                // For "bytes=70000-" the text after the prefix is "70000-", and stoul stops at the
                // dash, giving 70000. An end position would be ignored.
                const size_t from = std::stoul(range.substr(6));
                res.status = 206;
                // The last position is inclusive: from 70000 the header reads "bytes
                // 70000-199999/200000".
                res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" +
                                                    std::to_string(kSong.size() - 1) + "/" +
                                                    std::to_string(kSong.size()));
                res.set_content(kSong.substr(from), "audio/mpeg");
                return;
            }
            res.set_content(kSong, "audio/mpeg");
        });
        // (httplib would slice these answers by the Range header on its own.)
        server.server().Get("/wrong-part", [](const httplib::Request& req, httplib::Response& res) {
            // Claims bytes 10 to 19 whatever was asked for, which a resuming client has to notice.
            const_cast<httplib::Request&>(req).ranges.clear();
            res.status = 206;
            res.set_header("Content-Range", "bytes 10-19/200000");
            res.set_content(kSong.substr(10, 10), "audio/mpeg");
        });
        server.server().Get("/error-page", [](const httplib::Request& req, httplib::Response& res) {
            const_cast<httplib::Request&>(req).ranges.clear();
            res.status = 500;
            res.set_content("<html>oops</html>", "text/html");
        });
    }
    ~HttpDownloadTest() override { h.engine().Shutdown(); }

    // Sends one download into the shared file and steps frames until it is done, so callers get a
    // finished handle. The function returns a value, which rules out ASSERT_TRUE; a timeout is
    // recorded and the test goes on.
    HttpRequest Download(const std::string& path, uint64_t from = 0, std::string tag = "") {
        HttpRequestSpec ask;
        ask.url = server.Url(path);
        ask.saveTo = file;
        ask.resumeFrom = from;
        ask.ifRange = std::move(tag);
        HttpRequest r = HttpClient::Get().Send(std::move(ask));
        EXPECT_TRUE(h.StepUntil([&] { return r.Done(); }, kMaxFrames));
        return r;
    }

    // The harness must be declared before the file path, whose initializer asks it for the data
    // folder.
    Harness h;
    LoopbackServer server;
    std::string file = h.dataDir() + "/song.part";
};

TEST_F(HttpDownloadTest, WholeAnswerGoesToTheFileNotToMemory) {
    // Without a resume point the existing content must be replaced, not appended to.
    Put(file, "old content that is longer than nothing");
    HttpRequest r = Download("/song");
    EXPECT_EQ(r.outcome(), HttpOutcome::Ok) << r.error();
    EXPECT_TRUE(r.text().empty());
    EXPECT_EQ(r.bytesReceived(), kSong.size());
    EXPECT_EQ(r.bytesExpected(), static_cast<int64_t>(kSong.size()));
    EXPECT_EQ(r.savedFrom(), 0u);
    EXPECT_TRUE(Slurp(file) == kSong);
    EXPECT_EQ(server.Last().headers.count("Range"), 0u);
}

TEST_F(HttpDownloadTest, ResumeAppendsThePartThatWasAskedFor) {
    // The file is 26 bytes longer than the resume point. It has to be cut back to 70,000 first, or
    // the junk would end up between the two halves.
    Put(file, kSong.substr(0, 70'000) + "junk past the resume point");
    HttpRequest r = Download("/song", 70'000, "\"v1\"");
    EXPECT_EQ(r.status(), 206) << r.error();
    EXPECT_EQ(r.savedFrom(), 70'000u);
    // Counts only this transfer: 130,000 bytes, not the 200,000 in the finished file.
    EXPECT_EQ(r.bytesReceived(), kSong.size() - 70'000);
    EXPECT_TRUE(Slurp(file) == kSong);
    auto seen = server.Last();
    EXPECT_EQ(seen.headers.find("Range")->second, "bytes=70000-");
    EXPECT_EQ(seen.headers.find("If-Range")->second, "\"v1\"");
}

TEST_F(HttpDownloadTest, ChangedFileStartsOverAndOtherAnswersLeaveItAlone) {
    // The tag no longer matches: the server sends the whole file, which replaces the part.
    Put(file, std::string(50'000, 'x'));
    // The route's tag is "v1", so "v0" gets a 200 with the whole file in spite of the Range
    // header.
    HttpRequest changed = Download("/song", 50'000, "\"v0\"");
    EXPECT_EQ(changed.status(), 200);
    EXPECT_EQ(changed.savedFrom(), 0u);
    EXPECT_TRUE(Slurp(file) == kSong);

    // An error page is kept in memory; the part on disk is untouched.
    Put(file, "part");
    // Resumes at 4, the length of "part". The 500 must neither extend nor cut the file.
    HttpRequest page = Download("/error-page", 4);
    EXPECT_EQ(page.outcome(), HttpOutcome::HttpStatusError);
    EXPECT_EQ(page.text(), "<html>oops</html>");
    EXPECT_EQ(Slurp(file), "part");

    // A 206 for bytes that were not asked for is refused before anything is written.
    HttpRequest wrong = Download("/wrong-part", 4);
    EXPECT_EQ(wrong.outcome(), HttpOutcome::ConnectionError);
    EXPECT_EQ(Slurp(file), "part");
}

TEST_F(HttpDownloadTest, FailureKindsTellNoNetworkFromServerDown) {
    HttpRequest refused = HttpClient::Get().GetText("http://127.0.0.1:1/x");
    // The .invalid top-level domain is reserved and never resolves, so this fails at the name
    // lookup, while the address above fails at the connection.
    HttpRequest noName = HttpClient::Get().GetText("http://no-such-host.invalid/x");
    ASSERT_TRUE(h.StepUntil([&] { return refused.Done() && noName.Done(); }, kMaxFrames));
    EXPECT_EQ(refused.failure(), HttpFailure::Refused) << refused.error();
    EXPECT_EQ(noName.failure(), HttpFailure::NoRoute) << noName.error();
    HttpRequest ok = Download("/song");
    EXPECT_EQ(ok.failure(), HttpFailure::None);
}

}  // namespace
