/*
 * Table-driven tests for the checks that an id and a slash-separated resource name must pass, and
 * for the form in which an id is logged. QuoteIdForLog also labels the failures of the id table,
 * so ids holding a NUL or a newline stay readable there.
 */
#include "engine/io/IdCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(IdCheck, AcceptsOnlyPlainSegments) {
    struct Case {
        std::string id;
        bool safe;
    };
    // 128 bytes is the longest id accepted. The NUL case needs its explicit length of 3: built
    // from the bare literal it would end at "a", an accepted id.
    const Case cases[] = {
        {"tutorial", true},
        {"son-tung_lac-troi", true},
        {"Song.v2", true},
        {"a", true},
        {std::string(128, 'x'), true},
        {std::string(129, 'x'), false},
        {"", false},
        {".hidden", false},
        {".", false},
        {"..", false},
        {"a..b", false},
        {"a/b", false},
        {"a\\b", false},
        {"a b", false},
        {"con:", false},
        {"đường", false},
        {std::string("a\0b", 3), false},
        {"a\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSafeId(c.id), c.safe) << QuoteIdForLog(c.id);
}

TEST(IdCheck, ResourceNamesAreSafeSegmentsJoinedBySlash) {
    struct Case {
        std::string name;
        bool safe;
    };
    const Case cases[] = {
        {"Level/song-hard", true},
        {"maps/tutorial", true},
        {"MusicData/x_Inst.mp3", true},
        {"list_songs_youtube", true},
        {"/etc/passwd", false},
        {"Level/", false},
        {"Level//x", false},
        {"Level/../x", false},
        {"../x", false},
        {"maps/.git", false},
        {std::string(600, 'a'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSafeResourceName(c.name), c.safe) << c.name;
}

TEST(IdCheck, LoggedFormEscapesControlBytesAndIsBounded) {
    EXPECT_EQ(QuoteIdForLog("ok"), "\"ok\"");
    // The quote is escaped too, so a quote inside the id can't pass for the closing one.
    EXPECT_EQ(QuoteIdForLog("a\nb\"c"), "\"a\\x0ab\\x22c\"");
    std::string logged = QuoteIdForLog(std::string(10000, 'z'));
    EXPECT_LT(logged.size(), 200u);
    EXPECT_NE(logged.find("10000 bytes"), std::string::npos);
}

}  // namespace
}  // namespace engine
