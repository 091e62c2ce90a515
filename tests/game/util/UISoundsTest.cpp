/*
 * Checks that interface components ask the registered audio base for their sound effects when they
 * are shown or clicked. A recording component takes the place of the real audio, objects are
 * switched on and off and a button is pressed, and the recorded names are compared as one list.
 * The recorder must therefore be registered before anything is enabled or pressed. At the end it
 * is destroyed and the button is pressed once more with nothing registered.
 */
#include "game/util/UISounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Selectable.h"
#include "game/audio/IAudioBase.h"

using namespace brindle;

namespace {

// Hears which effects are asked for.
class EarAudio : public engine::Component, public IAudioBase {
public:
    // Names are kept in call order with repeats, so a single comparison checks both the count and
    // the sequence.
    std::vector<std::string> effects;
    void StopBGM() override {}
    void PauseBGM() override {}
    void Mute(bool) override {}
    void MusicOn(bool) override {}
    void EffectOn(bool) override {}
    void PlaySFX(const std::string& trackName, const std::string&) override {
        effects.push_back(trackName);
    }
    void PlayBGMusic(const std::string&) override {}
    void SetBGMLoop(bool) override {}
    void SetAudioSourceSFXMax(int) override {}
    void SetAudioSourceVoiceMax(int) override {}
    void PlayVoiceClip(const std::string&) override {}
    void ChangeMasterVolume(float) override {}
    void ChangeBGMusicVolume(float) override {}
    void ChangeSFXVolume(float) override {}
    void ChangeVoiceVolume(float) override {}
    bool IsMute() override { return false; }
    engine::AudioSource* GetAudioSourceVoice() override { return nullptr; }
    engine::AudioSource* GetAudioSourceSFX() override { return nullptr; }
};

}  // namespace

TEST(UISoundsTest, ShowingAndClickingPlayTheirEffectsThroughTheManager) {
    engine::Harness h;
    auto* ear = engine::GameObject::Create("AudioManager2")->AddComponent<EarAudio>();
    IAudioBase::Register(ear, ear);

    auto* panel = engine::GameObject::Create("Panel");
    // The panel stays inactive while its components are added, so the particle settings and the
    // effect name are in place before it is first enabled.
    panel->SetActive(false);
    auto* sparks = panel->AddComponent<engine::ParticleSystem>();
    sparks->playOnAwake = false;
    sparks->loop = false;
    panel->AddComponent<PlayOnEnable>()->soundFx = "newSong";
    auto* quiet = engine::GameObject::Create("Quiet");
    quiet->AddComponent<PlayOnEnable>();  // no effect named: nothing to play
    panel->SetActive(true);
    EXPECT_TRUE(sparks->isPlaying());
    panel->SetActive(false);
    // Showing the panel a second time must play the sound again; this is the second "newSong" in
    // the expected list.
    panel->SetActive(true);

    auto* go = engine::GameObject::Create("Start");
    auto* button = go->AddComponent<engine::Button>();
    go->AddComponent<ButtonController>();
    h.Step();
    button->Press();
    EXPECT_EQ(ear->effects, (std::vector<std::string>{"newSong", "newSong", "clickText"}));

    // Destroying the object is enough to clear Current(); the test makes no separate call to
    // unregister.
    engine::DestroyImmediate(ear->gameObject());
    EXPECT_EQ(IAudioBase::Current(), nullptr);
    button->Press();  // silent, not a crash
}
