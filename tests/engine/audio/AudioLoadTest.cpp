// Loading clips off the main thread: results arrive in a frame's Deliver phase, never before.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEncode.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/testing/Harness.h"
#include "tests/engine/audio/AudioFixtures.h"

using namespace engine;

namespace {

// Counts Updates, so a callback can tell whether it ran before this frame's Update.
struct UpdateCounter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

struct Delivery {
    int calls = 0;
    uint64_t frame = 0;
    int updatesBefore = -1;
    std::shared_ptr<AudioClip> clip;
    std::string error;
};

AudioClip::LoadCallback Record(Delivery& d, UpdateCounter* counter) {
    return [&d, counter](std::shared_ptr<AudioClip> clip, std::string error) {
        ++d.calls;
        d.frame = Time::frameCount();
        d.updatesBefore = counter->updates;
        d.clip = std::move(clip);
        d.error = std::move(error);
    };
}

struct AsyncLoad : ::testing::Test {
    Harness h;
    UpdateCounter* counter = GameObject::Create("Counter")->AddComponent<UpdateCounter>();
    std::string mp3 = audiotest::WriteFile(h.dataDir(), "song_Inst.mp3",
                                           EncodeMp3(MakeTone(1.0, 2, 44100, 220.0), 2, 44100));
    std::string wav = audiotest::WriteFile(h.dataDir(), "song_Voices.wav",
                                           EncodeWav(MakeTone(1.0, 1, 44100, 330.0), 1, 44100));
};

TEST_F(AsyncLoad, IsDeliveredOnlyInsideAFrameBeforeItsUpdates) {
    h.Step(2);
    Delivery inst, voices;
    AudioClip::LoadAsync(mp3, Record(inst, counter));
    AudioClip::LoadAsync(wav, Record(voices, counter));  // both decode at once
    AudioClip::WaitForPendingLoads();
    EXPECT_EQ(inst.calls + voices.calls, 0);  // done, but waiting for a frame

    h.Step(1);
    for (Delivery* d : {&inst, &voices}) {
        EXPECT_EQ(d->calls, 1);
        EXPECT_EQ(d->frame, 3u);
        EXPECT_EQ(d->updatesBefore, 2);  // in the Deliver phase, before this frame's Update
        ASSERT_TRUE(d->clip) << d->error;
        EXPECT_TRUE(d->error.empty());
    }
    EXPECT_EQ(inst.clip->name(), "song_Inst");
    EXPECT_EQ(inst.clip->samples(), 44100);
    EXPECT_EQ(voices.clip->channels(), 1);
    h.Step(3);
    EXPECT_EQ(inst.calls, 1);  // once
}

TEST_F(AsyncLoad, FailuresArriveTheSameWay) {
    Delivery missing, garbage;
    auto junk = audiotest::WriteFile(h.dataDir(), "junk.mp3", std::vector<uint8_t>(5000, 0x55));
    AudioClip::LoadAsync(h.dataDir() + "/missing.mp3", Record(missing, counter));
    AudioClip::LoadAsync(junk, Record(garbage, counter));
    EXPECT_EQ(missing.calls, 0);  // not even a missing file is reported from inside the call
    AudioClip::WaitForPendingLoads();
    h.Step(1);
    for (Delivery* d : {&missing, &garbage}) {
        EXPECT_EQ(d->calls, 1);
        EXPECT_FALSE(d->clip);
        EXPECT_FALSE(d->error.empty());
    }
    EXPECT_NE(missing.error.find("not found"), std::string::npos) << missing.error;
}

TEST_F(AsyncLoad, DecodesDownloadedBytes) {
    Delivery d;
    auto bytes = Files::ReadBytes(mp3);
    ASSERT_TRUE(bytes);
    AudioClip::DecodeMemoryAsync(std::move(*bytes), "https://example.test/x/track.mp3",
                                 Record(d, counter));
    AudioClip::WaitForPendingLoads();
    h.Step(1);
    ASSERT_TRUE(d.clip) << d.error;
    EXPECT_EQ(d.clip->name(), "track");
    EXPECT_EQ(d.clip->samples(), 44100);
}

TEST(AsyncLoadShutdown, CallbacksStillQueuedAreDroppedWithTheEngine) {
    int calls = 0;
    {
        Harness h;
        auto path = audiotest::WriteFile(h.dataDir(), "a.wav",
                                         EncodeWav(MakeTone(0.5, 2, 44100, 220.0), 2, 44100));
        for (int i = 0; i < 4; ++i)
            AudioClip::LoadAsync(path,
                                 [&calls](std::shared_ptr<AudioClip>, std::string) { ++calls; });
    }  // no frame ran: nobody is told, nothing leaks or runs late
    EXPECT_EQ(calls, 0);
    AudioClip::LoadAsync("/nowhere.mp3", [&calls](std::shared_ptr<AudioClip> c, std::string e) {
        ++calls;  // without an engine the error comes at once
        EXPECT_FALSE(c);
        EXPECT_FALSE(e.empty());
    });
    EXPECT_EQ(calls, 1);
}

TEST(AudioResources, LoadsByNameAndSharesWhileHeld) {
    Harness h;
    std::string assets = h.dataDir() + "/assets";
    Files::WriteBytes(assets + "/Audio/clickText.wav",
                      EncodeWav(MakeTone(0.05, 1, 22050, 800.0), 1, 22050));
    Paths::SetAssetsPath(assets);
    auto a = AudioClip::LoadResource("Audio/clickText");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, AudioClip::LoadResource("Audio/clickText"));  // decoded once while held
    a->Unload();
    auto b = AudioClip::LoadResource("Audio/clickText");  // an unloaded clip is not handed out
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->loaded());
    EXPECT_FALSE(AudioClip::LoadResource("Audio/none"));
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);  // a missing resource is the caller's call
    Paths::SetAssetsPath("");
}

}  // namespace
