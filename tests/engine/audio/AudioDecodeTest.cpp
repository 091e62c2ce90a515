// Decoding MP3 and WAV into clips, and every way a file can fail to be one.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEncode.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/testing/AudioTesting.h"
#include "engine/testing/Harness.h"
#include "tests/engine/audio/AudioFixtures.h"

using namespace engine;

namespace {

// Signal-to-noise ratio of `got` against `want` in dB: a lossy copy in step scores well above
// 20 dB, one shifted by even a few samples scores near 0.
double SnrDb(std::span<const int16_t> want, std::span<const int16_t> got) {
    // Sums are kept in double because squares of 16-bit samples soon overflow an int. `got` must
    // hold at least as many samples as `want`.
    double signal = 0, noise = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        double d = double(got[i]) - want[i];
        signal += double(want[i]) * want[i];
        noise += d * d;
    }
    // The floor of 1 on the noise avoids dividing by zero when the two are identical.
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

// One layout to encode and decode. Frames count samples per channel, so the PCM holds frames ×
// channels values. The name becomes part of the test's name, where GoogleTest accepts letters,
// digits and underscores.
struct Mp3Case {
    const char* name;
    int channels;
    int frequency;
    int64_t frames;
};

class GaplessMp3 : public ::testing::TestWithParam<Mp3Case> {};

TEST_P(GaplessMp3, DecodesTheExactSamplesThatWereEncoded) {
    const Mp3Case& c = GetParam();
    auto pcm = MakeTone(double(c.frames) / c.frequency, c.channels, c.frequency, 300.0, 0.5);
    // The tone is asked for in seconds, so this makes sure that frames / frequency came back as
    // the same whole number of frames before anything is compared with it.
    ASSERT_EQ(int64_t(pcm.size()), c.frames * c.channels);
    auto mp3 = EncodeMp3(pcm, c.channels, c.frequency);
    ASSERT_FALSE(mp3.empty());

    AudioDecodeResult r = AudioClip::DecodeMemory(mp3, "fixture.mp3");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.clip->samples(), c.frames);  // no encoder delay, no padding
    EXPECT_EQ(r.clip->channels(), c.channels);
    EXPECT_EQ(r.clip->frequency(), c.frequency);
    EXPECT_NEAR(r.clip->length(), double(c.frames) / c.frequency, 1e-6);
    // In step with the original: a late start would wreck this.
    EXPECT_GT(SnrDb(pcm, r.clip->data()), 20.0);
}

// None of these lengths fills a whole number of MP3 frames, which hold 1152 samples at 44.1 and 48
// kHz and 576 at 22.05 kHz. For example, 3000 = 5 × 576 + 120, so a decoder that kept the padding
// would return too many samples.
INSTANTIATE_TEST_SUITE_P(Layouts, GaplessMp3,
                         ::testing::Values(Mp3Case{"stereo44k", 2, 44100, 2 * 44100},
                                           Mp3Case{"mono48kOdd", 1, 48000, 48000 + 17},
                                           Mp3Case{"stereo22kShort", 2, 22050, 3000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WavDecode, ReadsEverySampleFormat) {
    auto pcm = MakeTone(0.05, 2, 22050, 500.0, 0.7);
    // The tolerance follows from the format: 24 bits hold a 16-bit sample whole, 8 bits keep steps
    // of 256, and float may be off by one when rounded back.
    struct Row {
        WavEncoding encoding;
        int tolerance;  // in 16-bit steps
    } rows[] = {{WavEncoding::Pcm16, 0},
                {WavEncoding::Pcm24, 0},
                {WavEncoding::Pcm8, 256},
                {WavEncoding::Float32, 1}};
    for (const Row& row : rows) {
        auto r = AudioClip::DecodeMemory(EncodeWav(pcm, 2, 22050, row.encoding), "x.wav");
        ASSERT_TRUE(r) << r.error;
        // Must stop the test on a mismatch, since the loop below indexes the clip by the source's
        // length.
        ASSERT_EQ(r.clip->samples(), int64_t(pcm.size() / 2));
        EXPECT_EQ(r.clip->frequency(), 22050);
        int worst = 0;
        for (size_t i = 0; i < pcm.size(); ++i)
            worst = std::max(worst, std::abs(int(r.clip->data()[i]) - pcm[i]));
        EXPECT_LE(worst, row.tolerance) << int(row.encoding);
    }
}

TEST(AudioDecode, FileNamesTheClip) {
    Harness h;
    // 0.1 s at 8000 per second gives the 800 samples expected below. The clip's name is the file
    // name without folder and extension.
    auto wav = EncodeWav(MakeTone(0.1, 1, 8000, 200), 1, 8000);
    auto path = audiotest::WriteFile(h.dataDir(), "song_Inst.wav", wav);
    auto r = AudioClip::DecodeFile(path);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.clip->name(), "song_Inst");
    EXPECT_EQ(r.clip->samples(), 800);
}

// Every file that is not a whole song must fail with a reason; none may come back as a
// silent or shortened clip.
TEST(AudioDecode, BrokenFilesFailWithAReason) {
    Harness h;
    auto pcm = MakeTone(1.0, 2, 44100, 300.0);
    auto mp3 = EncodeMp3(pcm, 2, 44100);
    auto wav = EncodeWav(pcm, 2, 44100);
    // mt19937 gives the same sequence for a seed on every platform, so the noise is the same bytes
    // everywhere.
    std::mt19937 rng(7);
    std::vector<uint8_t> noise(16384);
    for (auto& b : noise) b = uint8_t(rng());
    std::string text;
    while (text.size() < 8000) text += "this is not a song at all\n";

    // Takes its bytes by value, so the whole mp3 and wav stay intact for the other rows.
    auto cut = [](std::vector<uint8_t> b, size_t n) {
        b.resize(n);
        return b;
    };
    // Overwrites 2000 bytes in the middle and keeps the length, so the fault can't be found by
    // size alone and has to show up during decoding.
    auto damaged = mp3;
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 2000; ++i)
        damaged[i] = uint8_t(i * 7);
    // Starts from a valid mono file and changes the low byte of the little-endian channel count,
    // so the layout is the first thing wrong with it.
    auto threeChannels = EncodeWav(MakeTone(0.1, 1, 44100, 300.0), 1, 44100);
    threeChannels[22] = 3;  // the channel count in the format chunk

    // The reason is a fragment that the error text must contain, which ties each row to its own
    // kind of failure. The wav cut to 44 bytes keeps a plain header that promises samples, with
    // none behind it.
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } rows[] = {
        {"empty", {}, "empty"},
        {"noise", noise, "not an MP3"},
        {"text", std::vector<uint8_t>(text.begin(), text.end()), "not an MP3"},
        {"mp3 cut in half", cut(mp3, mp3.size() / 2), "truncated"},
        {"mp3 missing its last bytes", cut(mp3, mp3.size() - 50), "truncated"},
        {"mp3 cut inside its first frames", cut(mp3, 300), "truncated MP3"},
        {"mp3 damaged midway", damaged, "damaged"},
        {"wav cut short", cut(wav, wav.size() / 2), "truncated WAV"},
        {"wav header only", cut(wav, 44), "truncated WAV"},
        {"wav with three channels", threeChannels, "channel"},
    };
    for (const Row& row : rows) {
        // A new capture per row, so the count below is for this file alone: each failure logs
        // exactly one error. The .bin name gives no hint of the format, which leaves the contents
        // to decide.
        LogCapture log;
        std::string path = audiotest::WriteFile(h.dataDir(), "f.bin", row.bytes);
        AudioDecodeResult r = AudioClip::DecodeFile(path);
        EXPECT_FALSE(r) << row.name;
        EXPECT_NE(r.error.find(row.reason), std::string::npos) << row.name << ": " << r.error;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << row.name;
    }
    AudioDecodeResult missing = AudioClip::DecodeFile(h.dataDir() + "/nothing.mp3");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("not found"), std::string::npos) << missing.error;
}

// With a device, a song that declares its length is decoded straight into the device buffer
// it plays from: the same samples as without one, held once, and taken back when the device
// goes. A decode that fails there leaves no buffer behind.
TEST(AudioDecodeOnADevice, GoesStraightIntoTheDeviceBufferAndAFailureLeavesNone) {
    Harness h;
    auto mp3 = EncodeMp3(MakeTone(1.0, 2, 44100, 300.0, 0.5), 2, 44100);
    // The reference for the rest of the test, decoded into ordinary memory. The samples are copied
    // out because Unload frees the clip's own.
    AudioDecodeResult alone = AudioClip::DecodeMemory(mp3, "song.mp3");  // no device yet
    ASSERT_TRUE(alone) << alone.error;
    EXPECT_FALSE(alone.clip->heldByDevice());
    const std::vector<int16_t> samples(alone.clip->data().begin(), alone.clip->data().end());
    alone.clip->Unload();

    AudioSystem* audio = InstallLoopbackAudio(h);
    ASSERT_NE(audio, nullptr);
    // Taken after the reference clip is unloaded, so later differences count the device-held clip
    // alone.
    const int64_t before = AudioClip::LoadedBytes();
    // The joined file still declares the length of one song, so its samples would run past a
    // buffer sized from that. It must be refused, not cut to fit.
    auto longer = mp3;
    longer.insert(longer.end(), mp3.begin(), mp3.end());  // two songs, one tag
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } broken[] = {
        {"missing its last bytes", std::vector<uint8_t>(mp3.begin(), mp3.end() - 50), "truncated"},
        {"longer than it declares", longer, "truncated MP3"},
    };
    for (const Row& row : broken) {
        LogCapture log;
        AudioDecodeResult r = AudioClip::DecodeMemory(row.bytes, "broken.mp3");
        EXPECT_FALSE(r) << row.name;
        EXPECT_NE(r.error.find(row.reason), std::string::npos) << row.name << ": " << r.error;
        EXPECT_EQ(audio->bufferCount(), 0) << row.name;
    }

    AudioDecodeResult r = AudioClip::DecodeMemory(mp3, "song.mp3");
    ASSERT_TRUE(r) << r.error;
    EXPECT_TRUE(r.clip->heldByDevice());
    EXPECT_EQ(audio->bufferCount(), 1);
    // The bytes of one copy of the samples. A second copy kept beside the device buffer would
    // double the figure.
    EXPECT_EQ(AudioClip::LoadedBytes() - before, int64_t(samples.size() * sizeof(int16_t)));
    EXPECT_TRUE(
        std::equal(samples.begin(), samples.end(), r.clip->data().begin(), r.clip->data().end()));
    auto* src = GameObject::Create("Music")->AddComponent<AudioSource>();
    // Switched on before Play so that the first mixed frames are captured too. The tone was made
    // at 0.5, so a peak above 0.3 shows that it is really heard.
    audio->SetOutputCapture(true);
    src->SetClip(r.clip);
    src->Play();
    h.Step(3);
    EXPECT_EQ(audio->bufferCount(), 1);  // played from the buffer it was decoded into
    EXPECT_GT(audiotest::Peak(audio->TakeCapturedOutput()), 0.3);

    // The clip outlives the device here. Its samples must move back into its own memory before the
    // buffer goes, or data() would point at nothing; they are compared in full below.
    audio->Shutdown();
    EXPECT_FALSE(r.clip->heldByDevice());
    EXPECT_TRUE(
        std::equal(samples.begin(), samples.end(), r.clip->data().begin(), r.clip->data().end()));
    r.clip->Unload();
    EXPECT_EQ(AudioClip::LoadedBytes(), before);
}

// Each refused row has one thing wrong. Three samples can't fill whole stereo frames, while six
// samples in six channels do make one whole frame, so there the channel count itself is what is
// refused.
TEST(AudioClipCreate, RefusesLayoutsWeCannotPlay) {
    EXPECT_TRUE(AudioClip::Create("ok", 2, 44100, std::vector<int16_t>(4)));
    EXPECT_FALSE(AudioClip::Create("empty", 1, 44100, {}));
    EXPECT_FALSE(AudioClip::Create("half frame", 2, 44100, std::vector<int16_t>(3)));
    EXPECT_FALSE(AudioClip::Create("six channels", 6, 44100, std::vector<int16_t>(6)));
    EXPECT_FALSE(AudioClip::Create("no rate", 1, 0, std::vector<int16_t>(4)));
}

TEST(AudioClipUnload, FreesThePcmAtOnceWhileStillShared) {
    // LoadedBytes is a total over all clips, so the test compares differences and not absolute
    // values.
    int64_t before = AudioClip::LoadedBytes();
    auto clip = AudioClip::Create("c", 2, 44100, std::vector<int16_t>(44100 * 2));
    auto other = clip;  // someone else still holds it
    // 88200 samples of 2 bytes each: 176400 bytes, counted once although two pointers share the
    // clip.
    EXPECT_EQ(AudioClip::LoadedBytes() - before, 44100 * 2 * 2);
    // Both pointers refer to the same clip, so unloading through one empties it for the other. The
    // object itself stays valid and reports no samples and zero length.
    clip->Unload();
    EXPECT_EQ(AudioClip::LoadedBytes(), before);
    EXPECT_FALSE(other->loaded());
    EXPECT_EQ(other->samples(), 0);
    EXPECT_TRUE(other->data().empty());
    EXPECT_EQ(other->length(), 0.0f);
    clip->Unload();  // twice is harmless
    EXPECT_EQ(AudioClip::LoadedBytes(), before);
}

}  // namespace
