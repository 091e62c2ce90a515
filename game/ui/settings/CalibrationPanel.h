#pragma once
// CalibrationPanel: measures the player's audio offset. It plays a click track (Calibration:
// 20 clicks at 100 a minute) through an audio source on the same clock the session uses
// (SessionClock: the track's position, less the device latency; no offset of course), and the
// player taps along with any lane key or pad button, the mouse or a finger. Each tap is placed
// at its own moment (the input event's time) on that clock; the median error after the warm-up
// is offered as the new offset, with its spread: apply, try again, or cancel.
//
//   Ready --Start--> Running --last click + 1 s--> Done --Apply / Again / Cancel
//
// The menu music holds while it runs. The back key cancels.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"
#include "game/session/music/SessionClock.h"
#include "game/ui/settings/Calibration.h"

namespace engine {
class AudioClip;
class AudioSource;
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace brindle {

class CalibrationPanel : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "CalibrationPanel";
    static constexpr int SORTING_ORDER = 310;  // over the settings
    enum class Phase { Ready, Running, Done };

    static void Register();
    static CalibrationPanel* Open();
    static bool IsOpen();

    // ---- parts (set by the template) ----
    engine::Ref<engine::Text> status;    // what to do
    engine::Ref<engine::Text> progress;  // in the ring: "Click 5 of 20", the taps under it
    engine::Ref<engine::Text> result, spread, current;
    engine::Ref<engine::Button> startButton, applyButton, againButton, cancelButton;
    std::vector<engine::Ref<engine::Image>> dots;  // one per click, lit as it passes
    engine::Ref<engine::GameObject> beat;          // a mark that lights with each of your taps

    void Begin();  // Start / Again
    void Apply();  // the suggestion becomes the offset; closes
    void Close();
    Phase phase() const { return phase_; }
    // The taps so far: heard seconds into the click track.
    const std::vector<double>& taps() const { return taps_; }
    const Calibration::Result& outcome() const { return result_; }
    // The click track: a short wooden tick per click, the first of each four higher.
    static std::shared_ptr<engine::AudioClip> MakeClickTrack();

    void Awake() override;
    void CheckWiring(engine::Wiring& w) const override;
    void Update() override;
    void OnDestroy() override;

private:
    void Finish();
    void Show();
    void TakeTaps();
    Phase phase_ = Phase::Ready;
    SessionClock clock_;
    engine::Ref<engine::AudioSource> source_;
    std::shared_ptr<engine::AudioClip> clip_;
    std::vector<double> taps_;
    Calibration::Result result_;
    uint32_t backKey_ = 0;
    bool menuMusicHeld_ = false;
    bool closing_ = false;
    float tapGlow_ = 0;
};

}  // namespace brindle
