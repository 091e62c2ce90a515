#pragma once
// LevelController: the level state that decides what a session plays. One instance, kept across
// scene changes once created (a copy that a later scene brings removes itself): the song list
// in use, the current song, game mode, difficulty, story week, the character-swap choice and
// the running scores of a run. The mode screens and song cells set it (StartGame); the session
// reads it, adds its score (AddScore) and asks for the next song (NextSong, which also opens
// story weeks). Debug console commands "cl", "nl", "cw" and "cli" jump to any song.
//
// Only the week unlock ("current-week-unlock") and the bests are stored; the rest lasts for the
// app run.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/catalogue/Song.h"

namespace brindle {

class SongData;

class LevelController : public engine::Component {
public:
    enum class GameMode { FreePlay = 0, StoryMode = 1 };
    enum class GameDifficultMode { easy = 0, normal = 1, hard = 2 };

    static LevelController* ins() { return ins_.get(); }

    std::shared_ptr<SongData> songData;  // the ordered list sessions walk through
    int currentSongId = 0;               // index of the current song in songData's list
    GameMode gameMode = GameMode::StoryMode;
    GameDifficultMode gameDifficultMode = GameDifficultMode::normal;
    int currentScore = 0;  // total of the run so far
    int currentWeek = 0;   // story week shown or played; weeks count from 0
    bool isSwapCharacter = false;
    bool isDebugLevel = false;  // the current song came from a debug command
    int weekScore = 0;          // total of the current week within the run
    int currenScoreWeek = 0;    // the week weekScore belongs to; -1 when a run starts

    // Reloads the session after a debug jump (the session controller sets it: it stops the
    // menu music and loads "Game"); when empty the "Game" scene is loaded directly.
    static inline std::function<void()> reloadSession;

    void Awake() override;  // becomes the instance (or removes itself), adds the commands
    void OnDestroy() override;

    // Starts a run of `levelId` (free play) or of the first song of currentWeek (story mode).
    // An id not in the list logs "Can not find level id " + id and starts the first song.
    void StartGame(GameMode mode, const std::string& levelId);
    // The same for a song record. In free play a song that is not in the list (an online or
    // server song) stays the current song itself, and the run ends after it.
    void StartGame(GameMode mode, SongRef song);

    SongRef GetCurrentSong() const;  // none when the list is empty or the index is outside it
    std::vector<SongRef> GetWeekSong(int week) const;  // in list order
    // Story mode: advances to the next song of the list (none after the last, or after a song
    // that is not in the list) and opens the next week when due. Free play: none, the run was
    // the one song chosen on the song list.
    SongRef NextSong();
    SongRef PreviousSong();  // one back; none at the first song
    // Adds a song's score to the run and offers the bests: the song, "mode-story" and
    // "week-" + week.
    void AddScore(int scoreAdd);

    // Debug jumps (the console commands). An index outside the list is refused with an error.
    void ChangeLevel(int level);
    void NextLevel();
    void ChangeWeek(int week);
    void ChangeLevelId(const std::string& id);

    // Chart name for a difficulty: the chart id, plus "-easy" or "-hard".
    static std::string ChartName(const Song& song, GameDifficultMode mode);
    // Added to each scored tile: 0 easy, 1 normal, 2 hard.
    static int ScoreBonus(GameDifficultMode mode) { return static_cast<int>(mode); }

    const std::vector<SongRef>& Songs() const;  // empty without a song list

private:
    int IndexOf(const std::string& id) const;
    void AfterDebugJump();
    void RegisterCommands();

    SongRef outsideSong_;  // free play: the current song when it is not in the list
    static inline engine::Ref<LevelController> ins_;
};

}  // namespace brindle
