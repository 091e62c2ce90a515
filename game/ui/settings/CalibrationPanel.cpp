/*
 * Runs the timing calibration as a popup: it plays a generated click track, records the player's
 * taps as positions in that track and offers the resulting offset for saving. Open builds the
 * panel from its template or returns the one already open. The phase goes from Ready through Begin
 * to Running, where Update steps the clock, collects taps and lights the dots, and then through
 * Finish to Done; Begin can start it over. Show redraws everything from the phase and the result,
 * so both must be set before it is called.
 */
#include "game/ui/settings/CalibrationPanel.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/audio/AudioManager2.h"
#include "game/progress/KeyBindings.h"
#include "game/progress/SettingController.h"
#include "game/ui/BackKeyManager.h"
#include "game/ui/ScreenKit.h"
#include "game/ui/settings/SettingsKit.h"
#include "game/util/LocalizedText.h"
#include "game/util/Texts.h"

namespace brindle {

using namespace engine;
using Kit = SettingsKit;

namespace {

constexpr int RATE = 44100;  // Hz
constexpr Vector2 PANEL{1000, 1460};
constexpr float RING = 250;  // canvas units: the radius of the clicks' dots
const Color DOT_OFF = Color::FromBytes(0x5a, 0x48, 0xa8);
const Color DOT_ON = ScreenKit::GOLD;

// The one open panel, shared by Open, IsOpen and OnDestroy. The static sits inside a function so
// that it is constructed on first use.
Ref<CalibrationPanel>& OpenPanel() {
    static Ref<CalibrationPanel> open;
    return open;
}

// Only a positive value needs its sign added: 35 becomes "+35", while -35 brings its own minus and
// 0 stays bare.
std::string SignedMs(int ms) {
    return Texts::Format("settings.ms", {(ms > 0 ? "+" : "") + std::to_string(ms)});
}

// Builds the canvas and fills the component's references. All four buttons are created on one row,
// y = -600, with overlapping places; Show decides which are active and where they stand.
GameObject* BuildCalibrationPanel(Transform* parent) {
    Kit::Window w = Kit::NewPanelCanvas(CalibrationPanel::TEMPLATE, CalibrationPanel::SORTING_ORDER,
                                        parent, PANEL, "calibration.title");
    GameObject* canvas = w.canvas;
    auto* c = canvas->AddComponent<CalibrationPanel>();
    c->status = Kit::Label(w.panel, 42, {880, 170}, {0, 480}, TextAnchor::MiddleCenter);

    RectTransform* ring =
        ScreenKit::NewRect("Ring", w.panel, {2 * RING + 80, 2 * RING + 80}, {0, 100});
    Image* glow = ScreenKit::NewImage("Beat", ring, "art/ui/glow", {340, 340},
                                      ScreenKit::GOLD.WithAlpha(0.8f));
    glow->raycastTarget = false;
    glow->gameObject()->SetActive(false);
    c->beat = glow->gameObject();
    c->progress =
        Kit::Label(ring, 44, {400, 140}, {0, 0}, TextAnchor::MiddleCenter, ScreenKit::GOLD, true);
    for (int i = 0; i < Calibration::CLICKS; ++i) {
        // Clockwise from the top, like a clock's hand going round once.
        const float a = static_cast<float>(i) / Calibration::CLICKS * 6.2831853f;
        Image* dot = ScreenKit::NewImage("Dot", ring, "art/ui/dot", {44, 44}, DOT_OFF);
        dot->raycastTarget = false;
        // Sine for x and cosine for y put dot 0 at the top. Dot 5 of 20 is a quarter turn on, at
        // about (250, 0), the right-hand side.
        dot->rectTransform()->SetAnchoredPosition({RING * std::sin(a), RING * std::cos(a)});
        // Update looks dots up by click number, so they must be added in click order, one for each
        // click.
        c->dots.emplace_back(dot);
    }

    c->result = Kit::Label(w.panel, 66, {880, 100}, {0, -260}, TextAnchor::MiddleCenter,
                           ScreenKit::GOLD, true);
    c->spread = Kit::Label(w.panel, 38, {880, 64}, {0, -340}, TextAnchor::MiddleCenter);
    c->current = Kit::Label(w.panel, 34, {880, 60}, {0, -400}, TextAnchor::MiddleCenter);

    const float y = -PANEL.y / 2 + 130;
    // The button callbacks hold a Ref and test it, so a press does nothing once the panel is gone.
    Ref<CalibrationPanel> self = c;
    c->startButton = Kit::NewButton(w.panel, "StartButton", "art/ui/button_primary", {380, 132},
                                    {-200, y}, 46, [self] {
                                        if (self) self->Begin();
                                    });
    LocalizedText::Bind(ScreenKit::CaptionOf(c->startButton.get()), "calibration.start");
    c->applyButton = Kit::NewButton(w.panel, "ApplyButton", "art/ui/button_good", {300, 132},
                                    {-310, y}, 42, [self] {
                                        if (self) self->Apply();
                                    });
    LocalizedText::Bind(ScreenKit::CaptionOf(c->applyButton.get()), "calibration.apply");
    c->againButton = Kit::NewButton(w.panel, "AgainButton", "art/ui/button_secondary", {300, 132},
                                    {0, y}, 42, [self] {
                                        if (self) self->Begin();
                                    });
    LocalizedText::Bind(ScreenKit::CaptionOf(c->againButton.get()), "calibration.again");
    c->cancelButton = Kit::NewButton(w.panel, "CancelButton", "art/ui/button_danger", {300, 132},
                                     {310, y}, 42, [self] {
                                         if (self) self->Close();
                                     });
    LocalizedText::Bind(ScreenKit::CaptionOf(c->cancelButton.get()), "calibration.cancel");
    return canvas;
}

}  // namespace

void CalibrationPanel::Register() {
    Templates::Register(TEMPLATE, [](Transform* parent) { return BuildCalibrationPanel(parent); });
}

CalibrationPanel* CalibrationPanel::Open() {
    // A panel that is closing does not count as open: a new one is made and takes its place in
    // OpenPanel.
    if (CalibrationPanel* open = OpenPanel().get(); open && !open->closing_) return open;
    if (!Templates::Has(TEMPLATE)) Register();
    GameObject* go = Templates::Instantiate(TEMPLATE, nullptr);
    auto* panel = go ? go->GetComponent<CalibrationPanel>() : nullptr;
    OpenPanel() = panel;
    if (panel) panel->Show();
    return panel;
}

bool CalibrationPanel::IsOpen() {
    CalibrationPanel* p = OpenPanel().get();
    return p && !p->closing_;
}

// Renders the whole track in memory, about 13.4 s of 16-bit stereo. The buffer starts as zeros, so
// only the clicks need writing and the gaps stay silent.
std::shared_ptr<AudioClip> CalibrationPanel::MakeClickTrack() {
    const auto frames = static_cast<size_t>(Calibration::TrackSeconds() * RATE);
    std::vector<int16_t> pcm(frames * 2, 0);
    for (int i = 0; i < Calibration::CLICKS; ++i) {
        // Every fourth click is pitched higher, starting with the first, which gives the player a
        // bar of four to follow.
        const bool accent = i % 4 == 0;
        const double f1 = accent ? 2000 : 1500, f2 = accent ? 3100 : 2300;
        // The click's onset is its first sample: that is the moment a tap is measured against.
        const auto start = static_cast<size_t>(std::llround(Calibration::ClickTime(i) * RATE));
        // Each click is 40 ms long. With a decay constant of 7 ms it has faded to about 0.3 % by
        // then, so the cut makes no click of its own. The second test keeps the writing inside the
        // buffer.
        for (size_t n = 0; n < static_cast<size_t>(0.04 * RATE) && start + n < frames; ++n) {
            const double t = static_cast<double>(n) / RATE;
            const double v = std::exp(-t / 0.007) * (0.55 * std::sin(6.2831853 * f1 * t) +
                                                     0.25 * std::sin(6.2831853 * f2 * t));
            // The two sines add up to 0.8 at most, so a sample stays within 24000 and fits 16
            // bits.
            const auto s = static_cast<int16_t>(std::lround(v * 30000));
            pcm[(start + n) * 2] = s;
            pcm[(start + n) * 2 + 1] = s;
        }
    }
    return AudioClip::Create("calibration-clicks", 2, RATE, std::move(pcm));
}

void CalibrationPanel::Awake() {
    source_ = gameObject()->AddComponent<AudioSource>();
    clock_.SetTrack(
        [this]() -> std::optional<double> {
            AudioSource* s = source_.get();
            // With no value while the source is stopped or paused, the clock is not fed a position
            // that stands still.
            if (!s || !s->isPlaying() || s->isPaused()) return std::nullopt;
            return s->clockTimeAsDouble() + s->outputLatency();
        },
        [this] {
            AudioSource* s = source_.get();
            return s ? s->outputLatency() : 0.0;
        });
    // The back key closes the panel like the cancel button. The handle is kept because both Close
    // and OnDestroy have to take the handler off again.
    backKey_ = BackKeyManager::Instance()->PushBackKey([this] { Close(); }, false);
    // The menu music would cover the clicks.
    if (auto* audio = AudioManager2::Existing())
        if (AudioSource* music = audio->audioSouceMusic.get(); music && music->isPlaying()) {
            music->Pause();
            // Set only when this panel did the pausing, so OnDestroy does not start music that was
            // already silent.
            menuMusicHeld_ = true;
        }
}

void CalibrationPanel::CheckWiring(Wiring& w) const {
    w.Require(status, "status");
    w.Require(result, "result");
    w.Require(startButton, "startButton");
    w.Require(applyButton, "applyButton");
    w.Require(cancelButton, "cancelButton");
}

// Undoes what Awake set up, also when the panel is destroyed without Close having run.
void CalibrationPanel::OnDestroy() {
    if (auto* keys = BackKeyManager::Instance()) backKey_ = keys->RemoveIfContains(backKey_);
    if (menuMusicHeld_)
        if (auto* audio = AudioManager2::Existing())
            if (AudioSource* music = audio->audioSouceMusic.get()) music->UnPause();
    // A newer panel may already be registered here, and its entry must survive the end of this
    // one.
    if (OpenPanel().get() == this) OpenPanel().Reset();
}

// Starts a run, for both the start and the again button. The clip is rendered on the first run and
// reused later. Old taps and the old result are dropped first, as leftover taps would be mixed
// into the new median.
void CalibrationPanel::Begin() {
    if (!clip_) clip_ = MakeClickTrack();
    AudioSource* s = source_.get();
    if (!s || !clip_) return;
    taps_.clear();
    result_ = {};
    s->Stop();
    s->SetClip(clip_);
    s->SetTime(0);
    s->Play();
    // The clock goes back to zero along with the source; otherwise the new run would begin at the
    // position where the last one ended.
    clock_.Reset(0, 0);
    phase_ = Phase::Running;
    Show();
}

// Reached from Update when the track is over or the source has stopped. The taps collected so far
// are judged even if the run was cut short.
void CalibrationPanel::Finish() {
    if (AudioSource* s = source_.get()) s->Stop();
    result_ = Calibration::Suggest(taps_);
    phase_ = Phase::Done;
    Show();
}

void CalibrationPanel::Apply() {
    // Stores the offset only from a finished run with enough taps; the panel closes either way.
    if (phase_ == Phase::Done && result_.ok) SettingController::setAudioOffsetMs(result_.offsetMs);
    Close();
}

void CalibrationPanel::Close() {
    // The cancel button, Apply and the back key all lead here, so a second call must do nothing.
    // The flag also makes IsOpen false at once, before the object is destroyed.
    if (closing_) return;
    closing_ = true;
    if (AudioSource* s = source_.get()) s->Stop();
    engine::Prefs::Save();
    if (auto* keys = BackKeyManager::Instance()) backKey_ = keys->RemoveIfContains(backKey_);
    gameObject()->SetActive(false);
    Destroy(gameObject());
}

// Lays out the panel for the current phase. Ready shows start and cancel at -200 and 200, Running
// only cancel in the middle. Done with a result shows apply, again and cancel at -310, 0 and 310;
// Done without one leaves out apply and puts the other two at -200 and 200.
void CalibrationPanel::Show() {
    const bool ready = phase_ == Phase::Ready, running = phase_ == Phase::Running,
               done = phase_ == Phase::Done;
    auto show = [](const Ref<Button>& b, bool on, float x) {
        if (!b) return;
        b->gameObject()->SetActive(on);
        Vector2 at = b->rectTransform()->anchoredPosition();
        b->rectTransform()->SetAnchoredPosition({x, at.y});
    };
    show(startButton, ready, -200);
    show(applyButton, done && result_.ok, -310);
    show(againButton, done, done && result_.ok ? 0.0f : -200.0f);
    show(cancelButton, true, ready || !result_.ok || running ? 200.0f : 310.0f);
    // Overrides the place given just above, since cancel stands alone during a run.
    if (running) show(cancelButton, true, 0);
    if (auto* t = status.get()) t->text = Texts::Get("calibration.help");
    if (auto* t = progress.get()) t->text = "";
    for (auto& d : dots)
        if (d) d->color = DOT_OFF;
    if (auto* t = result.get())
        t->text = !done        ? ""
                  : result_.ok ? Texts::Format("calibration.result", {SignedMs(result_.offsetMs)})
                               : Texts::Get("calibration.too_few");
    if (auto* t = spread.get())
        t->text =
            done && result_.ok
                ? Texts::Format("calibration.spread",
                                {std::to_string(static_cast<int>(std::lround(result_.spreadMs))),
                                 std::to_string(result_.taps)})
                : "";
    if (auto* t = current.get())
        t->text =
            Texts::Format("calibration.current", {SignedMs(SettingController::audioOffsetMs())});
}

// Collects this frame's taps from touch, keys and pads. Each is placed by the time stamp of its
// own event and not by the frame's time, so the frame rate does not blur the measurement.
void CalibrationPanel::TakeTaps() {
    std::vector<double> moments;
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began) moments.push_back(t.time);
    const KeyBindings& b = KeyBindings::Current();
    // An input with no action bound gives an empty optional and is not a tap, nor is the pause
    // binding. Space counts below whatever it is bound to.
    auto lane = [](std::optional<BindAction> a) { return a && *a != BindAction::Pause; };
    for (const KeyEvent& e : Input::keyEvents())
        if (e.down && (lane(b.ActionOfKey(e.key)) || e.key == KeyCode::Space))
            moments.push_back(e.time);
    for (const PadEvent& e : Input::padEvents())
        if (e.down && lane(b.ActionOfPad(e.button))) moments.push_back(e.time);
    // The three sources were read one after another. Suggest drops the earliest matched taps as
    // warm-up, so the list has to be in time order.
    std::sort(moments.begin(), moments.end());
    for (double m : moments) {
        taps_.push_back(clock_.MovingTimeAt(m));
        tapGlow_ = 0.12f;
    }
}

void CalibrationPanel::Update() {
    // Runs in every phase, so the glow of the last tap still goes out after the run has finished.
    if (tapGlow_ > 0) tapGlow_ -= Time::unscaledDeltaTime();
    if (beat) beat->SetActive(tapGlow_ > 0);
    if (phase_ != Phase::Running) return;
    // Stepped before TakeTaps, so that this frame's taps are converted with an up-to-date clock.
    // Unscaled time keeps the game's time scale out of the measurement.
    clock_.Step(Time::unscaledDeltaTime(), Time::unscaledTimeAsDouble(), Time::unscaledDeltaTime());
    TakeTaps();
    const double heard = clock_.movingTime();
    int passed = 0;
    for (int i = 0; i < Calibration::CLICKS; ++i) {
        // Lights each click already heard and counts it: at 2.3 s clicks 0, 1 and 2 (1.0, 1.6 and
        // 2.2 s) are on and passed is 3.
        const bool on = heard >= Calibration::ClickTime(i);
        passed += on;
        if (auto* d = dots[size_t(i)].get()) d->color = on ? DOT_ON : DOT_OFF;
    }
    if (auto* t = progress.get())
        t->text = Texts::Format("calibration.progress",
                                {std::to_string(passed), std::to_string(Calibration::CLICKS)}) +
                  "\n" + Texts::Format("calibration.taps", {std::to_string(taps_.size())});
    AudioSource* s = source_.get();
    // Ends at 13.1 s, a little before the track does. The last click is at 12.4 s and accepts taps
    // until 12.7 s, so none that could count is lost. A source that stops early ends the run too.
    if (heard >= Calibration::TrackSeconds() - 0.3 || !s || !s->isPlaying()) Finish();
}

}  // namespace brindle
