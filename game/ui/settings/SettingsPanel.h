#pragma once
// SettingsPanel: the player's settings, a full-screen panel over whatever screen opened it
// (the home screen's gear, the song list, the pause popup of a session). Four pages:
//
//   Sound     the overall volume; music and effects, each a switch and a volume; voices
//   Timing    the audio offset (−300…+300 ms) and the calibration (CalibrationPanel)
//   Controls  two keys and two gamepad buttons for each lane and for pause, captured by
//             pressing them; a key already in use is refused and said so; reset to D F J K
//   General   the opponent's tiles, vibration, fullscreen, the frame-rate counter, language
//
// Every change is stored and applied at once (SettingController, KeyBindings). The back key and
// "Done" close it; while a key is being captured the back key stops the capture instead.
// A change of language builds the panel again in the new one, on the same page.
//
//   SettingsPanel::Open(SettingsPanel::TIMING);
//   SettingsPanel::IsOpen();   // the session's keys wait meanwhile (LaneKeys::blocked)
#include <array>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"
#include "game/progress/KeyBindings.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace brindle {

class SettingsPanel : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "SettingsPanel";
    static constexpr int SORTING_ORDER = 300;  // over the session's HUD and popups
    enum Page { SOUND = 0, TIMING, CONTROLS, GENERAL, PAGES };

    // The template, and the hooks through which the session reaches the panel (the pause
    // popup's settings button, the lane keys waiting while it is up).
    static void Register();
    // The panel that is open (on `page`), or a new one at the scene's root.
    static SettingsPanel* Open(Page page = SOUND);
    static SettingsPanel* Current();
    static bool IsOpen();

    // ---- parts (set by the template) ----
    std::array<engine::Ref<engine::Button>, PAGES> tabs;
    std::array<engine::Ref<engine::GameObject>, PAGES> pages;
    engine::Ref<engine::Button> doneButton;
    engine::Ref<engine::Text> message;   // the controls page's line: prompts and refusals
    engine::Ref<engine::Text> padsText;  // "Gamepads connected: n"
    struct SlotView {
        BindAction action = BindAction::Lane0;
        int slot = 0;
        bool pad = false;
        engine::Ref<engine::Button> button;
    };
    std::vector<SlotView> slots;
    // Each redraws its part from the stored settings.
    std::vector<std::function<void()>> refreshers;

    std::function<void()> onClosed;  // once, when it closes

    void ShowPage(Page p);
    Page page() const { return page_; }
    void Refresh();
    void Close();

    // ---- key capture ----
    void StartCapture(BindAction action, int slot, bool pad);
    void CancelCapture();
    bool capturing() const { return capturing_; }
    // What a slot shows: the key's or the button's name in the player's language.
    static std::string KeyLabel(engine::KeyCode key);
    static std::string PadLabel(engine::PadButton button);
    static std::string ActionLabel(BindAction action);

    void Awake() override;
    void CheckWiring(engine::Wiring& w) const override;
    void Update() override;
    void OnDestroy() override;

private:
    void Capture();
    void Say(const std::string& text);
    Page page_ = SOUND;
    bool capturing_ = false;
    SlotView capture_;
    uint32_t backKey_ = 0;
    engine::EventToken changedToken_, languageToken_, padToken_;
    bool closing_ = false;
};

}  // namespace brindle
