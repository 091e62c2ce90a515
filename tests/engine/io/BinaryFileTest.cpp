/*
 * Checks that values written through BinaryFile come back equal, and that a file which is absent,
 * of another shape or damaged reads as nullopt. Record travels through to_json and from_json,
 * which nlohmann finds by argument-dependent lookup, so both must stay in Record's namespace. The
 * log level depends on the failure: no Error for a missing file, a Warning for a type mismatch, an
 * Error for bytes that cannot be decoded.
 */
#include "engine/io/BinaryFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "tests/engine/io/TempDir.h"

namespace engine {
namespace {

// A record shaped like a catalogue song: what the save files hold besides lists of ids.
struct Record {
    std::string id;
    std::string songName;
    float speed = 1.0f;
    bool hasVocal = true;
    int week = 1;
    // Compares speed exactly, so 0.8f must survive the trip through the file without rounding.
    bool operator==(const Record&) const = default;
};

void to_json(nlohmann::json& j, const Record& r) {
    j = {{"id", r.id},
         {"songName", r.songName},
         {"speed", r.speed},
         {"hasVocal", r.hasVocal},
         {"week", r.week}};
}

void from_json(const nlohmann::json& j, Record& r) {
    // at() throws when j is not an object or lacks the key, so a list of strings fails here
    // instead of yielding default Records.
    j.at("id").get_to(r.id);
    j.at("songName").get_to(r.songName);
    j.at("speed").get_to(r.speed);
    j.at("hasVocal").get_to(r.hasVocal);
    j.at("week").get_to(r.week);
}

TEST(BinaryFile, ListsRoundTripAndAShorterListReplacesALongerOne) {
    test::TempDir tmp;
    std::string path = tmp / "list_new_songs_from_server.dat";
    std::vector<std::string> three = {"c", "a", "b"};
    ASSERT_TRUE(BinaryFile::WriteValue(path, three));
    EXPECT_EQ(BinaryFile::ReadValue<std::vector<std::string>>(path), three);

    ASSERT_TRUE(BinaryFile::WriteValue(path, std::vector<std::string>{"z"}));
    EXPECT_EQ(BinaryFile::ReadValue<std::vector<std::string>>(path), std::vector<std::string>{"z"});

    std::vector<Record> songs = {{"tutorial", "Hướng dẫn", 1.25f, false, 1},
                                 {"x_y", "Đường về", 0.8f, true, 3}};
    ASSERT_TRUE(BinaryFile::WriteValue(tmp / "list_songs_youtube.dat", songs));
    EXPECT_EQ(BinaryFile::ReadValue<std::vector<Record>>(tmp / "list_songs_youtube.dat"), songs);
}

TEST(BinaryFile, MissingWrongTypeAndDamagedReadAsNone) {
    test::TempDir tmp;
    LogCapture log;
    EXPECT_EQ(BinaryFile::ReadValue<std::vector<std::string>>(tmp / "never_saved.dat"),
              std::nullopt);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    ASSERT_TRUE(BinaryFile::WriteValue(tmp / "ids.dat", std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(BinaryFile::ReadValue<std::vector<Record>>(tmp / "ids.dat"), std::nullopt);
    EXPECT_EQ(BinaryFile::ReadValue<std::vector<int>>(tmp / "ids.dat"), std::nullopt);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ids.dat"));

    std::vector<Record> songs = {{"a", "A", 1.f, true, 1}};
    ASSERT_TRUE(BinaryFile::WriteValue(tmp / "songs.dat", songs));
    EXPECT_EQ(BinaryFile::ReadValue<std::vector<std::string>>(tmp / "songs.dat"), std::nullopt);

    // Cut in the middle, or not CBOR at all.
    auto bytes = Files::ReadBytes(tmp / "songs.dat");
    ASSERT_TRUE(bytes);
    // The array still announces one record, but its bytes stop halfway, so decoding runs out of
    // input.
    bytes->resize(bytes->size() / 2);
    ASSERT_TRUE(Files::WriteBytes(tmp / "cut.dat", *bytes));
    ASSERT_TRUE(Files::WriteText(tmp / "text.dat", "{\"not\": \"cbor\"}"));
    log.Clear();
    EXPECT_EQ(BinaryFile::Read(tmp / "cut.dat"), std::nullopt);
    // Read as CBOR, '{' is 0x7b, a text string with an eight-byte length; the next eight
    // characters give a huge count that the 15-byte file cannot meet.
    EXPECT_EQ(BinaryFile::Read(tmp / "text.dat"), std::nullopt);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

}  // namespace
}  // namespace engine
