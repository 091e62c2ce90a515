/*
 * Hands the session its rows of tiles in time with the song, raises the beat and drives the
 * MusicPlayer. Init stores song and host, loads the chart or sets the values for a song without
 * one, and rewinds the cursors. LoadMusic then starts the audio load, whose completion seeks to
 * the song's start and tells the host to start the game. From there getNextNotes is polled with
 * the chart time and gives at most one row per call, from the bonus generator, the chart or the
 * random generator. CheckEndSong watches the audio position, and Update turns the tempo into
 * onBPMTick.
 */
#include "game/session/chart/MusicController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/progress/GameConfig.h"
#include "game/progress/LevelController.h"

namespace brindle {

// ---- the arithmetic ----

float MusicController::BeatPeriod(int bpm) {
    // Seconds per beat: 120 bpm gives 0.5. A tempo of 0 or below gives 0, which callers take as no
    // beat.
    return bpm > 0 ? 60.0f / static_cast<float>(bpm) : 0.0f;
}

// `index` is the number of the next beat, due once the delayed clock has passed index x period.
// Several missed beats give one tick: with a period of 0.5, index 0 and 1.1 seconds on the delayed
// clock, trunc(2.2) + 1 makes the index 3, so the next tick comes after 1.5.
bool MusicController::BeatDue(float clock, float delay, float period, int& index) {
    if (!(period > 0)) return false;
    const float late = clock - delay;
    if (!(late > period * static_cast<float>(index))) return false;
    // Counted on the delayed clock: counting on the clock itself would skip the next beat
    // whenever the delay is longer than a beat (above 266 bpm) or a stall ends between a
    // beat and its delayed time.
    // The tempo comes from the chart: a huge one makes the count pass int's range.
    index = engine::Mathf::ClampToInt(std::trunc(static_cast<double>(late) / period) + 1.0);
    return true;
}

// Compares the share of the song played, counted one second ahead, with the percentages from the
// highest down. At 59 of 120 seconds the share is 50; a share exactly on a threshold does not
// reach it.
int MusicController::StarsByProgress(float chartTime, float total) {
    if (!(total > 0)) return 0;  // nothing playable: no share of it can be told
    const float p = (chartTime + 1) / total * 100;
    if (p > PERCENT_TIME_STAR_3) return 3;
    if (p > PERCENT_TIME_STAR_2) return 2;
    if (p > PERCENT_TIME_STAR_1) return 1;
    return 0;
}

// In the player's own time, not chart time. An end after the start is used as it is; otherwise the
// end lies shortly before the clip's: 120 seconds at 0.02 per frame gives 120 - 0.04 - 0.1 =
// 119.86.
float MusicController::EndTime(float timeStart, float timeEnd, float clipLength,
                               float frameSeconds) {
    if (timeStart < timeEnd) return timeEnd;
    return clipLength - 2 * frameSeconds - 0.1f;
}

// A row slightly late keeps its scheduled time, so small delays don't add up; one more than a gap
// late restarts the schedule from now, so missed rows don't arrive in a burst. With 10 scheduled
// and a gap of 0.5, time 10.3 gives {10, 10.5} and time 12 gives {12, 12.5}.
MusicController::Slot MusicController::NextSlot(float scheduled, float timePlay, float gap) {
    const float start = timePlay - scheduled > gap ? timePlay : scheduled;
    return {start, start + gap};
}

// ---- set-up ----

void MusicController::Init(SongRef song, SessionHost* host) {
    if (song) song->LogInfo();
    currentSong = std::move(song);
    gameController = host;
    InitLevelData(currentSong);
    // Must follow InitLevelData, because it clears marks inside the chart just loaded.
    resetData();
}

bool MusicController::HasChart() const {
    // Tells whether the song is meant to have a chart, not whether it loaded. If loading failed,
    // the list of segments is empty and no rows come; the random generator does not step in.
    return currentSong && currentSong->hasSongData;
}

void MusicController::InitLevelData(SongRef song) {
    if (song && song->hasSongData) {
        const LevelController* level = LevelController::ins();
        const auto mode =
            level ? level->gameDifficultMode : LevelController::GameDifficultMode::normal;
        levelData = LevelData(song->id, LevelController::ChartName(*song, mode));
        maxNoteBonus = levelData.numNote * NUMBER_NOTE_BONUS / TOTAL_NOTE_ABS_PER_SONG;
        return;
    }
    // Starts from an empty chart so nothing of the previous song remains. Its bpm of 0 also keeps
    // Update from raising beats.
    levelData = LevelData();
    levelData.numNote = NUM_NOTE_NO_DATA;
    levelData.offsetSpeed = 0;
    levelData.minLength = 3;
    levelData.numberNoteStar1 = NUM_NOTE_STAR_1;
    levelData.numberNoteStar2 = NUM_NOTE_STAR_2;
    levelData.numberNoteStar3 = NUM_NOTE_STAR_3;
    maxNoteBonus = MAX_NOTE_BONUS_NO_DATA;
}

// Rewinds the cursors and clears the marks together. GetNextNoteByData returns nothing for a
// marked row and does not move on, so a rewound cursor over old marks would be stuck at the first
// row.
void MusicController::resetData() {
    currentSegmentIndex = 0;
    currentNoteIndex = 0;
    currentNoteBonus = 0;
    for (auto& segment : levelData.listSegments)
        for (auto& row : segment.listNotes)
            for (auto& group : row) {
                for (auto& note : group.notes) note.isGenerate = false;
                for (auto& note : group.extra_notes) note.isGenerate = false;
            }
    canStartGame = false;
    canGenerateNextNote = true;
    nextTimeGenNoteForRandom = 0;
}

// Replays the rows from time 0 in frame-sized steps and throws them away, which leaves the cursors
// where play stopped. Returns the number of groups passed, not rows.
int MusicController::resetDataForRevival(float currentTimePlayMusic) {
    resetData();
    int count = 0;
    // A paused frame (time scale 0) has no duration; stepping by it would never end.
    float step = engine::Time::deltaTime();
    if (!(step > 0)) step = 1.0f / 60.0f;
    for (float t = 0; t <= currentTimePlayMusic; t += step)
        if (auto row = getNextNotes(false, t)) count += static_cast<int>(row->size());
    // resetData cleared this flag, and play goes on without another audio load to set it.
    SetCanStartGame(true);
    return count;
}

// ---- rows ----

std::optional<NoteRow> MusicController::getNextNotes(bool isBonusTime, float timePlay) {
    // Bonus time takes precedence over the chart, whose cursors stay where they are meanwhile.
    if (isBonusTime) return getNextNotesBonusTime(timePlay);
    if (HasChart()) return GetNextNoteByData(timePlay);
    return GetNextNoteRandom(timePlay);
}

std::optional<NoteRow> MusicController::GetNextNoteByData(float timePlay) {
    auto& segments = levelData.listSegments;
    // A segment without rows, or a row without a group or sub-note (a chart built in code; the
    // loader drops them), is passed over rather than read past its end.
    while (currentSegmentIndex < static_cast<int>(segments.size())) {
        auto& rows = segments[static_cast<size_t>(currentSegmentIndex)].listNotes;
        if (currentNoteIndex < static_cast<int>(rows.size())) {
            const NoteRow& row = rows[static_cast<size_t>(currentNoteIndex)];
            if (!row.empty() && !row.front().notes.empty()) break;
            ++currentNoteIndex;
            continue;
        }
        ++currentSegmentIndex;
        currentNoteIndex = 0;
    }
    // The chart is used up; later calls also end here until resetData.
    if (currentSegmentIndex >= static_cast<int>(segments.size())) return std::nullopt;

    auto& rows = segments[static_cast<size_t>(currentSegmentIndex)].listNotes;
    NoteRow& row = rows[static_cast<size_t>(currentNoteIndex)];
    MusicNoteData& first = row.front().notes.front();
    if (first.isGenerate) return std::nullopt;
    if (timePlay < row.front().start_time) return std::nullopt;
    // Marked in the stored chart before the cursor moves on. The caller gets a copy of the row.
    first.isGenerate = true;
    if (++currentNoteIndex >= static_cast<int>(rows.size())) {
        ++currentSegmentIndex;
        currentNoteIndex = 0;
    }
    return row;
}

float MusicController::TileSpeed() const {
    const SessionHost* host = gameController.get();
    const float speed = host ? host->tileSpeed() : 0.0f;
    // Lengths are heights over the speed: never divide by a speed that is not one.
    return speed > 0 ? speed : GameConfig::DEFAULT_BOX_SPEED;
}

NoteRow MusicController::MakeRow(int count, float size, int num, float startTime) {
    // Shuffling all four lanes and taking the first `count` gives random lanes without repeats.
    std::array<int, 4> lanes = {0, 1, 2, 3};
    std::shuffle(lanes.begin(), lanes.end(), engine::Random::Shared().Generator());
    const LevelController* level = LevelController::ins();
    // The spawner gives a group to the player when mustHitSection differs from the swap flag.
    const bool mustHit = !(level && level->isSwapCharacter);
    NoteRow row;
    for (int i = 0; i < count && i < 4; ++i) {
        NoteGroup g;
        g.num = num;
        g.note_id = lanes[static_cast<size_t>(i)];
        g.mustHitSection = mustHit;
        g.speed = 1;
        // Height over speed gives seconds: a tile 6 units high at 12 units per second lasts 0.5.
        g.length = size / TileSpeed();
        g.size_y = size;
        g.start_time = startTime;
        g.notes.emplace_back(-1, 1.0f, 0.0f, 240.0f, 0, 0.0f);  // placeholder sub-note
        row.push_back(std::move(g));
    }
    return row;
}

std::optional<NoteRow> MusicController::GetNextNoteRandom(float timePlay) {
    if (currentSegmentIndex >= levelData.numNote || timePlay < nextTimeGenNoteForRandom)
        return std::nullopt;
    const float single = GameConfig::DEFAULT_BOX_SIZE;
    int count = 1;
    float size = single;
    const bool isLongRow = engine::Random::Range(0, 100) < PERCENT_LONG_NOTES;
    if (isLongRow)
        size = single * static_cast<float>(engine::Random::Range(2, 5));
    else
        count = engine::Random::Range(1, 3);
    // The gap is the time this row's tiles take to pass, so a long tile pushes the next row back
    // by its full length.
    const Slot slot = NextSlot(nextTimeGenNoteForRandom, timePlay, size / TileSpeed());
    nextTimeGenNoteForRandom = slot.nextTime;
    return MakeRow(count, size, isLongRow ? 2 : 1, slot.startTime);
}

std::optional<NoteRow> MusicController::getNextNotesBonusTime(float timePlay) {
    if (currentNoteBonus >= maxNoteBonus || timePlay < nextTimeGenNoteForRandom)
        return std::nullopt;
    // Counts rows against maxNoteBonus, not the tiles in them.
    ++currentNoteBonus;
    const int count = engine::Random::Range(2, 5);
    const float size = GameConfig::DEFAULT_BOX_SIZE;
    const Slot slot = NextSlot(nextTimeGenNoteForRandom, timePlay, size / TileSpeed());
    nextTimeGenNoteForRandom = slot.nextTime;
    return MakeRow(count, size, 0, slot.startTime);
}

// ---- audio ----

void MusicController::LoadMusic(SongRef song) {
    engine::Log::Info("StartLoadMusic :: " + std::to_string(engine::Time::timeSinceLevelLoad()));
    if (!musicPlayer) {
        musicPlayer = GetComponent<MusicPlayer>();
        if (!musicPlayer) musicPlayer = gameObject()->AddComponent<MusicPlayer>();
    }
    MusicPlayer* player = musicPlayer.get();
    // Loading again must not subscribe twice: the song would start twice.
    if (MusicPlayer* old = subscribed_.get()) {
        old->onLoadMusicCompleted.Unsubscribe(loadedToken_);
        old->onLoadMusicError.Unsubscribe(errorToken_);
    }
    // The callbacks go through a Ref and test it, so they do nothing once it no longer leads to a
    // controller.
    engine::Ref<MusicController> self(this);
    loadedToken_ = player->onLoadMusicCompleted.Subscribe([self] {
        if (auto* s = self.get()) s->SongAudioLoadFinished();
    });
    errorToken_ = player->onLoadMusicError.Subscribe([self] {
        if (auto* s = self.get()) s->SongAudioLoadError();
    });
    // Remembers which player the two tokens belong to. The load is started last, so that its
    // events find both handlers in place.
    subscribed_ = player;
    player->LoadSongAudio(std::move(song));
}

void MusicController::SongAudioLoadFinished() {
    canStartGame = true;
    canGenerateNextNote = true;
    MusicPlayer* player = musicPlayer.get();
    const float timeStart = currentSong ? currentSong->timeStart : 0.0f;
    const float timeEnd = currentSong ? currentSong->timeEnd : 0.0f;
    const float length = player ? player->GetLength() : 0.0f;
    if (player) player->ChangeTime(timeStart);
    // Playable seconds, the total for the star rating. From 10 to 70 gives 60; without an end
    // after the start, a clip of 200 seconds gives 190.
    totalTimePlay = (timeStart < timeEnd ? timeEnd : length) - timeStart;
    engine::Log::Info("SongAudioLoadFinished");
    engine::Log::Info("totalTime :: " + std::to_string(length));
    if (SessionHost* host = gameController.get()) host->startGame(1);
    beatIndex = 0;
    beatIndexFake = 0;
}

void MusicController::SongAudioLoadError() {
    engine::Log::Info("SongAudioLoadError");
}

void MusicController::PlayMusic() {
    if (auto* p = musicPlayer.get()) p->Play();
}

void MusicController::PauseMusic() {
    if (auto* p = musicPlayer.get()) p->Pause();
}

float MusicController::GetCurrentTimePlay() {
    MusicPlayer* p = musicPlayer.get();
    // Chart time is the player's position less the song's start: position 15 with a start of 12 is
    // 3. SetTimePlayMusic does the reverse.
    return (p ? p->GetTime() : 0.0f) - (currentSong ? currentSong->timeStart : 0.0f);
}

void MusicController::SetTimePlayMusic(float timePlay) {
    if (auto* p = musicPlayer.get())
        p->ChangeTime((currentSong ? currentSong->timeStart : 0.0f) + timePlay);
}

int MusicController::GetGameStarByNotePass(int /*numNote*/) {
    // The stars follow the position in the song; the note count passed in has no influence.
    return StarsByProgress(GetCurrentTimePlay(), totalTimePlay);
}

bool MusicController::CheckEndSong() {
    MusicPlayer* p = musicPlayer.get();
    if (!p) return false;
    const float end = EndTime(currentSong ? currentSong->timeStart : 0.0f,
                              currentSong ? currentSong->timeEnd : 0.0f, p->GetLength(),
                              engine::Time::deltaTime());
    const float position = p->GetTime();
    // Stays false once set, until resetData or a finished audio load sets it again. Rows are thus
    // held back for the last NUM_TIME_BEFORE_END before the end.
    if (canGenerateNextNote && position > end - NUM_TIME_BEFORE_END) canGenerateNextNote = false;
    if (position >= end) {
        PauseMusic();
        return true;
    }
    return false;
}

void MusicController::Dispose() {
    if (MusicPlayer* old = subscribed_.get()) {
        old->onLoadMusicCompleted.Unsubscribe(loadedToken_);
        old->onLoadMusicError.Unsubscribe(errorToken_);
    }
    // Forgetting the player keeps a second Dispose, such as the one from OnDestroy, from using the
    // old tokens again.
    subscribed_.Reset();
    if (auto* p = musicPlayer.get()) p->Dispose();
}

void MusicController::OnDestroy() {
    Dispose();
}

// ---- the beat ----

void MusicController::Update() {
    const float period = BeatPeriod(levelData.bpm);
    if (!(period > 0)) return;
    const float delay = GameConfig::DELAY_TIME_PLAY_MUSIC + GameConfig::DELAY_TIME_CUSTOM_DEFAULT;
    MusicPlayer* p = musicPlayer.get();
    const float position = p ? p->GetTime() : 0.0f;
    // The scene clock and the audio position run apart, so each has its own beat count. Sharing
    // one would skip or hold back beats at the change from one clock to the other.
    if (position < 0.1f) {
        // Before the audio has moved the beat follows the scene clock.
        if (BeatDue(engine::Time::timeSinceLevelLoad(), delay, period, beatIndexFake))
            onBPMTick.Raise(levelData.bpm);
    } else if (canStartGame) {
        if (BeatDue(position, delay, period, beatIndex)) onBPMTick.Raise(levelData.bpm);
    }
}

}  // namespace brindle
