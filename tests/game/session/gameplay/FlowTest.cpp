// The session flow on the harness clock: the start gate (audio loaded and the opening
// sequences done), the count-in, pausing in it, and the song that cannot fail.
//
//   opening  [anim 1 s][anim 1 s]
//   audio           ^ loaded
//   count-in        |---- 3 - timeMoving (2 s) ----| playing
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/io/Prefs.h"
#include "game/catalogue/SongData.h"
#include "game/progress/GameStatic.h"
#include "game/progress/LevelController.h"
#include "game/session/stage/MapData.h"
#include "tests/game/session/SessionFakes.h"
#include "tests/game/session/gameplay/SessionRig.h"

namespace brindle::test {
namespace {

// A rig whose sequencer has a long song (it never ends here) and no audio: the test says when
// the audio has "loaded".
struct FlowRig : SessionRig {
    FlowRig() : SessionRig(ChartText({{{50, 0.1f, 0, true}}})) {
        mc->currentSong->timeEnd = 1000;
        auto* stageObj = engine::GameObject::Create("Stage");
        gc->mapData = stageObj->AddComponent<MapData>();
    }
    // An opening sequence object playing a `seconds` clip.
    void AddOpening(float seconds) {
        auto* g = engine::GameObject::Create("Opening");
        auto* animator = g->AddComponent<engine::Animator>();
        animator->SetController(SingerController(4, seconds));
        g->SetActive(false);
        gc->mapData->listStartAnimation.emplace_back(g);
    }
    void Open() {
        if (gc->mapData->listStartAnimation.empty()) return;
        gc->isFinishAnim = false;
        gc->StartCoroutine(gc->RunStartAnimation());
    }
    void AudioLoaded() {
        mc->canStartGame = true;
        gc->startGame(1);  // what the sequencer does when the song is ready
    }
    float now() const { return engine::Time::timeSinceLevelLoad(); }
};

TEST(Flow, StartGateWaitsForTheAudioAndTheOpening) {
    struct Case {
        const char* name;
        int openings;     // sequences of 1 s each
        float audioAt;    // s
        float countInAt;  // s: the gate opens
    } cases[] = {
        {"no opening, audio first", 0, 0.5f, 0.5f},
        {"audio during the opening", 1, 0.3f, 1.0f},
        {"audio during the second opening", 2, 1.5f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowRig rig;
        for (int i = 0; i < c.openings; ++i) rig.AddOpening(1);
        rig.Open();
        float opened = -1, playing = -1;
        bool audio = false;
        while (rig.now() < 6) {
            if (!audio && rig.now() >= c.audioAt) {
                rig.AudioLoaded();
                audio = true;
            }
            rig.h.Step();
            if (opened < 0 && rig.gc->isStartGame) opened = rig.now();
            if (playing < 0 && rig.gc->isPlaying()) playing = rig.now();
        }
        EXPECT_NEAR(opened, c.countInAt, 0.05f);
        // The count-in lasts 3 s less the fall (1 s), then the tiles move.
        EXPECT_NEAR(playing, c.countInAt + 2, 0.05f);
        if (c.openings == 2) {
            // The second sequence kept playing beside the count-in.
            EXPECT_FALSE(rig.gc->mapData->listStartAnimation[1]->activeSelf());
        }
    }
}

TEST(Flow, SecondOpeningStillPlaysWhenTheCountInStarts) {
    FlowRig rig;
    rig.AddOpening(1);
    rig.AddOpening(1);
    rig.Open();
    rig.h.StepSeconds(1.5);
    rig.AudioLoaded();
    rig.h.Step();
    EXPECT_TRUE(rig.gc->isStartGame);
    EXPECT_TRUE(rig.gc->mapData->listStartAnimation[1]->activeSelf());
}

TEST(Flow, PausingInTheCountInHoldsItUntilResumed) {
    // Paused 1 s into the count-in: its end passes without starting play; the resume starts a
    // count-in of its own. Paused and resumed within one count-in: play starts with the new one,
    // never with the old one that was waiting.
    struct Case {
        float pauseAt, resumeAt, playingAt;
    } cases[] = {{1.0f, 4.0f, 6.0f}, {0.5f, 1.0f, 3.0f}};
    for (const Case& c : cases) {
        FlowRig rig;
        rig.AudioLoaded();
        float playing = -1;
        bool paused = false, resumed = false;
        while (rig.now() < 8) {
            if (!paused && rig.now() >= c.pauseAt) {
                rig.gc->PauseGame();
                EXPECT_EQ(rig.gc->gameState, GameController::PAUSE);
                paused = true;
            }
            if (!resumed && rig.now() >= c.resumeAt) {
                rig.gc->ResumeGame();
                resumed = true;
            }
            rig.h.Step();
            if (playing < 0 && rig.gc->isPlaying()) playing = rig.now();
            if (rig.now() > c.pauseAt && rig.now() < c.resumeAt) {
                EXPECT_EQ(rig.gc->gameState, GameController::PAUSE);
            }
        }
        EXPECT_NEAR(playing, c.playingAt, 0.05f) << "paused at " << c.pauseAt;
    }
}

TEST(Flow, ThePauseButtonIsIgnoredOnceTheSongIsOver) {
    FlowRig rig;
    rig.gc->gameState = GameController::PRE_GAME_OVER;
    rig.gc->PauseGame();
    rig.gc->ResumeGame();
    EXPECT_EQ(rig.gc->gameState, GameController::PRE_GAME_OVER);
}

TEST(Flow, TheTutorialCannotFail) {
    for (const char* song : {"tutorial", "may-trang_nang-som-ben-hien"}) {
        FlowRig rig;
        rig.gc->songID = song;
        rig.Play();
        rig.bar->Decrease(100);
        rig.h.Step();
        const bool tutorial = std::string(song) == "tutorial";
        EXPECT_EQ(rig.gc->gameState,
                  tutorial ? GameController::PLAYING : GameController::PRE_GAME_OVER)
            << song;
        EXPECT_EQ(rig.bar->currentHealth, 0);
    }
}

// A new best must survive the game being quit or killed on the result panel: the song's score
// (its best, the story and week totals) is committed when the song ends, before the end
// sequence and the panel; leaving the panel later adds nothing more.
TEST(Flow, AFinishedSongsScoreIsStoredAtItsEndBeforeAnyPanel) {
    FlowRig rig;
    auto data = std::make_shared<SongData>();
    data->AddSong("Rig", "", "Singer", "rig");
    data->listSong.back()->week = 2;
    data->listSongIds.push_back("rig");
    auto* level = engine::GameObject::Create("LevelController")->AddComponent<LevelController>();
    level->songData = data;
    level->StartGame(LevelController::GameMode::StoryMode, "rig");
    auto* end = engine::GameObject::Create("Ending");
    end->AddComponent<engine::Animator>()->SetController(SingerController(4, 3));
    end->SetActive(false);
    rig.gc->mapData->listEndAnimation.emplace_back(end);

    rig.Play();
    rig.gc->score = 4321;
    rig.gc->EndSong();
    EXPECT_EQ(GameStatic::getHighScore("rig"), 4321);
    EXPECT_EQ(GameStatic::getHighScore("mode-story"), 4321);
    EXPECT_EQ(GameStatic::getHighScore("week-2"), 4321);
    EXPECT_EQ(engine::Prefs::PendingChangeCount(), 0u) << "committed, not only in memory";

    rig.h.StepSeconds(5);  // the end sequence, then the panel (none here) moves on
    EXPECT_EQ(level->currentScore, 4321) << "the score is added once";
}

}  // namespace
}  // namespace brindle::test
