// GameController: set-up, the loop step and tile spawning. Touches and judgement are in
// GameControllerTouch.cpp, the session flow in GameControllerFlow.cpp.
#include "game/session/gameplay/GameController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/anim/Tween.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/render/Screen.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "game/audio/AudioManager2.h"
#include "game/progress/GameConfig.h"
#include "game/progress/GameStatic.h"
#include "game/progress/LevelController.h"
#include "game/progress/SettingController.h"
#include "game/progress/SwapUnlock.h"
#include "game/progress/UserLocalData.h"
#include "game/session/hud/GameUI.h"
#include "game/session/hud/HealthBar.h"
#include "game/session/hud/ImageAnimate.h"
#include "game/session/stage/CameraFocus.h"
#include "game/ui/AlphaLoading.h"
#include "game/util/DebugList.h"

namespace brindle {

using engine::Log;

// ---- the arithmetic ----

float GameController::CameraSizeFor(float aspect) {
    // A zero or negative aspect is replaced before the division, so the result is finite even when
    // the screen has no size yet.
    if (aspect <= 0) aspect = GameConfig::MAX_DEVICE_ASPECT;
    // The orthographic size is half the view's height, so 3.2 / aspect keeps 6.4 units across: an
    // aspect of 0.5 gives 6.4, as long as the cap is not below that. Past MAX_DEVICE_ASPECT the
    // size stops shrinking and the view shows more at the sides instead.
    return 3.2f / std::min(aspect, GameConfig::MAX_DEVICE_ASPECT);
}

// A tile is as tall as the distance it falls during its note: 0.5 s at speed 8 makes 4 units.
// Short notes, and those of length 0, are raised to DEFAULT_BOX_SIZE.
float GameController::TileHeight(float length, float speed) {
    return std::max(length * speed, GameConfig::DEFAULT_BOX_SIZE);
}

int GameController::LaneOf(int noteId) {
    // Ids past the last lane wrap round, so LANE_COUNT + 1 lands on lane 1. The remainder of a
    // negative id is zero or negative in C++, which the clamp turns into lane 0, so the result can
    // always index defaulBoxPos.
    return std::clamp(noteId % LANE_COUNT, 0, LANE_COUNT - 1);
}

// lastMyBoxTime is the end of the player's latest tile, so the difference is the gap after it, and
// negative when the opponent's note starts before that tile ends. The gap must be strictly greater
// than the minimum.
bool GameController::ShowOpponentNote(float startTime, float lastMyBoxTime, bool displayOpNote,
                                      bool isTutorial) {
    return startTime - lastMyBoxTime > GameConfig::MIN_TIME_SHOW_OP_AFTER_MY_NOTE &&
           displayOpNote && (!isTutorial || GameConfig::IS_SHOW_OP_NOTE_IN_TUTORIAL == 1);
}

std::string GameController::HomeSceneFor(bool storyMode) {
    return storyMode ? "Home" : "LevelSelect";
}

// ---- lifecycle ----

void GameController::Awake() {
    THIS = this;
    GameStatic::gameController = this;
    // The frame rate stays the program's (60 unless --fps chose another, 0 = uncapped).
    // The clock's song: the main track where the mixer stands (the heard position plus what
    // the device holds back), in chart seconds, while it plays.
    clock_.SetTrack(
        [this]() -> std::optional<double> {
            // Controller and player are looked up on each call, because the player may only be set
            // during Init, after this callback is handed over.
            MusicController* mc = musicController.get();
            MusicPlayer* p = mc ? mc->musicPlayer.get() : nullptr;
            // No value means the track gives no position now, which keeps a stopped or paused
            // player from passing for a song standing still.
            if (!p || !p->isPlaying()) return std::nullopt;
            const double timeStart = mc->currentSong ? mc->currentSong->timeStart : 0.0;
            // Heard at 12.0 s with 0.1 s of latency and a timeStart of 2.0, the song is at chart
            // time 10.1.
            return p->GetTimeAsDouble() + p->outputLatency() - timeStart;
        },
        [this] {
            MusicController* mc = musicController.get();
            MusicPlayer* p = mc ? mc->musicPlayer.get() : nullptr;
            return p ? p->outputLatency() : 0.0;
        });
    ApplySettings();
}

void GameController::ApplySettings() {
    displayOpNote_ = SettingController::isDisplayOpNote();
    // The setting is in milliseconds and the clock in seconds: 40 becomes 0.04.
    clock_.SetOffset(SettingController::audioOffsetMs() / 1000.0);
}

void GameController::Start() {
    if (!setUpOnStart) return;
    lastResult.outcome = "playing";
    lastResult.notice.clear();
    ++lastResult.attempts;
    engine::Camera* cam = mainCamera.get();
    // s0 is the size the scene was laid out for and s1 the one this screen needs; onSizeChange
    // later scales the layout by their ratio.
    const float s0 = cam ? cam->orthographicSize : CameraSizeFor(engine::Screen::aspect());
    const float s1 = CameraSizeFor(engine::Screen::aspect());
    if (cam) cam->orthographicSize = s1;
    // Set before onSizeChange, which then scales this height along with the other marker's.
    if (GameConfig::AUTO_PLAY && bottom1Transform) {
        engine::Vector3 p = bottom1Transform->LocalPosition();
        bottom1Transform->SetLocalPosition({p.x, -2.85f, p.z});
    }

    LevelController* level = LevelController::ins();
    SongRef song = level ? level->GetCurrentSong() : nullptr;
    if (!song) {
        Log::Error("GameController: no current song to play");
        FailToLoad("song");
        return;
    }
    // The order matters from here: initGame makes the tap area, onSizeChange moves the lanes,
    // CalculateDistanceMoving measures between the two, and Replay turns that distance into a
    // travel time and resets the clock with it.
    initGame(song);
    LendDebugTargets();
    onSizeChange(s0, s1);
    CalculateDistanceMoving();
    Replay();

    engine::Ref<AlphaLoading> overlay = AlphaLoading::Instance();
    if (overlay) overlay->EndLoading();
    if (gameUI) gameUI->UpdateScoreInfo();
    if (auto* audio = AudioManager2::Instance()) audio->StopBGM();
    SendProgression(static_cast<int>(engine::ProgressionStatus::Start));

    // A chart that could not be read would leave nothing to play: say so instead of waiting.
    if (musicController && song->hasSongData && musicController->levelData.loadFailed)
        FailToLoad("chart");
}

void GameController::LendDebugTargets() {
    // The callback holds a Ref instead of the bare pointer, so pressing the debug button after the
    // session has closed finds null and does nothing.
    engine::Ref<GameController> self = this;
    DebugList::SetTargets({this, [](bool on) { notDie = on; },
                           [self] {
                               // The stage's singers change places only while the game's
                               // statics (the session's scene) are there.
                               GameController* c = self.get();
                               if (c && GameStatic::ins() && c->mapData)
                                   c->mapData->SwapCharacter();
                           }});
}

void GameController::OnDestroy() {
    engine::Tweens::Kill(this);
    // The beat listeners are taken off the music controller before it is disposed of.
    ReleaseStage();
    if (auto* mc = musicController.get()) mc->Dispose();
    // THIS is cleared only while it still points here; a controller that woke up in the meantime
    // has already put itself there and must stay.
    if (THIS.get() == this) THIS.Reset();
}

// ---- set-up ----

std::string GameController::StageTemplateFor(const Song& song) {
    const std::string own = "maps/" + song.id;
    // Songs from the backend bring no stage of their own: they play on the first song's.
    if (engine::Templates::Has(own) || !song.IsOnline) return own;
    // A song that is not online and has no stage never gets here: it keeps its own name, and
    // initGame logs the missing stage.
    return "maps/" + GameConfig::MainGameId();
}

void GameController::initGame(SongRef song, const std::string&, bool) {
    songID = song->id;
    MusicController* mc = musicController.get();
    if (mc) {
        mc->Init(song, this);
        // A song whose audio cannot be had would wait in PREPARING for ever; tell the player.
        if (MusicPlayer* player = mc->musicPlayer.get()) {
            // The player is remembered so that ReleaseStage unsubscribes from the very object
            // subscribed to here. Subscribing comes before LoadMusic so that an error raised
            // during that call is heard too.
            errorPlayer_ = player;
            loadErrorToken_ = player->onLoadMusicError.Subscribe([this] { FailToLoad("audio"); });
        }
        mc->LoadMusic(song);
    }

    if (auto* bg = background.get()) {
        // The stage becomes a child of the background, so it is scaled with it in onSizeChange.
        engine::GameObject* stageObj =
            engine::Templates::Instantiate(StageTemplateFor(*song), bg->transform());
        if (stageObj) {
            stageObj->SetActive(true);
            mapData = stageObj->GetComponent<MapData>();
        } else {
            Log::Error("GameController: no stage maps/" + songID);
        }
    } else {
        // Without a background node the scene is expected to contain its stage already.
        mapData = engine::FindObjectOfType<MapData>();
    }
    if (mapData && mainCamera) mainCamera->backgroundColor = mapData->clearColor;

    // A stage may name its own tap area and tiles; an empty name falls back to the default tap
    // area here and leaves the tile templates below as they were.
    const std::string tapTemplate =
        mapData && !mapData->tapArea.empty() ? mapData->tapArea : gDefaultTapArea;
    if (engine::GameObject* tap = engine::Templates::Instantiate(tapTemplate, transform())) {
        tap->transform()->SetLocalPosition({0, GameConfig::LINE_POS_Y, 0});
        tap->transform()->SetLocalRotation(0);
        tTapArea = tap->transform();
        listTouchEffect.clear();
        for (ImageAnimate* a : ImageAnimate::ForTapArea(tap)) listTouchEffect.emplace_back(a);
    }
    if (mapData && !mapData->shortNote.empty()) shortTileTemplate = mapData->shortNote;
    if (mapData && !mapData->longNote.empty()) longTileTemplate = mapData->longNote;

    if (LevelController* level = LevelController::ins()) {
        // The flag and the stage must agree, since GenerateNote uses the flag to decide whose
        // tiles are whose. If the swap is not unlocked for this song, the flag is cleared, so a
        // choice made for another song does not carry over.
        if (level->isSwapCharacter && SwapUnlock::IsUnlockSwap(song->id)) {
            if (mapData) mapData->SwapCharacter();
        } else {
            level->isSwapCharacter = false;
        }
    }
    // Needs mapData, so it runs after the stage has been made or found.
    SubscribeStage();

    if (auto* bar = healthBar.get()) {
        dieToken_ = bar->onDie.Subscribe([this] { PreGameOver(); });
        bar->Reset(mapData.get());
    }
    if (!mapData || mapData->listStartAnimation.empty()) {
        isFinishAnim = true;
    } else {
        isFinishAnim = false;
        StartCoroutine(RunStartAnimation());
    }
}

void GameController::SubscribeStage() {
    MapData* stage = mapData.get();
    MusicController* mc = musicController.get();
    if (!stage || !mc) return;
    // Each listener holds a Ref to its character and skips the beat once that character is gone.
    auto tie = [&](const engine::Ref<Character>& c) {
        if (!c) return;
        engine::Ref<Character> ref = c;
        beatTokens_.push_back(mc->AddBPMTick([ref](int bpm) {
            if (auto* ch = ref.get()) ch->Idle(bpm);
        }));
    };
    tie(stage->myPlayer);
    tie(stage->opPlayer);
    // On some stages the same character can fill both roles; tying it twice would call Idle twice
    // per beat.
    if (stage->girlFriendPlayer && stage->girlFriendPlayer.get() != stage->opPlayer.get())
        tie(stage->girlFriendPlayer);
}

void GameController::ReleaseStage() {
    if (auto* mc = musicController.get())
        for (auto t : beatTokens_) mc->RemoveBPMTick(t);
    // Emptying the list keeps a second call from unsubscribing the same tokens again.
    beatTokens_.clear();
    if (auto* bar = healthBar.get()) bar->onDie.Unsubscribe(dieToken_);
    if (auto* p = errorPlayer_.get()) p->onLoadMusicError.Unsubscribe(loadErrorToken_);
}

void GameController::onSizeChange(float lastSize, float newSize) {
    if (lastSize <= 0 || newSize <= 0) return;
    // Going from size 6.4 to 8 gives r = 1.25, and from 6.4 to 4.8 gives 0.75. All scaling below
    // multiplies the current values, so lastSize must be the size the layout has now; passing the
    // same pair twice would scale twice.
    const float r = newSize / lastSize;
    for (auto* marker : {bottom1Transform.get(), topTransform.get()}) {
        if (!marker) continue;
        marker->SetLocalPosition(marker->LocalPosition() * r);
    }
    // The lanes follow the view's height so tiles still come in from above its top; across,
    // the tap area and the lanes shrink together on wide screens and never grow past the
    // 6.4 units every screen shows, so each tile keeps meeting its own receptor.
    const float across = std::min(r, 1.0f);
    for (auto& lane : defaulBoxPos) {
        if (!lane) continue;
        engine::Vector3 p = lane->LocalPosition();
        lane->SetLocalPosition({p.x * across, p.y * r, p.z});
    }
    if (auto* tap = tTapArea.get()) {
        // The tap line stays at LINE_POS_Y whatever the view's height; only the size of the tap
        // area follows.
        tap->SetLocalPosition({0, GameConfig::LINE_POS_Y, 0});
        tap->SetLocalScale(tap->LocalScale() * across);
    }
    if (auto* bg = background.get())
        bg->transform()->SetLocalScale(bg->transform()->LocalScale() * r);
}

void GameController::CalculateDistanceMoving() {
    if (!defaulBoxPos[0] || !tTapArea) return;
    // World heights, from the lane marker at the top down to the tap line. ChangeSpeed divides
    // this by the speed, so it has to be measured again whenever the lanes move.
    distanceMoving = defaulBoxPos[0]->Position().y - tTapArea->Position().y;
    Log::Infof("distanceMoving :: {}", distanceMoving);
}

void GameController::Replay() {
    // resetSpeed comes first because resetBox resets the clock with the timeMoving worked out
    // here.
    resetSpeed();
    resetBox(true);
    totalNumBoxPass = 0;
    score = 0;
    UserLocalData::CountNumberTimePlaySong();
    if (auto* gs = GameStatic::ins()) gs->numberRevival = 0;
    perfectContinueCount = 0;
    missCount = 0;
    judgementCounts = {};
    emptyTapCount = 0;
    tileHits.clear();
}

void GameController::resetSpeed() {
    float multiple = 1;
    float offset = 0;
    if (LevelController* level = LevelController::ins())
        if (SongRef song = level->GetCurrentSong())
            multiple = song->GetSpeedMultiple(static_cast<int>(level->gameDifficultMode));
    if (musicController) offset = musicController->levelData.offsetSpeed;
    // The chart's offset is added before the difficulty's factor: with a default speed of 8, an
    // offset of 1 and a factor of 1.5 the tiles would fall at 13.5. Without a song the factor
    // stays 1.
    ChangeSpeed((GameConfig::DEFAULT_BOX_SPEED + offset) * multiple);
}

void GameController::ChangeSpeed(float speed) {
    if (speed <= 0) speed = GameConfig::DEFAULT_BOX_SPEED;  // a broken chart offset
    boxSpeed = speed;
    // The time a tile needs from the lane marker to the tap line, which is how far the clock has
    // to look ahead: 10 units at speed 8 take 1.25 s. Tiles already spawned keep the height and
    // place worked out at the old speed.
    timeMoving = distanceMoving / speed;
    clock_.SetLookAhead(timeMoving);
    // Read again for the log line only; the speed passed in already contains it.
    float multiple = 1;
    if (LevelController* level = LevelController::ins())
        if (SongRef song = level->GetCurrentSong())
            multiple = song->GetSpeedMultiple(static_cast<int>(level->gameDifficultMode));
    Log::Infof(
        "speed change :: {} - timeMoving :: {} - distanceMoving :: {}--- speed multiple : {}",
        speed, timeMoving, distanceMoving, multiple);
}

void GameController::resetBox(bool isDestroy) {
    for (PoolSceneObject* pool : {&boxSquarePool, &boxSquareLongPool, &boxNumPool}) {
        if (isDestroy)
            pool->destroyAll();
        else
            pool->deleteAllCurrent();
    }
    // The chart rewinds together with the clock and the tile counters. If one of them kept its old
    // place, rows would come at the wrong time or the chart's count would be reached early.
    if (auto* mc = musicController.get()) mc->resetData();
    currentTimePlayNote = 0;
    currentTimePlayMusic = 0;
    currentTimeMusic = 0;
    // The player's audio offset is handed back in, so a restart does not lose it.
    clock_.Reset(timeMoving, clock_.offset());
    containerY_ = 0;
    numBoxGen = 0;
    numBoxInScreen = 0;
    numBoxPass = 0;
    if (auto* c = boxsContainer.get()) c->transform()->SetLocalPosition({0, 0, 0});
    touchedBoxs.clear();
}

// ---- the loop step ----

void GameController::Update() {
    // Runs before the state check, or the P key could pause the game but not resume it.
    DebugKeys();
    if (gameState != PLAYING) return;
    const float dt = engine::Time::deltaTime();
    currentTimeMusic += dt;
    // The tiles, the clock and the touches all wait until this lead-in has passed.
    if (currentTimeMusic <= static_cast<float>(timeWaitBeforStart)) return;

    // One clock for everything that moves: the song less the latency less the offset (or, before
    // the song plays, the frames), never going back.
    clock_.Step(dt, engine::Time::unscaledTimeAsDouble(), engine::Time::unscaledDeltaTime());
    StartMusicWhenDue();
    currentTimePlayNote = static_cast<float>(clock_.movingTime());
    currentTimePlayMusic = currentTimePlayNote;
    MusicController* mc = musicController.get();

    GenerateNote();
    MoveTiles(clock_.lastAdvance());
    HandleTouches();
    // The state is read again because the steps above may have ended play in this same frame.
    if (mc && gameState == PLAYING && mc->CheckEndSong()) EndSong();
    onAfterStep.Raise();
}

void GameController::StartMusicWhenDue() {
    // The music is started once. Without a controller the flag stays false, so the next frame
    // tries again.
    if (musicStarted_ || !clock_.TrackDue()) return;
    MusicController* mc = musicController.get();
    if (!mc) return;
    // Started from the point the clock has reached, so the sound is where the tiles are even
    // when this frame went past the exact moment (or a pause fell before it).
    mc->SetTimePlayMusic(static_cast<float>(clock_.TrackStartPosition()));
    mc->PlayMusic();
    musicStarted_ = true;
}

void GameController::MoveTiles(double movingAdvance) {
    // The sum is formed in double and narrowed only for the transform, so rounding does not build
    // up over a song. At speed 8, an advance of 0.016 s lowers the container by 0.128 units, and
    // its tiles with it.
    containerY_ -= static_cast<double>(boxSpeed) * movingAdvance;
    if (auto* c = boxsContainer.get()) {
        engine::Vector3 p = c->transform()->LocalPosition();
        c->transform()->SetLocalPosition({p.x, static_cast<float>(containerY_), p.z});
    }
}

void GameController::DebugKeys() {
    if (!GameConfig::DEBUG) return;
    using engine::Input;
    using engine::KeyCode;
    // Any state other than PLAYING turns into PLAYING here, not just PAUSE.
    if (Input::GetKeyDown(KeyCode::P)) gameState = gameState == PLAYING ? PAUSE : PLAYING;
    if (Input::GetKeyDown(KeyCode::N) || Input::GetKeyDown(KeyCode::RightArrow)) NextLevel();
    if (Input::GetKeyDown(KeyCode::LeftArrow)) PreviousLevel();
    if (Input::GetKeyDown(KeyCode::R)) {
        engine::Ref<AlphaLoading> overlay = AlphaLoading::Instance();
        if (overlay) overlay->StartLoading();
        StartCoroutine(NextLevelCor());
    }
    if (Input::GetKeyDown(KeyCode::S)) {
        if (LevelController* level = LevelController::ins())
            level->isSwapCharacter = !level->isSwapCharacter;
        // Swapped together with the flag, so the characters match the side that GenerateNote gives
        // the tiles to.
        if (mapData) mapData->SwapCharacter();
    }
    if (Input::GetKeyDown(KeyCode::E) && gameState == PLAYING) EndSong();
}

// ---- spawning ----

void GameController::GenerateNote() {
    MusicController* mc = musicController.get();
    if (!mc) return;
    // Update calls this once a frame, so at most one row is spawned per frame; rows due together
    // come out over the following frames. numBoxGen counts tiles, not rows.
    if (numBoxGen >= mc->levelData.numNote || !mc->CanGenerateNextNote()) return;
    std::optional<NoteRow> row = mc->getNextNotes(false, currentTimePlayMusic);
    if (!row) return;
    const LevelController* level = LevelController::ins();
    const bool swapped = level && level->isSwapCharacter;
    const bool displayOp = displayOpNote_;
    for (size_t i = 0; i < row->size(); ++i) {
        const NoteGroup& g = (*row)[i];
        const float height = TileHeight(g.length, boxSpeed);
        int noteId = g.note_id;
        // Only logged: the id goes on unchanged, and LaneOf wraps it into a lane.
        if (g.mustHitSection && noteId >= LANE_COUNT) Log::Errorf("Anim index error {}", noteId);
        if (noteId < 0) {
            Log::Errorf("Anim index error {}", noteId);
            noteId = 0;
        }
        // True when exactly one of the two is true. Unswapped, the player gets the mustHitSection
        // groups; swapped, the player gets the others.
        const bool isPlayer = g.mustHitSection != swapped;
        bool shown = true;
        if (isPlayer)
            lastMyBoxTime = g.start_time + g.length;
        else
            shown = ShowOpponentNote(g.start_time, lastMyBoxTime, displayOp, IsTutorial());
        // Hidden tiles are spawned as well, so they count towards numNote and the last tile can
        // still be recognised.
        generateBox(g, height, isPlayer, noteId, static_cast<int>(i), shown);
        if (numBoxGen >= mc->levelData.numNote) break;  // the chart's count is the limit
    }
}

void GameController::generateBox(const NoteGroup& group, float height, bool isPlayer, int noteId,
                                 int index, bool shown) {
    BoxBase* tile = getBox(group.num, height);
    // Leaving before numBoxGen is raised means a tile that could not be made is not counted.
    if (!tile) return;
    // A copy, so setting the first sub-note's start leaves the row's own data alone.
    std::vector<MusicNoteData> notes = group.notes;
    if (!notes.empty()) notes.front().startTime = group.start_time;
    const float startTime = notes.empty() ? group.start_time : notes.front().startTime;

    const engine::Transform* marker0 = defaulBoxPos[0].get();
    const float markerY = marker0 ? marker0->LocalPosition().y : 0.0f;
    // Update sets both play times to the same value, so they cancel out and the height depends on
    // the chart alone. A row at 2.0 s sits 2.225 s of travel above the marker, 17.8 units at speed
    // 8. As MoveTiles lowers the container and not each tile, the frame in which a tile is spawned
    // does not change its place.
    const float h = markerY + boxSpeed * (startTime + currentTimePlayNote - currentTimePlayMusic +
                                          GameConfig::DELAY_TIME_PLAY_MUSIC +
                                          GameConfig::DELAY_TIME_CUSTOM_DEFAULT);
    const int lane = LaneOf(noteId);
    const engine::Transform* laneMarker = defaulBoxPos[static_cast<size_t>(lane)].get();
    const float x = laneMarker ? laneMarker->LocalPosition().x : 0.0f;

    engine::Vector3 pos;
    if (numBoxGen == 0)
        pos = {x, h, laneMarker ? laneMarker->LocalPosition().z : 0.0f};
    else if (index == 0 || !lastTransformNote)
        pos = {x, h, 1};
    else
        pos = {x, lastTransformNote->LocalPosition().y, 1};

    // Raised before initBox, so tiles are numbered from 1 and the one numbered numNote is the
    // last.
    numBoxGen += 1;
    const int numNote = musicController ? musicController->levelData.numNote : 0;
    tile->initBox(numBoxGen, group.num, group.speed, group.length, notes, group.extra_notes, pos.x,
                  pos.y, pos.z, lane, noteId, !isPlayer, shown);
    tile->setScaleBox(height, group.num);
    tile->isLastBox = numBoxGen == numNote;
    if (index == 0) lastTransformNote = tile->transform();
    // Tiles are linked both ways in the order they are spawned, across rows.
    tile->previousBox = lastGenerateBox;
    if (auto* prev = lastGenerateBox.get()) prev->nextBox = tile;
    lastGenerateBox = tile;
}

BoxBase* GameController::getBox(int num, float sizeY) {
    // Height picks the kind of tile, so a note of the same length can become a long tile at a
    // higher speed.
    const bool isLong = sizeY >= BoxBase::DEFAULT_BOX_SIZE_OF_NOTE_SINGLE;
    PoolSceneObject& pool = isLong ? boxSquareLongPool : boxSquarePool;
    if (engine::GameObject* g = pool.getInCache()) {
        // A reused tile already has its owner and pool from setInfo when it was first made; a
        // cached object without a BoxBase falls through to a new one.
        if (auto* tile = g->GetComponent<BoxBase>()) return tile;
    }
    engine::Transform* parent = boxsContainer ? boxsContainer->transform() : transform();
    engine::GameObject* g =
        engine::Templates::Instantiate(isLong ? longTileTemplate : shortTileTemplate, parent);
    if (!g) return nullptr;
    auto* tile = g->GetComponent<BoxBase>();
    if (!tile) {
        // A template without a BoxBase cannot be played, so the instance is removed and does not
        // stay in the scene.
        engine::Destroy(g);
        return nullptr;
    }
    // Registered with the pool, through which resetBox later clears it.
    pool.cacheNew(g);
    tile->setInfo(this, &pool);
    return tile;
}

// ---- SessionHost ----

float GameController::topMarkerHeight() const {
    // Without markers the limits lie at 100 and -100.
    return topTransform ? topTransform->LocalPosition().y : 100.0f;
}

float GameController::bottomMarkerHeight() const {
    return bottom1Transform ? bottom1Transform->LocalPosition().y : -100.0f;
}

float GameController::tapLineHeight() const {
    return tTapArea ? tTapArea->Position().y : GameConfig::LINE_POS_Y;
}

float GameController::boxContainerHeight() const {
    return boxsContainer ? boxsContainer->transform()->Position().y : 0.0f;
}

void GameController::FocusCharacter(Character* character) {
    if (!background) return;
    // The qualified name is needed: inside the class, plain FocusCharacter would find this method
    // and hide the free function.
    brindle::FocusCharacter(background->transform(), mapData.get(), character);
}

void GameController::countBoxPass() {
    // numBoxPass goes back to 0 with every resetBox, while totalNumBoxPass is cleared only by
    // Replay and so covers the whole attempt.
    ++numBoxPass;
    ++totalNumBoxPass;
    if (gameUI) gameUI->UpdateScoreInfo();
}

void GameController::SendProgression(int status) {
    int index = 0;
    if (LevelController* level = LevelController::ins()) index = level->currentSongId;
    // The song's id followed directly by its index: id "abc" at index 3 is reported as "abc3".
    const std::string name = songID + std::to_string(index);
    const auto st = static_cast<engine::ProgressionStatus>(status);
    // A start is reported without a score, every other status with the current one.
    if (st == engine::ProgressionStatus::Start)
        engine::Services::GetAnalytics().Progression(st, name);
    else
        engine::Services::GetAnalytics().Progression(st, name, score);
}

}  // namespace brindle

namespace brindle {

void GameController::FillResult(const std::string& outcome) {
    SessionResult& r = lastResult;
    const LevelController* level = LevelController::ins();
    SongRef song = level ? level->GetCurrentSong() : nullptr;
    r.songId = songID;
    r.songName = song ? song->songName : "";
    static const char* kDifficulty[] = {"easy", "normal", "hard"};
    const int d = level ? static_cast<int>(level->gameDifficultMode) : 1;
    // Without a level the middle entry, "normal", is used; the clamp keeps a mode outside the
    // table from reading past its ends.
    r.difficulty = kDifficulty[std::clamp(d, 0, 2)];
    // "home" is recorded only while the outcome is still the "playing" set by Start.
    r.mode = !level || level->gameMode == LevelController::GameMode::StoryMode ? "story" : "free";
    // A later "home" does not hide how the attempt itself ended.
    if (outcome != "home" || r.outcome == "playing") r.outcome = outcome;
    r.score = score;
    // A session that never played (its chart failed, or it was left before the tiles moved)
    // earned nothing, whatever an empty chart's thresholds of 0 would say.
    const bool played = !failedToLoad_ && clock_.movingTime() > 0;
    r.stars = played ? getGameStar(score) : 0;
    r.accuracy = GetAccuracy();
    r.judgements = judgementCounts;
    r.misses = missCount;
    r.emptyTaps = emptyTapCount;
    r.tilesPassed = totalNumBoxPass;
    r.hits = tileHits;
    // Rounded, not cut off: 0.04 s held slightly low in binary still gives 40 ms.
    r.offsetMs = static_cast<int>(std::lround(clock_.offset() * 1000));
}

// background is not demanded here, as initGame can do without it by searching the scene for a
// stage.
void GameController::CheckWiring(engine::Wiring& w) const {
    w.Require(boxsContainer, "boxsContainer");
    w.Require(defaulBoxPos, "defaulBoxPos");
    w.Require(mainCamera, "mainCamera");
    w.Require(bottom1Transform, "bottom1Transform");
    w.Require(topTransform, "topTransform");
    w.Require(musicController, "musicController");
    w.Require(healthBar, "healthBar");
    w.Require(gameUI, "gameUI");
}

}  // namespace brindle
