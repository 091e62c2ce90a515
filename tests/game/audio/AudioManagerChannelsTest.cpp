// Effect and voice pools, volumes and mute, and the manager's single instance.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Selectable.h"
#include "game/audio/BGMusic.h"
#include "game/audio/ButtonSound.h"
#include "tests/game/audio/AudioFixture.h"

using brindle::AudioManager2;
using brindle::IAudioBase;
using brindle::SoundData;
using engine::AudioSource;
using engine::Prefs;
using engine::Ref;

namespace audio_test {
namespace {

// The tests read the manager's pools directly: a pool's order tells the age of its sounds, with
// the next channel to be stolen at the front.
class AudioChannels : public AudioFixture {
protected:
    using Pool = std::vector<Ref<AudioSource>>;
    // Which channels of the pool are sounding.
    static std::vector<bool> Playing(const Pool& pool) {
        std::vector<bool> out;
        // A Ref is tested before use, so an empty one counts as silent; the result keeps the
        // pool's order.
        for (auto& c : pool) out.push_back(c && c->isPlaying());
        return out;
    }
};

// Effects are 1 s long. Six start at 0 s and fill the pool; a seventh at 0.2 s cuts off the
// first channel, an eighth at 0.4 s the second (the oldest sound now), never the seventh.
//
//   ch A  [####|.....]            cut at 0.2 s, then  [7th ######]
//   ch B  [########|..]           cut at 0.4 s, then        [8th ######]
//   ch C-F [##########]  done at 1 s
TEST_F(AudioChannels, PoolsGrowToTheirMaximumThenStealTheOldestSound) {
    auto* m = Manager();
    // Wrapping both calls gives effects and voices one signature, so the same steps can run on
    // either pool.
    auto sfx = [](AudioManager2* a, const std::string& n) { a->PlaySFX(n); };
    auto voice = [](AudioManager2* a, const std::string& n) { a->PlayVoiceClip(n); };
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "effects" : "voices");
        auto play = [&](const std::string& n) { kind == 0 ? sfx(m, n) : voice(m, n); };
        // A reference, not a copy: the checks below must see the pool grow and change its order.
        Pool& pool = kind == 0 ? m->audioSourcesSFX : m->audioSourcesVoices;
        // All six start in the same frame, so none is free for the next and each needs a channel
        // of its own.
        for (int i = 0; i < 6; ++i) play("se_bt");
        ASSERT_EQ(pool.size(), 6u);
        // Kept before any stealing, because the pool's indexes shift once a stolen channel moves
        // to the back.
        const Ref<AudioSource> a = pool[0], b = pool[1];
        EXPECT_EQ(Playing(pool), std::vector<bool>(6, true));

        h_.StepSeconds(0.2);
        play("se_bt");
        EXPECT_EQ(pool.size(), 6u);
        // Moving to the back leaves the second channel at the front, which is why the eighth sound
        // takes that one and not the channel just restarted.
        EXPECT_EQ(pool.back(), a.get());  // the stolen channel now counts as the newest
        h_.StepSeconds(0.2);
        play("se_bt");
        EXPECT_EQ(pool.size(), 6u);
        EXPECT_EQ(pool.back(), b.get());

        // The first six ended at 1.0 s; the stolen channels restarted at 0.2 s and 0.4 s, so they
        // sound until 1.2 s and 1.4 s.
        h_.StepSeconds(0.7);  // 1.1 s: only the two late sounds are left
        EXPECT_TRUE(a->isPlaying());
        EXPECT_TRUE(b->isPlaying());
        int sounding = 0;
        for (auto& c : pool) sounding += c->isPlaying();
        EXPECT_EQ(sounding, 2);

        // Now at 1.6 s, past the last end at 1.4 s.
        h_.StepSeconds(0.5);  // all quiet: a free channel is reused, none is added
        play("se_bt");
        EXPECT_EQ(pool.size(), 6u);
    }
}

TEST_F(AudioChannels, ChannelsThatCameWithTheObjectCountTowardsTheMaximum) {
    AudioManager2* m = nullptr;
    {
        engine::BuildScope scope;  // as a scene would set the object up
        auto* go = engine::GameObject::Create("AudioManager");
        // Not assigned to audioSouceMusic here: the manager has to find its music channel itself,
        // and the check below makes sure it isn't one of the effect channels.
        go->AddComponent<AudioSource>();  // music
        auto* first = go->AddComponent<AudioSource>();
        auto* second = go->AddComponent<AudioSource>();
        m = go->AddComponent<AudioManager2>();
        m->audioSourcesSFX = {first, second};
        // Two channels are given and three allowed, so of the five plays below the third adds a
        // channel and the last two steal.
        m->audioSourceSFXMax = 3;
    }
    for (int i = 0; i < 5; ++i) m->PlaySFX("se_bt");
    EXPECT_EQ(m->audioSourcesSFX.size(), 3u);
    EXPECT_NE(m->audioSouceMusic.get(), m->audioSourcesSFX[0].get());
    // One for music and three for effects: the manager added a single source to the three it was
    // given.
    EXPECT_EQ(m->GetComponents<AudioSource>().size(), 4u);
}

TEST_F(AudioChannels, NewChannelsStartAtTheirVolumeAndMissingClipsPlayNothing) {
    auto* m = Manager();
    // Both volumes are set before either pool has been asked for a channel, so the values read
    // below must come from the stored volumes.
    m->ChangeSFXVolume(0.25f);
    m->ChangeVoiceVolume(0.75f);
    EXPECT_FLOAT_EQ(m->GetAudioSourceSFX()->volume(), 0.25f);
    EXPECT_FLOAT_EQ(m->GetAudioSourceVoice()->volume(), 0.75f);

    h_.log().Clear();
    // Counted first, because a missing clip must be noticed before a channel is taken or added for
    // it.
    size_t channels = m->audioSourcesSFX.size();
    m->PlaySFX("nope");
    m->PlayVoiceClip("nope");
    EXPECT_TRUE(h_.log().Contains("Not found"));
    EXPECT_EQ(m->audioSourcesSFX.size(), channels);
    EXPECT_FALSE(m->audioSourcesSFX[0]->isPlaying());

    // `_path` replaces the folder.
    Clip("ding", 0.5, "Extra");
    // The folder is passed with its closing slash. The channel made above is still idle, so this
    // sound lands on it.
    m->PlaySFX("ding", "Extra/");
    EXPECT_TRUE(m->audioSourcesSFX[0]->isPlaying());
}

TEST_F(AudioChannels, VolumeChangesStoreAndApplyAtOnce) {
    auto* m = Manager();
    PlayMusic(m, "menu");
    m->PlaySFX("se_bt");
    m->PlayVoiceClip("se_bt");
    AudioSource& fx = *m->audioSourcesSFX[0];
    AudioSource& vo = *m->audioSourcesVoices[0];

    // The channel's volume is the set volume times this ceiling: 0.8 × 0.5 = 0.4.
    m->music_volume_max = 0.5f;
    m->ChangeBGMusicVolume(0.8f);
    EXPECT_FLOAT_EQ(Music(m).volume(), 0.4f);
    // The master volume overwrites the separate ones instead of scaling them: the stored music
    // volume becomes 0.6, not 0.8 × 0.6.
    m->ChangeMasterVolume(0.6f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(SoundData::MUSIC_VOLUME_KEY), 0.6f);
    EXPECT_FLOAT_EQ(fx.volume(), 0.6f);
    EXPECT_FLOAT_EQ(vo.volume(), 0.6f);

    // On restores 0.3 although 0.6 was stored just before; EffectOn below likewise goes to 0.5.
    m->MusicOn(true);  // the default, whatever it was
    EXPECT_FLOAT_EQ(m->musicVolume(), 0.3f);
    m->MusicOn(false);
    EXPECT_FLOAT_EQ(m->musicVolume(), 0.0f);
    m->EffectOn(true);
    EXPECT_FLOAT_EQ(fx.volume(), 0.5f);
    m->EffectOn(false);
    EXPECT_FLOAT_EQ(fx.volume(), 0.0f);

    m->ChangeSFXVolume(7.0f);  // kept to 0–1
    EXPECT_FLOAT_EQ(m->sfxVolume(), 1.0f);
}

// Unmuting gives back the volumes from before the mute (a bare re-apply of the stored zeros
// would leave the game silent for good).
TEST_F(AudioChannels, MuteAndUnmute) {
    // Each row sets three volumes, mutes, perhaps changes the effects, then unmutes. "muted twice"
    // catches a second mute saving the zeros of the first, "music was off" catches a default
    // replacing a chosen 0, and the last row expects the newer 0.9 to win over the saved 0.2.
    struct Row {
        const char* name;
        float music, sfx, voice;  // before the mute
        int mutes;                // Mute(true) calls in a row
        float setWhileMuted;      // < 0: none; else the effect volume the player sets muted
        float wantMusic, wantSfx, wantVoice;
    } rows[] = {
        {"defaults", 0.3f, 0.5f, 0.5f, 1, -1, 0.3f, 0.5f, 0.5f},
        {"own values", 0.8f, 0.2f, 0.6f, 1, -1, 0.8f, 0.2f, 0.6f},
        {"muted twice", 0.8f, 0.2f, 0.6f, 2, -1, 0.8f, 0.2f, 0.6f},
        {"music was off", 0.0f, 0.2f, 0.6f, 1, -1, 0.0f, 0.2f, 0.6f},
        {"effect set while muted", 0.8f, 0.2f, 0.6f, 1, 0.9f, 0.8f, 0.9f, 0.6f},
    };
    auto* m = Manager();
    // The fade-in has to finish first, or it would still be moving the channel's volume while the
    // rows compare it.
    PlayMusic(m, "menu");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        m->ChangeBGMusicVolume(r.music);
        m->ChangeSFXVolume(r.sfx);
        m->ChangeVoiceVolume(r.voice);
        for (int i = 0; i < r.mutes; ++i) m->Mute(true);
        EXPECT_TRUE(m->IsMute());
        // The fallback of -1 tells a stored zero from a missing key.
        EXPECT_FLOAT_EQ(Prefs::GetFloat(SoundData::MUSIC_VOLUME_KEY, -1), 0.0f);
        EXPECT_FLOAT_EQ(Music(m).volume(), 0.0f);
        if (r.setWhileMuted >= 0) m->ChangeSFXVolume(r.setWhileMuted);
        m->Mute(false);
        EXPECT_FLOAT_EQ(m->musicVolume(), r.wantMusic);
        EXPECT_FLOAT_EQ(m->sfxVolume(), r.wantSfx);
        EXPECT_FLOAT_EQ(m->voiceVolume(), r.wantVoice);
        // No frame is stepped since the unmute, so the channel itself must have been set at once.
        EXPECT_FLOAT_EQ(Music(m).volume(), r.wantMusic);
        EXPECT_FALSE(m->IsMute());
    }
}

TEST_F(AudioChannels, MutedInAnEarlierRunUnmutesToTheDefaults) {
    // Stored before the manager exists, so it starts up with them. Nothing from before the mute is
    // known in this run, hence the defaults, unlike the "music was off" row above.
    Prefs::SetFloat(SoundData::MUSIC_VOLUME_KEY, 0);
    Prefs::SetFloat(SoundData::SFX_VOLUME_KEY, 0);
    Prefs::SetFloat(SoundData::VOICES_VOLUME_KEY, 0);
    auto* m = Manager();
    EXPECT_TRUE(m->IsMute());
    m->Mute(false);
    EXPECT_FLOAT_EQ(m->musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(m->sfxVolume(), 0.5f);
    EXPECT_FLOAT_EQ(m->voiceVolume(), 0.5f);
}

TEST_F(AudioChannels, ALaterSceneCopyRemovesItsManagerPartAndTheFirstStays) {
    engine::SceneManager::Register("AudioTestFirst", [] { AudioManager2::Place(); });
    engine::SceneManager::Register("AudioTestSecond", [] {
        auto* go = engine::GameObject::Create("AudioManager");
        go->AddComponent<AudioSource>();
        go->AddComponent<AudioManager2>();
    });
    h_.LoadScene("AudioTestFirst");
    AudioManager2* first = AudioManager2::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(IAudioBase::Current(), first);
    EXPECT_EQ(AudioManager2::Place(), first);  // placing again finds it

    h_.LoadScene("AudioTestSecond");
    // A frame for the removal of the second manager to complete before the managers are counted.
    h_.Step();
    EXPECT_EQ(AudioManager2::Instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<AudioManager2>().size(), 1u);
    EXPECT_EQ(IAudioBase::Current(), first);
    // Being persistent is what carries the first manager over the load of the second scene.
    EXPECT_TRUE(first->gameObject()->persistent());
}

TEST_F(AudioChannels, ManagerMadeOnDemandStillHasAMusicChannel) {
    // Asking for the instance creates one here, with no Place and no scene object, so nothing has
    // supplied an AudioSource.
    AudioManager2* m = AudioManager2::Instance();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->audioSouceMusic);
    PlayMusic(m, "menu");
    EXPECT_TRUE(Music(m).isPlaying());
}

TEST_F(AudioChannels, ButtonSoundPlaysItsClickThroughTheManager) {
    auto* go = engine::GameObject::Create("Ok");
    auto* button = go->AddComponent<engine::Button>();
    go->AddComponent<brindle::ButtonSound>()->buttonType = brindle::ButtonType::se_bt_ok;
    h_.Step();
    button->Press();  // no manager yet: silent, and nothing breaks

    auto* m = Manager();
    button->Press();
    // One channel also shows that the press without a manager was dropped, not kept for later: two
    // clicks of 1 s would need two channels.
    ASSERT_EQ(m->audioSourcesSFX.size(), 1u);
    EXPECT_EQ(m->audioSourcesSFX[0]->oneShotsPlaying(), 1);
    EXPECT_STREQ(brindle::ButtonTypeName(brindle::ButtonType::se_bt_cancel), "se_bt_cancel");
}

TEST_F(AudioChannels, GetAllAudioClipFormResourceReadsAFolder) {
    auto* m = Manager();
    // The folder name given to the call is looked up below "Audio/"; an unknown one yields an
    // empty list.
    Clip("a", 0.1, "Audio/notes");
    Clip("b", 0.1, "Audio/notes");
    EXPECT_EQ(m->GetAllAudioClipFormResource(brindle::ClipType::SFX, "notes").size(), 2u);
    EXPECT_TRUE(m->GetAllAudioClipFormResource(brindle::ClipType::SFX, "none").empty());
}

TEST_F(AudioChannels, BGMusicCyclesItsGroupsAndCopesWithoutATable) {
    // Written before the component is made, since the table is read as it starts up. The three
    // groups begin with notes 60, 64 and 72.
    Text("bg_music_data.json",
         R"({"notes": [[{"note_id": 60, "length": 0.3}], [{"note_id": 64, "length": 0.2},)"
         R"({"note_id": 67, "length": 0.2}], [{"note_id": 72, "length": 0.5}]]})");
    auto* melody = engine::GameObject::Create("Melody")->AddComponent<brindle::BGMusic>();
    h_.Step();
    ASSERT_EQ(melody->totalNotes.size(), 3u);
    std::vector<int> firstNotes;
    // Five calls on three groups pass the end once, so the fourth starts over at 60.
    for (int i = 0; i < 5; ++i) firstNotes.push_back(melody->playNextNote().at(0).note_id);
    EXPECT_EQ(firstNotes, (std::vector<int>{60, 64, 72, 60, 64}));

    struct Row {
        // The rows stand for a missing file, a text that doesn't parse, and valid JSON whose
        // "notes" is a number instead of a list.
        const char* text;  // null: no table at all
    } broken[] = {{nullptr}, {"not json"}, {R"({"notes": 3})"}};
    for (const Row& r : broken) {
        // Clears the table of the step before, so the null row really runs without a file;
        // removing a file that is already gone is no error.
        std::filesystem::remove(assets_ + "/bg_music_data.json");
        if (r.text) Text("bg_music_data.json", r.text);
        h_.log().Clear();
        auto* empty = engine::GameObject::Create("Melody")->AddComponent<brindle::BGMusic>();
        h_.Step();
        EXPECT_TRUE(empty->totalNotes.empty());
        EXPECT_EQ(h_.log().Count(engine::LogLevel::Error), 1) << (r.text ? r.text : "none");
        // Called twice so that moving on to a next group is also tried with zero groups, where
        // wrapping round has no valid index.
        EXPECT_TRUE(empty->getNextNotes().empty());
        EXPECT_TRUE(empty->getNextNotes().empty());
    }
}

}  // namespace
}  // namespace audio_test
