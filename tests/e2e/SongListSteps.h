#pragma once
// What a player does on the free-play song list, for the in-process end-to-end tests: open it
// from the entry screen, find a song's cell, and play the song that starts from the list and
// come back to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/RecyclingListView.h"
#include "game/catalogue/list/ListSongController.h"
#include "game/catalogue/list/SongUI.h"
#include "game/progress/home/HomeScenes.h"
#include "game/ui/songlist/LevelSelectScene.h"
#include "game/ui/songlist/MainUI.h"
#include "tests/e2e/E2eProgram.h"

namespace e2e {

inline brindle::ListSongController& List() {
    return *brindle::ListSongController::Current();
}
inline brindle::MainUI& Screen() {
    return *engine::FindObjectOfType<brindle::MainUI>();
}
inline std::vector<std::string> Rows() {
    std::vector<std::string> ids;
    for (const auto& s : List().listSongs) ids.push_back(s->id);
    return ids;
}
// The cell showing song `id` now, or null.
inline brindle::SongUI* Cell(const std::string& id) {
    for (auto* c : engine::FindObjectsOfType<brindle::SongUI>())
        if (c->songID == id && c->dataIndex >= 0) return c;
    return nullptr;
}

// A first launch: the entry screen's start plays the tutorial (its story run goes on to the
// next song, which is left for home). True when the tutorial was played and home is back.
inline bool PlayTheTutorialFromHome(Program& p, std::vector<Played>& played) {
    if (!p.Press("StartButton") || !p.UntilScene(brindle::GAME_SCENE)) return false;
    const bool ended = p.Play(
        [] {
            return Program::Active() == brindle::HOME_SCENE ||
                   Program::PlayingOtherThan("tutorial");
        },
        played);
    EXPECT_TRUE(ended) << Program::State();
    if (Program::Active() != brindle::HOME_SCENE) GameController::THIS->GoToHome();
    return ended && p.UntilScene(brindle::HOME_SCENE) && !played.empty() &&
           played.front().song == "tutorial";
}

// Opens the song list from the entry screen, the way a returning player does.
inline bool OpenSongList(Program& p) {
    if (!p.Press("StartButton") || !p.UntilScene(brindle::MODE_SELECT_SCENE)) return false;
    if (!p.Press("FreePlayButton") || !p.UntilScene(brindle::LEVEL_SELECT_SCENE_NAME)) return false;
    return p.Until(
        [] { return brindle::ListSongController::Current() && !List().scroller->IsTweening(); });
}

// Plays the song that starts from the list and comes back to it (the unlock panel of whatever
// the result opened may be showing). Returns the song played.
inline Played PlayAndComeBack(Program& p, std::vector<Played>& played) {
    EXPECT_TRUE(p.UntilScene(brindle::GAME_SCENE)) << Program::State();
    const size_t before = played.size();
    EXPECT_TRUE(
        p.Play([] { return Program::Active() == brindle::LEVEL_SELECT_SCENE_NAME; }, played))
        << Program::State();
    EXPECT_TRUE(p.UntilScene(brindle::LEVEL_SELECT_SCENE_NAME));
    p.h().StepSeconds(1);  // the overlay gone, the panel grown
    EXPECT_EQ(played.size(), before + 1);
    return played.empty() ? Played{} : played.back();
}

}  // namespace e2e
