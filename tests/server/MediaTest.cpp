// GET /media: only files inside the media folder, whatever the spelling; lengths, validators,
// ranges and a resumed download.
#include <sys/stat.h>

#include "tests/server/RawHttp.h"
#include "tests/server/ServerFixture.h"

namespace backend::test {
namespace {

class MediaTest : public ServerTest {
protected:
    void SetUp() override {
        // The base class creates the data folder and imports the songs, so it has to run before
        // files are added.
        ServerTest::SetUp();
        const std::string media = data_ / "media";
        WriteFile(media + "/songs/clip.mp3", FakeAudio("clip", 1, 100000));
        WriteFile(media + "/notes/readme.txt", "inside");
        // The text is a marker: finding it in a reply shows that a file from outside the media
        // folder was sent.
        WriteFile(data_ / "outside.txt", "SECRET-OUTSIDE");
        // The link's target exists, so a refusal cannot be put down to a dangling link.
        fs::create_symlink(data_ / "outside.txt", media + "/songs/link.mp3");
        // This link leads back to the data folder itself, so up/outside.txt names the marker file
        // through a linked folder.
        fs::create_symlink(data_.Path(), media + "/up");
        ::mkfifo((media + "/songs/pipe.mp3").c_str(), 0600);
        Start();
    }
    // Each line in headers must end with its own CRLF, since the next header is appended directly
    // after it.
    std::string Get(const std::string& target, const std::string& headers = "") {
        return RawExchange(service_->Port(), "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                                 headers + "Connection: close\r\n\r\n");
    }
};

TEST_F(MediaTest, NothingOutsideTheMediaFolderIsReachableInAnySpelling) {
    const std::string secretName = config_.credentialSecret;
    // The spellings differ in when the dots appear: %2e%2e becomes .. after one decoding,
    // %252e%252e only after a second. Others use backslashes, plain or as %5c, or a double slash
    // that could turn the rest into an absolute path.
    for (const char* target : {
             "/media/../backend.json",
             "/media/..%2fbackend.json",
             "/media/..%2Fbackend.json",
             "/media/%2e%2e/backend.json",
             "/media/%2E%2E%2Fbackend.json",
             "/media/songs/../../backend.json",
             "/media/songs/..%5c..%5cbackend.json",
             "/media/songs\\..\\..\\backend.json",
             "/media/%252e%252e/backend.json",
             "/media//etc/passwd",
             "/media/.%2e/backend.json",
             "/media/songs/link.mp3",   // a symbolic link out of the folder
             "/media/up/backend.json",  // a linked folder
             "/media/up/outside.txt",
             "/media/.hidden",
             "/media/songs/pipe.mp3",  // not a regular file
             "/media/songs/",
             "/media/",
             "/media/songs",
         }) {
        const std::string r = Get(target);
        const int status = StatusOf(r);
        EXPECT_TRUE(status == 400 || status == 404) << target << " -> " << status;
        EXPECT_EQ(r.find(secretName), std::string::npos) << target;
        EXPECT_EQ(r.find("SECRET-OUTSIDE"), std::string::npos) << target;
    }
    // The counterpart to the refusals: a plain file is served, and the query string does not
    // become part of its name.
    const std::string inside = Get("/media/notes/readme.txt?v=2");
    EXPECT_EQ(StatusOf(inside), 200);
    EXPECT_TRUE(inside.ends_with("\r\n\r\ninside"));
}

TEST_F(MediaTest, RangesAreAnsweredExactly) {
    const std::string body = ReadFile(data_ / "media/songs/clip.mp3");
    const uint64_t size = body.size();
    struct Case {
        std::string range;
        int status;
        // Both offsets are inclusive, so a case covers last - first + 1 bytes; the 416 cases leave
        // them at 0, unused.
        uint64_t first, last;  // of the bytes sent, for 200/206
    };
    // With 100000 bytes the last offset is 99999. "bytes=99990-" and "bytes=-10" both mean the
    // last 10 bytes; an end of 200000 is cut to 99999, and a suffix longer than the file gives all
    // of it, still as 206. Offset 100000 is just past the end and "-0" asks for no bytes, so both
    // get 416.
    for (const Case& c : std::vector<Case>{
             {"bytes=0-99", 206, 0, 99},
             {"bytes=99990-", 206, 99990, size - 1},
             {"bytes=-10", 206, size - 10, size - 1},
             {"bytes=99995-200000", 206, 99995, size - 1},
             {"bytes=-200000", 206, 0, size - 1},
             {"bytes=100000-", 416, 0, 0},
             {"bytes=-0", 416, 0, 0},
             {"bytes=0-1,5-6", 200, 0, size - 1},  // several ranges: the whole file
             // httplib itself refuses a Range header it cannot read, before any handler runs.
             {"items=0-5", 416, 0, 0},
             {"bytes=9-3", 416, 0, 0},
         }) {
        auto r = Client().Get("/media/songs/clip.mp3", {{"Range", c.range}});
        ASSERT_TRUE(r) << c.range;
        EXPECT_EQ(r->status, c.status) << c.range;
        if (c.status == 416) {
            // The size is expected only where the media handler itself answers; the last two cases
            // never reach it.
            if (c.range.starts_with("bytes=") && c.range != "bytes=9-3") {
                EXPECT_EQ(r->get_header_value("Content-Range"), "bytes */" + std::to_string(size));
            }
            continue;
        }
        // The bodies are compared inside EXPECT_TRUE so that a failure prints their length instead
        // of binary data.
        EXPECT_TRUE(r->body == body.substr(c.first, c.last - c.first + 1))
            << c.range << ": " << r->body.size() << " bytes";
        if (c.status == 206) {
            EXPECT_EQ(r->get_header_value("Content-Range"), "bytes " + std::to_string(c.first) +
                                                                "-" + std::to_string(c.last) + "/" +
                                                                std::to_string(size))
                << c.range;
        }
    }
}

TEST_F(MediaTest, ABrokenDownloadResumesWhereItStopped) {
    auto head = Client().Get("/media/songs/clip.mp3", {{"Range", "bytes=0-40959"}});
    ASSERT_TRUE(head && head->status == 206);
    const std::string etag = head->get_header_value("ETag");
    // The first part is offsets 0 to 40959, 40960 bytes, so its length is also the offset of the
    // next byte. The matching tag in If-Range lets the service answer with just the rest.
    auto rest = Client().Get(
        "/media/songs/clip.mp3",
        {{"Range", "bytes=" + std::to_string(head->body.size()) + "-"}, {"If-Range", etag}});
    ASSERT_TRUE(rest && rest->status == 206);
    EXPECT_EQ(head->body + rest->body, ReadFile(data_ / "media/songs/clip.mp3"));

    // The file changed since the first part: If-Range no longer matches, the whole file comes.
    auto stale = Client().Get("/media/songs/clip.mp3",
                              {{"Range", "bytes=40960-"}, {"If-Range", "\"not-the-tag\""}});
    ASSERT_TRUE(stale);
    // The file on disk is unchanged here; a tag that does not match plays the old one. Status 200
    // tells the client to start over instead of appending to its 40960 bytes.
    EXPECT_EQ(stale->status, 200);
    EXPECT_EQ(stale->body.size(), 100000u);
}

TEST_F(MediaTest, TheValidatorSparesAnUnchangedDownload) {
    auto first = Client().Get("/media/songs/clip.mp3");
    ASSERT_TRUE(first && first->status == 200);
    EXPECT_EQ(first->get_header_value("Content-Length"), "100000");
    EXPECT_EQ(first->get_header_value("Content-Type"), "audio/mpeg");
    EXPECT_EQ(first->get_header_value("Accept-Ranges"), "bytes");
    const std::string etag = first->get_header_value("ETag");
    ASSERT_FALSE(etag.empty());
    // Each form must count as a match: the tag itself, its weak form, the tag as second in a list,
    // and the star that matches any existing file.
    for (const std::string& v : {etag, "W/" + etag, "\"x\", " + etag, std::string("*")}) {
        auto again = Client().Get("/media/songs/clip.mp3", {{"If-None-Match", v}});
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, 304) << v;
        EXPECT_EQ(again->body, "");
    }
    auto other = Client().Get("/media/songs/clip.mp3", {{"If-None-Match", "\"x\""}});
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);

    // A new file under the same name gets a new tag.
    WriteFile(data_ / "media/songs/clip.mp3", FakeAudio("clip", 2, 100001));
    auto changed = Client().Get("/media/songs/clip.mp3", {{"If-None-Match", etag}});
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_NE(changed->get_header_value("ETag"), etag);
}

TEST_F(MediaTest, RequestsThatAreNotHttpGet4xxAndTheServiceGoesOn) {
    for (const std::string& junk : {std::string("HELLO\r\n\r\n"), std::string("GET\r\n\r\n"),
                                    std::string("GET /media/x HTTP/1.1\r\nBad header\r\n\r\n"),
                                    std::string(9000, 'A') + "\r\n\r\n"}) {
        // Status 0 means the reply was empty or too short for a status line, as when the
        // connection is just closed. A 5xx would fail.
        const int status = StatusOf(RawExchange(service_->Port(), junk));
        EXPECT_TRUE(status == 0 || (status >= 400 && status < 500)) << status;
    }
    EXPECT_EQ(StatusOf(Get("/media/notes/readme.txt")), 200);
}

}  // namespace
}  // namespace backend::test
