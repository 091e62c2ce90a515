#pragma once
// Dialog: a conversation box played before or after a song. It loads a text of lines, shows one
// line after another typed letter by letter (0.05 s a letter, rich-text tags shown whole), and
// hides itself after the last one; the caller waits for the box to be hidden.
//
// A line is one leading character (skipped), the speaker, a colon and the text:
//   :dad:Chào nhóc!
// The speaker "dad" is the opponent and shows the opponent's portrait; anyone else is the
// player. A line without a colon is the player's text as it stands; empty lines (a final line
// feed, a blank line) are skipped.
//
// A tap on the box completes the line being typed, or shows the next line, or ends the
// conversation, and clicks ("clickText"). While a line types the background track "pixelText"
// loops. Both go to the game's audio manager (IAudioBase); without one the box is silent.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Wiring.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace brindle {

class Dialog : public engine::Component, public engine::IPointerClickHandler {
public:
    static constexpr float SECONDS_PER_LETTER = 0.05f;
    static constexpr const char* OPPONENT_SPEAKER = "dad";
    static constexpr const char* TYPING_TRACK = "pixelText";
    static constexpr const char* CLICK_EFFECT = "clickText";

    engine::Ref<engine::GameObject> opPlayer;  // portrait while the opponent speaks
    engine::Ref<engine::GameObject> myPlayer;  // portrait while anyone else speaks
    engine::Ref<engine::Text> dialogText;      // where the line is typed
    std::string dialogTextId;   // set: loads "maps/" + this instead of the caller's name
    bool isRandomText = false;  // show one line drawn at random
    std::vector<std::string> conversation;
    int currentTalk = -1;  // the line shown
    std::function<void()> onComplete;

    // One line split into who speaks and what is said.
    struct Line {
        std::string speaker;
        std::string text;
        bool isOpponent = false;
    };
    static Line ParseLine(std::string_view line);
    // The lines of a conversation text: split at line feeds, carriage returns dropped, empty
    // lines skipped.
    static std::vector<std::string> SplitLines(std::string_view text);

    // Loads the conversation (the resource `name`, or "maps/" + dialogTextId), shows the box and
    // its first line. A missing text logs "Error load text assets " + name and ends at once
    // (without running onComplete).
    void Load(const std::string& name, std::function<void()> onComplete);
    void Skip();  // completes the typing, or the next line, or End()
    void End();   // hides the box, stops the typing sound, runs onComplete
    bool isTyping() const;

    void OnPointerClick(engine::PointerEventData& e) override;  // Skip(), then the click
    void OnDestroy() override;

    void CheckWiring(engine::Wiring& w) const override;

private:
    void StopTypingSound();
    engine::Tweener typing_;
};

}  // namespace brindle
