#pragma once
// WeekSelect: the week picker of the mode-select screen. It shows the level state's current
// week: its title banner (the week's image at its native size with the title laid over it),
// the names of its songs, its best score ("week-" + week), and either the start button (the
// week is open) or the lock (it is not yet: "current-week-unlock" is below it). The arrows
// step the week within 0 .. number of weeks - 1, without wrapping; the number of weeks is the
// number of title images.
//
// It refreshes each time it is shown and after every step (UpdateWeek).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace brindle {

class HighScore;

class WeekSelect : public engine::Component {
public:
    // ---- set on the scene ----
    engine::Ref<HighScore> highScore;                   // the week's best
    std::vector<engine::Ref<engine::Text>> listTracks;  // one label per song slot of a week
    // The title image of each week, by week number. Each may carry text children "Title" and
    // "Caption" with the week's words, which the banner's labels take over.
    std::vector<engine::Ref<engine::Image>> listWeeks;
    engine::Ref<engine::Image> currentWeek;      // shows the current week's title image
    engine::Ref<engine::GameObject> gLockWeek;   // shown while the week is locked
    engine::Ref<engine::GameObject> gStartGame;  // the start button, shown while it is open
    // ---- optional dressing ----
    engine::Ref<engine::Text> weekTitle;                 // the title over the banner
    engine::Ref<engine::Text> weekTitleShadow;           // its drop shadow
    engine::Ref<engine::Text> weekCaption;               // the line under the banner
    engine::Ref<engine::Image> weekPreview;              // the week's stage backdrop
    std::vector<std::string> listPreviewArt;             // its art per week (resource names)
    engine::Ref<engine::Button> prevButton, nextButton;  // dimmed at the first / last week

    void OnEnable() override { UpdateWeek(); }

    void PrevWeek();  // one week back, not below 0
    void NextWeek();  // one week on, not past the last

    // Shows the level state's current week. A week outside the pictures the screen has (a
    // level state moved by a debug jump or an online song's week) is brought back into range
    // first, so that what is shown is also what a start plays.
    void UpdateWeek();

    int numberOfWeeks() const { return static_cast<int>(listWeeks.size()); }
    // The week may not be played yet: "current-week-unlock" is below it.
    static bool IsWeekLocked(int week);
    // `week` moved by `step`, kept within 0 .. weeks - 1 (0 when there are no weeks).
    static int StepWeek(int week, int step, int weeks);

    void CheckWiring(engine::Wiring& w) const override;

private:
    void Step(int step);
};

}  // namespace brindle
