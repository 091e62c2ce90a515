/*
 * Runs the settings window: it opens a single panel, switches pages, redraws controls from the
 * stored settings and rebinds keys. Open returns the live panel or instantiates the template, then
 * shows a page and calls Refresh, which runs the template's refreshers and captions the key slots.
 * Setting changes, pad connections and finished captures all come back through Refresh.
 * StartCapture arms a slot, and Update then polls input until a key binds or the capture is
 * cancelled. Close hides and destroys the panel, and closing_ makes it count as gone from then on.
 */
#include "game/ui/settings/SettingsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/services/DebugConsole.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/progress/GameStatic.h"
#include "game/progress/SettingController.h"
#include "game/session/gameplay/LaneKeys.h"
#include "game/session/hud/GameSounds.h"
#include "game/session/hud/GameUI.h"
#include "game/ui/BackKeyManager.h"
#include "game/ui/ScreenKit.h"
#include "game/ui/settings/CalibrationPanel.h"
#include "game/util/Texts.h"

namespace brindle {

using engine::KeyCode;
using engine::PadButton;

engine::GameObject* BuildSettingsPanel(engine::Transform* parent);  // SettingsTemplate.cpp

namespace {

// One slot for the open panel, shared by Open, Current and OnDestroy. It is read through get() and
// checked for null, since the panel may be gone.
engine::Ref<SettingsPanel>& OpenPanel() {
    static engine::Ref<SettingsPanel> open;
    return open;
}

// An unknown or empty name falls back to the sound page, so a bare "settings" command still opens
// something.
SettingsPanel::Page PageNamed(const std::string& name) {
    if (name == "timing") return SettingsPanel::TIMING;
    if (name == "controls") return SettingsPanel::CONTROLS;
    if (name == "general") return SettingsPanel::GENERAL;
    return SettingsPanel::SOUND;
}

}  // namespace

// ---- opening and closing ----

void SettingsPanel::Register() {
    engine::Templates::Register(
        TEMPLATE, [](engine::Transform* parent) { return BuildSettingsPanel(parent); });
    CalibrationPanel::Register();
    GameUI::openSettings = [] { Open(); };
    // Both panels are asked because the calibrate command can open the calibration with no
    // settings panel under it.
    LaneKeys::blocked = [] { return IsOpen() || CalibrationPanel::IsOpen(); };
    GameStatic::backKeyHeld = [] { return IsOpen() || CalibrationPanel::IsOpen(); };
    // For pictures and checks from the command line: --console "settings timing".
    engine::DebugConsole::AddCommand("settings",
                                     "Open the settings: settings [sound|timing|controls|general]",
                                     [](const std::vector<std::string>& args) {
                                         const Page page = PageNamed(args.empty() ? "" : args[0]);
                                         ScreenKit::WhenSceneStands([page] { Open(page); });
                                     });
    engine::DebugConsole::AddCommand("calibrate", "Open the timing calibration and start it",
                                     [](const std::vector<std::string>&) {
                                         ScreenKit::WhenSceneStands([] {
                                             if (CalibrationPanel* c = CalibrationPanel::Open())
                                                 c->Begin();
                                         });
                                     });
    // The screen's sound holder follows the switches too, whichever screen it belongs to.
    static bool once = false;
    // Register is public and Open may call it too; a second pair of subscriptions would call the
    // sound holder twice for each switch.
    if (!once) {
        once = true;
        SettingController::onMusicSwitch.Subscribe([](bool on) {
            if (GameSounds* s = GameSounds::ins()) s->setMusic(on);
        });
        SettingController::onSoundSwitch.Subscribe([](bool on) {
            if (GameSounds* s = GameSounds::ins()) s->setSound(on);
        });
    }
}

// With a panel already up only its page changes; no second one is stacked and its onClosed stays.
// Returns null if the template yields no SettingsPanel, so callers must check.
SettingsPanel* SettingsPanel::Open(Page page) {
    if (SettingsPanel* open = Current()) {
        open->ShowPage(page);
        return open;
    }
    if (!engine::Templates::Has(TEMPLATE)) Register();
    engine::GameObject* go = engine::Templates::Instantiate(TEMPLATE, nullptr);
    auto* panel = go ? go->GetComponent<SettingsPanel>() : nullptr;
    if (!panel) return nullptr;
    OpenPanel() = panel;
    panel->ShowPage(page);
    panel->Refresh();
    return panel;
}

SettingsPanel* SettingsPanel::Current() {
    // A panel between Close and its destruction counts as closed, so Open can build the next one
    // straight away.
    SettingsPanel* p = OpenPanel().get();
    return p && !p->closing_ ? p : nullptr;
}

bool SettingsPanel::IsOpen() {
    return Current() != nullptr;
}

void SettingsPanel::Awake() {
    backKey_ = BackKeyManager::Instance()->PushBackKey(
        [this] {
            if (capturing_)
                CancelCapture();
            else
                Close();
        },
        false);
    changedToken_ = SettingController::onChanged.Subscribe([this] { Refresh(); });
    languageToken_ = Texts::onLanguageChanged.Subscribe([this] {
        // Built again in the new language, on the same page.
        const Page p = page_;
        // The callback is taken out before Close, which would otherwise fire it although the
        // player only changed the language. Close sets closing_, so Open builds a fresh panel
        // instead of returning this one, and the callback moves on to it.
        auto done = std::move(onClosed);
        onClosed = nullptr;
        Close();
        if (SettingsPanel* again = Open(p)) again->onClosed = std::move(done);
    });
    padToken_ = engine::Input::onPadConnected.Subscribe([this](int, bool) { Refresh(); });
    if (doneButton) doneButton->onClick.AddListener([this] { Close(); });
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i]) tabs[i]->onClick.AddListener([this, i] { ShowPage(static_cast<Page>(i)); });
}

void SettingsPanel::CheckWiring(engine::Wiring& w) const {
    w.Require(tabs, "tabs");
    w.Require(pages, "pages");
    w.Require(doneButton, "doneButton");
    w.Require(message, "message");
}

// The three subscriptions capture this and would call into a dead panel if left behind. The back
// key is removed here as well, for a panel destroyed without Close.
void SettingsPanel::OnDestroy() {
    SettingController::onChanged.Unsubscribe(changedToken_);
    Texts::onLanguageChanged.Unsubscribe(languageToken_);
    engine::Input::onPadConnected.Unsubscribe(padToken_);
    if (auto* keys = BackKeyManager::Instance()) backKey_ = keys->RemoveIfContains(backKey_);
    // After a language change the Ref already points at the new panel, which the old one must not
    // clear.
    if (OpenPanel().get() == this) OpenPanel().Reset();
}

void SettingsPanel::Close() {
    if (closing_) return;
    // Set first, so a Close reached again from here returns at once and Current already reports no
    // panel when onClosed runs.
    closing_ = true;
    capturing_ = false;
    // Whatever changed must survive a crash from here on.
    engine::Prefs::Save();
    if (auto* keys = BackKeyManager::Instance()) backKey_ = keys->RemoveIfContains(backKey_);
    gameObject()->SetActive(false);
    engine::Destroy(gameObject());
    // The callback comes last and is moved into a local, so it may open another settings panel
    // without finding this one in the way.
    if (auto done = std::move(onClosed)) done();
}

void SettingsPanel::ShowPage(Page p) {
    // A Page can be cast from an int, as Awake does with the tab index; a value out of range
    // becomes SOUND before it indexes the arrays.
    if (p < 0 || p >= PAGES) p = SOUND;
    // The capture prompt belongs to the controls page and must not keep taking keys behind
    // another.
    if (capturing_) CancelCapture();
    page_ = p;
    for (int i = 0; i < PAGES; ++i) {
        if (auto* page = pages[size_t(i)].get()) page->SetActive(i == p);
        if (auto* tab = tabs[size_t(i)].get())
            if (auto* img = tab->GetComponent<engine::Image>())
                if (auto art = ScreenKit::Art(i == p ? "art/ui/tab_on" : "art/ui/tab_off"))
                    img->SetSprite(art);
    }
}

void SettingsPanel::Refresh() {
    for (auto& r : refreshers)
        if (r) r();
    for (SlotView& s : slots) {
        engine::Text* caption = ScreenKit::CaptionOf(s.button.get());
        if (!caption) continue;
        const KeyBindings& b = KeyBindings::Current();
        // The waiting slot is matched on action, slot and device, since an action's key slots and
        // pad slots share the same numbers.
        const bool here = capturing_ && capture_.action == s.action && capture_.slot == s.slot &&
                          capture_.pad == s.pad;
        if (here)
            caption->text = "…";
        else if (s.pad)
            caption->text = PadLabel(b.pad(s.action, s.slot));
        else
            caption->text = KeyLabel(b.key(s.action, s.slot));
    }
    if (auto* t = padsText.get())
        t->text = Texts::Format("settings.gamepads", {std::to_string(engine::Input::padCount())});
}

// ---- capture ----

void SettingsPanel::StartCapture(BindAction action, int slot, bool pad) {
    capturing_ = true;
    capture_ = {action, slot, pad, {}};
    Say(Texts::Get(pad ? "settings.press_button" : "settings.press_key") + "  " +
        Texts::Get("settings.capture.help"));
    Refresh();
}

void SettingsPanel::CancelCapture() {
    capturing_ = false;
    Say("");
    Refresh();
}

void SettingsPanel::Say(const std::string& text) {
    if (auto* t = message.get()) t->text = text;
}

void SettingsPanel::Update() {
    if (capturing_) Capture();
}

// Takes at most one press a frame and tries it on a copy of the bindings. `done` holds that copy
// by reference and its first argument is the bind call, so the copy has been through the bind when
// the body runs; only Bound stores it. For example, pressing a key that another lane holds gives
// Conflict, names that lane through holder and leaves the stored bindings alone.
void SettingsPanel::Capture() {
    KeyBindings b = KeyBindings::Current();
    KeyBindings::Slot holder;
    auto done = [&](KeyBindings::Result r, const std::string& name) {
        switch (r) {
            case KeyBindings::Result::Bound:
                KeyBindings::SetCurrent(b);
                capturing_ = false;
                Say("");
                break;
            // Reserved and Conflict leave capturing_ set, so the player can press another key
            // right away.
            case KeyBindings::Result::Reserved:
                Say(Texts::Format("settings.key_reserved", {name}));
                break;
            case KeyBindings::Result::Conflict:
                Say(Texts::Format("settings.key_taken", {name, ActionLabel(holder.action)}));
                break;
        }
        Refresh();
    };
    if (!capture_.pad) {
        for (const engine::KeyEvent& e : engine::Input::keyEvents()) {
            if (!e.down || e.key == KeyCode::Escape) continue;  // Escape: the back key's
            // Delete and Backspace empty the slot, so they can't be bound to an action here.
            if (e.key == KeyCode::Delete || e.key == KeyCode::Backspace) {
                done(b.BindKey(capture_.action, capture_.slot, KeyCode::None), "");
                return;
            }
            done(b.BindKey(capture_.action, capture_.slot, e.key, &holder), KeyLabel(e.key));
            return;
        }
        return;
    }
    // A pad slot is cleared from the keyboard, so no pad button is given up for it; other keys are
    // ignored here.
    for (const engine::KeyEvent& e : engine::Input::keyEvents())
        if (e.down && (e.key == KeyCode::Delete || e.key == KeyCode::Backspace)) {
            done(b.BindPad(capture_.action, capture_.slot, PadButton::None), "");
            return;
        }
    for (const engine::PadEvent& e : engine::Input::padEvents()) {
        if (!e.down) continue;
        done(b.BindPad(capture_.action, capture_.slot, e.button, &holder), PadLabel(e.button));
        return;
    }
}

// ---- names ----

std::string SettingsPanel::KeyLabel(KeyCode key) {
    switch (key) {
        case KeyCode::None:
            return Texts::Get("settings.unbound");
        case KeyCode::LeftArrow:
            return Texts::Get("key.left");
        case KeyCode::RightArrow:
            return Texts::Get("key.right");
        case KeyCode::UpArrow:
            return Texts::Get("key.up");
        case KeyCode::DownArrow:
            return Texts::Get("key.down");
        case KeyCode::Space:
            return Texts::Get("key.space");
        case KeyCode::Return:
            return "Enter";
        case KeyCode::Comma:
            return ",";
        case KeyCode::Period:
            return ".";
        case KeyCode::Slash:
            return "/";
        case KeyCode::Semicolon:
            return ";";
        case KeyCode::Quote:
            return "'";
        case KeyCode::LeftBracket:
            return "[";
        case KeyCode::RightBracket:
            return "]";
        case KeyCode::Minus:
            return "-";
        case KeyCode::Equals:
            return "=";
        case KeyCode::Backslash:
            return "\\";
        case KeyCode::BackQuote:
            return "`";
        default:
            break;
    }
    std::string name = engine::KeyName(key);
    // Drops the six letters of the prefix: a key named Keypad7 becomes "Num 7".
    if (name.rfind("Keypad", 0) == 0) return "Num " + name.substr(6);
    return name;
}

std::string SettingsPanel::PadLabel(PadButton button) {
    switch (button) {
        case PadButton::None:
            return Texts::Get("settings.unbound");
        case PadButton::DpadLeft:
            return Texts::Get("pad.left");
        case PadButton::DpadRight:
            return Texts::Get("pad.right");
        case PadButton::DpadUp:
            return Texts::Get("pad.up");
        case PadButton::DpadDown:
            return Texts::Get("pad.down");
        case PadButton::LeftShoulder:
            return "LB";
        case PadButton::RightShoulder:
            return "RB";
        case PadButton::LeftStick:
            return "L3";
        case PadButton::RightStick:
            return "R3";
        default:
            return engine::PadButtonName(button);
    }
}

std::string SettingsPanel::ActionLabel(BindAction action) {
    if (action == BindAction::Pause) return Texts::Get("settings.pause");
    // Lanes count from zero in the enum and from one on screen, so Lane0 shows as 1. Pause is not
    // a lane and is handled above.
    return Texts::Format("settings.lane", {std::to_string(static_cast<int>(action) + 1)});
}

}  // namespace brindle
