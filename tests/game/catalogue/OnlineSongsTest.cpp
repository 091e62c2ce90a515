// The online-song list and the stored song records of the backend's list: what becomes a
// song, and what outside data is skipped instead of trusted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "engine/testing/Harness.h"
#include "game/catalogue/OnlineSongs.h"

namespace {

using brindle::OnlineSongs;
using engine::LogLevel;

// Eight entries go in and three come out. The unsafe id, the repeated "o1", the missing id, the id
// that is a number and the entry that is no object are dropped, and the rest keep their order.
TEST(OnlineSongs, EntriesBecomeOnlineSongsInOrder) {
    engine::LogCapture log;
    auto songs = OnlineSongs::Parse(R"({"list_songs": [
        {"youtube_id": "o1", "songName": "Chuyến Tàu Đêm", "singer": "Sóng", "start_time": 12.5,
         "end_time": 190, "cost": 2, "has_song_data": true},
        {"youtube_id": "o2"},
        {"youtube_id": "../o3", "songName": "unsafe id"},
        {"youtube_id": "o1", "songName": "again"},
        {"songName": "no id"},
        {"youtube_id": 7},
        "not an object",
        {"youtube_id": "o4", "songName": 5, "cost": -3, "start_time": "soon"}
    ]})",
                                    "test");
    // Stops the test here on a wrong count, since the lines below index up to songs[2].
    ASSERT_EQ(songs.size(), 3u);
    const auto& a = *songs[0];
    EXPECT_EQ(a.id, "o1");
    EXPECT_EQ(a.songName, "Chuyến Tàu Đêm");
    // The input has no such key: the accent-free name is worked out from songName while parsing.
    EXPECT_EQ(a.songNameUnicode, "Chuyen Tau Dem");
    EXPECT_EQ(a.singer, "Sóng");
    EXPECT_TRUE(a.IsOnline);
    EXPECT_FALSE(a.unlock);
    EXPECT_TRUE(a.hasSongData);
    EXPECT_TRUE(a.hasVocal);
    EXPECT_TRUE(a.fileId.empty());
    EXPECT_FLOAT_EQ(a.timeStart, 12.5f);
    EXPECT_FLOAT_EQ(a.timeEnd, 190);
    EXPECT_EQ(a.costAds, 2);
    const auto& b = *songs[1];
    EXPECT_EQ(b.id, "o2");
    EXPECT_EQ(b.songName, "");
    EXPECT_FALSE(b.hasSongData) << "false when the key is absent";
    EXPECT_EQ(b.costAds, 0);
    // Dropped entries leave no holes, so index 2 is "o4". Its wrong kinds of value cost it only
    // those fields, not its place in the list.
    const auto& c = *songs[2];
    EXPECT_EQ(c.songName, "") << "a name that is not a text";
    EXPECT_EQ(c.costAds, 0) << "a negative price is free";
    EXPECT_EQ(c.timeStart, 0);
    // A lower bound: five entries are dropped, and the bad fields of "o4" may add warnings of
    // their own.
    EXPECT_GE(log.Count(LogLevel::Warning), 5);
}

TEST(OnlineSongs, AListThatIsNotOneGivesNoSongs) {
    for (const char* text : {"", "[]", "{\"list_songs\": 3}", "{\"songs\": []}", "{oops"}) {
        // A new capture for each text, so an error logged for an earlier one can't satisfy the
        // check.
        engine::LogCapture log;
        EXPECT_TRUE(OnlineSongs::Parse(text, "bad").empty()) << text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Online song list bad")) << text;
    }
}

TEST(OnlineSongs, TheBuiltInListIsThere) {
    engine::HarnessOptions o;
    o.assetsDir = std::string(BRINDLE_SOURCE_DIR) + "/content";
    engine::Harness h(o);
    auto songs = OnlineSongs::LoadBuiltIn();
    ASSERT_FALSE(songs.empty());
    for (const auto& s : songs) EXPECT_TRUE(s->IsOnline) << s->id;
}

TEST(OnlineSongs, AStoredRecordThatIsNotASongIsSkipped) {
    engine::LogCapture log;
    // The parse result is dereferenced unchecked, so each text given here must be valid JSON, even
    // those that are no song.
    auto j = [](const char* text) { return *engine::Json::Parse(text); };
    // The first argument ends up as the file id and the last one as the unlock state; neither is
    // read from the record.
    auto song = OnlineSongs::FromSongInfo(
        "srv", j(R"({"song_name": "Đêm", "singer_name": "Ai", "is_online_song": true})"), true);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->fileId, "srv");
    EXPECT_TRUE(song->IsOnline);
    EXPECT_TRUE(song->unlock);
    EXPECT_FALSE(song->hasSongData);
    EXPECT_EQ(song->songNameUnicode, "Dem");
    for (const char* bad : {R"({"song_name": 3, "singer_name": "x"})", R"({"singer_name": "x"})",
                            R"(["song_name"])", "null"}) {
        EXPECT_EQ(OnlineSongs::FromSongInfo("srv", j(bad), false), nullptr) << bad;
    }
    // The capture spans the whole test, so four warnings for four bad records leave none for the
    // good one.
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);
}

}  // namespace
