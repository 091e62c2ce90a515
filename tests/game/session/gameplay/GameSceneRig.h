#pragma once
// The real "Game" scene of a built-in song on the harness clock: the built songs and stages,
// the loopback audio, scripted fingers, a screen of the size asked for and the simulated ad
// networks in one of their command-line modes. No menus are registered, so leaving the
// session ends the "program" (the harness keeps stepping).
//
//   GameSceneRig rig("bao-cat_xa-lo-anh-den");   // free play, normal
//   ASSERT_TRUE(rig.UntilPlaying());
//   rig.Fail();                                   // the health bar empties
#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "engine/testing/AudioTesting.h"
#include "engine/testing/Harness.h"
#include "engine/testing/RenderTesting.h"
#include "engine/testing/ScriptedInput.h"
#include "engine/ui/Selectable.h"
#include "game/ads/AdsManager.h"
#include "game/catalogue/SongData.h"
#include "game/progress/GameConfig.h"
#include "game/progress/LevelController.h"
#include "game/session/gameplay/GameController.h"
#include "game/session/gameplay/GameScene.h"
#include "game/session/hud/GameUI.h"
#include "game/session/hud/HealthBar.h"

namespace brindle::test {

// A song without a conversation: its opening plays by itself.
constexpr const char* QUIET_SONG = "bao-cat_xa-lo-anh-den";

struct GameSceneRig {
    static engine::HarnessOptions Options() {
        engine::HarnessOptions o;
        o.assetsDir = BRINDLE_TEST_ASSETS_DIR;
        return o;
    }

    engine::Harness h{Options()};

    // `beforeLoad` may put files into the data folder before the scene loads.
    explicit GameSceneRig(const std::string& song = QUIET_SONG, const char* ads = "instant",
                          int width = 540, int height = 960,
                          const std::function<void(const std::string& dataDir)>& beforeLoad = {}) {
        engine::InstallNullRenderer(h, width, height);
        engine::InstallLoopbackAudio(h);
        engine::InstallScriptedInput(h);
        AdsManager::ApplyCommandLineMode(ads);
        engine::Services::SetRemoteConfig(nullptr);  // a fresh service, not answered yet
        GameConfig::ResetToDefaults();
        SongData::ReloadBuiltIn();
        GameScene::Register();
        GameScene::EnsureKeptObjects();
        LevelController::ins()->StartGame(LevelController::GameMode::FreePlay, song);
        if (beforeLoad) beforeLoad(h.dataDir());
        h.LoadScene(GameScene::SCENE_NAME);
    }

    static GameController* gc() { return GameController::THIS.get(); }
    static GameUI* ui() { return gc() ? gc()->gameUI.get() : nullptr; }
    static LevelController& level() { return *LevelController::ins(); }

    // Steps until `done`. The song's audio decodes on worker threads in real time, which the
    // manual clock outruns: each frame first waits for the decoding asked for so far, so a
    // run is the same on any machine.
    bool Until(const std::function<bool()>& done, int maxFrames = 60 * 20) {
        return h.StepUntil(
            [&] {
                engine::AudioClip::WaitForPendingLoads();
                return done();
            },
            maxFrames);
    }
    // Steps until the tiles move (the opening and the count-in are over).
    bool UntilPlaying(int maxFrames = 60 * 20) {
        return Until([] { return gc() && gc()->isPlaying() && gc()->currentTimePlayNote > 0; },
                     maxFrames);
    }
    // The health bar empties while the song plays.
    void Fail() {
        if (GameController* c = gc())
            if (HealthBar* bar = c->healthBar.get()) bar->Decrease(1000);
    }
    bool UntilActive(engine::Ref<engine::GameObject> g, int maxFrames = 60 * 20) {
        return h.StepUntil([g] { return g && g->activeInHierarchy(); }, maxFrames);
    }
    // A click on an active button, as a finger would give it.
    static bool Press(engine::Button* b) {
        if (!b || !b->gameObject()->activeInHierarchy()) return false;
        b->Press();
        return true;
    }
};

}  // namespace brindle::test
