#pragma once
// RunWatch: the program's eye on the sessions it runs. Kept across scene loads, it follows the
// running session (GameController::THIS) and:
//   - counts the songs finished and quits the program when the run has had its number;
//   - presses Space (the pause) at a song time and again after a while, or sends the app to
//     the background and back, for a scripted pause;
//   - names the moments worth a picture (count-in, play, pause, result, replay, game over, a
//     conversation, a load failure) for the screenshot taker;
//   - prints a progress line every 10 s of song when asked.
#include <functional>
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/app/CommandLine.h"

namespace brindle {

class GameController;

class RunWatch : public engine::Component {
public:
    int songsFinished = 0;
    bool finishedRun = false;  // the run reached its number of songs, or ended for good
    std::function<void(const std::string& moment)> onMoment;  // a picture worth taking

    static RunWatch* Install(const CommandLine& options);

    void LateUpdate() override;

private:
    void Follow(GameController& gc);
    void SessionOver(const std::string& outcome);
    void ScriptedPause(GameController& gc);
    void Moments(GameController& gc);
    void PlayingMoments(GameController& gc);
    void Moment(const std::string& name);
    void Progress(GameController& gc);

    CommandLine o_;
    engine::Ref<GameController> session_;
    engine::EventToken overToken_;
    engine::EventToken leaveToken_;
    int sessionIndex_ = 0;
    // scripted pause
    bool pausedByScript_ = false, pauseDone_ = false;
    float pausedAt_ = 0;  // real seconds
    bool backgroundDone_ = false, inBackground_ = false;
    // moments, per session
    std::set<std::string> taken_;  // moments already pictured
    float phaseSince_ = 0;
    int phase_ = -1;
    int shotsTaken_ = 0;
    float nextProgress_ = 10;
};

}  // namespace brindle
