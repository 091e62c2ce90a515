#pragma once
// A song list on the harness: the catalogue (ListSongController) over a real recycling list
// view 1400 canvas units high, with its search field, toggles and no-result text, the song and
// notice cell templates, toasts, a small built-in song list ("s0".."s<n-1>", "s0" open) and
// "Game" / "ModeSelect" as empty scenes that record their loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/io/Settings.h"
#include "engine/services/Services.h"
#include "engine/testing/Harness.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/catalogue/SongData.h"
#include "game/catalogue/list/ListSongController.h"
#include "game/catalogue/list/SongListKit.h"
#include "game/catalogue/list/SongUI.h"
#include "game/progress/DataIOManager.h"
#include "game/progress/GameConfig.h"
#include "game/progress/GameStatic.h"
#include "game/progress/LevelController.h"
#include "game/ui/ScreenKit.h"
#include "game/ui/ScreenTemplates.h"
#include "game/ui/ToastManager.h"
#include "tests/game/progress/SongFixture.h"
#include "tests/game/ui/ScreenFixture.h"

namespace list_test {

using brindle::GameStatic;
using brindle::ListSongController;
using brindle::SongRef;
using brindle::SongUI;
using Ids = std::vector<std::string>;

// The built assets, else content/ as authored (the art, the song lists); the scene loads seen.
using screens_test::Loads;
inline std::string AssetsRoot() {
    return screens_test::ArtRoot();
}

// What the song list keeps class-wide, back as a fresh process has it.
inline void ResetFreePlayState() {
    GameStatic::songData.reset();
    GameStatic::songListScreen = {};
    GameStatic::TakeUnlockedSongsToAnnounce();
    ListSongController::TakeRememberedPlace();
    ListSongController::listNewSongsID.clear();
    SongUI::beforeSongStarts = nullptr;
    SongUI::ResetStartingSong();
    brindle::GameConfig::ResetToDefaults();
    engine::Settings::Reset();
    engine::Services::Reset();
}

inline SongRef OnlineSong(const std::string& id, const std::string& name, int cost) {
    auto s = std::make_shared<brindle::Song>(id, "", name, "Online", false, true, true, true);
    s->costAds = cost;
    return s;
}

class ListTest : public ::testing::Test {
protected:
    static constexpr float VIEW_HEIGHT = 1400;  // canvas units

    ListTest() : h(Options()) {}
    ~ListTest() override { ResetFreePlayState(); }
    static engine::HarnessOptions Options() {
        engine::HarnessOptions o;
        o.assetsDir = AssetsRoot();
        return o;
    }
    void SetUp() override {
        brindle::GameConfig::ResetToDefaults();
        brindle::RegisterScreenTemplates();
        brindle::SongListKit::RegisterSongListTemplates();
        for (const char* name : {"Game", "ModeSelect"})
            engine::SceneManager::Register(name, [n = std::string(name)] { Loads().push_back(n); });
        Loads().clear();
    }

    // The built-in list: `count` songs in week 1, "s0" always open (the first-run pass).
    void Songs(int count) {
        GameStatic::songData = brindle::test::MakeSongData(std::vector<int>(count, 1));
        GameStatic::setSongStatus("s0", 1);
        if (!brindle::LevelController::ins()) {
            auto* level = engine::GameObject::Create("LevelController")
                              ->AddComponent<brindle::LevelController>();
            level->songData = GameStatic::songData;
        }
    }
    // The saved online list (it takes the place of the built-in default).
    void Online(const std::vector<SongRef>& songs) {
        ASSERT_TRUE(brindle::DataIOManager::ins().SaveSongs(
            songs, brindle::DataIOManager::LIST_SONGS_YOUTUBE));
    }
    // Audio files where the readiness check looks for them, so the song can start.
    void Audio(const std::string& id) {
        engine::Files::MakeDirs(engine::Paths::Join(h.dataDir(), "MusicData"));
        for (const char* part : {"_Inst", "_Voices"})
            engine::Files::WriteText(
                engine::Paths::Join(h.dataDir(), "MusicData/" + id + part + ".mp3"), "mp3");
    }

    // The screen with its list, started (its first frame run).
    ListSongController* MakeList() {
        auto* canvasGo = brindle::ScreenKit::NewCanvas("Canvas", 0);
        canvasGo->AddComponent<engine::EventSystem>();
        auto* canvas = static_cast<engine::RectTransform*>(canvasGo->transform());
        brindle::ToastHolder::CreateIn(canvas);
        auto* listRt = brindle::ScreenKit::NewRect("List", canvas, {1040, VIEW_HEIGHT});
        listRt->gameObject()->AddComponent<engine::ScrollRect>();
        auto* view = listRt->gameObject()->AddComponent<engine::RecyclingListView>();
        auto* list = listRt->gameObject()->AddComponent<ListSongController>();
        list->scroller = view;
        list->searchField = engine::UI::CreateInputField(canvas, "Search", "...");
        list->toggleSearchSong = engine::UI::CreateToggle(canvas, "BySong", "song");
        list->toggleSearchSinger = engine::UI::CreateToggle(canvas, "BySinger", "singer");
        list->informText =
            brindle::ScreenKit::NewText("Inform", canvas, "none", 40, {400, 80})->gameObject();
        list->buttonOrderSong = engine::GameObject::Create("Order", canvas);
        list->buttonOrderSong2 = engine::GameObject::Create("Order2", canvas);
        auto* slider = engine::UI::CreateSlider(canvas, "Slider", {40, 600});
        slider->direction = engine::Slider::Direction::TopToBottom;
        list->verticalSlider = slider;
        h.Step();
        return list;
    }

    static Ids RowIds(const ListSongController& list) {
        Ids ids;
        for (const auto& s : list.listSongs) ids.push_back(s->id);
        return ids;
    }
    static std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        for (auto* t : engine::FindObjectsOfType<brindle::Toast>())
            if (!t->infoText.empty()) out.push_back(t->infoText);
        return out;
    }
    // The cell showing `songId`, or null.
    static SongUI* Cell(const std::string& songId) {
        for (auto* c : engine::FindObjectsOfType<SongUI>())
            if (c->songID == songId && c->dataIndex >= 0) return c;
        return nullptr;
    }

    engine::Harness h;
};

}  // namespace list_test
