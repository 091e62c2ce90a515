// The settings panel and the calibration on the harness: keys captured and refused through the
// panel, the sound switches reaching the channels, and a calibration run on the loopback audio
// with taps scripted between frames.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/io/Prefs.h"
#include "engine/testing/AudioTesting.h"
#include "engine/testing/Harness.h"
#include "engine/testing/ScriptedInput.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager2.h"
#include "game/progress/GameStatic.h"
#include "game/progress/KeyBindings.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/SettingController.h"
#include "game/ui/ScreenKit.h"
#include "game/ui/settings/CalibrationPanel.h"
#include "game/ui/settings/FrameRateCounter.h"
#include "game/ui/settings/SettingsPanel.h"
#include "game/util/Texts.h"

namespace brindle {
namespace {

using engine::KeyCode;

engine::HarnessOptions WithAssets() {
    engine::HarnessOptions o;
    o.assetsDir = BRINDLE_TEST_ASSETS_DIR;
    return o;
}

struct PanelTest : ::testing::Test {
    engine::Harness h{WithAssets()};
    engine::ScriptedInput& in = engine::InstallScriptedInput(h);
    PanelTest() {
        Texts::Reload();
        SettingsPanel::Register();
    }
    SettingsPanel::SlotView* Slot(SettingsPanel& p, BindAction a, int slot, bool pad) {
        for (auto& s : p.slots)
            if (s.action == a && s.slot == slot && s.pad == pad) return &s;
        return nullptr;
    }
    std::string Caption(const SettingsPanel::SlotView& s) {
        engine::Text* t = ScreenKit::CaptionOf(s.button.get());
        return t ? t->text : "";
    }
};

TEST_F(PanelTest, AKeyIsCapturedByPressingItAndAKeyInUseIsRefused) {
    SettingsPanel* p = SettingsPanel::Open(SettingsPanel::CONTROLS);
    ASSERT_NE(p, nullptr);
    h.Step();
    SettingsPanel::SlotView* lane1 = Slot(*p, BindAction::Lane0, 0, false);
    ASSERT_NE(lane1, nullptr);
    EXPECT_EQ(Caption(*lane1), "D");
    lane1->button->Press();
    EXPECT_TRUE(p->capturing());
    in.TapKey(engine::Time::frameCount() + 1, KeyCode::J);  // lane 3's
    h.Step(2);
    EXPECT_TRUE(p->capturing());
    EXPECT_EQ(p->message->text, "J đang dùng cho Làn 3");
    EXPECT_EQ(KeyBindings::Current().ActionOfKey(KeyCode::J), BindAction::Lane2);
    in.TapKey(engine::Time::frameCount() + 1, KeyCode::Q);
    h.Step(2);
    EXPECT_FALSE(p->capturing());
    EXPECT_EQ(Caption(*lane1), "Q");
    EXPECT_EQ(KeyBindings::Current().ActionOfKey(KeyCode::Q), BindAction::Lane0);
    EXPECT_EQ(engine::Prefs::GetString(PrefKeys::BINDING_KEYS).substr(0, 2), "Q,");

    // The back key stops a capture first, then closes the panel.
    lane1->button->Press();
    in.TapKey(engine::Time::frameCount() + 1, KeyCode::Escape);
    h.Step(3);
    EXPECT_FALSE(p->capturing());
    EXPECT_TRUE(SettingsPanel::IsOpen());
    EXPECT_EQ(KeyBindings::Current().ActionOfKey(KeyCode::Q), BindAction::Lane0);
    h.StepSeconds(0.3);  // the touch guard after a back key
    in.TapKey(engine::Time::frameCount() + 1, KeyCode::Escape);
    h.Step(3);
    EXPECT_FALSE(SettingsPanel::IsOpen());
    KeyBindings::SetCurrent(KeyBindings::Defaults());
}

// The switches of the song list and the audio manager's volumes are one set: a switch off
// silences its channel and keeps its volume.
TEST_F(PanelTest, TheMusicSwitchSilencesTheChannelAndKeepsItsVolume) {
    engine::InstallLoopbackAudio(h);
    AudioManager2* audio = AudioManager2::Place();
    h.Step();
    SettingController::setMusicVolume(0.7f);
    SettingsPanel* p = SettingsPanel::Open(SettingsPanel::SOUND);
    h.Step();
    SettingController::setMusicOn(false);
    h.Step();
    EXPECT_EQ(engine::Prefs::GetInt(PrefKeys::MUSIC, 1), 0);
    EXPECT_TRUE(audio->audioSouceMusic->mute());
    EXPECT_FLOAT_EQ(audio->audioSouceMusic->volume(), 0.7f);
    EXPECT_FLOAT_EQ(SettingController::musicVolume(), 0.7f);
    SettingController::setMusicOn(true);
    EXPECT_FALSE(audio->audioSouceMusic->mute());
    SettingController::setMasterVolume(0.4f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.4f);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat(PrefKeys::ALL_SOUND_KEY, 1), 0.4f);
    p->Close();
    SettingController::setMasterVolume(1);
}

// A player 35 ms late, with a wild start and two stray taps: the clicks play on the loopback
// device, the lane key's presses land between frames, and the suggestion is 35 ms.
TEST_F(PanelTest, CalibrationSuggestsTheMedianOfTheTapsOnTheSoundsClock) {
    engine::InstallLoopbackAudio(h);
    h.Step();
    CalibrationPanel* c = CalibrationPanel::Open();
    ASSERT_NE(c, nullptr);
    c->Begin();
    const double start = engine::Time::unscaledTimeAsDouble();  // the track's 0 s
    for (int i = 0; i < Calibration::CLICKS; ++i) {
        double late = 0.035;
        if (i < 4) late = 0.15 - 0.03 * i;  // finding the beat
        if (i == 9) late = 0.21;            // strays
        if (i == 14) late = -0.18;
        const double at = start + Calibration::ClickTime(i) + late;
        in.PressKeyAt(at, KeyCode::F);
        in.ReleaseKeyAt(at + 0.05, KeyCode::F);
    }
    ASSERT_TRUE(h.StepUntil([&] { return c->phase() == CalibrationPanel::Phase::Done; }, 60 * 20));
    ASSERT_TRUE(c->outcome().ok);
    EXPECT_EQ(c->outcome().offsetMs, 35);
    EXPECT_EQ(c->outcome().taps, 16);
    EXPECT_LT(c->outcome().spreadMs, 1.0);
    c->Apply();
    EXPECT_EQ(SettingController::audioOffsetMs(), 35);
    EXPECT_FALSE(CalibrationPanel::IsOpen());
    SettingController::setAudioOffsetMs(0);
}

// The frame-rate counter shows while the setting asks for it, counted in real frames.
TEST_F(PanelTest, TheFrameRateCounterFollowsItsSetting) {
    FrameRateCounter* fps = FrameRateCounter::Install();
    h.Step(40);
    EXPECT_FALSE(fps->box->activeSelf());
    SettingController::setShowFrameRate(true);
    h.Step(70);
    EXPECT_TRUE(fps->box->activeSelf());
    EXPECT_NEAR(fps->shown, 60, 1);
    EXPECT_EQ(fps->label->text, "60 FPS");
    SettingController::setShowFrameRate(false);
    h.Step();
    EXPECT_FALSE(fps->box->activeSelf());
}

}  // namespace
}  // namespace brindle
