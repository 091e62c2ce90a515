/*
 * Keeps the level state's week within the pictures this screen has and repaints everything that
 * depends on it. The arrows go through Step, which writes the clamped week to LevelController and
 * then calls UpdateWeek; showing the screen calls UpdateWeek alone. No copy of the week is held
 * here, so both paths leave the screen as it is while there is no LevelController.
 */
#include "game/progress/home/WeekSelect.h"

#include <algorithm>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/progress/LevelController.h"
#include "game/progress/PrefKeys.h"
#include "game/session/hud/HighScore.h"
#include "game/ui/ScreenKit.h"

namespace brindle {

namespace {

// The words authored with a week's image: the text of its child `name`, or "".
std::string AuthoredText(const engine::Image* image, std::string_view name) {
    if (!image) return {};
    for (auto* label : image->gameObject()->GetComponentsInChildren<engine::Text>(true))
        if (label->gameObject()->name() == name) return label->text;
    return {};
}

}  // namespace

bool WeekSelect::IsWeekLocked(int week) {
    // The stored number is the highest open week: 2 opens weeks 0, 1 and 2. With nothing stored
    // the default 0 opens week 0 alone.
    return engine::Prefs::GetInt(PrefKeys::CURRENT_WEEK_UNLOCK, 0) < week;
}

int WeekSelect::StepWeek(int week, int step, int weeks) {
    // Without this the upper bound below would be -1, and std::clamp is undefined when its bounds
    // are reversed.
    if (weeks <= 0) return 0;
    // With 3 weeks, week 2 stepped by +1 stays 2, and a stray week 9 with step 0 becomes 2.
    return std::clamp(week + step, 0, weeks - 1);
}

void WeekSelect::PrevWeek() {
    Step(-1);
}
void WeekSelect::NextWeek() {
    Step(+1);
}

void WeekSelect::Step(int step) {
    LevelController* level = LevelController::ins();
    if (!level) return;
    level->currentWeek = StepWeek(level->currentWeek, step, numberOfWeeks());
    UpdateWeek();
}

void WeekSelect::UpdateWeek() {
    LevelController* level = LevelController::ins();
    if (!level) return;
    const int weeks = numberOfWeeks();
    // A step of 0 only pulls the week into range. With no pictures StepWeek would answer 0, so the
    // level state's week is left alone then.
    if (weeks > 0) level->currentWeek = StepWeek(level->currentWeek, 0, weeks);
    const int w = level->currentWeek;
    const auto songs = level->GetWeekSong(w);

    for (size_t i = 0; i < listTracks.size(); ++i) {
        engine::Text* label = listTracks[i].get();
        if (!label) continue;
        // A slot past the end of the songs, or with a null song, is hidden, so a shorter week
        // shows no name left from a longer one.
        const bool used = i < songs.size() && songs[i];
        if (used) label->text = songs[i]->songName;
        label->gameObject()->SetActive(used);
    }

    if (auto* best = highScore.get())
        best->RefreshInfo(std::string(PrefKeys::WEEK) + std::to_string(w));

    // Still needed after the clamp, which is skipped when there are no pictures.
    if (w >= 0 && w < weeks) {
        engine::Image* title = listWeeks[w].get();
        if (auto* shown = currentWeek.get(); shown && title) {
            shown->SetSprite(title->sprite());
            shown->SetNativeSize();
        }
        // A week without these children yields "", which clears the previous week's words from the
        // labels.
        const std::string name = AuthoredText(title, "Title");
        for (auto* label : {weekTitle.get(), weekTitleShadow.get()})
            if (label) label->text = name;
        if (auto* label = weekCaption.get()) label->text = AuthoredText(title, "Caption");
    }
    if (auto* preview = weekPreview.get();
        preview && w >= 0 && w < static_cast<int>(listPreviewArt.size()))
        if (auto art = ScreenKit::Art(listPreviewArt[w])) preview->SetSprite(art);

    const bool locked = IsWeekLocked(w);
    if (auto* lock = gLockWeek.get()) lock->SetActive(locked);
    if (auto* start = gStartGame.get()) start->SetActive(!locked);
    if (auto* prev = prevButton.get()) prev->interactable = w > 0;
    if (auto* next = nextButton.get()) next->interactable = w < weeks - 1;
}

void WeekSelect::CheckWiring(engine::Wiring& w) const {
    w.Require(highScore, "highScore");
    w.Require(listTracks, "listTracks");
    w.Require(currentWeek, "currentWeek");
    w.Require(gLockWeek, "gLockWeek");
    w.Require(gStartGame, "gStartGame");
}

}  // namespace brindle
