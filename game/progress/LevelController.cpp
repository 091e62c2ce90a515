/*
 * Turns a song id, a song record or a console command into the current song, and keeps the run's
 * totals for it. The current song is an index into the song list unless outsideSong_ is set, which
 * takes precedence; code that moves the index to start or jump must therefore clear outsideSong_
 * as well. StartGame resets the run, AddScore credits whatever GetCurrentSong returns, and
 * NextSong moves on. A finished song's score must be added before NextSong is called, or it would
 * count for the following song and perhaps the wrong week.
 */
#include "game/progress/LevelController.h"

#include <charconv>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "engine/services/Analytics.h"
#include "engine/services/DebugConsole.h"
#include "engine/services/Services.h"
#include "game/catalogue/SongData.h"
#include "game/progress/GameStatic.h"
#include "game/progress/PrefKeys.h"
#include "game/util/DebugList.h"

namespace brindle {
namespace {

void LogNotFound(const std::string& id) {
    engine::Log::Error("Can not find level id " + id);
}

// The single integer argument of a console command; none (with a warning) otherwise.
std::optional<int> IntArg(const std::vector<std::string>& args, const char* command) {
    int value = 0;
    if (args.size() == 1) {
        const std::string& a = args[0];
        // Checking `end` refuses text after the number, such as "3x", and `ec` refuses empty text
        // and values too big for int. "-1" does parse, and is left to the jump's own check.
        auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), value);
        if (ec == std::errc() && end == a.data() + a.size()) return value;
    }
    engine::Log::Warningf("{}: expects one whole number", command);
    return std::nullopt;
}

}  // namespace

void LevelController::Awake() {
    if (ins_ && ins_.get() != this) {
        engine::Destroy(gameObject());
        // A second copy leaves before it touches the commands or the debug list, which belong to
        // the first.
        return;
    }
    ins_ = this;
    engine::DontDestroyOnLoad(gameObject());
    engine::Services::GetAnalytics().Initialize();
    RegisterCommands();
    DebugList::SetLevelTarget({this, [this] { isSwapCharacter = !isSwapCharacter; }});
}

void LevelController::OnDestroy() {
    // A removed copy also comes through here; without this test it would clear the live instance
    // and take away its commands.
    if (ins_.get() != this) return;
    ins_.Reset();
    for (const char* c : {"cl", "nl", "cw", "cli"}) engine::DebugConsole::RemoveCommand(c);
}

// The handlers look up ins() when they run instead of capturing `this`, so a command does nothing
// once the instance is gone.
void LevelController::RegisterCommands() {
    using engine::DebugConsole;
    DebugConsole::AddCommand("cl", "Change level", [](const std::vector<std::string>& args) {
        if (auto* lc = ins())
            if (auto level = IntArg(args, "cl")) lc->ChangeLevel(*level);
    });
    DebugConsole::AddCommand("nl", "Next level", [](const std::vector<std::string>&) {
        if (auto* lc = ins()) lc->NextLevel();
    });
    DebugConsole::AddCommand("cw", "Change week", [](const std::vector<std::string>& args) {
        if (auto* lc = ins())
            if (auto week = IntArg(args, "cw")) lc->ChangeWeek(*week);
    });
    DebugConsole::AddCommand("cli", "Change level id", [](const std::vector<std::string>& args) {
        auto* lc = ins();
        if (!lc) return;
        if (args.size() != 1) {
            engine::Log::Warning("cli: expects one song id");
            return;
        }
        lc->ChangeLevelId(args[0]);
    });
}

const std::vector<SongRef>& LevelController::Songs() const {
    // A shared empty list lets Songs() return a reference even when songData is null.
    static const std::vector<SongRef> none;
    return songData ? songData->listSong : none;
}

// Null entries are skipped and the first match wins, so of two songs with the same id the later
// one cannot be reached by id.
int LevelController::IndexOf(const std::string& id) const {
    const auto& songs = Songs();
    for (size_t i = 0; i < songs.size(); ++i)
        if (songs[i] && songs[i]->id == id) return static_cast<int>(i);
    return -1;
}

void LevelController::StartGame(GameMode mode, const std::string& levelId) {
    gameMode = mode;
    std::string id = levelId;
    outsideSong_.reset();
    // In story mode the week decides: levelId counts only when currentWeek has no songs in the
    // list.
    if (mode == GameMode::StoryMode) {
        auto week = GetWeekSong(currentWeek);
        if (!week.empty()) id = week.front()->id;
        isSwapCharacter = false;
    }
    int index = IndexOf(id);
    if (index < 0) {
        LogNotFound(id);
        // With an empty list, index 0 is itself out of range, so GetCurrentSong then returns none.
        index = 0;
    }
    currentSongId = index;
    if (mode == GameMode::FreePlay)
        if (auto song = GetCurrentSong()) currentWeek = song->week;
    currentScore = 0;
    isDebugLevel = false;
    weekScore = 0;
    // No week is numbered -1, so the first AddScore of the run starts a new week total instead of
    // adding to an old one.
    currenScoreWeek = -1;
}

void LevelController::StartGame(GameMode mode, SongRef song) {
    if (!song) {
        StartGame(mode, std::string());
        return;
    }
    if (mode == GameMode::StoryMode || IndexOf(song->id) >= 0) {
        StartGame(mode, song->id);
        return;
    }
    // An online or server song: it is played itself, not the list's first song.
    StartGame(mode, std::string(Songs().empty() ? "" : Songs().front()->id));
    // Must follow the StartGame call, which clears outsideSong_ and, in free play, sets
    // currentWeek from the list's first song; both are replaced here.
    outsideSong_ = std::move(song);
    currentWeek = outsideSong_->week;
}

SongRef LevelController::GetCurrentSong() const {
    if (outsideSong_) return outsideSong_;
    const auto& songs = Songs();
    if (currentSongId < 0 || currentSongId >= static_cast<int>(songs.size())) return nullptr;
    return songs[currentSongId];
}

// Leaves out null entries, so callers may use front() without a null check once they know the
// result is not empty.
std::vector<SongRef> LevelController::GetWeekSong(int week) const {
    std::vector<SongRef> out;
    for (const auto& s : Songs())
        if (s && s->week == week) out.push_back(s);
    return out;
}

SongRef LevelController::NextSong() {
    SongRef next;
    const int count = static_cast<int>(Songs().size());
    // A free-play run is the one song the player chose on the song list; going on down the
    // list would play the next songs whether they are unlocked or not.
    const bool runGoesOn = gameMode == GameMode::StoryMode;
    // The last index stays put: with 10 songs, index 8 moves to 9, and at 9 there is no next song.
    if (runGoesOn && !outsideSong_ && currentSongId >= 0 && currentSongId < count - 1) {
        ++currentSongId;
        next = Songs()[currentSongId];
    }
    if (gameMode == GameMode::StoryMode) {
        // `u` is the stored unlock. With u = 0, a next song in week 0 changes nothing, while one
        // in week 1 stores 1.
        int u = engine::Prefs::GetInt(PrefKeys::CURRENT_WEEK_UNLOCK, 0);
        // Left to the store's own flush, like every week unlock.
        if (!next || u < next->week) engine::Prefs::SetInt(PrefKeys::CURRENT_WEEK_UNLOCK, u + 1);
    }
    return next;
}

SongRef LevelController::PreviousSong() {
    // A song outside the list has no position in it, hence no previous song; the index is left
    // unchanged.
    if (outsideSong_ || currentSongId <= 0) return nullptr;
    --currentSongId;
    return GetCurrentSong();
}

void LevelController::AddScore(int scoreAdd) {
    currentScore = engine::Mathf::AddClamped(currentScore, scoreAdd);
    SongRef song = GetCurrentSong();
    // Without a current song the run total has still grown, but there is no id or week to offer a
    // best for.
    if (!song) return;
    // The week total restarts when the song's week changes: 300 and 200 in week 0 make 500, then
    // 100 in week 1 makes weekScore 100, while currentScore goes on to 600.
    if (song->week == currenScoreWeek) {
        weekScore = engine::Mathf::AddClamped(weekScore, scoreAdd);
    } else {
        currenScoreWeek = song->week;
        weekScore = scoreAdd;
    }
    GameStatic::saveHighScore(song->id, scoreAdd);
    GameStatic::saveHighScore(PrefKeys::MODE_STORY, currentScore);
    GameStatic::saveHighScore(PrefKeys::WEEK + std::to_string(currenScoreWeek), weekScore);
}

// ---- debug jumps ----

void LevelController::AfterDebugJump() {
    // Otherwise GetCurrentSong would go on returning the outside song and hide the index just set.
    outsideSong_.reset();
    isDebugLevel = true;
    // Without a GameStatic instance the new index is kept, but no scene is loaded.
    if (!GameStatic::ins()) return;
    if (reloadSession)
        reloadSession();
    else
        engine::SceneManager::LoadScene("Game");
}

void LevelController::ChangeLevel(int level) {
    if (level < 0 || level >= static_cast<int>(Songs().size())) {
        LogNotFound(std::to_string(level));
        return;
    }
    currentSongId = level;
    AfterDebugJump();
}

// Leaves the range check to ChangeLevel: from the last of 10 songs it asks for 10, which is logged
// and refused. Unlike NextSong it also works in free play and unlocks no week.
void LevelController::NextLevel() {
    ChangeLevel(currentSongId + 1);
}

void LevelController::ChangeWeek(int week) {
    auto songs = GetWeekSong(week);
    if (songs.empty()) {
        LogNotFound("week " + std::to_string(week));
        return;
    }
    // Goes back from the record to its list index by id, since the week's own list has different
    // positions.
    currentSongId = IndexOf(songs.front()->id);
    AfterDebugJump();
}

void LevelController::ChangeLevelId(const std::string& id) {
    int index = IndexOf(id);
    if (index < 0) {
        currentSongId = 0;
        outsideSong_.reset();
        LogNotFound(id);
        return;
    }
    currentSongId = index;
    AfterDebugJump();
}

std::string LevelController::ChartName(const Song& song, GameDifficultMode mode) {
    switch (mode) {
        case GameDifficultMode::easy:
            return song.GetFileID() + "-easy";
        case GameDifficultMode::hard:
            return song.GetFileID() + "-hard";
        // Normal difficulty lands here and uses the bare chart id.
        default:
            return song.GetFileID();
    }
}

}  // namespace brindle
