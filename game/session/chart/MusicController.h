#pragma once
// MusicController: the note sequencer of a session. It owns the running song's chart and hands
// out its note rows, each once and strictly in file order, when the session's look-ahead clock
// reaches a row's start time; for songs without chart data it makes rows up. It also fronts the
// song's audio (MusicPlayer): loads it, says when the song may start, turns the track position
// into chart time (seconds from Song::timeStart), tells the end of the song and raises the beat.
//
//   Init(song, host) -> LoadMusic(song) -> every frame getNextNotes(false, t), CheckEndSong()
//   -> Dispose() when the session scene closes.
//
// The beat: onBPMTick(bpm) once per beat of the chart's tempo, DELAY_TIME_PLAY_MUSIC +
// DELAY_TIME_CUSTOM_DEFAULT (0.225 s) after the beat, on the scene clock until the audio has
// moved and on the track position after. A tempo of 0 or less raises no beat.
//
// Made-up rows (songs without chart data, bonus rows) give each of their groups its own lane,
// drawn at random (engine::Random), with that lane as note_id, and belong to the player.
#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/catalogue/Song.h"
#include "game/session/chart/LevelData.h"
#include "game/session/music/MusicPlayer.h"
#include "game/session/gameplay/SessionHost.h"

namespace brindle {

class MusicController : public engine::Component {
public:
    static constexpr int NUM_NOTE_STAR_1 = 100;
    static constexpr int NUM_NOTE_STAR_2 = 300;
    static constexpr int NUM_NOTE_STAR_3 = 600;
    static constexpr int PERCENT_LONG_NOTES = 30;  // of made-up rows
    static constexpr int PERCENT_TIME_STAR_1 = 30;
    static constexpr int PERCENT_TIME_STAR_2 = 60;
    static constexpr int PERCENT_TIME_STAR_3 = 99;
    static constexpr int NUMBER_NOTE_BONUS = 150;        // bonus rows per ...
    static constexpr int TOTAL_NOTE_ABS_PER_SONG = 400;  // ... this many chart notes
    static constexpr int NUM_NOTE_NO_DATA = 999999;      // songs without chart data never run out
    static constexpr int MAX_NOTE_BONUS_NO_DATA = 7;
    static constexpr float NUM_TIME_BEFORE_END = 1;  // s: no new rows this close to the end

    engine::Ref<SessionHost> gameController;
    LevelData levelData;
    int currentSegmentIndex = 0;
    int currentNoteIndex = 0;
    int currentNoteBonus = 0;
    int maxNoteBonus = 0;
    bool canStartGame = false;
    bool canGenerateNextNote = false;
    float nextTimeGenNoteForRandom = 0;  // chart time of the next made-up row
    float totalTimePlay = 0;             // playable length of the song, s
    SongRef currentSong;
    engine::Ref<MusicPlayer> musicPlayer;  // set with the scene; made on this object if not
    engine::Event<int> onBPMTick;          // the chart's bpm
    int beatIndex = 0;                     // next beat expected on the track position
    int beatIndexFake = 0;                 // next beat expected on the scene clock

    void Init(SongRef song, SessionHost* host);
    virtual void InitLevelData(SongRef song);
    virtual void LoadMusic(SongRef song);
    virtual void resetData();
    // Rewinds, then hands out (and counts the groups of) every row due up to chart time
    // `currentTimePlayMusic`, stepping by frame durations; the song may start after.
    virtual int resetDataForRevival(float currentTimePlayMusic);
    virtual std::optional<NoteRow> getNextNotes(bool isBonusTime, float timePlay);
    virtual std::optional<NoteRow> getNextNotesBonusTime(float timePlay);
    virtual bool CanGenerateNextNote() const { return canGenerateNextNote; }
    virtual void SetCanGenerateNextNote(bool on) { canGenerateNextNote = on; }
    virtual bool CanStartGame() const { return canStartGame; }
    virtual void SetCanStartGame(bool on) { canStartGame = on; }
    virtual void PlayMusic();
    virtual void PauseMusic();
    virtual int GetGameStarByNotePass(int numNote);  // 0..3 by the share of the song played
    virtual bool IsOnlineSong() const { return false; }
    virtual bool CheckEndSong();                    // pauses the music and says true at the end
    virtual float GetCurrentTimePlay();             // chart time, s
    virtual void SetTimePlayMusic(float timePlay);  // seeks to chart time, s

    std::optional<NoteRow> GetNextNoteByData(float timePlay);
    std::optional<NoteRow> GetNextNoteRandom(float timePlay);
    void SongAudioLoadFinished();
    void SongAudioLoadError();
    void Dispose();

    engine::EventToken AddBPMTick(std::function<void(int)> fn) { return onBPMTick.Subscribe(fn); }
    void RemoveBPMTick(engine::EventToken token) { onBPMTick.Unsubscribe(token); }

    void Update() override;  // the beat step
    void OnDestroy() override;

    // ---- the arithmetic, for tests ----
    // A beat is due on `clock` (s) with the delay `delay` and period `period` when the clock,
    // less the delay, has passed beat `index`; the index then moves past the beats that went by.
    static bool BeatDue(float clock, float delay, float period, int& index);
    // Seconds of one beat; 0 for a tempo of 0 or less.
    static float BeatPeriod(int bpm);
    // Stars by the share of the song played: 3 past 99 %, 2 past 60 %, 1 past 30 %.
    static int StarsByProgress(float chartTime, float totalTimePlay);
    // Track time (s) at which the song ends.
    static float EndTime(float timeStart, float timeEnd, float clipLength, float frameSeconds);
    // Made-up rows are due on a schedule `gap` seconds apart; a clock that has run more than one
    // gap past it (a stall, bonus rows that start late in the song) restarts the schedule now
    // instead of handing out a burst of rows at one place.
    struct Slot {
        float startTime;
        float nextTime;
    };
    static Slot NextSlot(float scheduled, float timePlay, float gap);

private:
    float TileSpeed() const;
    // k groups of height `size` (world units), `num` each (0: none written), at `startTime`.
    NoteRow MakeRow(int count, float size, int num, float startTime);
    bool HasChart() const;

    engine::EventToken loadedToken_, errorToken_;
    engine::Ref<MusicPlayer> subscribed_;  // the player the audio callbacks are on
};

}  // namespace brindle
