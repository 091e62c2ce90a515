#pragma once
// GameController: the session controller of the "Game" scene. One instance runs one song: it
// builds the stage, fits the camera, spawns a tile for every note group the sequencer hands
// out, moves all tiles down together, reads the touches and judges them, scores, heals and
// hurts, and carries the attempt from the opening sequences to the end of the song or to the
// failure (GameControllerFlow.cpp).
//
// Clocks (seconds):
//   currentTimeMusic      counts every playing frame; tiles move once it passes
//                         timeWaitBeforStart (the start routine sets it there)
//   currentTimePlayNote   moving time: how long the tiles have been moving
//   currentTimePlayMusic  look-ahead: chart time + timeMoving. A row is spawned when this
//                         reaches its start.
// Both are read-outs of one SessionClock (game/session/music/SessionClock.h): the song's
// position, less the device latency, less the player's audio offset, plus timeMoving; before
// the song plays it runs on with the frames. The tile container follows the same moving time.
// A tile for a row starting at S meets the tap line when the player hears S + D, D being
// DELAY_TIME_PLAY_MUSIC + DELAY_TIME_CUSTOM_DEFAULT (0.225 s). The audio starts when the clock
// reaches the song's start, from the matching point (within the frame), so tiles and sound
// agree also after a pause that fell between the two.
//
// Touches are judged at their own moment: while one is handled, the line it is tested and
// judged against is the tap line as it stood against the tiles when the finger went down (or
// up), judgeLineHeight(); the distance-based judgement itself is unchanged.
//
// Heights are world units; the markers stand under objects at height 0, so their local
// heights compare with the tiles' world heights.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"
#include "engine/render/Camera.h"
#include "game/catalogue/Song.h"
#include "game/session/chart/MusicController.h"
#include "game/session/gameplay/PoolSceneObject.h"
#include "game/session/gameplay/SessionHost.h"
#include "game/session/gameplay/SessionResult.h"
#include "game/session/hud/HudHooks.h"
#include "game/session/music/SessionClock.h"
#include "game/session/stage/MapData.h"
#include "game/session/tile/BoxBase.h"

namespace brindle {

class GameUI;
class HealthBar;
class ImageAnimate;
class TextScoreBonusEffect;

class GameController : public SessionHost, public GameUIHost {
public:
    enum GAME_STATE { PREPARING = 0, PLAYING = 1, PAUSE = 2, GAME_OVER = 3, PRE_GAME_OVER = 4 };

    static constexpr int LANE_COUNT = 4;
    static constexpr float DELAY_RESUME = 3;   // s of count-in before a paused song goes on
    static constexpr float FALLBACK_WAIT = 1;  // s before leaving after a sequence or a fault

    // Template names of the session's own parts (registered with the "Game" scene).
    static constexpr const char* SHORT_TILE_TEMPLATE = "GameShortBox";
    static constexpr const char* LONG_TILE_TEMPLATE = "GameLongBox";
    static constexpr const char* TOUCH_EFFECT_TEMPLATE = "GameTouchEffect";
    // The player's ball (the one chosen in the ball store) popping at the tap line on a hit.
    static constexpr const char* BALL_EFFECT_TEMPLATE = "GameBallEffect";
    static constexpr const char* DEFAULT_TAP_AREA_TEMPLATE = "GameDefaultTapArea";

    // The running session, set at creation.
    static inline engine::Ref<GameController> THIS;
    // Debug: misses cost no health.
    static inline bool notDie = false;

    // ---- pools ----
    PoolSceneObject boxSquarePool, boxSquareLongPool, boxNumPool, touchEffectPool, ballEffectPool;

    // ---- scene references (the "Game" scene sets them) ----
    engine::Ref<engine::GameObject> boxsContainer;  // parent of every tile
    std::string shortTileTemplate = SHORT_TILE_TEMPLATE;
    std::string longTileTemplate = LONG_TILE_TEMPLATE;
    std::string touchEffectTemplate = TOUCH_EFFECT_TEMPLATE;
    std::string ballEffectTemplate = BALL_EFFECT_TEMPLATE;
    std::string gDefaultTapArea = DEFAULT_TAP_AREA_TEMPLATE;
    std::array<engine::Ref<engine::Transform>, LANE_COUNT> defaulBoxPos;  // lane spawn markers
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Transform> bottom1Transform, topTransform;
    engine::Ref<engine::Transform> tTapArea;  // made at set-up from the stage's tap area
    engine::Ref<engine::GameObject> background;
    engine::Ref<MusicController> musicController;
    engine::Ref<HealthBar> healthBar;
    engine::Ref<engine::GameObject> gGameOver;
    engine::Ref<GameUI> gameUI;
    engine::Ref<MapData> mapData;
    std::vector<engine::Ref<ImageAnimate>> listTouchEffect;  // one per lane

    // ---- state ----
    GAME_STATE gameState = PREPARING;
    int score = 0;
    int numBoxGen = 0;
    int numBoxInScreen = 0, numBoxPass = 0, totalNumBoxPass = 0;
    std::vector<engine::Ref<BoxBase>> touchedBoxs;  // under a finger in the previous frame
    float boxSpeed = 8;                             // world units per second
    float distanceMoving = 0;                       // lane markers down to the tap line
    float timeMoving = 1;                           // distanceMoving / boxSpeed
    float currentTimeMusic = 0;
    int timeWaitBeforStart = 4;
    float currentTimePlayNote = 0;
    float currentTimePlayMusic = 0;
    bool isStartGame = false;
    std::string songID = "tutorial";
    bool isFinishAnim = false;
    int missCount = 0;
    float lastMyBoxTime = -10;  // end of the latest player note, chart seconds
    engine::Ref<engine::Transform> lastTransformNote;
    engine::Ref<BoxBase> lastGenerateBox;
    float waitTouchEffect = 1;  // s a touch effect stays out
    int perfectContinueCount = 0;
    std::array<int, 4> judgementCounts{};  // player hits by judgement, PERFECT..BAD
    int emptyTapCount = 0;                 // taps near the line that hit nothing
    std::vector<TileHit> tileHits;         // every player tile played or missed, in order
    // Judge a touch at the moment of its event (true) or at the frame that handles it (false;
    // how it was done before, kept for the benchmark's comparison).
    bool judgeAtEventTime = true;

    // The session's clock: song, device latency, player's offset (SessionClock.h).
    const SessionClock& sessionClock() const { return clock_; }
    // The tap line the touch being handled is judged against (world height): the tap line
    // lowered by what the tiles fell between the touch's moment and this frame's.
    float judgeLineHeight() const { return tapLineHeight() - judgeLineDrop_; }
    // Reads the player's settings a session follows (audio offset, opponent's tiles): at the
    // start and on every resume, so a change made while paused applies when play goes on.
    void ApplySettings();
    int diamondsEarned = 0;  // paid by this song's new best stars (EndSong)

    // Raised after every playing frame's loop step (tiles moved, touches judged). The bot and
    // the A/V report read the session there.
    engine::Event<> onAfterStep;
    // Raised once when the attempt is over for good: "end" (song finished), "gameover",
    // "home" (left), "load-failed".
    engine::Event<const std::string&> onSessionOver;
    // Raised when the session leaves its scene for `scene` (the next song is "Game").
    engine::Event<const std::string&> onLeave;
    // The latest attempt's result, kept across scene loads.
    static inline SessionResult lastResult;
    // Writes the current counters into lastResult with `outcome`.
    void FillResult(const std::string& outcome);

    // The first frame builds the session from the level state's current song. A test that
    // wires the controller itself clears it.
    bool setUpOnStart = true;

    // ---- lifecycle ----
    void Awake() override;
    void CheckWiring(engine::Wiring& w) const override;
    void Start() override;   // the session set-up
    void Update() override;  // the loop step
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // ---- set-up (GameController.cpp) ----
    // The stage template a song plays on: "maps/" + its id, or for an online song without
    // one the first built-in song's.
    static std::string StageTemplateFor(const Song& song);
    void initGame(SongRef song, const std::string& songName = "", bool isSongOnline = false);
    void onSizeChange(float lastSize, float newSize);
    void CalculateDistanceMoving();
    void Replay();
    void resetSpeed();
    void ChangeSpeed(float speed);
    void resetBox(bool isDestroy);
    // The camera's half-height for a screen of `aspect` (width / height): 6.4 world units fit
    // across, up to MAX_DEVICE_ASPECT.
    static float CameraSizeFor(float aspect);

    // ---- spawning ----
    void GenerateNote();
    void generateBox(const NoteGroup& group, float height, bool isPlayer, int noteId, int index,
                     bool shown);
    BoxBase* getBox(int num, float sizeY);
    // Tile height of a group: its length at the tile speed, at least DEFAULT_BOX_SIZE.
    static float TileHeight(float length, float boxSpeed);
    // Lane of an animation index: note_id mod 4, within 0..3.
    static int LaneOf(int noteId);
    // An opponent note is shown when it starts far enough after the player's last note.
    static bool ShowOpponentNote(float startTime, float lastMyBoxTime, bool displayOpNote,
                                 bool isTutorial);

    // ---- touches and judgement (GameControllerTouch.cpp) ----
    void HandleTouches();
    std::vector<BoxBase*> getBoxTouched(float x, float y, float z, bool isOnlyLongNote,
                                        bool isTouchEnd);
    bool isTouchedBoxExactly(float x, float y, float z, const BoxBase& tile, bool isLongNote,
                             bool isTouchEnd) const;
    bool isTouchedBox(float x, float y, float z, const BoxBase& tile, bool isLongNote,
                      bool isTouchEnd) const;
    void handleTouchOnNote(BoxBase* tile);
    void handleLongTouchedOnNote(BoxBase* tile);
    void handleTouchEndOnNote(BoxBase* tile);
    void HandleTouch(float x, float y, const std::vector<BoxBase*>& listBoxTouched);
    bool IsPressLine(float y) const;
    int GetLanePress(float x) const;
    void MissPressButton(int lane);
    int GetBoxTouchedState(const BoxBase& tile) const;
    int getGameStar(int score) const;
    float GetAccuracy() const;
    // The tiles of both pools that are out, short tiles first.
    std::vector<BoxBase*> TilesInUse() const;

    // ---- SessionHost ----
    float tileSpeed() const override { return boxSpeed; }
    void startGame(int state) override;
    bool isPlaying() const override { return gameState == PLAYING; }
    bool isPreparing() const { return gameState == PREPARING; }
    float topMarkerHeight() const override;
    float bottomMarkerHeight() const override;
    float tapLineHeight() const override;
    float boxContainerHeight() const override;
    MapData* stage() override { return mapData.get(); }
    void TruePressButton(bool isOpponent) override;
    void MissNote(int health) override;
    void TileMissed(const BoxBase& tile) override;
    void updateScore(int score) override;
    void IncreaseHealth(int n) override;
    int PlayBoxTouchedEffectText(BoxBase& tile) override;
    int GetScoreTouchedBonus(int state) override;
    int difficultyBonus() const override;
    void PlayTouchAnim(int lane) override;
    void StartLoopTouchAnim(int lane) override;
    void StopLoopTouchAnime(int lane) override;
    void addTouchEffect(float x, float y, float z) override;
    // The player's ball pops in the lane at `x` on the tap line (a hit of the player's).
    void addBallEffect(float x, float z);
    void countBoxInScreen() override { ++numBoxInScreen; }
    void countBoxPass() override;
    void FocusCharacter(Character* character) override;

    // ---- GameUIHost ----
    int sessionScore() const override { return score; }
    int sessionMissCount() const override { return missCount; }
    int sessionTilesPassed() const override { return totalNumBoxPass; }
    // The pause popup shows only when a pause really happened (not during the opening or after
    // the song).
    bool sessionPaused() const override { return gameState == PAUSE; }
    void PauseGame() override;
    void ResumeGame() override;
    void GoToHome() override;
    void gameOver() override;
    void ReloadScene() override;
    // The attempt's score goes into the run once, whichever way it ends: the song finished,
    // the song lost (at once, so the replay screen's "Về menu", a retry, game over or the app
    // closing all find it counted), or left from the pause popup. The store is backed up
    // then. Not for a song that could not be loaded.
    void CountSessionScore() override;
    bool sessionScoreCounted() const override { return scoreCounted_; }
    // Playing, or counting in (a pause there holds the count-in).
    bool sessionCanPause() const override;

    // ---- flow (GameControllerFlow.cpp) ----
    engine::Routine RunStartAnimation();
    engine::Routine RunEndAnimation();
    engine::Routine RunLoseAnimation();
    engine::Routine RunAnimation(engine::Ref<engine::GameObject> anim);
    engine::Routine playPreGame(bool isPause);
    engine::Routine StartGameCor(float ms, bool isPause);
    void EndSong();
    void PreGameOver();
    void NextLevel();
    void PreviousLevel();
    engine::Routine NextLevelCor();
    engine::Routine GoToHomeCor();
    // The result panel of a finished song (score, best, stars, speed), then `next`.
    void ShowSongResult(std::function<void()> next);
    // The song cannot be played (its audio or chart failed): tell the player, then go home.
    void FailToLoad(const std::string& what);
    bool musicStarted() const { return musicStarted_; }
    bool hasFailedToLoad() const { return failedToLoad_; }

    // Where the way home leads: "Home" in story mode, "LevelSelect" in free play.
    static std::string HomeSceneFor(bool storyMode);

private:
    void DebugKeys();
    // The debug console's "kc" (misses cost nothing) and "sc" (swap the singers) act on
    // this session while it lives.
    void LendDebugTargets();
    void MoveTiles(double movingAdvance);
    void SetJudgeMoment(double eventTime);  // for the touch being handled; < 0: the frame's
    // Takes an effect from `pool` (or makes one of `templateName`), plays it at `at` and gives
    // it back after waitTouchEffect seconds.
    void PlayPooledEffect(PoolSceneObject& pool, const std::string& templateName,
                          engine::Vector3 at);
    void StartMusicWhenDue();
    void SubscribeStage();
    void ReleaseStage();
    void SendProgression(int status);
    bool IsTutorial() const { return songID == "tutorial"; }
    void LeaveScene(const std::string& scene);
    engine::Routine GoHomeAfter(float seconds);
    std::function<void()> ContinueToNextLevel();
    std::function<void()> ReloadAction();
    std::function<void()> LeaveAction(std::string scene);

    SessionClock clock_;
    double containerY_ = 0;      // tile container height, world units
    float judgeLineDrop_ = 0;    // world units, while a touch is handled
    bool displayOpNote_ = true;  // the setting, as ApplySettings read it
    bool musicStarted_ = false;  // the song's audio has been started (it may be paused)
    bool failedToLoad_ = false;
    bool sessionOver_ = false;
    bool pausedByApp_ = false;  // the background paused it: coming back resumes
    bool leaving_ = false;      // the next scene is on its way
    bool goingHome_ = false;
    bool scoreCounted_ = false;       // the attempt's score is in the level state (and backed up)
    engine::Coroutine startRoutine_;  // the running StartGameCor
    engine::Coroutine preGameRoutine_;
    std::vector<engine::EventToken> beatTokens_;
    engine::EventToken dieToken_, loadErrorToken_;
    engine::Ref<MusicPlayer> errorPlayer_;
    engine::Ref<TextScoreBonusEffect> labels_;
};

}  // namespace brindle
