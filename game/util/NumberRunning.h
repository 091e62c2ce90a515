#pragma once
// NumberRunning: a label that counts from one number to another in about `timeRun` seconds,
// one step per frame (scores on the result screen).
//
//   running->startRun(0, 12500, 1.0f, [] { ... reached ... });
//
// The step is the distance divided by the frames the run should take, cut to a whole number
// towards zero, and at least 1 (or −1), so a short distance counts by one each frame.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace brindle {

class NumberRunning : public engine::Component {
public:
    engine::Ref<engine::Text> text;  // its own label when not set
    double numFrom = 0;
    double numTo = 0;
    std::string prefix;
    std::string suffix;
    float timeRun = 1;         // seconds
    bool isDotFormat = false;  // digits grouped (CommonFunction::getNumberDot)

    // Equal numbers run `cb` at once, and again when the run ends on the next frame.
    void startRun(double numFrom, double numTo, float timeRun, std::function<void()> cb = nullptr);
    void setText(engine::Text* label) { text = label; }
    void setPrefix(const std::string& p) { prefix = p; }
    void setSuffic(const std::string& s) { suffix = s; }

    bool isRunning() const { return running_; }
    double step() const { return step_; }
    std::string Label() const;  // prefix + number + suffix

    void Awake() override;
    void Update() override;

    // The per-frame step for a run (`frameSeconds` > 0 the current frame's duration).
    static double StepFor(double from, double to, float timeRun, float frameSeconds);

private:
    double step_ = 0;
    bool running_ = false;
    std::function<void()> cb_;
};

}  // namespace brindle
