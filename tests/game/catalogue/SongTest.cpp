/*
 * Checks the two ways of removing accents and the Song record built on them.
 * ConvertStringToUnUnicode replaces letters from a fixed table, while convertToUnSign3 also
 * handles decomposed and other accented letters. Song keeps accent-free copies of its name and
 * singer, and the tests follow these through the constructor, UpdateData and loading from JSON.
 * They also pin down the audio file names, the speed factor for each mode and what is left when
 * stored values are of the wrong kind.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/catalogue/Song.h"
#include "game/util/StringUtils.h"

using brindle::Song;
using brindle::StringUtils;

TEST(StringUtils, FoldingTable) {
    struct Case {
        const char* in;
        const char* table;  // ConvertStringToUnUnicode
        const char* nfd;    // convertToUnSign3
    };
    // Where the two expected columns differ, the functions differ: the table leaves combining
    // marks and letters such as "ñ" alone, and the other one strips them.
    const Case cases[] = {
        {"Đường", "Duong", "Duong"},
        {"plain ASCII 123 !?", "plain ASCII 123 !?", "plain ASCII 123 !?"},
        {"á Á ặ Ặ ự Ự ỵ Ỵ đ Đ", "a A a A u U y Y d D", "a A a A u U y Y d D"},
        // A decomposed letter: base "e" + combining acute U+0301.
        {"Ve\xCC\x81t", "Ve\xCC\x81t", "Vet"},
        // Accented letters outside Vietnamese are not in the table.
        {"Ñandū über", "Ñandū über", "Nandu uber"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::ConvertStringToUnUnicode(c.in), c.table) << c.in;
        EXPECT_EQ(StringUtils::convertToUnSign3(c.in), c.nfd) << c.in;
    }
}

// Every precomposed Vietnamese letter, both cases: the table agrees with decomposition.
TEST(StringUtils, TableCoversEveryVietnameseLetterInBothCases) {
    const char* letters =
        "áàảãạâấầẩẫậăắằẳẵặđéèẻẽẹêếềểễệíìỉĩịóòỏõọôốồổỗộơớờởỡợúùủũụưứừửữựýỳỷỹỵ"
        "ÁÀẢÃẠÂẤẦẨẪẬĂẮẰẲẴẶĐÉÈẺẼẸÊẾỀỂỄỆÍÌỈĨỊÓÒỎÕỌÔỐỒỔỖỘƠỚỜỞỠỢÚÙỦŨỤƯỨỪỬỮỰÝỲỶỸỴ";
    std::string folded = StringUtils::ConvertStringToUnUnicode(letters);
    // One byte for each letter, 67 in each case: 17 for a, 1 for đ, 11 for e, 5 for i, 17 for o,
    // 11 for u and 5 for y, and twice 67 is 134.
    EXPECT_EQ(folded.size(), 134u);
    EXPECT_EQ(folded, StringUtils::convertToUnSign3(letters));
    // A byte left over from a multi-byte letter falls outside this range whether char is signed or
    // not.
    for (char c : folded) EXPECT_TRUE(c >= 'A' && c <= 'z') << c;
}

TEST(StringUtils, BrokenUtf8IsLeftAsItIsByTheTable) {
    // The text is split into pieces because a hex escape takes in all hex digits that follow:
    // "\xC3" joined to "b" would be read as one escape.
    const std::string broken =
        "a\xE1\xBA"                   // cut-off ấ
        "\xC3"                        // lone lead byte
        "b\xC0\xA1\xFF\xE1\xBA\xA5";  // overlong, junk, then ấ
    // Only the last three bytes form a whole letter and become "a". The cut-off start of the same
    // letter stays, and so does the byte after it.
    EXPECT_EQ(StringUtils::ConvertStringToUnUnicode(broken),
              "a\xE1\xBA\xC3"
              "b\xC0\xA1\xFF"
              "a");
}

TEST(Song, FileNamesFollowTheFileIdAndTheVoiceTrack) {
    struct Case {
        const char* id;
        const char* fileId;
        bool hasVocal;
        const char* base;
        const char* inst;
        const char* voices;
    };
    const Case cases[] = {
        {"song", "", true, "song", "song_Inst", "song_Voices"},
        {"song", "x", true, "x", "x_Inst", "x_Voices"},
        {"song", "", false, "song", "song", "song"},
        {"song", "x", false, "x", "x", "x"},
    };
    // Without a voice track both names are the bare file id, with no suffix; an empty file id
    // falls back to the song's id.
    for (const auto& c : cases) {
        Song s(c.id, c.fileId, "Name", "Singer", false, false, true, c.hasVocal);
        EXPECT_EQ(s.GetFileID(), c.base);
        EXPECT_EQ(s.GetAudioFileIDInst(), c.inst);
        EXPECT_EQ(s.GetAudioFileIDVoices(), c.voices);
    }
}

TEST(Song, ConstructorsDefaultsAndSpeedFactors) {
    // The four flags are unlock, IsOnline, hasSongData and hasVocal, in that order.
    Song full("id", "file", "Bài Hát", "Ca Sĩ", true, true, false, false);
    EXPECT_EQ(full.week, 1);
    EXPECT_EQ(full.speedMultipleEasy, 1);
    EXPECT_EQ(full.speedMultiple, 1);
    EXPECT_EQ(full.speedMultipleHard, 1);
    EXPECT_EQ(full.timeStart, 0);
    EXPECT_EQ(full.timeEnd, 0);
    EXPECT_EQ(full.costAds, 0);
    EXPECT_EQ(full.songNameUnicode, "Bai Hat");
    EXPECT_EQ(full.singerUnicode, "Ca Si");
    EXPECT_TRUE(full.unlock && full.IsOnline && !full.hasSongData && !full.hasVocal);

    Song empty;
    EXPECT_TRUE(empty.hasVocal);
    EXPECT_FALSE(empty.hasSongData);
    EXPECT_EQ(empty.GetFileID(), "");

    Song s;
    s.speedMultipleEasy = 0.5f;
    s.speedMultiple = 1.5f;
    s.speedMultipleHard = 2.5f;
    // Modes 0, 1 and 2 are easy, normal and hard; a mode outside them, such as 3 or -1, gets the
    // normal factor.
    const std::pair<int, float> modes[] = {{0, 0.5f}, {1, 1.5f}, {2, 2.5f}, {3, 1.5f}, {-1, 1.5f}};
    for (auto [mode, factor] : modes) EXPECT_EQ(s.GetSpeedMultiple(mode), factor) << mode;

    s.songName = "Mưa";
    s.singer = "Hà";
    // The accent-free copies are separate fields, so code that changes songName or singer directly
    // has to call this, or they keep the old text.
    s.UpdateData();
    EXPECT_EQ(s.songNameUnicode, "Mua");
    EXPECT_EQ(s.singerUnicode, "Ha");
}

TEST(Song, LogInfoAndStoredForm) {
    Song s("a-b_c-d", "", "Tên", "Người", false, true, true, true);
    s.week = 3;
    s.timeStart = 1.25f;
    s.costAds = 2;
    engine::LogCapture log;
    s.LogInfo();
    // The empty file id is logged as it is stored, without the fallback to the song's id that
    // GetFileID makes.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                             "id :: a-b_c-d - fileID ::  - songName :: Tên - singer :: Người - "
                             "unlock :: False - isOnline :: True - hasSongData :: True"));

    // Compares the stored forms, so each field that ToJson writes has to survive the round trip.
    // The accent-free name is checked separately below.
    Song back = Song::FromJson(s.ToJson());
    EXPECT_EQ(back.ToJson(), s.ToJson());
    EXPECT_EQ(back.songNameUnicode, "Ten");

    // Wrong kinds of value keep the defaults; nothing throws.
    Song odd = Song::FromJson(nlohmann::json{{"id", 5}, {"week", "x"}, {"hasVocal", false}});
    EXPECT_EQ(odd.id, "");
    EXPECT_EQ(odd.week, 1);
    // A value of the right kind is still taken when its neighbours are bad.
    EXPECT_FALSE(odd.hasVocal);
    // An array in place of an object gives a song with the defaults.
    EXPECT_EQ(Song::FromJson(nlohmann::json::array()).week, 1);
}
