/*
 * Checks how the built-in song catalogue is read from JSON text, filled by hand and replaced at
 * run time. Parsing gives a SongData that holds the songs and separate id lists; bad entries are
 * left out and logged, while loadFailed tells whether the list as a whole could be read. The
 * built-in list is shared by the whole process and follows the assets path, so the test that moves
 * that path has to reload the list after each change and put both back at the end. The last test
 * runs the same parser over the real song list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/testing/Harness.h"
#include "game/catalogue/SongData.h"

using brindle::SongData;
using engine::LogLevel;

TEST(SongData, ReadsTheListInOrderWithBuiltInDefaults) {
    engine::LogCapture log;
    auto data = SongData::FromJsonText(R"({
      "songs": [
        {"id": "ca-si_bai-mot", "songName": "Bài Một", "singer": "Ca Sĩ", "week": 2,
         "speedMultipleHard": 1.5, "compose": {"tempo": 120}},
        {"id": "tutorial", "fileId": "tut", "songName": "Tutorial", "singer": "Coach",
         "hasVocal": false, "hasSongData": false, "timeStart": 1.5},
        {"id": "../escape", "songName": "x", "singer": "y"},
        {"id": "ok", "fileId": "bad/file", "songName": "x", "singer": "y"},
        {"id": "ca-si_bai-mot", "songName": "again", "singer": "y"},
        {"songName": "no id"}
      ],
      "listSongIds": ["ca-si_bai-mot", "tutorial", "../x", 5],
      "listSongIdsDefaultUnlock": ["tutorial"],
      "listNewsSongIds": ["ca-si_bai-mot"]
    })",
                                       "test");
    ASSERT_FALSE(data->loadFailed);
    // Four of the six entries go: an unsafe id, an unsafe file id, a repeated id and a missing id.
    // One bad field is enough here, as "ok" has a good id but a file id with a slash.
    ASSERT_EQ(data->listSong.size(), 2u);
    const auto& first = *data->listSong[0];
    EXPECT_EQ(first.id, "ca-si_bai-mot");
    EXPECT_EQ(first.songNameUnicode, "Bai Mot");
    EXPECT_EQ(first.singerUnicode, "Ca Si");
    EXPECT_EQ(first.week, 2);
    // Mode 2 is the hard one, so this reads speedMultipleHard.
    EXPECT_EQ(first.GetSpeedMultiple(2), 1.5f);
    EXPECT_TRUE(first.hasSongData);  // built-in songs have charts unless they say not
    EXPECT_TRUE(first.hasVocal);
    EXPECT_FALSE(first.unlock);

    const auto& tut = *data->Find("tutorial");
    EXPECT_EQ(tut.GetFileID(), "tut");
    EXPECT_FALSE(tut.hasVocal);
    EXPECT_FALSE(tut.hasSongData);
    EXPECT_FLOAT_EQ(tut.timeStart, 1.5f);
    EXPECT_EQ(data->Find("absent"), nullptr);

    // The unsafe "../x" and the number 5 are dropped without disturbing the order of the others.
    EXPECT_EQ(data->listSongIds, (std::vector<std::string>{"ca-si_bai-mot", "tutorial"}));
    EXPECT_EQ(data->listSongIdsDefaultUnlock, std::vector<std::string>{"tutorial"});
    EXPECT_EQ(data->listNewsSongIds, std::vector<std::string>{"ca-si_bai-mot"});
    // Two unsafe songs, one repeat, one without id, two unsafe list entries.
    EXPECT_EQ(log.Count(LogLevel::Error), 6);
}

TEST(SongData, AddSongAndClearData) {
    SongData data;
    // The order is name, file id, singer, id. All four are strings, so a swap would still compile;
    // the checks below catch it.
    data.AddSong("Tên", "file", "Người", "id");
    ASSERT_EQ(data.listSong.size(), 1u);
    const auto& s = *data.listSong[0];
    EXPECT_EQ(s.id, "id");
    EXPECT_EQ(s.GetFileID(), "file");
    EXPECT_EQ(s.songNameUnicode, "Ten");
    EXPECT_TRUE(s.hasSongData && s.hasVocal && !s.unlock && !s.IsOnline);
    data.ClearData();
    EXPECT_TRUE(data.listSong.empty());
}

TEST(SongData, BuiltInListComesFromTheSongsResource) {
    engine::Harness h;
    // This folder lies beside the harness's data folder, not inside it, so the test removes it
    // itself at the end.
    const std::string assets = h.dataDir() + "-assets";
    engine::Paths::SetAssetsPath(assets);

    // The list is kept between calls, so a new assets path shows only after a reload.
    SongData::ReloadBuiltIn();
    EXPECT_TRUE(SongData::BuiltIn().loadFailed);  // nothing shipped yet
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "songs.json"));

    ASSERT_TRUE(engine::Files::WriteText(
        assets + "/songs.json",
        R"({"songs": [{"id": "a", "songName": "A", "singer": "S"}], "listSongIds": ["a"],
            "listSongIdsDefaultUnlock": ["tutorial"], "listNewsSongIds": ["a"]})"));
    // Taken before the reload and read after it: a reload has to build a new list and keep the old
    // one alive, not refill it in place, or loadFailed would read false here.
    const SongData& before = SongData::BuiltIn();
    SongData::ReloadBuiltIn();
    const SongData& after = SongData::BuiltIn();
    EXPECT_TRUE(before.loadFailed);  // a reference to the old list stays valid
    ASSERT_FALSE(after.loadFailed);
    EXPECT_EQ(after.listSongIds, std::vector<std::string>{"a"});

    // The path is put back and the list reloaded before the folder goes, so later tests don't
    // carry on with the one-song list.
    engine::Paths::SetAssetsPath("");
    SongData::ReloadBuiltIn();
    std::filesystem::remove_all(assets);
}

// The list the game ships: the built copy, or its source when this build made no content.
TEST(SongData, ShippedListIsConsistent) {
    auto text = engine::Files::ReadText(std::string(BRINDLE_TEST_ASSETS_DIR) + "/songs.json");
    if (!text)
        text = engine::Files::ReadText(std::string(BRINDLE_SOURCE_DIR) + "/content/songs.json");
    ASSERT_TRUE(text);
    auto data = SongData::FromJsonText(*text, "songs.json");
    ASSERT_FALSE(data->loadFailed);
    // Exact counts: adding or removing a song or a news entry in the shipped list means changing
    // these numbers too.
    EXPECT_EQ(data->listSong.size(), 22u);
    EXPECT_EQ(data->listNewsSongIds.size(), 6u);
    // Equal sizes are required first because the loop uses one index for both lists. It then
    // demands the same order, not just the same ids.
    ASSERT_EQ(data->listSongIds.size(), data->listSong.size());
    for (size_t i = 0; i < data->listSong.size(); ++i)
        EXPECT_EQ(data->listSongIds[i], data->listSong[i]->id);
    EXPECT_EQ(data->listSongIdsDefaultUnlock, std::vector<std::string>{"tutorial"});
    for (const auto& id : data->listNewsSongIds) EXPECT_NE(data->Find(id), nullptr) << id;
}
