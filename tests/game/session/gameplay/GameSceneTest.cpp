// The "Game" scene as the player meets it: what the pause button offers through the attempt,
// what a chart that cannot be read reports. The real scene of a built-in song.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/render/Screen.h"
#include "engine/services/AdsDisplay.h"
#include "engine/services/DebugConsole.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ads/SimulatedAdPresenter.h"
#include "game/audio/AudioManager2.h"
#include "game/catalogue/Song.h"
#include "game/progress/RemoteConfig.h"
#include "game/session/gameplay/SessionBot.h"
#include "game/session/stage/Dialog.h"
#include "tests/game/session/gameplay/GameSceneRig.h"
#include "tests/game/support/Tappables.h"

namespace brindle::test {
namespace {

bool PauseShown() {
    GameUI* ui = GameSceneRig::ui();
    return ui && ui->pauseButton && ui->pauseButton->gameObject()->activeInHierarchy();
}

TEST(GameScene, ThePauseButtonShowsOnlyWhileItCanPause) {
    // The opening (curtains, no conversation here) cannot be paused: no button. The count-in
    // and the song can. The lose sequence cannot again, until the replay screen takes over.
    GameSceneRig rig;
    rig.h.Step(2);
    ASSERT_FALSE(rig.gc()->isStartGame) << "still in the opening";
    EXPECT_FALSE(PauseShown());
    ASSERT_TRUE(rig.Until([] { return GameSceneRig::gc()->isStartGame; }));
    rig.h.Step(2);
    EXPECT_TRUE(PauseShown()) << "counting in";
    ASSERT_TRUE(rig.UntilPlaying());
    EXPECT_TRUE(PauseShown());
    rig.Fail();
    rig.h.Step(2);
    EXPECT_FALSE(PauseShown()) << "the lose sequence";
    rig.Press(rig.ui()->pauseButton.get());
    EXPECT_FALSE(rig.ui()->pausePopup->activeSelf());
}

TEST(GameScene, TheSessionKeepsTheFrameRateThePlayerChose) {
    // --fps 144 or 0 (uncapped) in a window holds through the song, not only on the menus.
    for (int fps : {144, 0}) {
        GameSceneRig rig(QUIET_SONG, "instant", 540, 960,
                         [fps](const std::string&) { engine::Time::SetTargetFrameRate(fps); });
        ASSERT_TRUE(rig.UntilPlaying());
        EXPECT_EQ(engine::Time::targetFrameRate(), fps);
    }
}

TEST(GameScene, AChartThatCannotBeReadEarnsNoStars) {
    // A song from outside the built-in list (a server song, say) whose chart is nowhere: the
    // session says so and leaves, and reports nothing earned.
    GameSceneRig rig(QUIET_SONG, "instant", 540, 960, [](const std::string&) {
        auto song = std::make_shared<Song>("no-chart-here", "no-chart-here", "Không Có", "Ai Đó",
                                           true, false, true, false);
        LevelController::ins()->StartGame(LevelController::GameMode::FreePlay, song);
    });
    ASSERT_TRUE(rig.Until([] { return GameController::lastResult.outcome == "load-failed"; }));
    EXPECT_EQ(GameController::lastResult.songId, "no-chart-here");
    EXPECT_EQ(GameController::lastResult.stars, 0);
    EXPECT_EQ(GameController::lastResult.score, 0);
}

TEST(GameScene, TheDebugConsoleCommandsActOnTheSession) {
    GameSceneRig rig;
    ASSERT_TRUE(rig.UntilPlaying());
    GameController* gc = rig.gc();
    ASSERT_TRUE(engine::DebugConsole::Run("kc 1")) << "a known command";
    EXPECT_TRUE(GameController::notDie);
    gc->MissNote(1000);  // a tile passed unhit
    rig.h.Step();
    EXPECT_EQ(gc->gameState, GameController::PLAYING) << "misses cost nothing";
    ASSERT_TRUE(engine::DebugConsole::Run("kc -1"));
    EXPECT_FALSE(GameController::notDie);

    Character* me = gc->mapData->myPlayer.get();
    Character* op = gc->mapData->opPlayer.get();
    const bool swapped = rig.level().isSwapCharacter;
    ASSERT_TRUE(engine::DebugConsole::Run("sc"));
    EXPECT_NE(rig.level().isSwapCharacter, swapped);
    EXPECT_EQ(gc->mapData->myPlayer.get(), op);
    EXPECT_EQ(gc->mapData->opPlayer.get(), me);
    EXPECT_FALSE(rig.h.log().Contains("no target"));
}

TEST(GameScene, AConversationTypesToItsSoundAndClicks) {
    // The opening conversation of a story song: while a line types, the audio manager loops
    // the background track "pixelText"; a tap on the box clicks.
    GameSceneRig rig("may-trang_nang-som-ben-hien");
    Dialog* dialog = nullptr;
    ASSERT_TRUE(rig.Until([&] {
        dialog = engine::FindObjectOfType<Dialog>();
        return dialog && dialog->isTyping();
    }));
    AudioManager2* audio = AudioManager2::Instance();
    ASSERT_NE(audio, nullptr);
    rig.h.Step();
    engine::AudioSource* music = audio->audioSouceMusic.get();
    ASSERT_TRUE(music && music->clip());
    EXPECT_NE(music->clip()->name().find(Dialog::TYPING_TRACK), std::string::npos);
    EXPECT_TRUE(music->loop());
    auto effectPlaying = [audio] {
        for (auto& channel : audio->audioSourcesSFX)
            if (channel && channel->isPlaying()) return true;
        return false;
    };
    ASSERT_FALSE(effectPlaying());
    engine::PointerEventData tap;
    dialog->OnPointerClick(tap);
    EXPECT_TRUE(effectPlaying()) << "the click";
    EXPECT_FALSE(rig.h.log().Contains(engine::LogLevel::Info, "Not found"));
}

// The top of the bottom banner on the screen, pixels from the top; the screen height when no
// banner shows.
float BannerTop() {
    auto* presenter = dynamic_cast<SimulatedAdPresenter*>(engine::AdsDisplay::presenter());
    engine::GameObject* strip = presenter ? presenter->bannerStrip() : nullptr;
    auto* rect = strip ? strip->GetComponentInChildren<BannerStripView>() : nullptr;
    if (!rect) return static_cast<float>(engine::Screen::height());
    return ScreenRectOf(*static_cast<engine::RectTransform*>(rect->transform())).y;
}

void ExpectClearOfTheBanner(const char* moment) {
    SCOPED_TRACE(moment);
    auto* presenter = dynamic_cast<SimulatedAdPresenter*>(engine::AdsDisplay::presenter());
    const float top = BannerTop();
    ASSERT_LT(top, engine::Screen::height() - 10) << "the banner shows";
    const auto tappables = TappablesOnScreen({presenter ? presenter->bannerStrip() : nullptr});
    EXPECT_FALSE(tappables.empty());
    for (const Tappable& t : tappables) EXPECT_LE(t.bottom, top + 0.5f) << t.name;
}

TEST(GameScene, NothingTappableSitsUnderTheBanner) {
    // The conversation box, the pause popup and the replay screen, on a tall and a common
    // phone screen, with the banner up.
    for (auto [w, hgt] : {std::pair{540, 1200}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
        GameSceneRig rig("may-trang_nang-som-ben-hien", "instant", w, hgt);
        Dialog* dialog = nullptr;
        ASSERT_TRUE(rig.Until([&] {
            dialog = engine::FindObjectOfType<Dialog>();
            return dialog && dialog->isTyping();
        }));
        rig.h.Step(2);
        ExpectClearOfTheBanner("conversation");
        while (engine::FindObjectOfType<Dialog>()) {
            engine::FindObjectOfType<Dialog>()->Skip();
            rig.h.Step();
        }
        ASSERT_TRUE(rig.UntilPlaying());
        ASSERT_TRUE(rig.Press(rig.ui()->pauseButton.get()));
        rig.h.Step(2);
        ExpectClearOfTheBanner("pause");
        rig.Press(rig.ui()->pausePlayButton.get());
        ASSERT_TRUE(rig.UntilPlaying());
        rig.Fail();
        ASSERT_TRUE(rig.UntilActive(rig.ui()->gReplayScreen));
        rig.h.Step(2);
        ExpectClearOfTheBanner("replay screen");
    }
}

TEST(GameScene, TheBotTapsThroughAnInterstitialAsAPlayerWould) {
    // The simulated networks: the interstitial on the way back to the song list waits for its
    // close button, which it offers after a second. The bot closes it; the list loads.
    GameSceneRig rig(QUIET_SONG, "simulated");
    engine::SceneManager::Register("LevelSelect", [] {});
    SessionBot::Install(-1);
    ASSERT_TRUE(rig.UntilPlaying());
    rig.gc()->EndSong();
    auto* presenter = dynamic_cast<SimulatedAdPresenter*>(engine::AdsDisplay::presenter());
    ASSERT_NE(presenter, nullptr);
    ASSERT_TRUE(rig.Until([&] { return presenter->adScreen() != nullptr; }, 60 * 30))
        << "the interstitial shows after the result panel";
    EXPECT_TRUE(
        rig.Until([] { return engine::SceneManager::ActiveScene() == "LevelSelect"; }, 60 * 30))
        << "the ad was closed and the song list loaded";
}

TEST(GameScene, TheRemoteThemeColourReachesTheScreen) {
    // "maColor" as the previous run received it: applied as the app starts, before the
    // session's interface is painted.
    GameSceneRig rig(QUIET_SONG, "instant", 540, 960, [](const std::string&) {
        engine::Prefs::SetString("maColor", "#ff3b30");
        RemoteConfig::LoadNewConfig();
    });
    rig.h.Step(2);
    ASSERT_NE(rig.ui(), nullptr);
    EXPECT_EQ(rig.ui()->textInfo->color, engine::Color::FromBytes(0xff, 0x3b, 0x30));
}

}  // namespace
}  // namespace brindle::test
