#pragma once
// HighScoreLabel: the best-score line of the mode and week screens. It shows
// "Highscore: " + the stored best of its id (digits grouped, "12.345"), and only while that
// best is above 0, so a week nobody has played shows no line at all.
//
//   label->id = "mode-story";           // shown on its first frame
//   label->RefreshInfo("week-" + w);    // the week picker, on every week change
//
// The id is a best-score id of the player's store: a song id, "mode-story" or "week-" + week.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace brindle {

class HighScoreLabel : public engine::Component {
public:
    static constexpr const char* PREFIX = "Highscore: ";

    std::string id;                  // the best-score id shown
    engine::Ref<engine::Text> text;  // a text among its children first, else its own; set on use

    void Start() override { RefreshInfo(id); }

    // Remembers `newId`, writes its best into the text and shows the label only when that best
    // is above 0 (it hides its own object otherwise).
    void RefreshInfo(const std::string& newId);

    // "Highscore: " + best with grouped digits.
    static std::string Caption(int best);
};

}  // namespace brindle
