/*
 * Checks how a song's tracks are found, decoded, played together and freed. A test writes short
 * tones into the downloaded or the shipped folder, makes a player whose ready and error events
 * feed two counters, and calls LoadSongAudio. Decoding runs on worker threads and its results
 * arrive during a step, so Settle() has to come between loading and checking. Where the order of
 * finishing matters, a test swaps in its own clipLoader and hands the clips over by hand. The last
 * test leaves the fixture aside and looks at the built assets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEncode.h"
#include "engine/testing/AudioTesting.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/testing/Harness.h"
#include "game/catalogue/SongData.h"
#include "game/session/music/MusicPlayer.h"

using brindle::SongAudioFiles;
using brindle::MusicPlayer;
using brindle::Song;
using brindle::SongRef;
using engine::LogLevel;

namespace {

// The tones are made at this rate, and a 1/60 s frame of mixing moves a source on by 44100 / 60 =
// 735 samples.
constexpr int RATE = 44100;  // Hz

// hasVocal decides between one track and an _Inst and _Voices pair. The files are named after
// fileId when one is given, otherwise after id.
SongRef MakeSong(const std::string& id, bool hasVocal, const std::string& fileId = "") {
    return std::make_shared<Song>(id, fileId, "Name", "Singer", false, false, true, hasVocal);
}

// A harness with loopback audio, a persistent folder (the harness's) and a streaming-assets
// folder of its own; tracks are written as WAV (fast to make and decode) unless asked for MP3.
class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::InstallLoopbackAudio(h_);
        streaming_ = h_.dataDir() + "-assets";
        engine::Paths::SetAssetsPath(streaming_);
    }
    // The assets path is shared by the whole process, so it is put back before the folder goes;
    // the next test would otherwise inherit a path to a deleted folder.
    void TearDown() override {
        engine::Paths::SetAssetsPath("");
        std::filesystem::remove_all(streaming_);
    }

    enum class Where { Downloaded, Shipped };
    // A failed ASSERT leaves just this helper and the test goes on, so a track that could not be
    // written also shows up in the checks after it.
    void Track(Where where, const std::string& name, double seconds, bool mp3 = false) {
        auto pcm = engine::MakeTone(seconds, 2, RATE, 440);
        auto bytes = mp3 ? engine::EncodeMp3(pcm, 2, RATE) : engine::EncodeWav(pcm, 2, RATE);
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(engine::Files::WriteBytes(PathOf(where, name), bytes));
    }
    // Takes the bytes as they are, even none at all, to make files that Track() would not write.
    void RawTrack(Where where, const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(engine::Files::WriteBytes(PathOf(where, name), bytes));
    }
    // The name ends in .mp3 even when Track() writes WAV data, so decoding has to go by the
    // content and not by the ending.
    std::string PathOf(Where where, const std::string& name) const {
        return (where == Where::Downloaded ? h_.dataDir() : streaming_) + "/MusicData/" + name +
               ".mp3";
    }

    // Subscribes before the player is handed out, because LoadSongAudio can report an error within
    // the call. The counters are shared by all players of a test, so a test that makes several has
    // to reset them.
    MusicPlayer* MakePlayer() {
        player_ = engine::GameObject::Create("MusicPlayer")->AddComponent<MusicPlayer>();
        player_->onLoadMusicCompleted.Subscribe([this] { ++completed_; });
        player_->onLoadMusicError.Subscribe([this] { ++errors_; });
        return player_;
    }
    // Steps until the decodes have been handed back (they run on worker threads).
    void Settle() {
        // Waiting for the workers is not enough: the step after it delivers the result. Further
        // rounds pick up a load that a step itself has started.
        for (int i = 0; i < 3; ++i) {
            engine::AudioClip::WaitForPendingLoads();
            h_.Step();
        }
    }

    engine::Harness h_;
    std::string streaming_;
    MusicPlayer* player_ = nullptr;
    // Counts rather than flags, so that a second report of the same load is noticed.
    int completed_ = 0;
    int errors_ = 0;
};

}  // namespace

TEST_F(MusicPlayerTest, MakesItsTwoSourcesAsChildren) {
    MusicPlayer* p = MakePlayer();
    ASSERT_TRUE(p->audioSource && p->audioSource2);
    EXPECT_EQ(p->audioSource->transform()->Parent(), p->transform());
    EXPECT_EQ(p->audioSource2->transform()->Parent(), p->transform());
    EXPECT_EQ(p->audioSource->volume(), 1.0f);
    EXPECT_TRUE(h_.log().Contains(LogLevel::Info, "Init audio source"));
}

TEST_F(MusicPlayerTest, OneTrackSongLoadsItsBaseFileAndIsReadyOnce) {
    // The two lengths tell the files apart: a GetLength() of 1 s proves that the base file was
    // taken.
    Track(Where::Shipped, "solo", 1.0);
    Track(Where::Shipped, "solo_Inst", 2.0);  // must not be picked for a one-track song
    MusicPlayer* p = MakePlayer();
    p->LoadSongAudio(MakeSong("solo", false));
    EXPECT_EQ(completed_, 0);  // decoding, never within the call
    Settle();
    EXPECT_EQ(completed_, 1);
    EXPECT_TRUE(p->isComplete);
    EXPECT_FLOAT_EQ(p->GetLength(), 1.0f);
    EXPECT_EQ(p->audioSource2->clip(), nullptr);
    EXPECT_TRUE(h_.log().Contains(LogLevel::Info, "load from directory :: path :: file://" +
                                                      streaming_ + "/MusicData/solo.mp3"));
    EXPECT_TRUE(h_.log().Contains(LogLevel::Info, "Load song complete  audio 1 "));
    // Asking again after the song is ready must not raise the event a second time.
    p->CheckLoadSongComplete();
    EXPECT_EQ(completed_, 1);
}

TEST_F(MusicPlayerTest, TwoTrackSongLoadsInstAndVoicesFromTheFileId) {
    Track(Where::Shipped, "base_Inst", 1.0, /*mp3=*/true);
    Track(Where::Shipped, "base_Voices", 1.0, /*mp3=*/true);
    MusicPlayer* p = MakePlayer();
    // No file carries the name "song-id", so loading works only if the file id is used.
    p->LoadSongAudio(MakeSong("song-id", true, "base"));
    Settle();
    EXPECT_EQ(completed_, 1);
    EXPECT_EQ(errors_, 0);
    ASSERT_TRUE(p->audioSource->clip() && p->audioSource2->clip());
    // Tagged MP3 decodes sample-exact.
    EXPECT_EQ(p->audioSource->clip()->samples(), RATE);
    EXPECT_TRUE(h_.log().Contains(LogLevel::Info, "Load song complete  audio 1  audio 2"));
}

// The voice track may finish first or second: ready exactly once, when both hold audio.
TEST_F(MusicPlayerTest, ReadyOnceInEitherFinishOrder) {
    Track(Where::Shipped, "duet_Inst", 0.5);
    Track(Where::Shipped, "duet_Voices", 0.5);
    for (bool voicesFirst : {true, false}) {
        completed_ = 0;
        MusicPlayer* p = MakePlayer();
        std::vector<std::pair<std::string, engine::AudioClip::LoadCallback>> pending;
        // Keeps each request instead of decoding it, so the test decides which track finishes
        // first.
        p->clipLoader = [&](std::string path, engine::AudioClip::LoadCallback done) {
            pending.emplace_back(path, std::move(done));
        };
        p->LoadSongAudio(MakeSong("duet", true));
        ASSERT_EQ(pending.size(), 2u);  // both requested at once
        // Does the loader's work for one request: decodes the file on the spot, hands over clip
        // and error, and steps once. Request 0 is the instrumental and 1 the voices.
        auto finish = [&](size_t i) {
            auto r = engine::AudioClip::DecodeFile(pending[i].first);
            pending[i].second(r.clip, r.error);
            h_.Step();
        };
        finish(voicesFirst ? 1 : 0);
        EXPECT_EQ(completed_, 0) << "voices first: " << voicesFirst;
        finish(voicesFirst ? 0 : 1);
        EXPECT_EQ(completed_, 1) << "voices first: " << voicesFirst;
        h_.Step(3);
        p->CheckLoadSongComplete();
        EXPECT_EQ(completed_, 1);
        // The player's clipLoader refers to this pass's pending list, so the player is destroyed
        // before the list goes out of scope.
        engine::Destroy(p->gameObject());
        h_.Step();
    }
}

TEST_F(MusicPlayerTest, DownloadedFileWinsOverTheShippedOne) {
    // Again the length tells which file was loaded: 2 s shipped, 1 s downloaded.
    Track(Where::Shipped, "dl", 2.0);
    Track(Where::Downloaded, "dl", 1.0);
    MusicPlayer* p = MakePlayer();
    p->LoadSongAudio(MakeSong("dl", false));
    Settle();
    EXPECT_EQ(completed_, 1);
    EXPECT_FLOAT_EQ(p->GetLength(), 1.0f);
    EXPECT_TRUE(h_.log().Contains(LogLevel::Info, "load from directory :: path :: file://" +
                                                      h_.dataDir() + "/MusicData/dl.mp3"));
}

// Every way a track can fail is reported, once, and the song never becomes ready.
TEST_F(MusicPlayerTest, FailedTracksAreReportedNotWaitedFor) {
    auto mp3 = engine::EncodeMp3(engine::MakeTone(1.0, 2, RATE, 440), 2, RATE);
    struct Case {
        const char* name;
        std::function<void()> setUp;
        SongRef song;
        bool atOnce;  // reported within LoadSongAudio
    };
    // A missing file or a refused id is known before any decoding and is reported within the call;
    // damaged content shows only once a worker has read it. Each case has its own song id, since
    // the files written by earlier cases stay in the folders.
    std::vector<Case> cases = {
        {"no file at all", [] {}, MakeSong("nothing", false), true},
        {"voice track missing", [&] { Track(Where::Shipped, "half_Inst", 0.5); },
         MakeSong("half", true), true},
        {"unsafe id", [] {}, MakeSong("../escape", false), true},
        {"cut-off download",
         [&] {
             // The first half of a good MP3 still begins like one, so a decoder could return a
             // shortened clip. It has to count as an error all the same.
             RawTrack(Where::Downloaded, "cut",
                      std::vector<uint8_t>(mp3.begin(), mp3.begin() + long(mp3.size() / 2)));
         },
         MakeSong("cut", false), false},
        {"not audio", [&] { RawTrack(Where::Shipped, "junk", std::vector<uint8_t>(4000, 'x')); },
         MakeSong("junk", false), false},
        {"empty file", [&] { RawTrack(Where::Shipped, "empty", {}); }, MakeSong("empty", false),
         false},
    };
    for (auto& c : cases) {
        completed_ = errors_ = 0;
        c.setUp();
        MusicPlayer* p = MakePlayer();
        p->LoadSongAudio(c.song);
        EXPECT_EQ(errors_, c.atOnce ? 1 : 0) << c.name;
        Settle();
        EXPECT_EQ(errors_, 1) << c.name;
        EXPECT_EQ(completed_, 0) << c.name;
        EXPECT_FALSE(p->isComplete) << c.name;
        // Applies to the cases that fail at once. A damaged file does exist, so for those the
        // availability check may well say yes.
        EXPECT_FALSE(SongAudioFiles::IsSongAudioAvailable(*c.song) && c.atOnce) << c.name;
        engine::Destroy(p->gameObject());
        h_.Step();
    }
}

TEST_F(MusicPlayerTest, AvailabilityChecksExactlyTheFilesThatLoad) {
    Track(Where::Shipped, "pair_Inst", 0.1);
    EXPECT_FALSE(SongAudioFiles::IsSongAudioAvailable(*MakeSong("pair", true)));  // no voices yet
    // The voices go into the other folder on purpose: each track is looked up by itself, so a pair
    // may be split between downloaded and shipped.
    Track(Where::Downloaded, "pair_Voices", 0.1);
    EXPECT_TRUE(SongAudioFiles::IsSongAudioAvailable(*MakeSong("pair", true)));
    EXPECT_FALSE(SongAudioFiles::IsSongAudioAvailable(*MakeSong("pair", false)));  // "pair.mp3"
    EXPECT_EQ(SongAudioFiles::TrackFileIDs(*MakeSong("pair", true, "f")),
              (std::vector<std::string>{"f_Inst", "f_Voices"}));
    EXPECT_EQ(SongAudioFiles::TrackFileIDs(*MakeSong("pair", false)),
              std::vector<std::string>{"pair"});
    EXPECT_FALSE(SongAudioFiles::ResolveTrack("../pair_Inst"));
}

// Both tracks start, pause and seek in the same mixer update: the voice never drifts.
TEST_F(MusicPlayerTest, PlayPauseAndSeekMoveBothTracksTogether) {
    Track(Where::Shipped, "lock_Inst", 3.0);
    Track(Where::Shipped, "lock_Voices", 3.0);
    MusicPlayer* p = MakePlayer();
    p->LoadSongAudio(MakeSong("lock", true));
    Settle();
    ASSERT_EQ(completed_, 1);
    auto* a = p->audioSource.get();
    auto* b = p->audioSource2.get();

    p->Play();
    // 30 frames of 735 samples are 22050, half of RATE.
    h_.Step(30);  // 0.5 s of loopback mixing
    EXPECT_EQ(a->timeSamples(), RATE / 2);
    EXPECT_EQ(b->timeSamples(), a->timeSamples());
    EXPECT_FLOAT_EQ(p->GetTime(), 0.5f);

    // Seeks while playing: 2 s is sample 88200, and six more frames bring both sources to 92610.
    p->ChangeTime(2.0f);
    h_.Step(6);
    EXPECT_EQ(a->timeSamples(), 2 * RATE + 6 * 735);
    EXPECT_EQ(b->timeSamples(), a->timeSamples());

    p->Pause();
    const int64_t held = a->timeSamples();
    h_.Step(20);
    EXPECT_EQ(a->timeSamples(), held);
    EXPECT_EQ(b->timeSamples(), held);
    // Goes on from the held position and not from the start: 92610 + 4410 = 97020.
    p->Play();  // resumes both
    h_.Step(6);
    EXPECT_EQ(a->timeSamples(), held + 6 * 735);
    EXPECT_EQ(b->timeSamples(), a->timeSamples());

    // true addresses the voice source and false the instrumental; setting one leaves the other as
    // it was.
    p->SetVolume(true, 0);
    EXPECT_EQ(b->volume(), 0.0f);
    EXPECT_EQ(a->volume(), 1.0f);
    p->SetVolume(false, 0.25f);
    EXPECT_EQ(a->volume(), 0.25f);
}

TEST_F(MusicPlayerTest, ANewSongReplacesTheOldOnesAudio) {
    Track(Where::Shipped, "first_Inst", 1.0);
    Track(Where::Shipped, "first_Voices", 1.0);
    Track(Where::Shipped, "second_Inst", 2.0);
    Track(Where::Shipped, "second_Voices", 2.0);
    MusicPlayer* p = MakePlayer();
    p->LoadSongAudio(MakeSong("first", true));
    Settle();
    ASSERT_EQ(completed_, 1);

    // The first song's voices are still in the voice source while the second loads: they must
    // not count as the second song's voice track.
    std::vector<std::pair<std::string, engine::AudioClip::LoadCallback>> pending;
    p->clipLoader = [&](std::string path, engine::AudioClip::LoadCallback done) {
        pending.emplace_back(path, std::move(done));
    };
    p->LoadSongAudio(MakeSong("second", true));
    // Checked before any new clip is decoded, so the old audio is dropped by the load call itself
    // and the two songs are not in memory together.
    EXPECT_EQ(engine::AudioClip::LoadedBytes(), 0);            // the first song's audio is gone
    auto r = engine::AudioClip::DecodeFile(pending[0].first);  // the instrumental only
    pending[0].second(r.clip, r.error);
    h_.Step();
    // Still the 1 from the first song. Had its old voices been counted for the second one, this
    // would be 2.
    EXPECT_EQ(completed_, 1);

    // A load overtaken by another one is dropped when it finishes late.
    p->clipLoader = {};
    p->LoadSongAudio(MakeSong("first", true));
    ASSERT_EQ(pending.size(), 2u);
    auto late = engine::AudioClip::DecodeFile(pending[1].first);
    // The second song's voices arrive after the first song has been asked for again. Ready rises
    // once, to 2, and the length is 1 s instead of the second song's 2 s, so the late clip was not
    // taken.
    pending[1].second(late.clip, late.error);
    Settle();
    EXPECT_EQ(completed_, 2);
    EXPECT_FLOAT_EQ(p->GetLength(), 1.0f);
}

TEST_F(MusicPlayerTest, DisposeAndTheSceneClosingFreeTheAudio) {
    Track(Where::Shipped, "free_Inst", 1.0);
    Track(Where::Shipped, "free_Voices", 1.0);
    MusicPlayer* p = MakePlayer();
    p->LoadSongAudio(MakeSong("free", true));
    Settle();
    ASSERT_GT(engine::AudioClip::LoadedBytes(), 0);
    p->Play();
    h_.Step();
    p->Dispose();
    // No step lies between Dispose() and this check: the audio is freed within the call.
    EXPECT_EQ(engine::AudioClip::LoadedBytes(), 0);
    EXPECT_EQ(p->audioSource->clip(), nullptr);
    EXPECT_EQ(p->audioSource2->clip(), nullptr);
    EXPECT_FALSE(p->audioSource->isPlaying());
    p->Play();  // nothing to play: no effect, no crash
    EXPECT_EQ(p->GetLength(), 0.0f);

    // A session scene with its player: leaving the scene frees its song.
    engine::SceneManager::Register("Game",
                                   [this] { MakePlayer()->LoadSongAudio(MakeSong("free", true)); });
    engine::SceneManager::Register("Home", [] {});
    h_.LoadScene("Game");
    Settle();
    EXPECT_GT(engine::AudioClip::LoadedBytes(), 0);
    h_.LoadScene("Home");
    EXPECT_EQ(engine::AudioClip::LoadedBytes(), 0);

    // A load still decoding when the scene closes leaves nothing behind either.
    h_.LoadScene("Game");
    h_.LoadScene("Home");
    Settle();
    EXPECT_EQ(engine::AudioClip::LoadedBytes(), 0);
}

// Every built-in song can find the tracks the player will load, when this build shipped them.
TEST(MusicPlayerShipped, EveryBuiltInSongHasItsTracks) {
    const std::string assets = BRINDLE_TEST_ASSETS_DIR;
    auto text = engine::Files::ReadText(assets + "/songs.json");
    // The songs are made by a separate build step, so a checkout without them skips this test
    // instead of failing it.
    if (!text || !engine::Files::IsDir(assets + "/MusicData"))
        GTEST_SKIP() << "no built songs in " << assets;
    engine::Harness h;
    engine::Paths::SetAssetsPath(assets);
    auto songs = brindle::SongData::FromJsonText(*text, "songs.json");
    // With an empty list the loop below would pass without checking a song.
    ASSERT_FALSE(songs->listSong.empty());
    for (const auto& song : songs->listSong)
        EXPECT_TRUE(SongAudioFiles::IsSongAudioAvailable(*song)) << song->id;
    engine::Paths::SetAssetsPath("");
}
